#pragma once
// Statements of the register totals: the removal of a batch's earlier totals,
// the base totals and the detail totals, over the register's band table.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/dialect.h"

namespace tb {

// One batch of journal lines: one store and register, one system date and serial number.
struct Batch {
  std::int16_t store;
  std::int16_t reg;
  std::string sysdate;
  std::int32_t toshino;
};

// The stored tables in the order they are emptied and filled.
inline constexpr std::string_view kStoredBase = "dTimeZoneBase";
inline constexpr std::string_view kStoredUri = "dTimeZoneUri";
inline constexpr std::string_view kStoredHen = "dTimeZoneHen";
inline constexpr std::string_view kStoredNbk = "dTimeZoneNbk";

// DELETE of the rows of `table` whose sales date and band hold a line of the
// batch, the band's end time counted in the band.
std::string stored_delete_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl,
                                    const Batch& b);

// INSERT INTO dTimeZoneBase of both band pieces.
std::string register_base_statement(const rt::Dialect& d, std::string_view band_tbl, const Batch& b);

// Sale, return and discount lines: table, line kind, and whether the lines are
// split by sub-kind 1 (unit price 0) and 2 (own unit price).
struct RegisterDetailKind {
  std::string_view table;
  int tori_kbn;
  bool priced;
  std::string_view step_text;
};
extern const RegisterDetailKind kRegisterSales;
extern const RegisterDetailKind kRegisterReturns;
extern const RegisterDetailKind kRegisterDiscounts;

// INSERT of one detail table over both band pieces.
std::string register_detail_statement(const rt::Dialect& d, const RegisterDetailKind& kind, std::string_view band_tbl,
                                      const Batch& b);

}  // namespace tb
