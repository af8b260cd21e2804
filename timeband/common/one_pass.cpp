/*
 * Text pieces for the SQLite one-pass forms. Each helper asks the dialect whether it is
 * Transact-SQL and, if so, gives the Transact-SQL text or nothing.
 */
#include "timeband/common/one_pass.h"

namespace tb {

std::string conditional_aggregate(std::string_view aggregate, std::string_view condition) {
  const std::size_t open = aggregate.find('(');
  const std::size_t close = aggregate.rfind(')');
  std::string_view arg = aggregate.substr(open + 1, close - open - 1);
  std::string s(aggregate.substr(0, open + 1));
  constexpr std::string_view kDistinct = "DISTINCT ";
  // DISTINCT stays outside the CASE, so distinct values are counted only among the lines that meet
  // the condition.
  if (arg.starts_with(kDistinct)) {
    s += kDistinct;
    arg.remove_prefix(kDistinct.size());
  }
  return s + "CASE WHEN " + std::string(condition) + " THEN " + std::string(arg) + " END)";
}

std::string journal_first(const rt::Dialect& d, std::string_view tsql_separator) {
  // The Transact-SQL separator is the caller's, since each statement writes its own, such as ",".
  return "dRegUriage" + (d.is_transact_sql() ? std::string(tsql_separator) : std::string(" CROSS JOIN "));
}

std::string journal_registers_of(const rt::Dialect& d, std::string_view band) {
  // Transact-SQL gets no extra test, so its statements keep their text.
  if (d.is_transact_sql()) return "";
  return " AND dRegUriage.iRegNo IN (SELECT iRegNo FROM " + std::string(band) + ")";
}

}  // namespace tb
