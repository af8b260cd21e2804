#pragma once
// The embedded SQLite backend of a transaction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/sql_functions.h"
#include "runtime/transaction.h"

namespace rt {

// Opens the database file `path` (":memory:" for a private in-memory database)
// and sets the outcome on `t`; nullptr when it does not open. The file must exist.
std::unique_ptr<Connection> connect_sqlite(Transaction& t, const std::string& path);

}  // namespace rt
