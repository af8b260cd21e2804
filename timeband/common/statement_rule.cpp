/*
 * Runs single statements by an execute-then-commit rule, rolling back and reporting through an
 * optional callback at the first failing step.
 */
#include "timeband/common/statement_rule.h"

namespace tb {

std::string error_text(std::string_view step_text, const rt::Transaction& t) {
  std::string s(step_text);
  s += "SQL=[";
  // Step text "Create failed.", code 208 and message "Invalid" give "Create
  // failed.SQL=[208]Invalid".
  s += std::to_string(t.SQLDBCode);
  s += "]";
  s += t.SQLErrText;
  return s;
}

namespace {

// The rollback comes after `failed`, which may still read the error.
bool fail(rt::Transaction& t, const OnFailure& failed) {
  if (failed) failed(t);
  t.rollback();
  return false;
}

}  // namespace

bool execute_or_roll_back(rt::Transaction& t, const std::string& sql, const OnFailure& failed) {
  t.execute_immediate(sql);
  if (t.SQLCode != 0) return fail(t, failed);
  return true;
}

bool commit_or_roll_back(rt::Transaction& t, const OnFailure& failed) {
  t.commit();
  if (t.SQLCode != 0) return fail(t, failed);
  return true;
}

bool execute_and_commit(rt::Transaction& t, const std::string& sql, const OnFailure& failed) {
  // COMMIT runs only after the statement succeeded, and each failure rolls back once.
  return execute_or_roll_back(t, sql, failed) && commit_or_roll_back(t, failed);
}

void drop_if_there(rt::Transaction& t, const std::string& table) {
  t.execute_immediate("DROP TABLE " + table);
  t.commit();
}

bool run_statement(rt::Transaction& t, const std::string& sql, std::string_view step_text, std::string& errmsg) {
  return execute_and_commit(t, sql, [&](const rt::Transaction& failed) { errmsg = error_text(step_text, failed); });
}

std::string sql_literal(std::string_view value) {
  std::string s = "'";
  for (char c : value) {
    // O'Brien becomes 'O''Brien', and an empty value gives ''.
    if (c == '\'') s += '\'';
    s += c;
  }
  s += '\'';
  return s;
}

}  // namespace tb
