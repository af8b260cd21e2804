#pragma once
// How every table-building step runs a statement: execute; on failure the
// error text (step text + "SQL=[" + database code + "]" + message), ROLLBACK,
// failure; on success COMMIT, where a failing COMMIT fails the statement.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/transaction.h"

namespace tb {

// Sees a failed statement while the transaction still holds its error.
using OnFailure = std::function<void(const rt::Transaction&)>;

// The error text of a failed statement.
std::string error_text(std::string_view step_text, const rt::Transaction& t);
// Executes one statement; on failure calls `failed`, rolls back and returns false.
[[nodiscard]] bool execute_or_roll_back(rt::Transaction& t, const std::string& sql, const OnFailure& failed = {});
// COMMIT; on failure calls `failed`, rolls back and returns false.
[[nodiscard]] bool commit_or_roll_back(rt::Transaction& t, const OnFailure& failed = {});
// As execute_or_roll_back, then COMMIT: a lost COMMIT is the failure of the statement.
[[nodiscard]] bool execute_and_commit(rt::Transaction& t, const std::string& sql, const OnFailure& failed = {});
// DROP TABLE, then COMMIT whatever it did: a table that is not there yet is no failure.
void drop_if_there(rt::Transaction& t, const std::string& table);
// Runs one statement by the rule; true on success. errmsg is written only on failure.
[[nodiscard]] bool run_statement(rt::Transaction& t, const std::string& sql, std::string_view step_text,
                                 std::string& errmsg);
// A string value as an SQL literal: between single quotes, single quotes doubled.
std::string sql_literal(std::string_view value);

}  // namespace tb
