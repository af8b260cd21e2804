// The three report objects give the same result tables on the target as on
// SQLite, from the same sample store: the one-store and store-list reports
// under each date basis, and every register batch of the sample.
#include <gtest/gtest.h>

#include "tests/sqlserver/comparison.h"

namespace mssql {
namespace {

class SameTablesAsSqlite : public Comparison, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(SameTablesAsSqlite, OneStore) {
  ASSERT_NO_FATAL_FAILURE(run_both(Report::OneStore, GetParam()));
  for (const std::string& table : result_tables(Report::OneStore)) EXPECT_EQ(difference(table), "") << table;
}

TEST_P(SameTablesAsSqlite, StoreList) {
  ASSERT_NO_FATAL_FAILURE(run_both(Report::StoreList, GetParam()));
  for (const std::string& table : result_tables(Report::StoreList)) EXPECT_EQ(difference(table), "") << table;
}

INSTANTIATE_TEST_SUITE_P(DateBases, SameTablesAsSqlite, ::testing::Values(std::int16_t{1}, std::int16_t{2}),
                         [](const auto& info) { return info.param == 1 ? "SalesDate" : "SettlementDate"; });

// A register batch has no date basis: it takes the lines of its batch.
TEST_F(Comparison, RegisterBatches) {
  ASSERT_NO_FATAL_FAILURE(run_both(Report::RegisterBatches, 1));
  for (const std::string& table : result_tables(Report::RegisterBatches)) EXPECT_EQ(difference(table), "") << table;
}

}  // namespace
}  // namespace mssql
