// Removal of a batch's earlier totals: by store, register, sales date and band,
// the band's end time counted in the band.
#include <gtest/gtest.h>

#include "tests/timeband/common/register_totals_fixture.h"

namespace register_test {
namespace {

using Rows = std::vector<std::string>;

// Each case on the embedded backend and through SQLite's ODBC driver.
class RegisterDelete : public RegisterTest, public ::testing::WithParamInterface<fx::Backend> {
 protected:
  RegisterDelete() : RegisterTest(GetParam()) {
    std::string name;
    EXPECT_EQ(obj->uf_timetbl_create(1, 1, name, errmsg), 0) << errmsg;
    store_rows(1, 1, "240301", 1, "240301", "1");  // band 1 on the batch's date
    store_rows(1, 1, "240301", 2, "240301", "2");  // band 2
    store_rows(1, 1, "240301", 3, "240301", "3");  // band 3 before midnight
    store_rows(1, 1, "240301", 3, "240229", "4");  // band 3 after midnight
    store_rows(1, 1, "240301", 9, "240301", "5");  // a band the band table does not hold
    store_rows(1, 1, "240302", 1, "240302", "6");  // another sales date
    store_rows(1, 2, "240301", 1, "240301", "7");  // another register
    store_rows(2, 1, "240301", 1, "240301", "8");  // another store
  }
  std::int16_t remove(const std::string& sysdate = "20240301", std::int32_t toshino = 1) {
    return obj->uf_timedata_delete(1, 1, sysdate, toshino, errmsg);
  }
  void expect_left(const Rows& base) {
    for (const char* t : {"dTimeZoneBase", "dTimeZoneUri", "dTimeZoneHen", "dTimeZoneNbk"}) EXPECT_EQ(keys(t), base) << t;
  }
  const Rows all{"1|1|240301|1|1", "1|1|240301|2|2", "1|1|240301|3|3", "1|1|240301|3|4",
                 "1|1|240301|9|5", "1|1|240302|1|6", "1|2|240301|1|7", "2|1|240301|1|8"};
};

TEST_P(RegisterDelete, LineAtABandsEndRemovesThatBandAndTheNext) {
  // Padded as a fixed-width system date column would hold it.
  fx::JournalLine l = line("240301", "1000", 1, 1, 1);
  l.sSysDate = "20240301  ";
  fx::add(db, l);
  ASSERT_EQ(remove(), 0) << errmsg;
  EXPECT_EQ(errmsg, "untouched");
  expect_left({"1|1|240301|3|3", "1|1|240301|3|4", "1|1|240301|9|5", "1|1|240302|1|6", "1|2|240301|1|7",
               "2|1|240301|1|8"});
}

TEST_P(RegisterDelete, LineAfterMidnightRemovesBothPiecesOfItsBand) {
  fx::add(db, line("240301 ", "0130", 1, 1, 1));  // as the fixed-width column compares
  ASSERT_EQ(remove(), 0) << errmsg;
  expect_left({"1|1|240301|1|1", "1|1|240301|2|2", "1|1|240301|9|5", "1|1|240302|1|6", "1|2|240301|1|7",
               "2|1|240301|1|8"});
}

TEST_P(RegisterDelete, OnlyTheBatchsLinesInABandCount) {
  fx::JournalLine other = line("240302", "0930", 1, 1, 1);
  other.iToshiNo = 2;  // another batch
  fx::add(db, other);
  fx::JournalLine reg2 = line("240301", "0930", 1, 1, 1);
  reg2.iRegNo = 2;
  fx::add(db, reg2);
  fx::add(db, line("240301", "0500", 1, 1, 1));  // in no band
  for (const std::string& sysdate : {std::string("20240301"), std::string("2024'0301"), std::string("")}) {
    ASSERT_EQ(remove(sysdate), 0) << errmsg;
    expect_left(all);
  }
  ASSERT_EQ(remove("20240301", 2), 0) << errmsg;
  expect_left({"1|1|240301|1|1", "1|1|240301|2|2", "1|1|240301|3|3", "1|1|240301|3|4", "1|1|240301|9|5",
               "1|2|240301|1|7", "2|1|240301|1|8"});
}

TEST_P(RegisterDelete, ABatchOverTwoSalesDatesRemovesItsRowsOnBoth) {
  store_rows(1, 1, "240302", 3, "240301", "9");  // band 3 after midnight of the next day
  fx::add(db, line("240301", "0930", 1, 1, 1));
  fx::add(db, line("240302 ", "0130", 1, 1, 1));  // sold after midnight, as the fixed-width column holds it
  fx::JournalLine other = line("240302", "0930", 1, 1, 1);
  other.iToshiNo = 2;  // the next batch, on a day of this one
  fx::add(db, other);
  ASSERT_EQ(remove(), 0) << errmsg;
  expect_left({"1|1|240301|2|2", "1|1|240301|3|3", "1|1|240301|3|4", "1|1|240301|9|5", "1|1|240302|1|6",
               "1|2|240301|1|7", "2|1|240301|1|8"});
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterDelete, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

}  // namespace
}  // namespace register_test
