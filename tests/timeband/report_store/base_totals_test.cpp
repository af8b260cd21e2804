#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/text_helpers.h"
#include "tests/timeband/report_store/totals_fixture.h"
#include "timeband/report_store/base_totals.h"

namespace totals_test {
namespace {

// A journal line with what the base totals read of it.
struct Line {
  const char* date;
  const char* time;
  int reg;
  int receipt;
  int tori;
  int data;
  int teisei;
  int suryo;
  int kingaku;
  std::optional<std::string> sdate;
  std::optional<std::string> stime;
  int store = 1;
};

fx::JournalLine journal(const Line& l) {
  fx::JournalLine j;
  j.sUriageDate = l.date;
  j.sUriageTime = l.time;
  j.iTenpoCd = l.store;
  j.iRegNo = l.reg;
  j.ireceiptNo = l.receipt;
  j.iToriKbn = l.tori;
  j.iDataKbn = l.data;
  j.iTeiseiKbn = l.teisei;
  j.iSuryo = l.suryo;
  j.iKingaku = l.kingaku;
  j.sSeisanDate = l.sdate;
  j.sSeisanTime = l.stime;
  return j;
}

// Lines of every kind, normal and correction, in two overlapping bands and
// across midnight.
const std::vector<Line> kJournal = {
    // Register 1, receipt 1 at 1000, settled 240301 1500: band 1.
    {"240301", "1000", 1, 1, 1, 1, 1, 2, 200, "240301", "1500"},   // sale
    {"240301", "1000", 1, 1, 1, 2, 1, 1, 150, "240301", "1500"},   // sale at its own price
    {"240301", "1000", 1, 1, 2, 1, 1, 1, -100, "240301", "1500"},  // return
    {"240301", "1000", 1, 1, 3, 1, 1, 0, -20, "240301", "1500"},   // discount
    {"240301", "1000", 1, 1, 4, 1, 1, 0, 8, "240301", "1500"},     // added tax
    {"240301", "1000", 1, 1, 4, 2, 1, 0, 5, "240301", "1500"},     // included tax
    {"240301", "1000", 1, 1, 5, 1, 1, 0, 110, "240301", "1500"},   // added-tax subtotal
    {"240301", "1000", 1, 1, 5, 2, 1, 0, 60, "240301", "1500"},    // included-tax subtotal
    {"240301", "1000", 1, 1, 5, 3, 1, 0, 40, "240301", "1500"},    // tax-free subtotal
    {"240301", "1000", 1, 1, 7, 1, 1, 0, 1000, "240301", "1500"},  // payment
    {"240301", "1000", 1, 1, 12, 0, 1, 3, 0, "240301", "1500"},    // customers
    {"240301", "1000", 1, 1, 1, 1, 2, 1, 50, "240301", "1500"},    // correction sale
    {"240301", "1000", 1, 1, 12, 0, 2, 1, 0, "240301", "1500"},    // correction customers
    // Another receipt with number 1 in the same total key.
    {"240301", "1030", 1, 1, 1, 1, 1, 4, 400, "240301", "1500"},
    // Receipt 2 at 1130 lies in bands 1 and 2.
    {"240301", "1130", 1, 2, 1, 2, 1, 1, 70, "240301", "1500"},
    {"240301", "1130", 1, 2, 12, 0, 1, 1, 0, "240301", "1500"},
    // At band 1's end time: band 2's only.
    {"240301", "1200", 1, 2, 1, 1, 1, 1, 30, "240301", "1500"},
    // Band 3: before midnight, and after it on the next day.
    {"240301", "2330", 1, 7, 1, 1, 1, 1, 100, "240301", "2359"},
    {"240302", "0130", 1, 8, 1, 1, 1, 1, 90, "240302", "0140"},
    // In no band (band 2's end time belongs to it no more), outside the period, another store: no row.
    {"240301", "0500", 1, 9, 1, 1, 1, 1, 999, "240301", "1500"},
    {"240301", "1400", 1, 12, 1, 1, 1, 1, 999, "240301", "1500"},
    {"240303", "1000", 1, 10, 1, 1, 1, 1, 999, "240303", "1500"},
    {"240301", "1000", 1, 11, 1, 1, 1, 1, 999, "240301", "1500", 2},
    // Register 2: a key with payment lines only (band 2), one with correction lines only (band 1).
    {"240301", "1300", 2, 5, 7, 1, 1, 0, 500, "240301", "1600"},
    {"240301", "0930", 2, 6, 1, 1, 2, 2, 300, "240301", "1700"},
    {"240301", "0930", 2, 6, 4, 2, 2, 0, 20, "240301", "1700"},
};

// Key, then the normal totals, the correction totals, quantities and amounts.
const std::string kSelect =
    "SELECT iRegNo, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, "
    "iKyakuSu1, iToriKenSu1, iUchiZei1, iSotoZei1, iUchiZeiSyoukei1, iSotoZeiSyoukei1, iHikaZeiSyoukei1, "
    "iKyakuSu2, iToriKenSu2, iUchiZei2, iSotoZei2, iUchiZeiSyoukei2, iSotoZeiSyoukei2, iHikaZeiSyoukei2, "
    "iSuryo1, iSuryo2, iKingaku1, iKingaku2 FROM BASE "
    "ORDER BY iTenpoCd, iRegNo, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime";

class BaseTotalsTest : public TotalsTest {
 protected:
  void add_journal(const std::vector<Line>& lines) {
    for (const Line& l : lines) fx::add(db, journal(l));
  }
  std::int16_t run(std::int16_t datetype, const char* from, const char* to) {
    return obj->uf_timedata_ins_base(1, "BASE", datetype, std::string(from), std::string(to), err);
  }
  std::string ini_text() { return fx::read_file(db.dir() / "tolvin.ini"); }
  std::string err = "untouched";
};

TEST_F(BaseTotalsTest, TotalsPerBandAndKeyFromSalesReturnsAndDiscounts) {
  add_journal(kJournal);
  host.g_dbini = "other.ini";
  host.g_csvini = "other_csv.ini";

  ASSERT_EQ(run(1, "240301", "240302"), 0) << err;

  EXPECT_EQ(err, "untouched");
  EXPECT_EQ(host.g_dbini, "tolvin.ini");
  EXPECT_EQ(host.g_csvini, "tolvin_csv.ini");
  expect_pointer_restored();
  EXPECT_EQ(rows(kSelect), (std::vector<std::string>{
                               // customers 3 + 1; receipts 1 and 2 (two receipts numbered 1 count once);
                               // items 2+1+1+4+1; amounts 200+150-100-20+400+70
                               "1|240301|240301|1|240301|1500|4|2|5|8|60|110|40|1|1|0|0|0|0|0|9|1|700|50",
                               // receipt 2 counts in band 2 as well, with its line at 1200: items 1+1, 70+30
                               "1|240301|240301|2|240301|1500|1|1|0|0|0|0|0|0|0|0|0|0|0|0|2|0|100|0",
                               "1|240301|240301|3|240301|2359|0|1|0|0|0|0|0|0|0|0|0|0|0|0|1|0|100|0",
                               // after midnight: the business date is the day before
                               "1|240301|240302|3|240302|0140|0|1|0|0|0|0|0|0|0|0|0|0|0|0|1|0|90|0",
                               // correction lines only
                               "2|240301|240301|1|240301|1700|0|0|0|0|0|0|0|0|1|20|0|0|0|0|0|2|0|300",
                               // payment lines only
                               "2|240301|240301|2|240301|1600|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0",
                           }));
  // The payment columns are not filled.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BASE WHERE iToriGenkin1 IS NOT NULL OR iTeiKake10 IS NOT NULL"),
            rt::Value{std::int64_t{0}});
}

TEST_F(BaseTotalsTest, AmountSourceSwitch) {
  add_journal(kJournal);
  struct Case {
    const char* value;
    std::vector<std::string> amounts;  // iKingaku1|iKingaku2 in key order
  };
  const Case cases[] = {
      {"0", {"700|50", "100|0", "100|0", "90|0", "0|300", "0|0"}},
      // Payment lines only; the quantities still count sales and returns.
      {"1", {"1000|0", "0|0", "0|0", "0|0", "0|0", "500|0"}},
      {"2", {"1000|0", "0|0", "0|0", "0|0", "0|0", "500|0"}},
      {"-2", {"1000|0", "0|0", "0|0", "0|0", "0|0", "500|0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    db.exec("DELETE FROM BASE");
    db.folder().write("tolvin.ini", std::string("[KVT_URI_SYUKEI_PRT]\nTOTAL_KIN_ZEIKOMI=") + c.value + "\n");
    const std::string before = ini_text();
    ASSERT_EQ(run(1, "240301", "240302"), 0) << err;
    EXPECT_EQ(rows("SELECT iKingaku1, iKingaku2 FROM BASE "
                   "ORDER BY iRegNo, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime"),
              c.amounts);
    EXPECT_EQ(rows("SELECT SUM(iSuryo1), SUM(iSuryo2) FROM BASE"), (std::vector<std::string>{"13|3"}));
    EXPECT_EQ(ini_text(), before);
  }
}

TEST_F(BaseTotalsTest, MissingSwitchIsWrittenAsZeroOnce) {
  add_journal(kJournal);
  const std::filesystem::path ini = db.dir() / "tolvin.ini";
  db.folder().write("tolvin.ini", "; settings\n[database]\nDBMS=SQLite\nDatabase=test.db\n");

  ASSERT_EQ(run(1, "240301", "240302"), 0) << err;
  const std::string after_first = ini_text();
  EXPECT_EQ(host.profile.ProfileString(ini.string(), "KVT_URI_SYUKEI_PRT", "TOTAL_KIN_ZEIKOMI", "<missing>"), "0");
  EXPECT_NE(after_first.find("; settings\n[database]\nDBMS=SQLite\nDatabase=test.db\n"), std::string::npos);
  EXPECT_EQ(rows("SELECT iKingaku1 FROM BASE WHERE iRegNo = 1 AND iTimeNo = 1"), (std::vector<std::string>{"700"}));

  db.exec("DELETE FROM BASE");
  ASSERT_EQ(run(1, "240301", "240302"), 0) << err;
  EXPECT_EQ(ini_text(), after_first);
}

TEST_F(BaseTotalsTest, SwitchIsReadFromTheStartupDirectory) {
  add_journal(kJournal);
  // gs_currentdir, not the profile's own folder, says where the file lies.
  fx::TempDir startup;
  startup.write("tolvin.ini", "[kvt_uri_syukei_prt]\ntotal_kin_zeikomi=1\n");
  host.gs_currentdir = startup.path().string() + "/";
  db.folder().write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=test.db\n");

  ASSERT_EQ(run(1, "240301", "240302"), 0) << err;
  EXPECT_EQ(rows("SELECT iKingaku1 FROM BASE WHERE iRegNo = 2 AND iTimeNo = 2"), (std::vector<std::string>{"500"}));
  EXPECT_EQ(ini_text(), "[database]\nDBMS=SQLite\nDatabase=test.db\n");
}

TEST_F(BaseTotalsTest, BusinessDateOfThePieceAfterMidnight) {
  // 1 March of a leap and of a common year, and 1 January.
  add_journal({
      {"240301", "0100", 1, 1, 1, 1, 1, 1, 10, "240301", "0110"},
      {"230301", "0100", 1, 1, 1, 1, 1, 1, 10, "230301", "0110"},
      {"250101", "0100", 1, 1, 1, 1, 1, 1, 10, "250101", "0110"},
      {"250101", "2300", 1, 1, 1, 1, 1, 1, 10, "250101", "2310"},
  });
  ASSERT_EQ(run(1, "230101", "251231"), 0) << err;
  EXPECT_EQ(rows("SELECT sUriageDate, sTmDate FROM BASE ORDER BY sUriageDate, sTmDate"),
            (std::vector<std::string>{"230301|230228", "240301|240229", "250101|241231", "250101|250101"}));
}

TEST_F(BaseTotalsTest, DateBasis) {
  // Sold on 240305, settled at 0030 on 240302: with the seed settlement bands
  // its business date is 240301.
  add_journal({
      {"240305", "1000", 1, 1, 1, 1, 1, 1, 10, "240302", "0030"},
      {"240301", "1000", 1, 2, 1, 1, 1, 1, 20, "240301", "0930"},
      {"240301", "1000", 1, 3, 1, 1, 1, 1, 40, "", "0930"},
  });
  struct Case {
    std::int16_t datetype;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {1, {"240301||0930|40", "240301|240301|0930|20"}},
      {2, {"240301|240301|0930|20", "240305|240302|0030|10"}},
      {0, {"240301|240301|0930|20", "240305|240302|0030|10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datetype);
    db.exec("DELETE FROM BASE");
    ASSERT_EQ(run(c.datetype, "240301", "240301"), 0) << err;
    EXPECT_EQ(rows("SELECT sUriageDate, sSeisanDate, sSeisanTime, iKingaku1 FROM BASE ORDER BY sUriageDate, sSeisanDate"),
              c.keys);
  }
}

TEST_F(BaseTotalsTest, SettlementTextsEqualButForTrailingBlanksAreOneKey) {
  // Unsettled lines whose empty settlement date and time carry blanks or not:
  // fixed-width texts, one total key whose normal and correction totals meet.
  add_journal({
      {"240301", "1000", 1, 1, 1, 1, 1, 2, 200, "", ""},
      {"240301", "1000", 1, 2, 1, 1, 2, 3, 300, "      ", "    "},
      {"240301", "1000", 1, 2, 12, 0, 2, 1, 0, "  ", " "},
  });
  ASSERT_EQ(run(1, "240301", "240301"), 0) << err;
  EXPECT_EQ(rows("SELECT rtrim(sSeisanDate), rtrim(sSeisanTime), iKyakuSu2, iToriKenSu1, iToriKenSu2, iSuryo1, "
                 "iSuryo2, iKingaku1, iKingaku2 FROM BASE"),
            (std::vector<std::string>{"||1|1|1|2|3|200|300"}));
}

TEST_F(BaseTotalsTest, FailureOfTheSecondPieceKeepsTheFirst) {
  add_journal(kJournal);
  faults->fail_statement("INSERT INTO BASE", 2627, "injected failure", 2);

  EXPECT_EQ(run(1, "240301", "240302"), -1);
  EXPECT_EQ(err, "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[2627]injected failure");
  expect_pointer_restored();
  EXPECT_EQ(rows("SELECT sUriageDate, sTmDate, iTimeNo FROM BASE WHERE iRegNo = 1 ORDER BY iTimeNo, sUriageDate"),
            (std::vector<std::string>{"240301|240301|1", "240301|240301|2", "240301|240301|3"}));
  EXPECT_EQ(db.count("BASE"), 5);
}

TEST_F(BaseTotalsTest, UnsettledLineFailsItsPieceUnderTheSalesDate) {
  // The base table's settlement columns take no NULL: the piece after midnight fails.
  add_journal({
      {"240301", "1000", 1, 1, 1, 1, 1, 1, 10, "240301", "1500"},
      {"240302", "0130", 1, 2, 1, 1, 1, 1, 10, std::nullopt, std::nullopt},
  });
  EXPECT_EQ(run(1, "240301", "240302"), -1);
  EXPECT_TRUE(err.starts_with("時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[1299]")) << err;
  expect_pointer_restored();
  EXPECT_EQ(rows("SELECT sUriageDate, iTimeNo FROM BASE"), (std::vector<std::string>{"240301|1"}));
}

TEST_F(BaseTotalsTest, FailedCommitFailsThePiece) {
  add_journal(kJournal);
  faults->fail(fx::Op::Commit, 5, "database is locked", 1);

  EXPECT_EQ(run(1, "240301", "240302"), -1);
  EXPECT_EQ(err, "時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[5]database is locked");
  expect_pointer_restored();
  EXPECT_EQ(db.count("BASE"), 0);
}

TEST(BaseTotalsTsqlText, TransactSqlCarriesTheFragments) {
  const std::string cond = " AND ( dRegUriage.sUriageDate BETWEEN '240301' AND '240302') \n";
  const std::string sql =
      tb::base_totals_statement(rt::Dialect::transact_sql(), "BASE", "mTime_POS_1_12", 12, 2, cond, 0);
  for (const char* fragment : {
           "SUBSTRING(CONVERT(char,DATEADD(day, 1 - 2,'20' + SUBSTRING(dRegUriage_a.sUriageDate,1,2) + '-' + "
           "SUBSTRING(dRegUriage_a.sUriageDate,3,2) + '-' + SUBSTRING(dRegUriage_a.sUriageDate,5,2)),112),3,6)",
           "SUM(dRegUriage.iSuryo) as KyakuSu",
           "COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu",
           "SUM(dRegUriage.iKingaku) as iKingaku",
           "SUM(dRegUriage.iSuryo) as KenSu",
           "SUM(iKingaku) as Kingaku",
           "IsNull(dTori_KakuSu.KyakuSu,0)",
           "IsNull(dTei_Kingaku.Kingaku,0)",
           "FROM dRegUriage, mTime_POS_1_12 mTime_POS_1_12_a",
           "dRegUriage.iTenpoCd = 12",
           "WHERE mTime_POS_1_12.iSeqNo = 2",
       })
    EXPECT_NE(sql.find(fragment), std::string::npos) << fragment;
  EXPECT_TRUE(sql.starts_with("INSERT INTO BASE"));
  // The condition goes into the key table and each of the 18 aggregate tables.
  EXPECT_EQ(fx::occurrences(sql, cond), 19);
  EXPECT_EQ(fx::occurrences(sql, "LEFT JOIN"), 18);
  EXPECT_NE(sql.find("dRegUriage.iToriKbn IN (1, 2, 3)"), std::string::npos);
  EXPECT_NE(tb::base_totals_statement(rt::Dialect::transact_sql(), "BASE", "B", 12, 1, cond, 3)
                .find("dRegUriage.iToriKbn = 7"),
            std::string::npos);
}

}  // namespace
}  // namespace totals_test
