#pragma once
// Statements of the register totals: the removal of a batch's earlier totals,
// the base totals and the detail totals, over the register's band table.
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/dialect.h"
#include "runtime/transaction.h"

namespace tb {

// One batch of journal lines: one store and register, one system date and serial number.
struct Batch {
  std::int16_t store;
  std::int16_t reg;
  std::string sysdate;
  std::int32_t toshino;
  // SQLite: the sales dates of the batch's lines as the journal holds them, when
  // known. The statements then narrow the journal and the stored rows to them,
  // which the batch's lines imply, so that the journal's store, register and date
  // index finds the lines without reading the register's whole history.
  std::optional<std::vector<std::string>> sales_dates = std::nullopt;
};

// The distinct sales dates of the batch's lines, read once (one pass over the
// register's lines, which no index narrows by system date and serial number);
// nullopt on Transact-SQL or when they cannot be read.
std::optional<std::vector<std::string>> batch_sales_dates(rt::Transaction& t, const Batch& b);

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
