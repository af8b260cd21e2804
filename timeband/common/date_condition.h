#pragma once
// The period condition that every fill statement appends to its WHERE clause:
// by sales date, or by the business date of the settlement through the
// per-computer settlement-band table.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/dialect.h"

namespace tb {

// datekbn 1: sales-date form; any other value, a null one included: settlement-date
// form over `seisan_tbl`. Both forms begin with " AND" and end with a line break.
// The dates go in as string literals; a null date goes in as NULL and selects nothing.
std::string date_condition(const rt::Dialect& d, std::int16_t datekbn, const std::optional<std::string>& from,
                           const std::optional<std::string>& to, const std::string& seisan_tbl);
std::string date_condition(const rt::Dialect& d, std::optional<std::int16_t> datekbn,
                           const std::optional<std::string>& from, const std::optional<std::string>& to,
                           const std::string& seisan_tbl);

}  // namespace tb
