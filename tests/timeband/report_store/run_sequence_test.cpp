// The run of the one-store report object: checks before the steps, the order of
// the steps and what a failure leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/timeband/common/store_fixture.h"
#include "timeband/common/period.h"

namespace store_test {
namespace {

// Throws instead of executing a statement that contains `part`.
class ThrowingTransaction : public fx::FaultyTransaction {
 public:
  // Hands the fixture's fault plan to the base class, so statements that do not contain part go
  // through the same path as in the other tests.
  ThrowingTransaction(std::shared_ptr<fx::FaultPlan> plan, std::string part)
      : FaultyTransaction(std::move(plan), "sqlca"), part_(std::move(part)) {}
  // Throws a std::runtime_error instead of returning an error code; NoExceptionLeavesTheEntry uses
  // this to check that the entry turns an exception into -1 and puts the text "boom" after its
  // fixed prefix.
  void execute_immediate(const std::string& sql) override {
    if (sql.find(part_) != std::string::npos) throw std::runtime_error("boom");
    FaultyTransaction::execute_immediate(sql);
  }

 private:
  std::string part_;
};

// Each test starts with store 1 and its register 1 in the database; every test makes its own
// report object with make().
class RunSequence : public StoreTest {
 protected:
  RunSequence() {
    fx::add(db, fx::Store{1});
    fx::add(db, fx::Register{1, 1});
  }
  // Calls the entry with the four result table names in the order base, sales, returns, discounts.
  // A successful run leaves errmsg as it was, and the tests check that.
  std::int16_t run(tb::uo_timezome_prt& o, const tb::str_tm_parm& p = parm(),
                   const std::array<std::string, 4>& n = {"tb_base", "tb_uri", "tb_hen", "tb_nbk"}) {
    return o.uf_timedata_main(p, n[0], n[1], n[2], n[3], errmsg);
  }
  // Date basis 1, March 2024 as yymmdd, and store 1, in the same field order that WholeRun::run
  // uses.
  static tb::str_tm_parm parm() { return tb::str_tm_parm{1, "240301", "240331", 1}; }
  // uf_timetbl_drop writes " DROP TABLE"; the rebuild of a band table "DROP TABLE".
  int band_drops() { return count_containing(" DROP TABLE mTime_TESTPC_1"); }

  // Starts as a text that no run writes, so a test can tell a run that left the message alone from
  // one that set it.
  std::string errmsg = "caller's text";
};

TEST_F(RunSequence, SuccessfulRunsKeepTheBandTables) {
  {
    auto o = make();
    // The band table must be absent before the first run, so finding it at the end shows that a
    // run created it and nothing dropped it.
    EXPECT_FALSE(db.table_exists("mTime_TESTPC_1"));
    tb::str_tm_parm p = parm();
    // The entry accepts an eight-digit start date, and the next check confirms that the caller's
    // copy keeps all eight digits.
    p.start_date = "20240301";
    ASSERT_EQ(run(*o, p), 0) << errmsg;
    EXPECT_EQ(p.start_date, "20240301");
    // A second run over tables that already exist must also succeed.
    ASSERT_EQ(run(*o), 0) << errmsg;
    EXPECT_EQ(errmsg, "caller's text");
    for (const char* t : {"tb_base", "tb_uri", "tb_hen", "tb_nbk"}) EXPECT_TRUE(db.table_exists(t)) << t;
  }
  // Here o has been destroyed, yet both band tables remain and no " DROP TABLE" was issued, so
  // neither a successful run nor destruction drops them.
  EXPECT_TRUE(db.table_exists("mTime_TESTPC_1"));
  EXPECT_TRUE(db.table_exists("mTimeSeisanSeisan_TESTPC_1"));
  EXPECT_EQ(band_drops(), 0);
}

TEST_F(RunSequence, BandTableFailuresDropNothing) {
  auto o = make();
  // The last argument picks the first matching statement. The message shows the code and text as
  // SQL=[-1]first after the table and the step.
  faults->fail_statement("CREATE TABLE mTime_", -1, "first", 1);
  EXPECT_EQ(run(*o), -1);
  EXPECT_EQ(errmsg, "[mTime_TESTPC_1]の作成(CREATE1)に失敗しました。SQL=[-1]first");

  // This run gets past the mTime_ create and fails while filling the seisan table. The band tables
  // stay, no result table is begun, and nothing is dropped.
  faults->fail_statement("INSERT INTO mTimeSeisanSeisan_", -2, "second", 1);
  EXPECT_EQ(run(*o), -1);
  EXPECT_EQ(errmsg, "[mTimeSeisanSeisan_TESTPC_1]の作成(INSERT)に失敗しました。SQL=[-2]second");
  EXPECT_TRUE(db.table_exists("mTime_TESTPC_1"));
  EXPECT_TRUE(db.table_exists("mTimeSeisanSeisan_TESTPC_1"));
  EXPECT_FALSE(db.table_exists("tb_base"));
  EXPECT_EQ(band_drops(), 0);
}

TEST_F(RunSequence, ResultTableFailureDropsTheBandTablesOnce) {
  auto o = make();
  // tb_uri is created before tb_hen and stays, while tb_hen never appears. Both band tables are
  // dropped by exactly one drop statement.
  faults->fail_statement("CREATE TABLE tb_hen", -9, "denied", 1);
  EXPECT_EQ(run(*o), -1);
  EXPECT_EQ(errmsg, "ワークテーブルの作成(tb_hen)に失敗しました。SQL=[-9]denied");
  EXPECT_EQ(band_drops(), 1);
  EXPECT_FALSE(db.table_exists("mTime_TESTPC_1"));
  EXPECT_FALSE(db.table_exists("mTimeSeisanSeisan_TESTPC_1"));
  EXPECT_TRUE(db.table_exists("tb_uri"));
  EXPECT_FALSE(db.table_exists("tb_hen"));
}

TEST_F(RunSequence, EveryLaterStepFailureDropsTheBandTablesOnce) {
  auto o = make();
  for (const char* failing : {"INSERT INTO tb_base", "INSERT INTO tb_uri", "INSERT INTO tb_hen"}) {
    // Resets the fault and the recorded calls between passes, so each pass counts only its own
    // run's drops.
    faults->clear();
    faults->calls.clear();
    faults->fail_statement(failing, -6, "failed", 1);
    EXPECT_EQ(run(*o), -1) << failing;
    EXPECT_NE(errmsg.find("SQL=[-6]failed"), std::string::npos) << failing << ": " << errmsg;
    EXPECT_EQ(band_drops(), 1) << failing;
    // The seisan band table is dropped by the same single call.
    EXPECT_EQ(count_containing(" DROP TABLE mTimeSeisanSeisan_TESTPC_1"), 1) << failing;
    EXPECT_FALSE(db.table_exists("mTime_TESTPC_1")) << failing;
  }
}

TEST_F(RunSequence, RefusedRequestsRunNoStatement) {
  auto o = make();
  // Clearing the log first lets the final check prove that none of the four refusals issued a
  // statement.
  faults->calls.clear();
  // The run refuses a master table's name, a name with a statement appended, and a name repeated
  // from another slot, and quotes each name in the message.
  EXPECT_EQ(run(*o, parm(), {"tb_base", "tb_uri", "mTenpo", "tb_nbk"}), -1);
  EXPECT_EQ(errmsg, "テーブル名が不正です(mTenpo)。");
  EXPECT_EQ(run(*o, parm(), {"tb_base", "tb_uri", "tb_hen", "tb_nbk;DROP TABLE mReg"}), -1);
  EXPECT_EQ(errmsg, "テーブル名が不正です(tb_nbk;DROP TABLE mReg)。");
  EXPECT_EQ(run(*o, parm(), {"tb_base", "tb_uri", "tb_base", "tb_nbk"}), -1);
  EXPECT_EQ(errmsg, "テーブル名が不正です(tb_base)。");
  tb::str_tm_parm p = parm();
  p.tenpocd = 65537;  // would narrow to store 1
  EXPECT_EQ(run(*o, p), -1);
  EXPECT_EQ(errmsg, "店舗コードが不正です(65537)。");
  EXPECT_TRUE(faults->calls.empty());
}

TEST_F(RunSequence, NoExceptionLeavesTheEntry) {
  auto o = make();
  // Swaps the host's sqlca for a transaction that throws on the tb_uri create. It is connected to
  // the same database first, so every other statement still runs.
  auto throwing = std::make_unique<ThrowingTransaction>(faults, "CREATE TABLE tb_uri");
  throwing->DBMS = "SQLite";
  db.connect(*throwing);
  host.sqlca = std::move(throwing);
  faults->calls.clear();

  ASSERT_NO_THROW(EXPECT_EQ(run(*o), -1));
  // The band tables are still dropped once, so the exception does not skip the drop.
  EXPECT_EQ(errmsg, "予期しないエラーが発生しました。boom");
  EXPECT_EQ(band_drops(), 1);
  EXPECT_FALSE(db.table_exists("mTime_TESTPC_1"));

  // With sqlca reset, the run still ends in -1 with the unexpected-error prefix, uf_timetbl_drop
  // alone returns -1, and make() does not throw.
  host.sqlca.reset();
  errmsg.clear();
  ASSERT_NO_THROW(EXPECT_EQ(run(*o), -1));
  EXPECT_EQ(errmsg.rfind("予期しないエラーが発生しました。", 0), 0u) << errmsg;
  EXPECT_EQ(o->uf_timetbl_drop(), -1);
  ASSERT_NO_THROW(make());
}

// Trace: "20240401 " trims to eight bytes, not six, so the last six bytes of the untrimmed text,
// "40401 ", are kept. "  240401" trims to six and stays whole. "2404" is shorter than six and
// stays as it is. A null date stays null.
TEST(DateNormalisation, TrimmedLengthOtherThanSixKeepsTheLastSixBytes) {
  const struct {
    std::optional<std::string> passed, used;
  } cases[] = {
      {"240401", "240401"},       {"20240401", "240401"}, {"  240401", "  240401"},
      {"20240401 ", "40401 "},    {"2404", "2404"},       {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<std::string> d = c.passed;
    tb::normalise_date(d);
    EXPECT_EQ(d, c.used) << c.passed.value_or("<null>");
  }
}

}  // namespace
}  // namespace store_test
