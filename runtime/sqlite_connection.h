#pragma once
// The embedded SQLite backend of a transaction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/transaction.h"

namespace rt {

// Opens the database file `path` (":memory:" for a private in-memory database)
// and sets the outcome on `t`; nullptr when it does not open. The file must exist.
std::unique_ptr<Connection> connect_sqlite(Transaction& t, const std::string& path);

// yymmdd text moved by `days` days, as yymmdd; nullopt when the text is not
// six digits forming a date of 2000..2099 or the result leaves the years 1753..9999.
// The function behind the SQLite date arithmetic (yymmdd_add).
std::optional<std::string> yymmdd_add(std::string_view yymmdd, std::int64_t days);

}  // namespace rt
