// The store-list report object: construction, the checks before the steps, the
// order of the steps, what a failure leaves behind, and destruction.
#include <gtest/gtest.h>

#include "tests/timeband/report_stores/store_list_fixture.h"

namespace stores_test {
namespace {

// Every test starts with the stores of add_stores, one sale line with the JournalLine defaults,
// and one normal payment line of 100 (kind 7, data kind 1, code 1).
class StoreListRun : public StoresTest {
 protected:
  StoreListRun() {
    add_stores();
    fx::JournalLine sale;
    fx::add(db, sale);
    fx::JournalLine pay;
    pay.iToriKbn = 7;
    pay.iDataKbn = 1;
    pay.sCode = "1";
    pay.iKingaku = 100;
    fx::add(db, pay);
  }
  // Counts recorded statements that contain this drop, leading space included.
  int drops_of(const std::string& table) { return count_containing(" DROP TABLE " + table); }
};

// Before any run the band table name is empty and the four flags read 1. Two runs in a row must
// both succeed, leave errmsg as the caller gave it, and leave the computer's band tables in place.
TEST_F(StoreListRun, SuccessfulRunsKeepTheBandTablesAndTheCallersText) {
  auto o = make2();
  EXPECT_EQ(o->is_time_tbl, "");
  EXPECT_EQ(o->ii_ini_glu, 0);  // no "GluInput" key
  for (const char* key : {"mTime", "mPrtBumonH", "mPrtBumonM", "mTimeSeisan"}) EXPECT_EQ(flag(key), "1") << key;
  ASSERT_EQ(run(*o, parm()), 0) << errmsg;
  ASSERT_EQ(run(*o, parm()), 0) << errmsg;
  EXPECT_EQ(errmsg, "caller's text");
  EXPECT_EQ(o->is_time_tbl, "mTime_TESTPC");
  EXPECT_EQ(o->is_timeseisan_tbl, "mTimeSeisan_TESTPC");
  for (const char* t : {"mTime_TESTPC", "mTimeSeisan_TESTPC", "tl_base", "tl_uri", "tl_hen", "tl_nbk"})
    EXPECT_TRUE(db.table_exists(t)) << t;
  // The one payment line and the one sale line give one row each in tl_base and tl_uri.
  EXPECT_EQ(db.count("tl_base"), 1);
  EXPECT_EQ(db.count("tl_uri"), 1);
  EXPECT_EQ(drops_of("mTime_TESTPC"), 0);
}

TEST_F(StoreListRun, DatesAreNormalisedOnTheObjectsOwnCopy) {
  struct Case {
    const char* given;
    const char* used;
  };
  // The eight-digit 20240301 becomes 240301 and the ten-character slashed date keeps its last six
  // characters; six-digit dates, padded or not, stay as given.
  const Case cases[] = {{"20240301", "240301"}, {"240301", "240301"}, {" 240301", " 240301"},
                        {"240301 ", "240301 "}, {"2024/03/01", "/03/01"}};
  auto o = make2();
  for (const Case& c : cases) {
    // Clearing the record means only this run's statements are counted.
    faults->calls.clear();
    tb::str_tm_parm2 p = parm();
    p.start_date = c.given;
    // The status is dropped; only the statement texts matter here.
    static_cast<void>(o->uf_timedata_main(p, "tl_base", "tl_uri", "tl_hen", "tl_nbk", errmsg));
    // The caller's parameter keeps its date, so the dates are reworked on the object's own copy.
    EXPECT_EQ(p.start_date, c.given);
    // Two base, eight payment and three detail statements.
    EXPECT_EQ(count_containing("BETWEEN '" + std::string(c.used) + "' AND '240331'"), 13) << c.given;
  }
}

TEST_F(StoreListRun, ReadsTheUnpaidAmountSwitchAtConstruction) {
  // The switch sits in the REG section of the profile and is read when the object is built, not
  // when it runs. With it on, dRegGluM appears in two statements of the run.
  host.profile.SetProfileString(host.g_dbini, "REG", "GluInput", std::string("1"));
  auto o = make2();
  EXPECT_EQ(o->ii_ini_glu, 1);
  ASSERT_EQ(run(*o, parm()), 0) << errmsg;
  EXPECT_EQ(count_containing("dRegGluM"), 2);
}

// A failing statement of each step: its error text, and whether the band tables were dropped.
TEST_F(StoreListRun, AFailedStepEndsTheRunAndFromStepThreeOnDropsTheBandTables) {
  struct Case {
    const char* statement;
    const char* text;
    bool dropped;
  };
  // Each case fails the matching statement with code 7 and message boom, so the expected text is
  // the step's text plus SQL=[7]boom. The first two cases are band-table steps and leave the band
  // tables; the failed UPDATE of the payments shares the base step's text.
  const Case cases[] = {
      {" CREATE TABLE mTime_TESTPC", "[mTime_TESTPC]の作成(CREATE1)に失敗しました。SQL=[7]boom", false},
      {" INSERT INTO mTimeSeisan_TESTPC", "[mTimeSeisan_TESTPC]の作成(INSERT)に失敗しました。SQL=[7]boom", false},
      {" CREATE TABLE tl_hen", "ワークテーブルの作成(tl_hen)に失敗しました。SQL=[7]boom", true},
      {" INSERT INTO tl_base", "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[7]boom", true},
      {"UPDATE tl_base", "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[7]boom", true},
      {"INSERT INTO tl_uri", "時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。SQL=[7]boom", true},
      {"INSERT INTO tl_hen", "時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。SQL=[7]boom", true},
      {"INSERT INTO tl_nbk", "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。SQL=[7]boom", true},
  };
  auto o = make2();
  for (const Case& c : cases) {
    // Clearing faults and calls keeps one case's failure and drops out of the next case.
    faults->clear();
    faults->calls.clear();
    faults->fail_statement(c.statement, 7, "boom");
    errmsg = "caller's text";
    EXPECT_EQ(run(*o, parm()), -1) << c.statement;
    EXPECT_EQ(errmsg, c.text);
    EXPECT_EQ(drops_of("mTime_TESTPC"), c.dropped ? 1 : 0) << c.statement;
    EXPECT_EQ(drops_of("mTimeSeisan_TESTPC"), c.dropped ? 1 : 0) << c.statement;
  }
}

TEST_F(StoreListRun, AFailureInTheSalesStepKeepsTheBaseRows) {
  auto o = make2();
  faults->fail_statement("INSERT INTO tl_uri", 7, "boom");
  ASSERT_EQ(run(*o, parm()), -1);
  // The base step's rows survive a later failure: the amount and the cash column of medium 1 both
  // hold the 100 of the payment line. The failed sales step leaves tl_uri empty, and the band
  // tables are gone.
  EXPECT_EQ(rows("SELECT iKingaku1, iToriGenkin1 FROM tl_base"), (std::vector<std::string>{"100|100"}));
  EXPECT_EQ(db.count("tl_uri"), 0);
  EXPECT_FALSE(db.table_exists("mTime_TESTPC"));
}

// Both refusals come before any statement: the result table name mTime_X and the store code 40000
// each end the call with -1 and a text of their own.
TEST_F(StoreListRun, RefusedNamesAndStoreCodesRunNoStatement) {
  auto o = make2();
  faults->calls.clear();
  EXPECT_EQ(o->uf_timedata_main(parm(), "tl_base", "mTime_X", "tl_hen", "tl_nbk", errmsg), -1);
  EXPECT_EQ(errmsg, "テーブル名が不正です(mTime_X)。");
  EXPECT_EQ(run(*o, parm({1, 40000})), -1);
  EXPECT_EQ(errmsg, "店舗コードが不正です(40000)。");
  EXPECT_TRUE(executed().empty());
}

// Leaving the block destroys the object, which drops both computer tables. Calls are cleared
// first, so only the destructor's drops are counted.
TEST_F(StoreListRun, DestructionDropsTheBandTablesOfTheComputer) {
  {
    auto o = make2();
    ASSERT_EQ(run(*o, parm()), 0) << errmsg;
    faults->calls.clear();
  }
  EXPECT_FALSE(db.table_exists("mTime_TESTPC"));
  EXPECT_FALSE(db.table_exists("mTimeSeisan_TESTPC"));
  EXPECT_EQ(drops_of("mTimeSeisan_TESTPC"), 1);

  // An object that never ran tries the two drops without names; nothing is shown.
  faults->calls.clear();
  // reset destroys an object that never ran. Its table names are empty, so both drops are tried
  // without a name, and their failure shows no message box.
  make2().reset();
  EXPECT_EQ(count_containing(" DROP TABLE "), 2);
  EXPECT_TRUE(ui.boxes.empty());
}

// uf_timetbl_drop still tries mTimeSeisan after the mTime drop failed. Its result follows the
// second drop: 0 when only the first table was missing, -1 when the second was. The second run
// rebuilds both tables before the next case.
TEST_F(StoreListRun, DropTriesTheSecondTableAfterTheFirstFailed) {
  auto o = make2();
  ASSERT_EQ(run(*o, parm()), 0) << errmsg;
  db.exec("DROP TABLE mTime_TESTPC");
  EXPECT_EQ(o->uf_timetbl_drop(), 0);
  EXPECT_FALSE(db.table_exists("mTimeSeisan_TESTPC"));
  ASSERT_EQ(run(*o, parm()), 0) << errmsg;
  db.exec("DROP TABLE mTimeSeisan_TESTPC");
  EXPECT_EQ(o->uf_timetbl_drop(), -1);
  EXPECT_FALSE(db.table_exists("mTime_TESTPC"));
}

}  // namespace
}  // namespace stores_test
