#include "runtime/dialect.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace rt {

const Dialect& Dialect::transact_sql() {
  static const Dialect d(Kind::TransactSql);
  return d;
}
const Dialect& Dialect::sqlite() {
  static const Dialect d(Kind::Sqlite);
  return d;
}

std::string Dialect::owner() const { return is_transact_sql() ? "dbo." : ""; }

std::string Dialect::collate() const { return is_transact_sql() ? "COLLATE Japanese_BIN" : "COLLATE RTRIM"; }

std::string Dialect::nonclustered() const { return is_transact_sql() ? "NONCLUSTERED" : ""; }

std::string Dialect::isnull_fn() const { return is_transact_sql() ? "IsNull" : "IFNULL"; }

std::string Dialect::isnull(std::string_view expr, std::string_view dflt) const {
  std::string s = isnull_fn();
  s += '(';
  s += expr;
  s += ',';
  s += dflt;
  s += ')';
  return s;
}

std::string Dialect::concat() const { return is_transact_sql() ? "+" : "||"; }

std::string Dialect::top(int n) const { return is_transact_sql() ? "TOP " + std::to_string(n) + " " : ""; }

std::string Dialect::limit(int n) const { return is_transact_sql() ? "" : " LIMIT " + std::to_string(n); }

std::string Dialect::dq_empty() const { return dq_literal(""); }

std::string Dialect::dq_literal(std::string_view text) const {
  // Transact-SQL with QUOTED_IDENTIFIER off reads double quotes as a string;
  // SQLite would take them for a name first, so it gets single quotes.
  const char q = is_transact_sql() ? '"' : '\'';
  std::string s(1, q);
  for (char c : text) {
    if (c == q) s += q;
    s += c;
  }
  s += q;
  return s;
}

std::string Dialect::catalogue(bool with_owner) const {
  if (is_transact_sql()) return with_owner ? "dbo.sysobjects" : "sysobjects";
  // Names of SQLite objects clash without regard to letter case, so the
  // existence checks must compare them that way too.
  return "(SELECT name COLLATE NOCASE AS name, type FROM sqlite_master)";
}

std::string Dialect::date_add_style12(std::string_view days, std::string_view col) const {
  std::string c(col);
  // CONVERT(char, ...) is a char value: the server compares it without its
  // trailing blanks, and so must the period bounds it is compared with here.
  if (!is_transact_sql()) return "(yymmdd_add(" + c + ", " + std::string(days) + ") COLLATE RTRIM)";
  return "CONVERT(char, DATEADD(day, " + std::string(days) + ", '20' + SubString(" + c + ",1,2) + '-' +" +
         " SubString(" + c + ",3,2) + '-' + SubString(" + c + ",5,2)),12)";
}

std::string Dialect::business_date(std::string_view piece, std::string_view col) const {
  std::string c(col);
  if (!is_transact_sql()) return "yymmdd_add(" + c + ", 1 - " + std::string(piece) + ")";
  return "SUBSTRING(CONVERT(char,DATEADD(day, 1 - " + std::string(piece) + ",'20' + SUBSTRING(" + c +
         ",1,2) + '-' + SUBSTRING(" + c + ",3,2) + '-' + SUBSTRING(" + c + ",5,2)),112),3,6)";
}

const std::vector<std::string>& Dialect::session_setup() const {
  // Transact-SQL: "" is a string, DATEADD reads yyyy-mm-dd, NULL never equals
  // anything, an overflow fails the statement, and text + NULL is NULL (as on SQLite).
  static const std::vector<std::string> tsql = {"SET QUOTED_IDENTIFIER OFF", "SET DATEFORMAT ymd",
                                                "SET ANSI_NULLS ON", "SET ANSI_WARNINGS ON",
                                                "SET CONCAT_NULL_YIELDS_NULL ON"};
  // SQLite's automatic indexes probe through a Bloom filter that hashes texts
  // without their collation, so a text that differs only in trailing blanks
  // would be missed. Joins use the real indexes of the tables instead.
  static const std::vector<std::string> sqlite = {"PRAGMA automatic_index=OFF"};
  return is_transact_sql() ? tsql : sqlite;
}

std::string Dialect::equal_or_both_null(std::string_view a, std::string_view b) const {
  const std::string x(a), y(b);
  if (!is_transact_sql()) return x + " IS " + y;
  return "(" + x + " = " + y + " OR (" + x + " IS NULL AND " + y + " IS NULL))";
}

std::string Dialect::update_joined(std::string_view target,
                                   const std::vector<std::pair<std::string, std::string>>& sets,
                                   std::string_view joins, std::string_view where) const {
  const std::string t(target);
  std::string s = "UPDATE " + t + " \nSET ";
  if (is_transact_sql()) {
    for (std::size_t i = 0; i < sets.size(); ++i)
      s += sets[i].first + "\t= " + sets[i].second + (i + 1 < sets.size() ? ", \n" : " \n");
    return s + "FROM " + t + std::string(joins) + " WHERE " + std::string(where);
  }
  std::string values;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::string v = "upd_v" + std::to_string(i + 1);
    s += sets[i].first + " = upd_." + v + (i + 1 < sets.size() ? ", \n" : " \n");
    values += ", " + sets[i].second + " AS " + v;
  }
  return s + "FROM (SELECT " + t + ".rowid AS upd_rowid" + values + " \nFROM " + t + std::string(joins) + " WHERE " +
         std::string(where) + ") AS upd_ WHERE " + t + ".rowid = upd_.upd_rowid";
}

namespace {

std::string lower(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ' && c != '\t') r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The n of "char(n)" / "varchar(n)"; -1 when the type is not of that form.
int char_width(const std::string& t) {
  std::string_view v(t);
  if (v.starts_with("varchar(")) v.remove_prefix(8);
  else if (v.starts_with("char(")) v.remove_prefix(5);
  else return -1;
  if (!v.ends_with(")")) return -1;
  v.remove_suffix(1);
  int n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return -1;
  return n;
}

}  // namespace

std::string Dialect::type_check(std::string_view column, std::string_view type) const {
  if (is_transact_sql()) return "";
  const std::string c(column);
  const std::string t = lower(type);
  if (t == "smallint") return " CHECK(" + c + " BETWEEN -32768 AND 32767)";
  if (t == "int" || t == "integer") return " CHECK(" + c + " BETWEEN -2147483648 AND 2147483647)";
  if (t == "tinyint") return " CHECK(" + c + " BETWEEN 0 AND 255)";
  // Width in Shift-JIS bytes, as the server counts char columns; blanks
  // beyond the width are cut silently there, so they do not count here.
  if (int n = char_width(t); n > 0) return " CHECK(sjis_len(rtrim(" + c + ")) <= " + std::to_string(n) + ")";
  return "";
}

}  // namespace rt
