#pragma once
// The SQL functions the SQLite dialect relies on. One implementation serves the
// embedded backend and the loadable extension that SQLite's ODBC driver loads.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// yymmdd text moved by `days` days, as yymmdd; nullopt when the text is not
// six digits forming a date of 2000..2099 or the result leaves the years 1753..9999.
// The function behind the SQLite date arithmetic (yymmdd_add).
std::optional<std::string> yymmdd_add(std::string_view yymmdd, std::int64_t days);

// Registers yymmdd_add(text, days) and sjis_len(text) on `db`; an SQLite result code.
int register_sql_functions(sqlite3* db);

}  // namespace rt
