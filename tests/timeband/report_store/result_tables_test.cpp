// The four caller-named result tables.
#include <gtest/gtest.h>

#include "tests/timeband/common/store_fixture.h"

namespace store_test {
namespace {

class ResultTables : public StoreTest {
 protected:
  // Creates all four tables through obj and passes errmsg for any failure text.
  std::int16_t create() { return obj->uf_timedata_create("tb_base", "tb_uri", "tb_hen", "tb_nbk", errmsg); }
  std::vector<std::string> columns(const std::string& table, const std::string& where = "") {
    // With a WHERE, ordering by pk gives the key columns in key order; without one, cid gives
    // declaration order.
    return texts("SELECT name FROM pragma_table_info('" + table + "')" + where + " ORDER BY " +
                 (where.empty() ? "cid" : "pk"));
  }
  std::unique_ptr<tb::uo_timezome_prt> obj = make();
  // The preset text shows whether a call wrote to errmsg.
  std::string errmsg = "untouched";
};

TEST_F(ResultTables, FirstAndSecondRun) {
  ASSERT_EQ(create(), 0) << errmsg;
  EXPECT_EQ(errmsg, "untouched");

  const auto base = columns("tb_base");
  // 105 columns are 7 key columns followed by two blocks of 49: indexes 7 to 55 and 56 to 104,
  // e.g. iKyakuSu1 at 7 and iKyakuSu2 at 56.
  ASSERT_EQ(base.size(), 105u);
  EXPECT_EQ(base[7], "iKyakuSu1");
  EXPECT_EQ(base[16], "iToriGenkin1");
  EXPECT_EQ(base[55], "iToriKake10");
  EXPECT_EQ(base[56], "iKyakuSu2");
  EXPECT_EQ(base[65], "iTeiGenkin1");
  EXPECT_EQ(base[104], "iTeiKake10");
  EXPECT_EQ(columns("tb_base", " WHERE pk > 0"),
            (std::vector<std::string>{"iTenpoCd", "iRegNo", "sTmDate", "sUriageDate", "iTimeNo", "sSeisanDate",
                                      "sSeisanTime"}));
  for (const char* t : {"tb_uri", "tb_hen", "tb_nbk"}) {
    // Of the 18 columns, 13 form the key, which leaves 5 outside it.
    EXPECT_EQ(columns(t).size(), 18u) << t;
    EXPECT_EQ(columns(t, " WHERE pk > 0"),
              (std::vector<std::string>{"iTenpoCd", "iRegNo", "iTeiseiKbn", "sTmDate", "sUriageDate", "iTimeNo",
                                        "sSeisanDate", "sSeisanTime", "iDataKbn", "iDataKbn2", "iBumonCd", "sCode",
                                        "iTanka"}))
        << t;
  }

  db.exec("INSERT INTO tb_uri VALUES (1, 1, 1, '240301', '240301', 1, '240301', '1200', 2, 0, 1, 'A', 1, 100, 100, "
          "'01', 1, 'A')");
  // A second run recreates the tables, so the row inserted above is gone.
  ASSERT_EQ(create(), 0) << errmsg;
  EXPECT_EQ(db.count("tb_uri"), 0);
}

TEST_F(ResultTables, AFailedCreationLeavesTheEarlierTablesEmptyAndTheLaterOnesAbsent) {
  ASSERT_EQ(create(), 0);
  db.exec("INSERT INTO tb_base (iTenpoCd, iRegNo, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime) "
          "VALUES (1, 1, '240301', '240301', 1, '240301', '1200')");
  // Only the CREATE of tb_uri fails; errmsg must carry the table name, the code in brackets and
  // the server text.
  faults->fail_statement("CREATE TABLE tb_uri", -2714, "There is already an object named 'tb_uri'.");
  EXPECT_EQ(create(), -1);
  EXPECT_EQ(errmsg, "ワークテーブルの作成(tb_uri)に失敗しました。SQL=[-2714]There is already an object named 'tb_uri'.");
  EXPECT_TRUE(db.table_exists("tb_base"));
  // All four tables are dropped before any is created, so tb_base is back but empty and the three
  // later tables are absent.
  EXPECT_EQ(db.count("tb_base"), 0);
  for (const char* t : {"tb_uri", "tb_hen", "tb_nbk"}) EXPECT_FALSE(db.table_exists(t)) << t;
}

TEST_F(ResultTables, KeysAndTypesHoldOnTheRows) {
  ASSERT_EQ(create(), 0);
  const std::string row = "1, 1, 1, '240301', '240301', 1, '240301', '1200', 2, 0, 1, 'A', 1, 100, 100, ";
  db.exec("INSERT INTO tb_hen VALUES (" + row + "'01', 1, 'A')");
  // Rows that differ only outside the key collide.
  for (const char* rest : {"'02', 1, 'A'", "'01', 2, 'A'", "'01', 1, 'B'"}) {
    // Each variant changes only the last three values, which lie outside the 13-column key, so
    // each insert has to fail; the rollback clears the error before the next try.
    sqlca().execute_immediate("INSERT INTO tb_hen VALUES (" + row + rest + ")");
    EXPECT_NE(sqlca().SQLCode, 0) << rest;
    sqlca().rollback();
  }
  // A smallint keeps its range, a char column its width.
  sqlca().execute_immediate("INSERT INTO tb_nbk VALUES (40000, 1, 1, '240301', '240301', 1, '240301', '1200', 2, 0, "
                            "1, 'A', 1, 100, 100, '01', 1, 'A')");
  EXPECT_NE(sqlca().SQLCode, 0);
  sqlca().rollback();
  // '2403011' has seven characters, one more than sTmDate's char(6).
  sqlca().execute_immediate("INSERT INTO tb_nbk VALUES (1, 1, 1, '2403011', '240301', 1, '240301', '1200', 2, 0, "
                            "1, 'A', 1, 100, 100, '01', 1, 'A')");
  EXPECT_NE(sqlca().SQLCode, 0);
  sqlca().rollback();
}

}  // namespace
}  // namespace store_test
