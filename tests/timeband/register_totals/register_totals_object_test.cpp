// The register totals object: its band table, its entry and the failures of its steps.
#include <gtest/gtest.h>

#include "tests/timeband/common/register_totals_fixture.h"

namespace register_test {
namespace {

using Rows = std::vector<std::string>;

// band_rows and build both go through obj->is_time_tbl, which a successful build sets.
class RegisterObject : public RegisterTest {
 protected:
  // Reads whichever table is_time_tbl names when called, ordered by band then sequence so a band
  // split at midnight lists its pieces in sequence order.
  Rows band_rows() {
    return rows("SELECT iTenpoCd, iRegNo, iTimeNo, iSeqNo, sStartTime, sEndTime FROM " + obj->is_time_tbl +
                " ORDER BY iTimeNo, iSeqNo");
  }
  // Returns the code of uf_timetbl_create, 0 on success, and checks that the name it hands back
  // through its out-parameter equals the object's is_time_tbl.
  std::int16_t build(std::int16_t store, std::int16_t reg) {
    std::string name;
    const std::int16_t rc = obj->uf_timetbl_create(store, reg, name, errmsg);
    EXPECT_EQ(name, obj->is_time_tbl);
    return rc;
  }
};

TEST_F(RegisterObject, BandTableIsNamedByComputerStoreAndRegister) {
  host.computer_name = [] { return std::string("POS-01"); };
  // The name is read when the object is built, so the object is rebuilt after computer_name
  // changes; the '-' of the computer name comes out as '_'.
  obj = std::make_unique<tb::uo_timezome>(host);
  EXPECT_EQ(obj->is_pcname, "POS_01");
  EXPECT_EQ(obj->is_time_tbl, "");
  ASSERT_EQ(build(1, 2), 0) << errmsg;
  EXPECT_EQ(obj->is_time_tbl, "mTime_POS_01_1_2");
  EXPECT_TRUE(db.table_exists("mTime_POS_01_1_2"));
  EXPECT_EQ(errmsg, "untouched");
}

TEST_F(RegisterObject, BandTableTakesEachBandFromTheClosestLevel) {
  // Tuples are store, register, band, sequence, label, start, end; store and register 0 mark the
  // all level. Register 1: band 1 takes its own row; band 2's own 0900-0900 row is empty and still
  // hides the store row; band 3, 2200-0200, splits at midnight into sequences 1 and 2; band 5
  // prefers the store row to the all row; band 6 belongs to store 2.
  bands("(1, 1, 1, 1, 'reg', '0900', '1200'), (1, 0, 1, 1, 'store', '0800', '1000'), (0, 0, 1, 1, 'all', '0000', '2400'),"
        "(1, 1, 2, 1, 'reg', '0900', '0900'), (1, 0, 2, 1, 'store', '0800', '0900'),"
        "(1, 1, 3, 1, 'reg', '2200', '0200'),"
        "(0, 0, 4, 1, 'all', '0000', '2400'),"
        "(1, 0, 5, 1, 'store', '1300', '1400'), (0, 0, 5, 1, 'all', '0100', '0200'),"
        "(2, 1, 6, 1, 'other store', '0100', '0200')");
  ASSERT_EQ(build(1, 1), 0) << errmsg;
  EXPECT_EQ(band_rows(), (Rows{"1|1|1|1|0900|1200", "1|1|3|1|2200|2400", "1|1|3|2|0000|0200", "1|1|4|1|0000|2400",
                               "1|1|5|1|1300|1400"}));
  // Register 2 has no rows of its own.
  ASSERT_EQ(build(1, 2), 0) << errmsg;
  // Register 2 falls back to store rows for bands 1, 2 and 5 and to the all row for band 4; band 3
  // exists only at register 1's level.
  EXPECT_EQ(band_rows(), (Rows{"1|2|1|1|0800|1000", "1|2|2|1|0800|0900", "1|2|4|1|0000|2400", "1|2|5|1|1300|1400"}));
}

TEST_F(RegisterObject, RegistersOutOfUseGetAnEmptyBandTable) {
  // A register flagged deleted, a register with no mReg row and a register of a store flagged
  // deleted each build with return 0 and no bands.
  db.exec("UPDATE mReg SET iDelFlg = 1 WHERE iRegNo = 2");
  fx::add(db, fx::Store{.iTenpoCd = 3, .iDelFlg = 1});
  fx::add(db, fx::Register{.iTenpoCd = 3, .iRegNo = 1});
  for (auto [store, reg] : {std::pair<std::int16_t, std::int16_t>{1, 2}, {1, 9}, {3, 1}}) {
    ASSERT_EQ(build(store, reg), 0) << errmsg;
    EXPECT_EQ(band_rows(), Rows{}) << store << "/" << reg;
  }
}

TEST_F(RegisterObject, FailedBandTableStopsTheRunBeforeAnyStoredRowChanges) {
  // The seeded key ends in 0; whichever band-table step fails, all four stored tables must still
  // hold just that key.
  store_rows(1, 1, "240301", 1, "240301");
  fx::add(db, line("240301", "0930", 1, 1, 1));
  for (const auto& [match, text] : {std::pair<std::string, std::string>{"CREATE TABLE mTime_TESTPC_1_1",
                                                                        "ワークテーブルの作成(CREATE)に失敗しました。SQL=[-7]boom"},
                                    {"INSERT INTO mTime_TESTPC_1_1", "ワークテーブルの作成(INSERT)に失敗しました。SQL=[-7]boom"}}) {
    faults->clear();
    faults->fail_statement(match, -7, "boom");
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(errmsg, text);
    for (const char* t : {"dTimeZoneBase", "dTimeZoneUri", "dTimeZoneHen", "dTimeZoneNbk"})
      EXPECT_EQ(keys(t), Rows{"1|1|240301|1|0"}) << t;
  }
}

// Each statement is committed by itself: a failing step keeps what the steps before it committed.
TEST_F(RegisterObject, FailingStepKeepsWhatEarlierStepsCommitted) {
  struct Case {
    std::string match;
    std::string text;
    Rows base, uri, hen, nbk;  // afterwards
  };
  // old ends in the seeded 7, fresh in the 1 a successful insert writes, none is an empty table.
  const Rows old{"1|1|240301|1|7"}, fresh{"1|1|240301|1|1"}, none{};
  // The expectations follow the step order: deletes of base, uri, hen, nbk, then inserts in the
  // same order. A failed hen delete, for example, leaves base and uri already emptied but hen and
  // nbk old.
  const std::vector<Case> cases = {
      {"DELETE FROM dTimeZoneBase", "時間帯別集計データの削除(dTimeZoneBase)に失敗しました。", old, old, old, old},
      {"DELETE FROM dTimeZoneHen", "時間帯別返品データの削除(dTimeZoneHen)に失敗しました。", none, none, old, old},
      {"INSERT INTO dTimeZoneBase", "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。", none, none, none, none},
      {"INSERT INTO dTimeZoneUri", "時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。", fresh, none, none, none},
      {"INSERT INTO dTimeZoneHen", "時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。", fresh, fresh, none, none},
      {"INSERT INTO dTimeZoneNbk", "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。", fresh, fresh, fresh, none},
  };
  for (const Case& c : cases) {
    for (const char* t : {"dTimeZoneBase", "dTimeZoneUri", "dTimeZoneHen", "dTimeZoneNbk"})
      db.exec(std::string("DELETE FROM ") + t);
    store_rows(1, 1, "240301", 1, "240301", "7");
    db.exec("DELETE FROM dRegUriage");
    for (int tori : {1, 2, 3}) fx::add(db, line("240301", "0930", tori, 1, 1));
    faults->clear();
    faults->fail_statement(c.match, -9, "lost");
    errmsg = "untouched";
    EXPECT_EQ(run(), -1) << c.match;
    EXPECT_EQ(errmsg, c.text + "SQL=[-9]lost");
    EXPECT_EQ(keys("dTimeZoneBase"), c.base) << c.match;
    EXPECT_EQ(keys("dTimeZoneUri"), c.uri) << c.match;
    EXPECT_EQ(keys("dTimeZoneHen"), c.hen) << c.match;
    EXPECT_EQ(keys("dTimeZoneNbk"), c.nbk) << c.match;
    // Nothing after the failing statement ran.
    const auto executed = faults->statements("sqlca");
    // statements("sqlca") lists what ran on that connection in order, so its last entry holding
    // the match shows the run stopped there.
    EXPECT_NE(executed.back().find(c.match), std::string::npos) << c.match;
  }
}

TEST_F(RegisterObject, LostCommitFailsItsStatement) {
  fx::add(db, line("240301", "0930", 1, 1, 1));
  // Commits of the band table (drop, create, fill) and of the four deletes come first.
  faults->fail(fx::Op::Commit, -5, "no commit", 8);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(errmsg, "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[-5]no commit");
  // The uncommitted insert leaves no base row, and the run stops before the dTimeZoneUri insert.
  EXPECT_EQ(db.count("dTimeZoneBase"), 0);
  EXPECT_EQ(db.count("dTimeZoneUri"), 0);
}

TEST_F(RegisterObject, SuccessLeavesTheCallersTextAndTheBandTable) {
  fx::add(db, line("240301", "0930", 1, 1, 1));
  // Success writes nothing to errmsg, so it keeps whatever the caller put there.
  errmsg = "earlier failure";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(errmsg, "earlier failure");
  EXPECT_TRUE(db.table_exists("mTime_TESTPC_1_1"));
  // Destroying the object does not drop its band table.
  obj.reset();
  EXPECT_TRUE(db.table_exists("mTime_TESTPC_1_1"));
}

TEST_F(RegisterObject, ExceptionsBecomeFailures) {
  // Without sqlca the steps throw; run and uf_timetbl_delete both turn that into -1 with the fixed
  // text followed by the exception's message.
  host.sqlca.reset();
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(errmsg, "予期しないエラーが発生しました。sqlca is not created");
  // The public removal is called by outside callers directly.
  errmsg.clear();
  EXPECT_EQ(obj->uf_timetbl_delete(1, 1, "20240301", 1, errmsg), -1);
  EXPECT_EQ(errmsg, "予期しないエラーが発生しました。sqlca is not created");
}

TEST_F(RegisterObject, PublicRemovalNeedsTheBandTable) {
  // Before any run the band table does not exist, so the delete, which joins it, fails with the
  // dTimeZoneBase delete text; only the part before the code is checked.
  EXPECT_EQ(obj->uf_timetbl_delete(1, 1, "20240301", 1, errmsg), -1);
  EXPECT_TRUE(errmsg.starts_with("時間帯別集計データの削除(dTimeZoneBase)に失敗しました。SQL=[")) << errmsg;
  std::string ignored;
  // uf_timetbl_insert returns 0 in the same state.
  EXPECT_EQ(obj->uf_timetbl_insert(1, 1, "20240301", 1, ignored), 0);
}

}  // namespace
}  // namespace register_test
