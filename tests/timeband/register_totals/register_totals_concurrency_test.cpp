// Batches of one register from two computers at once: they take turns on the
// stored totals, so what is stored is what one order of the two runs stores.
// Batches of two registers still run side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "tests/timeband/common/register_totals_fixture.h"

namespace register_test {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;

// Opens once; waiting on it fails the test rather than hang when it never opens.
class Gate {
 public:
  void open() {
    {
      const std::lock_guard<std::mutex> g(m_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> g(m_);
    EXPECT_TRUE(cv_.wait_for(g, 60s, [&] { return open_; })) << "the other run neither waited nor ended";
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

class RegisterConcurrency : public RegisterTest, public ::testing::WithParamInterface<fx::Backend> {
 protected:
  RegisterConcurrency() : RegisterTest(GetParam()), pc_b(ui_b, rt::Profile(db.dir())) {
    pc_b.g_dbini = host.g_dbini;
    pc_b.computer_name = [] { return std::string("PC-B"); };
    auto t = std::make_unique<fx::FaultyTransaction>(faults_b, "sqlca");
    db.connect(*t);
    pc_b.sqlca = std::move(t);
    obj_b = std::make_unique<tb::uo_timezome>(pc_b);
    // Batches 4 and 5 of register 1 share band 1 of 240301 and differ in their
    // settlement, so their stored rows never clash on the stored tables' keys.
    add_line(1, 4, "0930", "1200");
    add_line(1, 5, "0945", "1300");
    add_line(1, 5, "1030", "1300");
    add_line(2, 4, "0930", "1200");
  }

  void add_line(std::int64_t reg, std::int64_t toshino, const char* time, const char* seisan_time) {
    fx::JournalLine l = line("240301", time, 1, 1, 1);
    l.iRegNo = reg;
    l.iToshiNo = toshino;
    l.ireceiptNo = toshino * 100 + static_cast<std::int64_t>(db.count("dRegUriage"));
    l.sSeisanTime = seisan_time;
    fx::add(db, l);
  }

  Rows stored() {
    Rows out;
    for (const char* t : {"dTimeZoneBase", "dTimeZoneUri", "dTimeZoneHen", "dTimeZoneNbk"})
      for (const auto& r : rows(std::string("SELECT * FROM ") + t + " ORDER BY 1, 2, 3, 4, 5, 6, 7"))
        out.push_back(std::string(t) + ":" + r);
    return out;
  }
  void clear_stored() {
    for (const char* t : {"dTimeZoneBase", "dTimeZoneUri", "dTimeZoneHen", "dTimeZoneNbk"})
      db.exec(std::string("DELETE FROM ") + t);
  }
  std::int16_t run_a(std::int16_t toshino) { return obj->uf_timedata_main(1, 1, "20240301", toshino, errmsg); }
  std::int16_t run_b(std::int16_t reg, std::int16_t toshino) {
    return obj_b->uf_timedata_main(1, reg, "20240301", toshino, errmsg_b);
  }
  // Runs `during` while computer A's run of batch 4 holds its locks, its
  // deletes committed and its inserts not yet run.
  std::int16_t run_a_pausing(const std::function<void()>& during) {
    faults->around_statement("INSERT INTO dTimeZoneBase", during, {});
    const std::int16_t rc = run_a(4);
    faults->clear();
    return rc;
  }

  rt::RecordingUi ui_b;
  std::shared_ptr<fx::FaultPlan> faults_b = std::make_shared<fx::FaultPlan>();
  rt::Host pc_b;
  std::unique_ptr<tb::uo_timezome> obj_b;
  std::string errmsg_b;
};

TEST_P(RegisterConcurrency, TwoComputersStoreWhatOneOrderOfTheirBatchesStores) {
  ASSERT_EQ(run_a(4), 0) << errmsg;
  ASSERT_EQ(run_b(1, 5), 0) << errmsg_b;
  const Rows a_then_b = stored();
  clear_stored();
  ASSERT_EQ(run_b(1, 5), 0) << errmsg_b;
  ASSERT_EQ(run_a(4), 0) << errmsg;
  const Rows b_then_a = stored();
  ASSERT_NE(a_then_b, b_then_a);
  clear_stored();

  // B starts in the middle of A's run and goes as far as it can: A goes on
  // once B has ended or is about to wait for the stored totals.
  Gate b_ended_or_waits;
  faults_b->before_lock("dtimezone_", [&] { b_ended_or_waits.open(); });
  std::future<std::int16_t> b;
  const std::int16_t a = run_a_pausing([&] {
    b = std::async(std::launch::async, [&] {
      const std::int16_t rc = run_b(1, 5);
      b_ended_or_waits.open();
      return rc;
    });
    b_ended_or_waits.wait();
  });
  EXPECT_EQ(a, 0) << errmsg;
  EXPECT_EQ(b.get(), 0) << errmsg_b;
  const Rows both = stored();
  EXPECT_TRUE(both == a_then_b || both == b_then_a) << ::testing::PrintToString(both);
}

TEST_P(RegisterConcurrency, PublicRemovalWaitsForABatchOfItsRegister) {
  std::string name;
  ASSERT_EQ(obj_b->uf_timetbl_create(1, 1, name, errmsg_b), 0) << errmsg_b;
  store_rows(1, 1, "240301", 2, "240301", "9");  // only batch 5 has a line in band 2
  pc_b.run_lock_wait = 50ms;
  std::int16_t busy = 0;
  ASSERT_EQ(run_a_pausing([&] { busy = obj_b->uf_timetbl_delete(1, 1, "20240301", 5, errmsg_b); }), 0) << errmsg;
  EXPECT_EQ(busy, -1);
  EXPECT_EQ(errmsg_b, "時間帯別集計データの確保(店舗1 レジ1)に失敗しました。他の処理が使用中です。");
  EXPECT_EQ(keys("dTimeZoneUri"), (Rows{"1|1|240301|1|1", "1|1|240301|2|9"}));
  // Once the batch is done, the removal runs.
  EXPECT_EQ(obj_b->uf_timetbl_delete(1, 1, "20240301", 5, errmsg_b), 0) << errmsg_b;
  EXPECT_EQ(keys("dTimeZoneUri"), Rows{});
}

TEST_P(RegisterConcurrency, BatchesOfTwoRegistersRunSideBySide) {
  pc_b.run_lock_wait = 0ms;
  std::int16_t other = -1;
  ASSERT_EQ(run_a_pausing([&] { other = run_b(2, 4); }), 0) << errmsg;
  EXPECT_EQ(other, 0) << errmsg_b;
  EXPECT_EQ(keys("dTimeZoneBase"), (Rows{"1|1|240301|1|1", "1|2|240301|1|1"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterConcurrency, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

}  // namespace
}  // namespace register_test
