#pragma once
// How every table-building step runs a statement: execute; on failure the
// error text (step text + "SQL=[" + database code + "]" + message), ROLLBACK,
// failure; on success COMMIT, where a failing COMMIT fails the statement.
#include <string>
#include <string_view>

#include "runtime/transaction.h"

namespace tb {

// The error text of a failed statement.
std::string error_text(std::string_view step_text, const rt::Transaction& t);
// Runs one statement by the rule; true on success. errmsg is written only on failure.
bool run_statement(rt::Transaction& t, const std::string& sql, std::string_view step_text, std::string& errmsg);
// A string value as an SQL literal: between single quotes, single quotes doubled.
std::string sql_literal(std::string_view value);

}  // namespace tb
