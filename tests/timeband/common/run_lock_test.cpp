// Runs that build the same per-computer tables: the second waits for the first
// or fails without touching anything; other names never wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>

#include "tests/timeband/common/register_totals_fixture.h"
#include "timeband/common/run_lock.h"
#include "timeband/report_stores/uo_timezome_prt2.h"

namespace register_test {
namespace {

using namespace std::chrono_literals;

// One entry of each report object, on the host's transaction.
struct Entry {
  const char* object;
  const char* band_table;  // the run's time-band table
  std::vector<const char*> tables;  // the band tables a run builds
  std::function<std::int16_t(rt::Host&, std::string&)> run;
};

const Entry kEntries[] = {
    {"one store",
     "mTime_TESTPC_1",
     {"mTime_TESTPC_1", "mTimeSeisanSeisan_TESTPC_1"},
     [](rt::Host& h, std::string& err) {
       tb::uo_timezome_prt o(h);
       return o.uf_timedata_main(tb::str_tm_parm{1, "240301", "240331", 1}, "tl_base", "tl_uri", "tl_hen", "tl_nbk",
                                 err);
     }},
    {"store list",
     "mTime_TESTPC",
     {"mTime_TESTPC", "mTimeSeisan_TESTPC"},
     [](rt::Host& h, std::string& err) {
       tb::uo_timezome_prt2 o(h);
       const std::int16_t rc =
           o.uf_timedata_main(tb::str_tm_parm2{1, "240301", "240331", {1}}, "tl_base", "tl_uri", "tl_hen", "tl_nbk", err);
       o.is_time_tbl.clear();  // keep the band tables to look at
       o.is_timeseisan_tbl.clear();
       return rc;
     }},
    {"register", "mTime_TESTPC_1_1", {"mTime_TESTPC_1_1"}, [](rt::Host& h, std::string& err) {
       tb::uo_timezome o(h);
       return o.uf_timedata_main(1, 1, "20240301", 1, err);
     }}};

class RunLockOfObjects : public RegisterTest {
 protected:
  RunLockOfObjects() {
    fx::add(db, line("240301", "0930", 1, 2, 1));
    // Masters made now, so that a run's own statements are all that follow.
    tb::uo_timezome_prt made(host);
    faults->calls.clear();
  }
  // What a run executed; the store-list object's destruction after a run that
  // built nothing drops tables of no name, as it always did.
  std::vector<std::string> run_statements() {
    std::vector<std::string> out;
    for (const auto& s : executed())
      if (s != " DROP TABLE ") out.push_back(s);
    return out;
  }
  static std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
  }

  std::unique_ptr<rt::Transaction> other = db.connect();  // another session on the database
};

TEST_F(RunLockOfObjects, ASecondRunOnTheSameTablesFailsWithoutTouchingAnythingThenRunsOnceFree) {
  host.run_lock_wait = 20ms;
  for (const Entry& e : kEntries) {
    {
      // Letter case does not matter: the server takes both for one table.
      const tb::RunLock held(*other, upper(e.band_table), 0ms);
      ASSERT_TRUE(held.held()) << e.object;
      errmsg.clear();
      faults->calls.clear();
      EXPECT_EQ(e.run(host, errmsg), -1) << e.object;
      EXPECT_EQ(errmsg, "ワークテーブルの確保(" + std::string(e.band_table) + ")に失敗しました。他の処理が使用中です。");
      EXPECT_EQ(run_statements().size(), 0u) << e.object;
      for (const char* t : e.tables) EXPECT_FALSE(db.table_exists(t)) << e.object << " " << t;
    }
    EXPECT_EQ(e.run(host, errmsg), 0) << e.object << ": " << errmsg;
    for (const char* t : e.tables) EXPECT_TRUE(db.table_exists(t)) << e.object << " " << t;
    // Let go after the run, as after any run.
    EXPECT_TRUE(tb::RunLock(*other, e.band_table, 0ms).held()) << e.object;
  }
}

TEST_F(RunLockOfObjects, NamesThatDifferOnlyInLetterCaseTakeOneLock) {
  const tb::RunLock held(*other, "mTime_ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0ms);
  ASSERT_TRUE(held.held());
  EXPECT_FALSE(tb::RunLock(sqlca(), "mtime_abcdefghijklmnopqrstuvwxyz", 0ms).held());
  EXPECT_TRUE(tb::RunLock(sqlca(), "mtime_abcdefghijklmnopqrstuvwxy", 0ms).held());
}

TEST_F(RunLockOfObjects, ARunWaitsForTheHolderAndOtherNamesDoNotWait) {
  host.run_lock_wait = 0ms;
  const tb::RunLock elsewhere(*other, "mTime_OTHERPC", 0ms);
  for (const Entry& e : kEntries) EXPECT_EQ(e.run(host, errmsg), 0) << e.object << ": " << errmsg;

  host.run_lock_wait = 60s;
  auto held = std::make_unique<tb::RunLock>(*other, "mTime_TESTPC", 0ms);
  auto second = std::async(std::launch::async, [&] { return kEntries[1].run(host, errmsg); });
  EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
  held.reset();
  EXPECT_EQ(second.get(), 0) << errmsg;
}

TEST_F(RunLockOfObjects, AFailedRunLetsGoOfItsLock) {
  for (const Entry& e : kEntries) {
    faults->fail_statement("CREATE TABLE", -3, "disk full");
    EXPECT_EQ(e.run(host, errmsg), -1) << e.object;
    faults->clear();
    EXPECT_TRUE(tb::RunLock(*other, e.band_table, 0ms).held()) << e.object;
  }
}

TEST_F(RunLockOfObjects, TheStoreListObjectDropsItsBandTablesOnlyUnderTheLock) {
  host.run_lock_wait = 0ms;
  auto o = std::make_unique<tb::uo_timezome_prt2>(host);
  ASSERT_EQ(o->uf_timedata_main(tb::str_tm_parm2{1, "240301", "240331", {1}}, "tl_base", "tl_uri", "tl_hen",
                                "tl_nbk", errmsg),
            0)
      << errmsg;
  auto again = std::make_unique<tb::uo_timezome_prt2>(host);
  again->is_time_tbl = o->is_time_tbl;
  again->is_timeseisan_tbl = o->is_timeseisan_tbl;
  {
    // Another run is building tables of these names: they stay.
    const tb::RunLock held(*other, "mTime_TESTPC", 0ms);
    o.reset();
    EXPECT_TRUE(db.table_exists("mTime_TESTPC"));
    EXPECT_TRUE(db.table_exists("mTimeSeisan_TESTPC"));
  }
  again.reset();
  EXPECT_FALSE(db.table_exists("mTime_TESTPC"));
  EXPECT_FALSE(db.table_exists("mTimeSeisan_TESTPC"));
}

// Two store-list runs on one computer name at once, each on its own connection:
// each sees whole band tables of its own and fills its own result tables.
TEST_F(RunLockOfObjects, ConcurrentStoreListRunsOnOneComputerEachGiveWholeResults) {
  for (int i = 0; i < 20; ++i) fx::add(db, line("240302", "0930", 1, 2, 1));
  rt::RecordingUi second_ui;
  rt::Host second_host(second_ui, rt::Profile(db.dir()));
  second_host.g_dbini = host.g_dbini;
  second_host.computer_name = host.computer_name;
  second_host.sqlca = db.connect();
  host.run_lock_wait = second_host.run_lock_wait = 60s;
  auto run_on = [](rt::Host& h, const std::string& prefix, std::string& err) {
    std::int16_t rc = 0;
    for (int i = 0; i < 5 && rc == 0; ++i) {
      tb::uo_timezome_prt2 o(h);
      rc = o.uf_timedata_main(tb::str_tm_parm2{1, "240301", "240331", {1}}, prefix + "_base", prefix + "_uri",
                              prefix + "_hen", prefix + "_nbk", err);
    }
    return rc;
  };
  std::string err1, err2;
  auto a = std::async(std::launch::async, [&] { return run_on(host, "ta", err1); });
  auto b = std::async(std::launch::async, [&] { return run_on(second_host, "tb", err2); });
  EXPECT_EQ(a.get(), 0) << err1;
  EXPECT_EQ(b.get(), 0) << err2;
  EXPECT_EQ(rows("SELECT * FROM ta_uri"), rows("SELECT * FROM tb_uri"));
  EXPECT_EQ(number("SELECT SUM(iSuryo) FROM ta_uri"), 21);
}

}  // namespace
}  // namespace register_test
