#pragma once
// Checks of what an outside caller hands to an entry function, made before any
// statement runs: the result-table names are spliced into SQL unquoted and the
// run drops whatever table bears them, and a store code must name one store.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tb {

// nullopt when every name is a plain identifier of at most 116 characters, the
// names differ from each other, none names a table of the system (journal, link
// table, masters, stored totals, band and work tables) or of the database engine,
// and none is a reserved word; otherwise the error text for the first bad name.
std::optional<std::string> result_table_name_error(std::span<const std::string> names);

// The error text when a store or register code is negative or does not fit a
// 16-bit integer (it becomes part of a table name); nullopt when it is fine.
std::optional<std::string> store_code_error(std::int64_t code);
std::optional<std::string> register_code_error(std::int64_t code);

}  // namespace tb
