#pragma once
// Statements of the store-list report: its result tables, the base totals with
// amounts from payment lines, and the payment breakdown of the base rows.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/dialect.h"

namespace tb {

// CREATE of the result tables in the order base (0), sales (1), returns (2), discount (3).
std::string stores_result_table_create(const rt::Dialect& d, std::size_t which, const std::string& table);

// INSERT of the base totals of band piece `piece` (1 or 2). store_cond: the
// store-list condition ending in "AND " (or ""); date_cond: the date-basis
// condition; with_unpaid: the unpaid amount taken from the GLU links.
std::string stores_base_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl, int piece,
                                  std::string_view store_cond, std::string_view date_cond, bool with_unpaid);

// UPDATE adding the payment lines of payment kind `kind` (1 to 4) of band piece
// `piece` to the twenty payment columns of that kind of the base rows of the piece.
std::string stores_payment_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl,
                                     int kind, int piece, std::string_view store_cond, std::string_view date_cond);

}  // namespace tb
