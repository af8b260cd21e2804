// Base totals of a register batch on a hand-computed journal.
#include <gtest/gtest.h>

#include "tests/timeband/common/register_totals_fixture.h"

namespace register_test {
namespace {

using Rows = std::vector<std::string>;

struct L {
  const char* date;
  const char* time;
  int receipt;
  int tori;
  int data;
  int teisei;
  std::optional<std::int64_t> suryo;
  std::optional<std::int64_t> kingaku;
  std::optional<std::string> sdate = "240301";
  std::optional<std::string> stime = "1200";
  std::optional<std::string> sysdate = "20240301";
  int toshino = 1;
  int reg = 1;
};

fx::JournalLine journal(const L& x) {
  fx::JournalLine j = line(x.date, x.time, x.tori, x.data, x.teisei);
  j.ireceiptNo = x.receipt;
  j.iSuryo = x.suryo;
  j.iKingaku = x.kingaku;
  j.sSeisanDate = x.sdate;
  j.sSeisanTime = x.stime;
  j.sSysDate = x.sysdate;
  j.iToshiNo = x.toshino;
  j.iRegNo = x.reg;
  return j;
}

// Each case on the embedded backend and through SQLite's ODBC driver.
class RegisterBase : public RegisterTest, public ::testing::WithParamInterface<fx::Backend> {
 protected:
  RegisterBase() : RegisterTest(GetParam()) {}
  void add(const std::vector<L>& lines) {
    for (const L& l : lines) fx::add(db, journal(l));
  }
  Rows base() {
    std::string cols = "iTenpoCd, iRegNo, rtrim(sUriageDate), iTimeNo, rtrim(sSeisanDate), rtrim(sSeisanTime)";
    for (const char* c : {"iKyakuSu1", "iToriKenSu1", "iUchiZei1", "iSotoZei1", "iUchiZeiSyoukei1", "iSotoZeiSyoukei1",
                          "iHikaZeiSyoukei1", "iKyakuSu2", "iToriKenSu2", "iUchiZei2", "iSotoZei2", "iUchiZeiSyoukei2",
                          "iSotoZeiSyoukei2", "iHikaZeiSyoukei2", "iSuryo1", "iSuryo2", "iKingaku1", "iKingaku2",
                          "sTmDate"})
      cols += std::string(", ") + c;
    return rows("SELECT " + cols + " FROM dTimeZoneBase ORDER BY iTimeNo, sTmDate, sSeisanTime");
  }
  std::int16_t insert_base(const std::string& sysdate = "20240301") {
    std::string name;
    EXPECT_EQ(obj->uf_timetbl_create(1, 1, name, errmsg), 0) << errmsg;
    return obj->uf_timedata_ins_base(1, 1, sysdate, 1, errmsg);
  }
};

TEST_P(RegisterBase, TotalsPerBandPieceAndKey) {
  add({
      // Receipt 1 in band 1: every kind of line; it states 3 customers.
      {"240301", "0930", 1, 1, 1, 1, 2, 200},
      {"240301", "0930", 1, 1, 2, 1, 1, 150},
      {"240301", "0930", 1, 2, 1, 1, 1, -100},
      {"240301", "0930", 1, 4, 2, 1, 0, 5},
      {"240301", "0930", 1, 4, 1, 1, 0, 8},
      {"240301", "0930", 1, 5, 1, 1, 0, 110},
      {"240301", "0930", 1, 5, 2, 1, 0, 60},
      {"240301", "0930", 1, 5, 3, 1, 0, 40},
      {"240301", "0930", 1, 7, 1, 1, 0, 1000},
      {"240301", "0930", 1, 7, 2, 1, 0, 500},
      {"240301", "0930", 1, 12, 0, 1, 3, 0},
      {"240301", "0930", 1, 1, 1, 2, 1, 50},
      {"240301", "0930", 1, 7, 1, 2, 0, -50},
      // Receipt 2: correction lines only, stating 2 customers on a correction line.
      {"240301", "0940", 2, 12, 0, 2, 2, 0},
      {"240301", "0940", 2, 1, 1, 2, 1, 80},
      // Receipt 3: no customer-count line, one customer.
      {"240301", "0950", 3, 1, 1, 1, 1, 70},
      // Receipt 10: its customer-count line belongs to another batch.
      {"240301", "0955", 10, 1, 1, 1, 1, 60},
      {"240301", "0955", 10, 12, 0, 1, 5, 0, "240301", "1200", "20240301", 2},
      // Band 2 from its start; dates and times that differ only in trailing
      // blanks are one key, as the fixed-width columns compare, also where
      // only one of them has lines of a kind (the payment); a padded system date.
      {"240301", "1000", 4, 1, 1, 1, 1, 10, "240301", "1300"},
      {"240301 ", "1045", 6, 1, 1, 1, 1, 10, "240301 ", "1300 "},
      {"240301 ", "1045", 6, 7, 1, 1, 0, 40, "240301 ", "1300 "},
      {"240301", "1050", 7, 1, 1, 1, 1, 10, "240301", "1300", "20240301  "},
      // Unsettled lines keep their totals; a NULL amount is left out.
      {"240301", "1030", 5, 1, 1, 1, 1, 30, std::nullopt, std::nullopt},
      {"240301", "1030", 5, 7, 1, 1, 0, 300, std::nullopt, std::nullopt},
      {"240301", "1030", 5, 7, 1, 1, 0, std::nullopt, std::nullopt, std::nullopt},
      {"240301", "1030", 5, 12, 0, 1, 2, 0, std::nullopt, std::nullopt},
      // Band 3 on both sides of midnight (the sales date 1 March 2024 is a day after 29 February).
      {"240301", "2330", 8, 1, 1, 1, 1, 10, "240302", "0010"},
      {"240301", "0130", 9, 1, 1, 1, 1, 10, "240301", "0200"},
      // Not counted: another batch, another register, no band, at band 2's end.
      {"240301", "0930", 20, 1, 1, 1, 1, 999, "240301", "1200", "20240301", 2},
      {"240301", "0930", 21, 1, 1, 1, 1, 999, "240301", "1200", "20240301", 1, 2},
      {"240301", "0500", 22, 1, 1, 1, 1, 999},
      {"240301", "1100", 23, 1, 1, 1, 1, 999},
  });
  ASSERT_EQ(insert_base(), 0) << errmsg;
  EXPECT_EQ(errmsg, "untouched");
  EXPECT_EQ(base(), (Rows{
                        "1|1|240301|1|240301|1200|4|3|5|8|60|110|40|2|2|0|0|0|0|0|4|2|1500|-50|240301",
                        "1|1|240301|2|<null>|<null>|2|1|0|0|0|0|0|0|0|0|0|0|0|0|1|0|300|0|240301",
                        "1|1|240301|2|240301|1300|3|3|0|0|0|0|0|0|0|0|0|0|0|0|3|0|40|0|240301",
                        "1|1|240301|3|240301|0200|1|1|0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|240229",
                        "1|1|240301|3|240302|0010|1|1|0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|240301",
                    }));
}

TEST_P(RegisterBase, BusinessDateOfTheSecondPieceIsTheDayBefore) {
  for (const auto& [date, expected] : {std::pair<const char*, const char*>{"250301", "250228"}, {"240301", "240229"},
                                       {"250101", "241231"}}) {
    db.exec("DELETE FROM dRegUriage");
    db.exec("DELETE FROM dTimeZoneBase");
    add({{date, "0030", 1, 1, 1, 1, 1, 10}, {date, "2300", 2, 1, 1, 1, 1, 10}});
    ASSERT_EQ(insert_base(), 0) << errmsg;
    EXPECT_EQ(rows("SELECT sUriageDate, iTimeNo, sTmDate FROM dTimeZoneBase ORDER BY sTmDate"),
              (Rows{std::string(date) + "|3|" + expected, std::string(date) + "|3|" + date}));
  }
}

TEST_P(RegisterBase, InvalidSalesDateFailsTheStatement) {
  add({{"240230", "0930", 1, 1, 1, 1, 1, 10}});
  EXPECT_EQ(insert_base(), -1);
  EXPECT_TRUE(errmsg.starts_with("時間帯別集計データの作成(dTimeZoneBase)に失敗しました。SQL=[")) << errmsg;
  EXPECT_EQ(db.count("dTimeZoneBase"), 0);
}

TEST_P(RegisterBase, NoLineInABandWritesNothing) {
  add({{"240301", "0500", 1, 1, 1, 1, 1, 10}, {"240301", "1100", 1, 1, 1, 1, 1, 10}});
  ASSERT_EQ(insert_base(), 0) << errmsg;
  ASSERT_EQ(insert_base("x' OR 'a'='a"), 0) << errmsg;
  EXPECT_EQ(db.count("dTimeZoneBase"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterBase, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

}  // namespace
}  // namespace register_test
