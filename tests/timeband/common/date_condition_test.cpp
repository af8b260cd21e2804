// The period condition on a small journal, under both date bases.
#include <gtest/gtest.h>

#include "tests/timeband/common/store_fixture.h"
#include "timeband/common/date_condition.h"

namespace store_test {
namespace {

class DateCondition : public StoreTest {
 protected:
  DateCondition() {
    fx::add(db, fx::Store{1});
    fx::add(db, fx::Register{1, 1});
    fx::add(db, fx::Register{1, 2});
    obj = make();  // seed settlement bands: 0900-2400 same day, 0000-0100 the day before
    // Register 2 has a band 1 of its own that crosses midnight and so matches nothing.
    db.exec("INSERT INTO mTimeSeisan VALUES (1, 2, 1, 'night', '2200', '0200', 0)");
    std::string name, err;
    EXPECT_EQ(obj->uf_timeseisantbl_create(1, name, err), 0) << err;

    const struct {
      int receipt;
      int reg;
      const char* sales;
      std::optional<std::string> settled;
      std::optional<std::string> at;
    } lines[] = {
        {1, 1, "240301", "240302", "0030"},  // counts for the 1st
        {2, 1, "240302", "240302", "0900"},  // counts for the 2nd
        {3, 1, "240302", "240302", "0130"},  // in no band
        {4, 1, "240302", "240302", "0100"},  // band ends are excluded
        {5, 1, "240229", "240301", "0030"},  // leap day
        {6, 1, "240301", std::nullopt, "1000"},
        {7, 1, "240301", "", "1000"},
        {8, 1, "240301", "240301", std::nullopt},
        {9, 1, "240303", "240303", "2359"},
        {10, 1, "240304", "240304", "1000"},
        {11, 2, "240302", "240302", "2300"},  // register 2: its own band 1 only
        {12, 2, "240302", "240302", "1000"},
        {13, 2, "240303", "240303", "0030"},  // register 2 still has the all-stores band 2
    };
    for (const auto& l : lines) {
      fx::JournalLine j;
      j.ireceiptNo = l.receipt;
      j.iRegNo = l.reg;
      j.sUriageDate = l.sales;
      j.sSeisanDate = l.settled;
      j.sSeisanTime = l.at;
      fx::add(db, j);
    }
  }
  std::vector<std::string> selected(std::optional<std::int16_t> datekbn, std::optional<std::string> from,
                                    std::optional<std::string> to) {
    return texts("SELECT ireceiptNo FROM dRegUriage WHERE ( dRegUriage.iTenpoCd = 1 )" +
                 tb::date_condition(rt::Dialect::sqlite(), datekbn, from, to, obj->is_timeseisan_tbl) +
                 " ORDER BY ireceiptNo");
  }
  using V = std::vector<std::string>;
  std::unique_ptr<tb::uo_timezome_prt> obj;
};

TEST_F(DateCondition, SettlementBasisUsesTheBandsDayShift) {
  for (std::optional<std::int16_t> kbn : {std::optional<std::int16_t>(2), std::optional<std::int16_t>(0),
                                          std::optional<std::int16_t>(3), std::optional<std::int16_t>()}) {
    EXPECT_EQ(selected(kbn, "240301", "240303"), (V{"1", "2", "9", "13"})) << kbn.value_or(-99);
  }
  EXPECT_EQ(selected(2, "240301", "240301"), (V{"1"}));
  EXPECT_EQ(selected(2, "240229", "240229"), (V{"5"}));
  EXPECT_EQ(selected(2, "240302", "240302"), (V{"2", "13"}));
}

TEST_F(DateCondition, TrailingBlanksOfAPeriodDateDoNotCount) {
  // The date normalisation keeps "240301 " whole; the server compares the
  // settlement date's text like a char value, without its trailing blanks.
  for (std::int16_t kbn : {1, 2}) {
    EXPECT_EQ(selected(kbn, "240302 ", "240302 "), selected(kbn, "240302", "240302")) << kbn;
    EXPECT_EQ(selected(kbn, "240301  ", "240303"), selected(kbn, "240301", "240303")) << kbn;
  }
}

TEST_F(DateCondition, SalesBasisTakesBothBoundsAndIgnoresTheSettlement) {
  EXPECT_EQ(selected(1, "240301", "240303"), (V{"1", "2", "3", "4", "6", "7", "8", "9", "11", "12", "13"}));
  EXPECT_EQ(selected(1, "240304", "240304"), (V{"10"}));
}

TEST_F(DateCondition, NullOrQuotedDatesSelectNothing) {
  EXPECT_EQ(selected(1, std::nullopt, "240331"), V{});
  EXPECT_EQ(selected(2, "240301", std::nullopt), V{});
  EXPECT_EQ(selected(1, "' OR '1'='1", "' OR '1'='1"), V{});
}

}  // namespace
}  // namespace store_test
