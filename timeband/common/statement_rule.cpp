#include "timeband/common/statement_rule.h"

namespace tb {

std::string error_text(std::string_view step_text, const rt::Transaction& t) {
  std::string s(step_text);
  s += "SQL=[";
  s += std::to_string(t.SQLDBCode);
  s += "]";
  s += t.SQLErrText;
  return s;
}

bool run_statement(rt::Transaction& t, const std::string& sql, std::string_view step_text, std::string& errmsg) {
  t.execute_immediate(sql);
  if (t.SQLCode != 0) {
    errmsg = error_text(step_text, t);
    t.rollback();
    return false;
  }
  t.commit();
  if (t.SQLCode != 0) {
    // A lost COMMIT is the failure of the statement it was to commit.
    errmsg = error_text(step_text, t);
    t.rollback();
    return false;
  }
  return true;
}

std::string sql_literal(std::string_view value) {
  std::string s = "'";
  for (char c : value) {
    if (c == '\'') s += '\'';
    s += c;
  }
  s += '\'';
  return s;
}

}  // namespace tb
