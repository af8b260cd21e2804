#pragma once
// Statement of the base totals of one store: one INSERT ... SELECT per band piece.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/dialect.h"

namespace tb {

// INSERT of the totals of band piece `piece` (1 or 2) into `table`.
// band_tbl: the per-computer time-band table; date_cond: the date-basis
// condition (begins with " AND"); amount_switch: 0 takes the amounts from sale,
// return and discount lines, any other value from payment lines.
std::string base_totals_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl,
                                  std::int16_t store, int piece, std::string_view date_cond,
                                  std::int16_t amount_switch);

}  // namespace tb
