#include "runtime/statement_text.h"

namespace rt {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Index just past a comment starting at `i`, or `i` when none starts there.
std::size_t skip_comment(std::string_view s, std::size_t i) {
  if (s.compare(i, 2, "--") == 0) {
    const std::size_t e = s.find('\n', i);
    return e == std::string_view::npos ? s.size() : e + 1;
  }
  if (s.compare(i, 2, "/*") == 0) {
    const std::size_t e = s.find("*/", i + 2);
    return e == std::string_view::npos ? s.size() : e + 2;
  }
  return i;
}

}  // namespace

bool only_blanks_and_comments(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ';' || blank(rest[i])) {
      ++i;
      continue;
    }
    const std::size_t next = skip_comment(rest, i);
    if (next == i) return false;
    i = next;
  }
  return true;
}

bool holds_one_statement(std::string_view sql) {
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      // A doubled closing quote stands for itself and does not end the literal.
      std::size_t j = i + 1;
      for (;;) {
        j = sql.find(close, j);
        if (j == std::string_view::npos) return true;  // unterminated: the server refuses it
        if (j + 1 < sql.size() && sql[j + 1] == close) {
          j += 2;
          continue;
        }
        break;
      }
      i = j + 1;
      continue;
    }
    if (c == ';') return only_blanks_and_comments(sql.substr(i + 1));
    const std::size_t next = skip_comment(sql, i);
    i = next == i ? i + 1 : next;
  }
  return true;
}

}  // namespace rt
