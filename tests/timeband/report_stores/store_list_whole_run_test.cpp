// Whole store-list runs on the realistic sample week (two stores), under both
// date bases: totals against the journal and each other, and a repeated run.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/timeband/report_stores/store_list_fixture.h"
#include "tests/support/sample_store.h"

namespace stores_test {
namespace {

namespace sample = fx::sample;

// Each case on the embedded backend and through SQLite's ODBC driver, under each date basis.
class StoreListWholeRun : public StoresTest,
                          public ::testing::WithParamInterface<std::tuple<fx::Backend, std::int16_t>> {
 protected:
  StoreListWholeRun() : StoresTest(std::get<0>(GetParam())) {
    obj = make2();
    std::string error;
    EXPECT_TRUE(sample::build(*db.connect(), error)) << error;
  }
  std::int16_t run_all() {
    return run(*obj, tb::str_tm_parm2{std::get<1>(GetParam()), sample::first_day, sample::last_day, {sample::store, sample::other_store}});
  }
  std::string payment_sum(const char* prefix) {
    std::string s;
    for (const char* kind : {"Genkin", "Sinyou", "Kanbai", "Kake"})
      for (int n = 1; n <= 10; ++n) s += std::string(s.empty() ? "" : " + ") + prefix + kind + std::to_string(n);
    return s;
  }
  std::vector<std::string> snapshot() {
    std::vector<std::string> all;
    for (const char* t : {"tl_base", "tl_uri", "tl_hen", "tl_nbk"})
      for (const std::string& r : rows(std::string("SELECT * FROM ") + t)) all.push_back(t + (":" + r));
    std::sort(all.begin(), all.end());
    return all;
  }

  std::unique_ptr<tb::uo_timezome_prt2> obj;
};

TEST_P(StoreListWholeRun, PaymentColumnsAddUpToTheAmountsAndARepeatedRunGivesTheSameRows) {
  ASSERT_EQ(run_all(), 0) << errmsg;
  for (const char* t : {"tl_base", "tl_uri", "tl_hen", "tl_nbk"}) EXPECT_GT(db.count(t), 0) << t;
  EXPECT_GT(number("SELECT COUNT(*) FROM tl_base WHERE iTenpoCd = 13"), 0);
  // Every payment line of the sample has a kind and a medium number of the columns.
  EXPECT_EQ(number("SELECT COUNT(*) FROM tl_base WHERE iKingaku1 <> " + payment_sum("iTori") + " OR iKingaku2 <> " +
                   payment_sum("iTei")),
            0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM tl_base WHERE (" + payment_sum("iTori") + ") IS NULL"), 0);
  if (std::get<1>(GetParam()) == 1) {
    // Every line of the period lies in one band: the amounts are all normal payment lines of both stores.
    EXPECT_EQ(number("SELECT SUM(iKingaku1) FROM tl_base"),
              number(std::string("SELECT SUM(iKingaku) FROM dRegUriage WHERE iToriKbn = 7 AND iTeiseiKbn = 1 AND "
                                 "sUriageDate BETWEEN '") + sample::first_day + "' AND '" + sample::last_day + "'"));
    EXPECT_EQ(number("SELECT SUM(iKingaku) FROM tl_uri"),
              number(std::string("SELECT SUM(iKingaku) FROM dRegUriage WHERE iToriKbn = 1 AND iDataKbn IN (1, 2) AND "
                                 "sUriageDate BETWEEN '") + sample::first_day + "' AND '" + sample::last_day + "'"));
  }
  const auto first = snapshot();
  ASSERT_EQ(run_all(), 0) << errmsg;
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(errmsg, "caller's text");
  use_backend(other(db.backend()));
  ASSERT_EQ(run_all(), 0) << errmsg;
  EXPECT_EQ(snapshot(), first);
}

INSTANTIATE_TEST_SUITE_P(DateBases, StoreListWholeRun,
                         ::testing::Combine(::testing::ValuesIn(fx::kBackends),
                                            ::testing::Values(std::int16_t{1}, std::int16_t{2})),
                         fx::backend_and_date_basis_name);

}  // namespace
}  // namespace stores_test
