// Detail totals of a register batch's sale, return and discount lines.
#include <gtest/gtest.h>

#include "tests/timeband/common/register_totals_fixture.h"

namespace register_test {
namespace {

using Rows = std::vector<std::string>;

struct D {
  const char* date;
  const char* time;
  int tori;
  int data;
  int teisei;
  const char* code;
  std::optional<std::int64_t> suryo;
  std::int64_t tanka;
  std::int64_t kingaku;
  std::optional<std::string> system_cd = "01";
  std::optional<std::string> syouhin_cd = "P1";
  int toshino = 1;
};

// Each case on the embedded backend and through SQLite's ODBC driver.
class RegisterDetail : public RegisterTest, public ::testing::WithParamInterface<fx::Backend> {
 protected:
  RegisterDetail() : RegisterTest(GetParam()) {}
  void add(const std::vector<D>& lines) {
    for (const D& d : lines) {
      fx::JournalLine l = line(d.date, d.time, d.tori, d.data, d.teisei);
      l.sCode = d.code;
      l.iSuryo = d.suryo;
      l.iTanka = d.tanka;
      l.iKingaku = d.kingaku;
      l.sSystemCd = d.system_cd;
      l.sSyouhinCd = d.syouhin_cd;
      l.iToshiNo = d.toshino;
      fx::add(db, l);
    }
  }
  Rows details(const std::string& table, bool tanka = true) {
    return rows("SELECT iTeiseiKbn, sUriageDate, iTimeNo, iDataKbn, rtrim(sCode), iSuryo, " +
                std::string(tanka ? "iTanka, " : "") +
                "iKingaku, rtrim(sSystemCd), rtrim(sSyouhinCd), sTmDate FROM " + table +
                " ORDER BY sCode, iTeiseiKbn, iDataKbn, " + (tanka ? "iTanka, " : "") + "sUriageDate");
  }
};

TEST_P(RegisterDetail, LinesGroupedPerBandPieceAndSubKind) {
  add({
      // Sub-kind 1 whatever the unit price, sub-kind 2 per unit price, others not at all.
      {"240301", "0930", 1, 1, 1, "C1", 1, 100, 100},
      {"240301", "0935", 1, 1, 1, "C1", 2, 120, 120},
      {"240301", "0940", 1, 2, 1, "C1", 1, 100, 100},
      {"240301", "0945", 1, 2, 1, "C1", 1, 150, 150},
      {"240301", "0950", 1, 3, 1, "C1", 1, 100, 100},
      {"240301", "0950", 1, 1, 2, "C1", 1, 100, 100},
      // A NULL and an empty code are one group (equal sums would otherwise merge into one row).
      {"240301", "0955", 1, 1, 1, "C2", 1, 100, 100, std::nullopt, std::nullopt},
      {"240301", "0956", 1, 1, 1, "C2", 1, 100, 100, "", ""},
      // Codes that differ only in trailing blanks are one group.
      {"240301", "0957", 1, 1, 1, "C3", 1, 100, 100, "A", "P3"},
      {"240301", "0958", 1, 1, 1, "C3", 1, 100, 100, "A ", "P3  "},
      // Band 2 from its start, not band 1 at its end; NULL quantities only.
      {"240301", "1000", 1, 1, 1, "E", 1, 100, 100},
      {"240301", "1030", 1, 1, 1, "N", std::nullopt, 10, 10},
      // After midnight the business date is the day before.
      {"240101", "0130", 1, 1, 1, "M", 1, 100, 100},
      {"250301", "0030", 1, 1, 1, "M", 1, 100, 100},
      // Another batch, no band.
      {"240301", "0930", 1, 1, 1, "X", 1, 100, 100, "01", "P1", 2},
      {"240301", "0500", 1, 1, 1, "X", 1, 100, 100},
      // Returns and discounts.
      {"240301", "0930", 2, 1, 1, "R", 1, 100, -100},
      {"240301", "0930", 2, 2, 1, "R", 1, 100, -100},
      {"240301", "0930", 2, 2, 1, "R", 2, 100, -200},
      {"240301", "0930", 3, 1, 1, "D", 0, 0, -10},
      {"240301", "0930", 3, 2, 1, "D", 0, 0, -5},
      {"240301", "0930", 3, 5, 1, "D", 0, 0, -20},
  });
  ASSERT_EQ(run(), 0) << errmsg;
  EXPECT_EQ(details("dTimeZoneUri"), (Rows{
                                          "1|240301|1|1|C1|3|0|220|01|P1|240301",
                                          "1|240301|1|2|C1|1|100|100|01|P1|240301",
                                          "1|240301|1|2|C1|1|150|150|01|P1|240301",
                                          "2|240301|1|1|C1|1|0|100|01|P1|240301",
                                          "1|240301|1|1|C2|2|0|200|||240301",
                                          "1|240301|1|1|C3|2|0|200|A|P3|240301",
                                          "1|240301|2|1|E|1|0|100|01|P1|240301",
                                          "1|240101|3|1|M|1|0|100|01|P1|231231",
                                          "1|250301|3|1|M|1|0|100|01|P1|250228",
                                          "1|240301|2|1|N|<null>|0|10|01|P1|240301",
                                      }));
  EXPECT_EQ(details("dTimeZoneHen"), (Rows{"1|240301|1|1|R|1|0|-100|01|P1|240301",
                                           "1|240301|1|2|R|3|100|-300|01|P1|240301"}));
  EXPECT_EQ(details("dTimeZoneNbk", false), (Rows{"1|240301|1|1|D|0|-10|01|P1|240301", "1|240301|1|2|D|0|-5|01|P1|240301",
                                                  "1|240301|1|5|D|0|-20|01|P1|240301"}));
}

TEST_P(RegisterDetail, SecondRunOfABatchReplacesTheFirst) {
  add({{"240301", "0930", 1, 1, 1, "C1", 1, 100, 100},
       {"240301", "0930", 2, 1, 1, "R", 1, 100, -100},
       {"240301", "0930", 3, 1, 1, "D", 0, 0, -10},
       {"240301", "2330", 1, 1, 1, "C1", 1, 100, 100}});
  ASSERT_EQ(run(), 0) << errmsg;
  const auto snapshot = [&] {
    return std::vector<Rows>{rows("SELECT * FROM dTimeZoneBase ORDER BY iTimeNo"), details("dTimeZoneUri"),
                             details("dTimeZoneHen"), details("dTimeZoneNbk", false)};
  };
  const auto first = snapshot();
  ASSERT_EQ(run(), 0) << errmsg;
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(first[0].size(), 2u);

  // Another batch with a line in band 1 of the same date takes that band over.
  fx::JournalLine other = line("240301", "0945", 1, 1, 1);
  other.iToshiNo = 2;
  other.sCode = "C9";
  fx::add(db, other);
  ASSERT_EQ(run(1, 1, "20240301", 2), 0) << errmsg;
  EXPECT_EQ(rows("SELECT iTimeNo, iSuryo1 FROM dTimeZoneBase ORDER BY iTimeNo"), (Rows{"1|1", "3|1"}));
  EXPECT_EQ(rows("SELECT iTimeNo, rtrim(sCode) FROM dTimeZoneUri ORDER BY iTimeNo"), (Rows{"1|C9", "3|C1"}));
  EXPECT_EQ(db.count("dTimeZoneHen"), 0);
  EXPECT_EQ(db.count("dTimeZoneNbk"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterDetail, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

}  // namespace
}  // namespace register_test
