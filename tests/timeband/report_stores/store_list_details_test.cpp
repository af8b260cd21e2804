// Sales, returns and discount details of the store-list report.
#include <gtest/gtest.h>

#include "tests/timeband/report_stores/store_list_fixture.h"

namespace stores_test {
namespace {

// A throwaway report object creates the masters. The bands are then replaced by two all-store
// bands: 1 from 0900 to 1200, and 2 from 2200 to 0200, which crosses midnight.
class StoreListDetails : public StoresTest {
 protected:
  StoreListDetails() {
    add_stores();
    make2().reset();  // creates the masters
    clear_bands();
    band(0, 0, 1, "0900", "1200");
    band(0, 0, 2, "2200", "0200");
  }
  // Sets only kind, sub-kind, unit price, amount and time; the expectations treat the other
  // JournalLine values as store 1 on 240301.
  fx::JournalLine line(int tori, int data, int tanka, int kingaku, const char* time = "1000") {
    fx::JournalLine j;
    j.iToriKbn = tori;
    j.iDataKbn = data;
    j.iTanka = tanka;
    j.iKingaku = kingaku;
    j.sUriageTime = time;
    return j;
  }
  static constexpr const char* kColumns =
      "iTenpoCd, iTeiseiKbn, sTmDate, iTimeNo, iDataKbn, sCode, iSuryo, iKingaku, sSystemCd, sSyouhinCd";
};

// Sub-kind 1 lines in one band merge into one row with price 0 (100 + 120 = 220 over 2 lines).
// Sub-kind 2 keeps one row per price, and the correction gets a row of its own. The 0030 line
// lands in band 2 on 240229. Band 1's end time, sub-kind 3 and store 2 are left out.
TEST_F(StoreListDetails, SalesRowsPerBandPieceAndUnitPrice) {
  fx::add(db, line(1, 1, 100, 100));
  fx::add(db, line(1, 1, 120, 120));  // sub-kind 1: merged, unit price 0
  fx::add(db, line(1, 2, 100, 100));
  fx::add(db, line(1, 2, 150, 150));  // sub-kind 2: one row per unit price
  auto correction = line(1, 2, 100, -100);
  correction.iTeiseiKbn = 2;
  fx::add(db, correction);
  fx::add(db, line(1, 1, 100, 100, "0030"));  // after midnight: the day before
  fx::add(db, line(1, 1, 100, 100, "1200"));  // a band's end is not in it
  fx::add(db, line(1, 3, 100, 100));          // other sub-kinds are not copied
  auto other_store = line(1, 1, 100, 100);
  other_store.iTenpoCd = 2;
  fx::add(db, other_store);
  auto o = make2();
  ASSERT_EQ(run(*o, parm({1})), 0) << errmsg;
  EXPECT_EQ(rows("SELECT sTmDate, iTimeNo, iTeiseiKbn, iDataKbn, iTanka, iSuryo, iKingaku FROM tl_uri "
                 "ORDER BY sTmDate, iTeiseiKbn, iDataKbn, iTanka"),
            (std::vector<std::string>{"240229|2|1|1|0|1|100", "240301|1|1|1|0|2|220", "240301|1|1|2|100|1|100",
                                      "240301|1|1|2|150|1|150", "240301|1|2|2|100|1|-100"}));
}

TEST_F(StoreListDetails, NullAndEmptyCodesAreOneRowAndTrailingBlanksDoNotSplitIt) {
  // Each of the four codes goes on a sale and on a return. Null and empty fall into one row, and
  // "A " and "A" into another, so each table holds two rows of two lines each: 2 × 10 = 20.
  for (std::optional<std::string> code : {std::optional<std::string>(), std::optional<std::string>(""),
                                          std::optional<std::string>("A "), std::optional<std::string>("A")}) {
    for (int tori : {1, 2}) {
      auto l = line(tori, 1, 100, 10);
      const bool blank = !code || code->empty();
      // Only the blank codes keep a blank sCode; the others all use C, so sSystemCd and sSyouhinCd
      // decide the split.
      l.sCode = blank ? code : std::optional<std::string>("C");
      l.sSystemCd = code;
      l.sSyouhinCd = code;
      fx::add(db, l);
    }
  }
  auto o = make2();
  ASSERT_EQ(run(*o, parm({1})), 0) << errmsg;
  for (const char* t : {"tl_uri", "tl_hen"})
    EXPECT_EQ(rows("SELECT rtrim(sCode), rtrim(sSystemCd), rtrim(sSyouhinCd), iSuryo, iKingaku FROM " +
                   std::string(t) + " ORDER BY sCode"),
              (std::vector<std::string>{"|||2|20", "C|A|A|2|20"}))
        << t;
}

// The two returns at 80 give quantity 1 + 2 = 3 and amount -80 - 160 = -240, and the one at 100
// forms its own row. Both date bases must give these rows.
TEST_F(StoreListDetails, ReturnsAtTwoPricesInOneBandAreOneRowEachUnderBothDateBases) {
  fx::add(db, line(2, 2, 100, -100));
  auto marked_down = line(2, 2, 80, -160);
  marked_down.iSuryo = 2;
  fx::add(db, marked_down);
  fx::add(db, line(2, 2, 80, -80));
  auto o = make2();
  for (std::int16_t datekbn : {1, 2}) {
    ASSERT_EQ(run(*o, parm({1}, datekbn)), 0) << errmsg;
    EXPECT_EQ(rows("SELECT sTmDate, iTimeNo, iTanka, iSuryo, iKingaku FROM tl_hen ORDER BY iTanka"),
              (std::vector<std::string>{"240301|1|80|3|-240", "240301|1|100|1|-100"}))
        << datekbn;
  }
}

// Discounts merge across unit prices: the two sub-kind 1 lines give -10 - 20 = -30 over 2 lines.
// Under sub-kind 7, null and empty system codes form one row (-2 - 3 = -5), and the line with code
// X stands alone.
TEST_F(StoreListDetails, DiscountsOfEverySubKindSummedOverUnitPrices) {
  fx::add(db, line(3, 1, 100, -10));
  fx::add(db, line(3, 1, 200, -20));
  fx::add(db, line(3, 2, 100, -5));
  auto other_code = line(3, 7, 100, -1);
  other_code.sCode = "X";
  fx::add(db, other_code);
  auto system_null = line(3, 7, 100, -2);
  system_null.sSystemCd = std::nullopt;
  system_null.sSyouhinCd = "4901234567894 ";
  fx::add(db, system_null);
  auto system_empty = line(3, 7, 100, -3);
  system_empty.sSystemCd = "";
  fx::add(db, system_empty);
  auto o = make2();
  ASSERT_EQ(run(*o, parm({1})), 0) << errmsg;
  EXPECT_EQ(rows("SELECT iDataKbn, rtrim(sSystemCd), iSuryo, iKingaku FROM tl_nbk ORDER BY iDataKbn, sSystemCd"),
            (std::vector<std::string>{"1|01|2|-30", "2|01|1|-5", "7||2|-5", "7|01|1|-1"}));
}

// A return without a unit price, or a discount without a code, fails its step with that step's
// message. Its detail table is left empty and the band tables are dropped.
TEST_F(StoreListDetails, ALineWithoutAKeyValueFailsItsStep) {
  auto return_without_price = line(2, 2, 100, -10);
  return_without_price.iTanka = std::nullopt;
  auto discount_without_code = line(3, 1, 100, -10);
  discount_without_code.sCode = std::nullopt;
  struct Case {
    fx::JournalLine line;
    const char* text;
    const char* table;
  };
  for (const Case& c : {Case{return_without_price, "時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。SQL=[", "tl_hen"},
                        Case{discount_without_code, "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。SQL=[",
                             "tl_nbk"}}) {
    // Each pass empties the journal and makes a new object, so each case meets only its own line.
    db.exec("DELETE FROM dRegUriage");
    fx::add(db, c.line);
    auto o = make2();
    ASSERT_EQ(run(*o, parm({1})), -1) << c.table;
    EXPECT_TRUE(errmsg.starts_with(c.text)) << errmsg;
    EXPECT_EQ(db.count(c.table), 0);
    EXPECT_FALSE(db.table_exists("mTime_TESTPC"));
  }
}

}  // namespace
}  // namespace stores_test
