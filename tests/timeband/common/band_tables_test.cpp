// The per-computer time-band and settlement-band tables of one store.
#include <gtest/gtest.h>

#include "tests/timeband/common/store_fixture.h"

namespace store_test {
namespace {

// Store 12 has registers 1, 2 and 5, and store 7 has one register. A build for one store can then
// be checked to expand bands only over that store's registers, and never the other's.
class BandTables : public StoreTest {
 protected:
  BandTables() {
    fx::add(db, fx::Store{12});
    for (int reg : {1, 2, 5}) fx::add(db, fx::Register{12, reg});
    fx::add(db, fx::Store{7});
    fx::add(db, fx::Register{7, 1});
    // The object is made after the store and register rows. Making it creates and seeds the master
    // tables, so bands() below replaces the seeded all-stores mTime row.
    obj = make();
  }
  // Deletes every mTime row, including the seeded one, before inserting the given VALUES list.
  // Only the bands a test writes can then win.
  void bands(const std::string& values) {
    db.exec("DELETE FROM mTime");
    db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES " + values);
  }
  // The returned table name is dropped here; band_rows() reads the name back from is_time_tbl.
  // errmsg stays "untouched" unless the build reports an error.
  std::int16_t build(std::int16_t store) {
    std::string name;
    return obj->uf_timetbl_create(store, name, errmsg);
  }
  // Orders by store, register, band and sequence so the expected vectors can be compared in a
  // fixed order.
  std::vector<std::string> band_rows() {
    return rows("SELECT iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime FROM " + obj->is_time_tbl +
                " ORDER BY iTenpoCd, iRegNo, iTimeNo, iSeqNo");
  }

  std::unique_ptr<tb::uo_timezome_prt> obj;
  // Starts as "untouched" so a test can tell that a successful call never wrote it.
  std::string errmsg = "untouched";
};

// "POS-1" gives the part "POS_1". The time table is then "mTime_" + part + "_" + store and the
// settlement table "mTimeSeisanSeisan_" + part + "_" + store. Each gets an "IDX_" index, and each
// name is both handed back and kept on the object.
TEST_F(BandTables, NamesComeFromTheComputerNamePartAndTheStore) {
  host.computer_name = [] { return std::string("POS-1"); };
  auto o = make();
  std::string time_tbl, seisan_tbl;
  ASSERT_EQ(o->uf_timetbl_create(12, time_tbl, errmsg), 0);
  ASSERT_EQ(o->uf_timeseisantbl_create(12, seisan_tbl, errmsg), 0);
  EXPECT_EQ(o->is_pcname, "POS_1");
  EXPECT_EQ(time_tbl, "mTime_POS_1_12");
  EXPECT_EQ(o->is_time_tbl, "mTime_POS_1_12");
  EXPECT_EQ(seisan_tbl, "mTimeSeisanSeisan_POS_1_12");
  EXPECT_EQ(o->is_timeseisan_tbl, "mTimeSeisanSeisan_POS_1_12");
  EXPECT_TRUE(index_exists("IDX_mTime_POS_1_12"));
  EXPECT_TRUE(index_exists("IDX_mTimeSeisanSeisan_POS_1_12"));
  EXPECT_EQ(errmsg, "untouched");

  // A dotted or otherwise unusual host name still gives tables that can be built.
  host.computer_name = [] { return std::string("till 3.shop"); };
  // The space and the dot each become "_", so the table name is still a plain identifier.
  auto odd = make();
  EXPECT_EQ(odd->is_pcname, "till_3_shop");
  EXPECT_EQ(odd->uf_timetbl_create(12, time_tbl, errmsg), 0) << errmsg;
  EXPECT_EQ(time_tbl, "mTime_till_3_shop_12");
}

TEST_F(BandTables, SeedBandCoversTheWholeDayForEveryRegister) {
  // The seeded all-stores row 0|0|1|1 is expanded into one whole-day row per register of store 12.
  // Register 5 is included, so three rows result.
  ASSERT_EQ(build(12), 0);
  EXPECT_EQ(band_rows(), (std::vector<std::string>{"12|1|1|1|初期設定|0000|2400", "12|2|1|1|初期設定|0000|2400",
                                                   "12|5|1|1|初期設定|0000|2400"}));
  // Rebuilding starts from scratch.
  ASSERT_EQ(build(12), 0);
  // Still three rows, not six, so the second build does not add to the first.
  EXPECT_EQ(band_rows().size(), 3u);
}

TEST_F(BandTables, LevelsPiecesAndHiddenBands) {
  // Per band number, a register row beats a store row, which beats an all-stores row (store 0,
  // register 0).
  bands(
      // band 3: register 5 of store 12, store 12, all stores
      "(12, 5, 3, 1, 'reg', '0900', '1200'), (12, 0, 3, 1, 'store', '0800', '1000'), "
      "(0, 0, 3, 1, 'all', '0000', '2400'), "
      // band 4 crosses midnight at the store level
      "(12, 0, 4, 1, 'night', '2200', '0200'), "
      // band 5: register 2 hides the store's band with start equal to end
      "(12, 2, 5, 1, 'off', '1000', '1000'), (12, 0, 5, 1, 'store5', '1300', '1400'), "
      // band 6: ends at midnight; two master rows differing only in their sequence
      "(0, 0, 6, 1, 'late', '2300', '2400'), (0, 0, 6, 2, 'late', '2300', '2400')");
  // Band 3 gives register 5 'reg' and registers 1 and 2 'store'; 'all' is not used for store 12.
  // Band 4 (2200-0200) is split at midnight into sequence 1 (2200-2400) and sequence 2
  // (0000-0200). Register 2's band 5 row with start equal to end removes band 5 for that register
  // only. The two identical 'late' rows become a single sequence 1 row.
  ASSERT_EQ(build(12), 0) << errmsg;
  EXPECT_EQ(band_rows(), (std::vector<std::string>{
                             "12|1|3|1|store|0800|1000", "12|1|4|1|night|2200|2400", "12|1|4|2|night|0000|0200",
                             "12|1|5|1|store5|1300|1400", "12|1|6|1|late|2300|2400",
                             "12|2|3|1|store|0800|1000", "12|2|4|1|night|2200|2400", "12|2|4|2|night|0000|0200",
                             "12|2|6|1|late|2300|2400",
                             "12|5|3|1|reg|0900|1200", "12|5|4|1|night|2200|2400", "12|5|4|2|night|0000|0200",
                             "12|5|5|1|store5|1300|1400", "12|5|6|1|late|2300|2400"}));
  // Store 7 has no rows of its own: the all-stores rows apply.
  ASSERT_EQ(build(7), 0);
  // Only bands 3 and 6 have all-stores rows; bands 4 and 5 exist only at store 12's level, so
  // store 7 gets neither.
  EXPECT_EQ(band_rows(), (std::vector<std::string>{"7|1|3|1|all|0000|2400", "7|1|6|1|late|2300|2400"}));
}

TEST_F(BandTables, StoresWithoutBandsGiveAnEmptyTable) {
  // Store 20 has a store row, a register and band rows of its own, yet its build still returns 0
  // with an empty table, as do store 21 (no registers) and store 30 (no store row).
  fx::add(db, fx::Store{20, "閉店", "", 1});
  fx::add(db, fx::Register{20, 1});
  fx::add(db, fx::Store{21});  // no registers
  fx::add(db, fx::Register{30, 1});  // no store row
  fx::add(db, fx::Register{12, 9, 1});  // a deleted register still gets bands
  db.exec("INSERT INTO mTime VALUES (20, 1, 2, 1, 'own', '0900', '1000')");
  db.exec("INSERT INTO mTime VALUES (20, 0, 3, 1, 'store', '0900', '1000')");
  for (std::int16_t store : {20, 21, 30}) {
    EXPECT_EQ(build(store), 0) << store;
    EXPECT_TRUE(band_rows().empty()) << store;
  }
  ASSERT_EQ(build(12), 0);
  // The deleted register 9 sorts last and gets the seeded whole-day band.
  EXPECT_EQ(band_rows().back(), "12|9|1|1|初期設定|0000|2400");
}

TEST_F(BandTables, WinningRowsThatDifferFailTheInsertAndLeaveNoIndex) {
  // Two store-level rows for band 1 with different titles both win for every register. The insert
  // then fails: -1, a message naming the INSERT step, the table kept but empty, and no index. This
  // shows the index is made only after the insert.
  bands("(12, 0, 1, 1, 'a', '0900', '1000'), (12, 0, 1, 2, 'b', '0900', '1000')");
  EXPECT_EQ(build(12), -1);
  EXPECT_EQ(errmsg.rfind("ワークテーブルの作成(INSERT)に失敗しました。SQL=[", 0), 0u) << errmsg;
  EXPECT_TRUE(db.table_exists("mTime_TESTPC_12"));
  EXPECT_EQ(db.count("mTime_TESTPC_12"), 0);
  EXPECT_FALSE(index_exists("IDX_mTime_TESTPC_12"));
}

TEST_F(BandTables, FailuresOfCreateAndIndexCarryTheTableName) {
  // Messages read "[table]の作成(step)に失敗しました。SQL=[code]text". CREATE1 is the table, CREATE2 the
  // index and INSERT the rows.
  faults->fail_statement("CREATE TABLE mTime_TESTPC_12", -3, "no room", 1);
  EXPECT_EQ(build(12), -1);
  EXPECT_EQ(errmsg, "[mTime_TESTPC_12]の作成(CREATE1)に失敗しました。SQL=[-3]no room");

  faults->fail_statement("INDEX IDX_mTimeSeisanSeisan_TESTPC_12", -4, "no index", 1);
  std::string name;
  EXPECT_EQ(obj->uf_timeseisantbl_create(12, name, errmsg), -1);
  EXPECT_EQ(errmsg, "[mTimeSeisanSeisan_TESTPC_12]の作成(CREATE2)に失敗しました。SQL=[-4]no index");
  // After an index failure, the name is still handed back and the table remains, without its
  // index.
  EXPECT_EQ(name, "mTimeSeisanSeisan_TESTPC_12");
  EXPECT_TRUE(db.table_exists(name));
  EXPECT_FALSE(index_exists("IDX_" + name));

  faults->fail_statement("INSERT INTO mTimeSeisanSeisan_TESTPC_12", -5, "full", 1);
  EXPECT_EQ(obj->uf_timeseisantbl_create(12, name, errmsg), -1);
  EXPECT_EQ(errmsg, "[mTimeSeisanSeisan_TESTPC_12]の作成(INSERT)に失敗しました。SQL=[-5]full");
  EXPECT_FALSE(index_exists("IDX_" + name));
}

TEST_F(BandTables, SettlementBandsFollowTheLevelsAndAreCopiedWhole) {
  // Register 1 gets the store's band 1 plus the seeded all-stores band 2. Register 2's own band 1
  // hides the store's, and register 5 adds its own band 3. The seeded all-stores band 1
  // (0900-2400) is hidden by the store's band 1.
  db.exec("INSERT INTO mTimeSeisan VALUES (12, 0, 1, 'store', '0800', '2400', 0)");
  db.exec("INSERT INTO mTimeSeisan VALUES (12, 2, 1, 'reg', '1000', '2400', 0)");
  db.exec("INSERT INTO mTimeSeisan VALUES (12, 5, 3, 'night', '2200', '0200', -1)");
  std::string name;
  ASSERT_EQ(obj->uf_timeseisantbl_create(12, name, errmsg), 0) << errmsg;
  // Unlike time bands, the 2200-0200 settlement band is copied as one row, not split, and its last
  // column (-1) is kept.
  EXPECT_EQ(rows("SELECT * FROM " + name + " ORDER BY iTenpoCd, iRegNo, iTimeNo"),
            (std::vector<std::string>{
                "12|1|1|store|0800|2400|0", "12|1|2|初期設定|0000|0100|-1",
                "12|2|1|reg|1000|2400|0", "12|2|2|初期設定|0000|0100|-1",
                "12|5|1|store|0800|2400|0", "12|5|2|初期設定|0000|0100|-1", "12|5|3|night|2200|0200|-1"}));
}

TEST_F(BandTables, DropStopsAtTheFirstMissingTable) {
  std::string a, b;
  ASSERT_EQ(obj->uf_timetbl_create(12, a, errmsg), 0);
  ASSERT_EQ(obj->uf_timeseisantbl_create(12, b, errmsg), 0);
  db.exec("DROP TABLE " + a);
  // The time table is dropped first. When it is gone, drop returns -1 before trying the settlement
  // table, which is left in place.
  EXPECT_EQ(obj->uf_timetbl_drop(), -1);
  EXPECT_TRUE(db.table_exists(b));

  ASSERT_EQ(obj->uf_timetbl_create(12, a, errmsg), 0);
  // With both tables present, both are dropped and drop returns 0.
  EXPECT_EQ(obj->uf_timetbl_drop(), 0);
  EXPECT_FALSE(db.table_exists(a));
  EXPECT_FALSE(db.table_exists(b));
}

}  // namespace
}  // namespace store_test
