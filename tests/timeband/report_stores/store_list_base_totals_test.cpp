// Base totals and payment breakdown of the store-list report, on small
// journals with hand-computed totals.
#include <gtest/gtest.h>

#include "tests/timeband/report_stores/store_list_fixture.h"

namespace stores_test {
namespace {

struct L {
  int receipt;
  const char* date;
  const char* time;
  int tori;
  int data;
  int teisei;
  int suryo;
  int kingaku;
  std::optional<std::string> sdate = "240301";
  std::optional<std::string> stime = "1500";
  const char* code = "1";
  int reg = 1;
  int store = 1;
};

class StoreListTotals : public StoresTest {
 protected:
  StoreListTotals() {
    add_stores();
    make2().reset();  // creates the masters
    clear_bands();
    band(0, 0, 1, "0900", "1200");
    band(0, 0, 2, "2200", "0200");
  }
  void add(const std::vector<L>& lines) {
    for (const L& l : lines) {
      fx::JournalLine j;
      j.ireceiptNo = l.receipt;
      j.sUriageDate = l.date;
      j.sUriageTime = l.time;
      j.iToriKbn = l.tori;
      j.iDataKbn = l.data;
      j.iTeiseiKbn = l.teisei;
      j.iSuryo = l.suryo;
      j.iKingaku = l.kingaku;
      j.sSeisanDate = l.sdate;
      j.sSeisanTime = l.stime;
      j.sCode = l.code;
      j.iRegNo = l.reg;
      j.iTenpoCd = l.store;
      fx::add(db, j);
    }
  }
  std::vector<std::string> totals() {
    return rows(
        "SELECT iTenpoCd, iRegNo, sTmDate, sUriageDate, iTimeNo, rtrim(sSeisanDate), sSeisanTime, iKyakuSu1, "
        "iToriKenSu1, iUchiZei1, iSotoZei1, iUchiZeiSyoukei1, iSotoZeiSyoukei1, iHikaZeiSyoukei1, iKingaku1, "
        "iMishiharai, iSuryo1, iKyakuSu2, iToriKenSu2, iUchiZei2, iKingaku2, iSuryo2 FROM tl_base "
        "ORDER BY iRegNo, sTmDate, iTimeNo, sSeisanTime");
  }
  // The payment columns named, then the sum of all 80 (NULL when one is NULL).
  std::vector<std::string> payments(const std::string& named) {
    std::string all;
    for (const char* prefix : {"iTori", "iTei"})
      for (const char* kind : {"Genkin", "Sinyou", "Kanbai", "Kake"})
        for (int n = 1; n <= 10; ++n) all += std::string(all.empty() ? "" : " + ") + prefix + kind + std::to_string(n);
    return rows("SELECT " + named + ", " + all + " FROM tl_base ORDER BY iRegNo, sTmDate, iTimeNo, sSeisanTime");
  }
};

TEST_F(StoreListTotals, BandTotalsFromPaymentLinesWithReceiptCountsAndPaymentKinds) {
  add({
      // Receipt 1: every line kind, two payment lines.
      {1, "240301", "1000", 1, 1, 1, 2, 200},
      {1, "240301", "1000", 2, 1, 1, -1, -100},
      {1, "240301", "1000", 3, 1, 1, 0, -20},
      {1, "240301", "1000", 4, 2, 1, 0, 5},
      {1, "240301", "1000", 4, 1, 1, 0, 8},
      {1, "240301", "1000", 5, 1, 1, 0, 110},
      {1, "240301", "1000", 5, 2, 1, 0, 60},
      {1, "240301", "1000", 5, 3, 1, 0, 40},
      {1, "240301", "1000", 7, 1, 1, 0, 500, "240301", "1500", "1"},
      {1, "240301", "1000", 7, 2, 1, 0, 300, "240301", "1500", "2"},
      {1, "240301", "1000", 12, 0, 1, 3, 0},
      // A receipt without a payment line is not counted.
      {2, "240301", "1100", 1, 1, 1, 1, 70},
      // Corrections of three receipts, of three kinds.
      {3, "240301", "1030", 1, 1, 2, 1, 50},
      {4, "240301", "1040", 7, 1, 2, 0, -40},
      {5, "240301", "1050", 4, 2, 2, 0, 4},
      // After midnight of a band crossing it: business date the day before (leap year).
      {7, "240301", "0030", 7, 1, 1, 0, 70, "240301", "0100", "10"},
      // Before midnight; a code that names no medium counts only in the amount.
      {8, "240301", "2330", 7, 4, 1, 0, 90, "240301", "2359", "1"},
      {8, "240301", "2330", 7, 1, 1, 0, 5, "240301", "2359", "01"},
      // Register 2: settlement dates that differ only in trailing blanks are one group.
      {20, "240301", "1000", 1, 1, 1, 1, 100, "240301", "1500", "1", 2},
      {20, "240301", "1000", 7, 1, 1, 0, 100, "240301 ", "1500", "1", 2},
      {20, "240301", "1000", 7, 1, 1, 0, 50, "240301  ", "1500", "1", 2},
      // Not counted: a band's end time, no band, outside the period, stores not in the list or deleted.
      {9, "240301", "1200", 7, 1, 1, 0, 999},
      {10, "240301", "0500", 7, 1, 1, 0, 999},
      {11, "240401", "1000", 7, 1, 1, 0, 999},
      {12, "240301", "1000", 7, 1, 1, 0, 999, "240301", "1500", "1", 1, 2},
      {13, "240301", "1000", 7, 1, 1, 0, 999, "240301", "1500", "1", 1, 3},
  });
  auto o = make2();
  ASSERT_EQ(run(*o, parm({1, 3, 1})), 0) << errmsg;
  EXPECT_EQ(totals(), (std::vector<std::string>{
                          "1|1|240229|240301|2|240301|0100|0|1|0|0|0|0|0|70|0|0|0|0|0|0|0",
                          "1|1|240301|240301|1|240301|1500|3|1|5|8|60|110|40|800|0|2|0|-3|4|-40|1",
                          "1|1|240301|240301|2|240301|2359|0|1|0|0|0|0|0|95|0|0|0|0|0|0|0",
                          "1|2|240301|240301|1|240301|1500|0|1|0|0|0|0|0|150|0|1|0|0|0|0|0",
                      }));
  EXPECT_EQ(payments("iToriGenkin1, iToriSinyou2, iToriGenkin10, iToriKake1, iTeiGenkin1"),
            (std::vector<std::string>{"0|0|70|0|0|70", "500|300|0|0|-40|760", "0|0|0|90|0|90",
                                      "150|0|0|0|0|150"}));
}

TEST_F(StoreListTotals, AnEmptyListCoversEveryStoreInUse) {
  add({{1, "240301", "1000", 7, 1, 1, 0, 10},
       {2, "240301", "1000", 7, 1, 1, 0, 20, "240301", "1500", "1", 1, 2},
       {3, "240301", "1000", 7, 1, 1, 0, 30, "240301", "1500", "1", 1, 3}});
  auto o = make2();
  ASSERT_EQ(run(*o, parm({})), 0) << errmsg;
  EXPECT_EQ(rows("SELECT iTenpoCd, iKingaku1, iToriGenkin1 FROM tl_base ORDER BY iTenpoCd"),
            (std::vector<std::string>{"1|10|10", "2|20|20"}));
}

TEST_F(StoreListTotals, SettlementBasisCountsLinesByTheirSettlementBand) {
  add({
      // Settled after midnight: seed band 2 moves it to the period's last day.
      {1, "240331", "2350", 7, 1, 1, 0, 10, "240401", "0030"},
      // Settled on the first day after midnight: the day before the period.
      {2, "240301", "0020", 7, 1, 1, 0, 20, "240301", "0030"},
      // Unsettled, or settled outside every settlement band.
      {3, "240315", "1000", 7, 1, 1, 0, 30, "", "1000"},
      {4, "240315", "1000", 7, 1, 1, 0, 40, std::nullopt, std::nullopt},
      {5, "240315", "1000", 7, 1, 1, 0, 50, "240315", "0500"},
      {6, "240315", "1000", 7, 1, 1, 0, 60, "240315", "1000"},
  });
  auto o = make2();
  for (std::int16_t datekbn : {0, 2}) {
    ASSERT_EQ(run(*o, parm({1}, datekbn)), 0) << errmsg;
    EXPECT_EQ(rows("SELECT sTmDate, iTimeNo, sSeisanDate, sSeisanTime, iKingaku1, iToriGenkin1 FROM tl_base "
                   "ORDER BY sTmDate"),
              (std::vector<std::string>{"240315|1|240315|1000|60|60", "240331|2|240401|0030|10|10"}));
  }
}

TEST_F(StoreListTotals, UnpaidAmountsOfGluLinksWhenTheSwitchIsOn) {
  add({
      {31, "240301", "1100", 1, 1, 1, 1, 1000},
      {32, "240301", "1100", 3, 1, 1, 0, -200},
      {32, "240301", "1100", 4, 1, 1, 0, 7},  // a tax line is not unpaid
      {33, "240301", "1100", 1, 1, 2, 1, 400},  // nor a correction
      {41, "240301", "1100", 1, 1, 1, 1, 300},
      {42, "240301", "1100", 1, 1, 1, 1, 100},
      {42, "240229", "1100", 7, 1, 1, 0, 100},  // paid outside the period
  });
  auto link = [&](int own, const char* glu, int linked, const char* date = "240301") {
    fx::GluLink g;
    g.ireceiptNo = own;
    g.sGluNo = glu;
    g.iMeisaireceiptNo = linked;
    g.sMeisaiUriageDate = date;
    g.sMeisaiUriageTime = "1100";
    fx::add(db, g);
  };
  link(30, "A", 31);
  link(30, "A", 32);
  link(30, "A", 33);
  link(35, "C", 31);  // a second link of receipt 31 counts it again
  link(40, "B", 41);
  link(40, "B ", 42, "240229");  // one GLU number with B: trailing blanks do not count

  {
    auto o = make2();
    ASSERT_EQ(run(*o, parm({1})), 0) << errmsg;
    EXPECT_EQ(texts("SELECT iMishiharai FROM tl_base"), std::vector<std::string>{"0"});
  }
  host.profile.SetProfileString(host.g_dbini, "REG", "GluInput", std::string("-1"));
  auto o = make2();
  // The journal's indexes are the installation's; with some of them SQLite looks
  // the links up through automatic indexes, which ignore the texts' collation.
  for (const char* indexes : {"", "CREATE INDEX IX_kind ON dRegUriage (iToriKbn)", "DROP INDEX IX_dRegUriage"}) {
    if (*indexes) db.exec(indexes);
    ASSERT_EQ(run(*o, parm({1})), 0) << errmsg;
    EXPECT_EQ(texts("SELECT iMishiharai FROM tl_base"), std::vector<std::string>{"1800"}) << indexes;
  }
}

TEST_F(StoreListTotals, PaymentStatementsStopAtTheFirstFailureAndKeepWhatWasCommitted) {
  add({{1, "240301", "1000", 7, 1, 1, 0, 10, "240301", "1500", "1"},
       {1, "240301", "1000", 7, 3, 1, 0, 30, "240301", "1500", "1"}});
  auto o = make2();
  // The fifth statement is kind 3, band piece 1.
  faults->fail_statement("UPDATE tl_base", 9, "full", 5);
  ASSERT_EQ(run(*o, parm({1})), -1);
  EXPECT_EQ(errmsg, "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[9]full");
  EXPECT_EQ(rows("SELECT iToriGenkin1, iTeiSinyou10, iToriKanbai1, iToriKake1 FROM tl_base"),
            (std::vector<std::string>{"10|0|<null>|<null>"}));
  EXPECT_EQ(ui.current, rt::Pointer::Arrow);
}

}  // namespace
}  // namespace stores_test
