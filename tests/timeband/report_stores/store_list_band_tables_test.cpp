// Band tables of the store-list report: one pair per computer, for the stores of the list.
#include <gtest/gtest.h>

#include "tests/timeband/report_stores/store_list_fixture.h"

namespace stores_test {
namespace {

// Every test first adds the stores that the tests' comments describe: store 3 deleted, and store 4
// without registers.
class StoreListBands : public StoresTest {
 protected:
  StoreListBands() { add_stores(); }
  // Every build must report the per-computer name mTime_TESTPC whatever the list; the caller
  // checks the return value.
  std::int16_t build(tb::uo_timezome_prt2& o, const tb::uo_timezome_prt2::Stores& stores) {
    std::string name;
    const std::int16_t r = o.uf_timetbl_create(stores, name, errmsg);
    EXPECT_EQ(name, "mTime_TESTPC");
    return r;
  }
  // Rows are ordered by store, register, band and sequence, so comparisons do not depend on insert
  // order.
  std::vector<std::string> time_rows() {
    return rows("SELECT iTenpoCd, iRegNo, iTimeNo, iSeqNo, sStartTime, sEndTime FROM mTime_TESTPC "
                "ORDER BY iTenpoCd, iRegNo, iTimeNo, iSeqNo");
  }
};

TEST_F(StoreListBands, SeedBandsForEveryRegisterOfTheListedStoresInUse) {
  auto o = make2();
  // With the masters as add_stores leaves them, each of the four registers of stores 1 and 2 gets
  // a single band 1 from 0000 to 2400.
  const std::vector<std::string> seeded = {"1|1|1|1|0000|2400", "1|2|1|1|0000|2400", "2|1|1|1|0000|2400",
                                           "2|2|1|1|0000|2400"};
  // Deleted store 3, store 4 without registers, unknown 99 and a repeated code change nothing.
  for (const auto& stores : {tb::uo_timezome_prt2::Stores{1, 2, 3, 4, 99, 1}, tb::uo_timezome_prt2::Stores{}}) {
    // The empty list gives the same four rows as the explicit one, so an empty list means every
    // store in use.
    ASSERT_EQ(build(*o, stores), 0) << errmsg;
    EXPECT_EQ(time_rows(), seeded);
    std::string name;
    ASSERT_EQ(o->uf_timeseisantbl_create(stores, name, errmsg), 0) << errmsg;
    EXPECT_EQ(name, "mTimeSeisan_TESTPC");
    // For register 2 of store 2, the seisan bands are 0900 to 2400 on the day (kind 0) and 0000 to
    // 0100 counted as the day before (kind -1). Two rows for each of four registers gives the
    // count of 8.
    EXPECT_EQ(rows("SELECT iTenpoCd, iRegNo, iTimeNo, sStartTime, sEndTime, iDateKbn FROM mTimeSeisan_TESTPC "
                   "WHERE iTenpoCd = 2 AND iRegNo = 2 ORDER BY iTimeNo"),
              (std::vector<std::string>{"2|2|1|0900|2400|0", "2|2|2|0000|0100|-1"}));
    EXPECT_EQ(db.count("mTimeSeisan_TESTPC"), 8);
  }
  // A rebuild for store 2 alone replaces the earlier rows: two registers give two rows.
  ASSERT_EQ(build(*o, {2}), 0) << errmsg;
  EXPECT_EQ(db.count("mTime_TESTPC"), 2);
}

TEST_F(StoreListBands, TheHighestLevelWinsAndMidnightBandsAreSplit) {
  auto o = make2();
  // Register 1's own band wins over the wider rows and, since it crosses midnight, becomes
  // 2200–2400 and 0000–0200 with sequences 1 and 2. A 1000–1000 band leaves register 2 without
  // band 1. Store 2's row covers both its registers, and band 2 reaches every register.
  band(1, 1, 1, "2200", "0200");  // register 1 of store 1: split
  band(1, 2, 1, "1000", "1000");  // register 2 of store 1: no band 1 at all
  band(2, 0, 1, "0800", "1000");  // store 2
  band(0, 0, 2, "1200", "1300");  // all stores, band 2
  ASSERT_EQ(build(*o, {1, 2}), 0) << errmsg;
  EXPECT_EQ(time_rows(), (std::vector<std::string>{"1|1|1|1|2200|2400", "1|1|1|2|0000|0200", "1|1|2|1|1200|1300",
                                                   "1|2|2|1|1200|1300", "2|1|1|1|0800|1000", "2|1|2|1|1200|1300",
                                                   "2|2|1|1|0800|1000", "2|2|2|1|1200|1300"}));
}

// Both rows win at the same level with the same register and band number, so the fill fails. The
// table stays empty and no index is built.
TEST_F(StoreListBands, TwoWinningRowsWithOneKeyFailTheFillAndLeaveNoIndex) {
  auto o = make2();
  db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) "
          "VALUES (1, 1, 1, 1, 'one', '0000', '2400')");
  db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) "
          "VALUES (1, 1, 1, 2, 'other', '0000', '2400')");
  EXPECT_EQ(build(*o, {1}), -1);
  EXPECT_TRUE(errmsg.starts_with("ワークテーブルの作成(INSERT)に失敗しました。SQL=[")) << errmsg;
  EXPECT_TRUE(db.table_exists("mTime_TESTPC"));
  EXPECT_EQ(db.count("mTime_TESTPC"), 0);
  EXPECT_FALSE(index_exists("IDX_mTime_TESTPC"));
}

}  // namespace
}  // namespace stores_test
