/*
 * Vets the names and codes an entry function receives, returning the error text for the first
 * fault, which begin_run copies into errmsg. A result-table name must be a plain ASCII identifier.
 * It must not match a system table, a system prefix or a reserved word, and it must differ from
 * every earlier name; all these comparisons ignore letter case. The codes get range checks only.
 */
#include "timeband/common/request_checks.h"

#include <array>
#include <string_view>

#include "runtime/strings.h"

namespace tb {

namespace {

// The longest name plain_identifier accepts; a 117-character name is refused.
constexpr std::size_t kMaxNameLength = 116;

// Tables the system reads or keeps: journal, link table, masters, stored register totals.
constexpr std::array<std::string_view, 12> kSystemTables = {
    "dRegUriage", "dRegGluM",      "mTenpo",        "mReg",          "mTime",         "mTimeSeisan",
    "mPrtBumonH", "mPrtBumonM",    "dTimeZoneBase", "dTimeZoneUri",  "dTimeZoneHen",  "dTimeZoneNbk"};
// Band tables of every subsystem, the discount work tables, and the engines' own
// catalogue (SQLite's "sqlite_" tables; the server's "sys" objects).
constexpr std::array<std::string_view, 5> kSystemPrefixes = {"mTime_", "mTimeSeisan", "WK_NEBIKI_", "sqlite_", "sys"};

// Reserved words of Transact-SQL and keywords of SQLite: the statements never
// bracket a name, so such a name would work on one engine and fail on the other.
constexpr std::string_view kReservedWords[] = {
    "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "ANY", "AS", "ASC", "ATTACH",
    "AUTHORIZATION", "AUTOINCREMENT", "BACKUP", "BEFORE", "BEGIN", "BETWEEN", "BREAK", "BROWSE", "BULK", "BY",
    "CASCADE", "CASE", "CAST", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE", "COLLATE", "COLUMN",
    "COMMIT", "COMPUTE", "CONFLICT", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE", "CONTINUE", "CONVERT", "CREATE",
    "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE",
    "DBCC", "DEALLOCATE", "DECLARE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DENY", "DESC", "DETACH",
    "DISK", "DISTINCT", "DISTRIBUTED", "DO", "DOUBLE", "DROP", "DUMP", "EACH", "ELSE", "END", "ERRLVL", "ESCAPE",
    "EXCEPT", "EXCLUDE", "EXCLUSIVE", "EXEC", "EXECUTE", "EXISTS", "EXIT", "EXPLAIN", "EXTERNAL", "FAIL", "FETCH",
    "FILE", "FILLFACTOR", "FILTER", "FIRST", "FOLLOWING", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE", "FROM",
    "FULL", "FUNCTION", "GENERATED", "GLOB", "GOTO", "GRANT", "GROUP", "GROUPS", "HAVING", "HOLDLOCK", "IDENTITY",
    "IDENTITY_INSERT", "IDENTITYCOL", "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INITIALLY", "INNER",
    "INSERT", "INSTEAD", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "KILL", "LAST", "LEFT", "LIKE",
    "LIMIT", "LINENO", "LOAD", "MATCH", "MATERIALIZED", "MERGE", "NATIONAL", "NATURAL", "NO", "NOCHECK",
    "NONCLUSTERED", "NOT", "NOTHING", "NOTNULL", "NULL", "NULLIF", "NULLS", "OF", "OFF", "OFFSET", "OFFSETS", "ON",
    "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET", "OPENXML", "OPTION", "OR", "ORDER", "OTHERS", "OUTER",
    "OVER", "PARTITION", "PERCENT", "PIVOT", "PLAN", "PRAGMA", "PRECEDING", "PRECISION", "PRIMARY", "PRINT",
    "PROC", "PROCEDURE", "PUBLIC", "QUERY", "RAISE", "RAISERROR", "RANGE", "READ", "READTEXT", "RECONFIGURE",
    "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPLACE", "REPLICATION", "RESTORE",
    "RESTRICT", "RETURN", "RETURNING", "REVERT", "REVOKE", "RIGHT", "ROLLBACK", "ROW", "ROWCOUNT", "ROWGUIDCOL",
    "ROWS", "RULE", "SAVE", "SAVEPOINT", "SCHEMA", "SECURITYAUDIT", "SELECT", "SEMANTICKEYPHRASETABLE",
    "SEMANTICSIMILARITYDETAILSTABLE", "SEMANTICSIMILARITYTABLE", "SESSION_USER", "SET", "SETUSER", "SHUTDOWN",
    "SOME", "STATISTICS", "SYSTEM_USER", "TABLE", "TABLESAMPLE", "TEMP", "TEMPORARY", "TEXTSIZE", "THEN", "TIES",
    "TO", "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE", "TRY_CONVERT", "TSEQUAL", "UNBOUNDED", "UNION",
    "UNIQUE", "UNPIVOT", "UPDATE", "UPDATETEXT", "USE", "USER", "USING", "VACUUM", "VALUES", "VARYING", "VIEW",
    "VIRTUAL", "WAITFOR", "WHEN", "WHERE", "WHILE", "WINDOW", "WITH", "WITHIN", "WITHOUT", "WRITETEXT"};

// A case-insensitive prefix test. A name shorter than the prefix never matches, so "sy" passes the
// "sys" test.
bool istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && rt::iequal(s.substr(0, prefix.size()), prefix);
}

// Only ASCII letters, underscore and digits are allowed, with no digit first. "_1x" passes, while
// "1abc", "dTime-Base", any name with a multibyte character and the empty name all fail.
bool plain_identifier(std::string_view s) {
  if (s.empty() || s.size() > kMaxNameLength) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (digit && i > 0))) return false;
  }
  return true;
}

// Every match ignores case: "MTIME" hits the table list, "SysLog" hits the "sys" prefix and
// "select" hits the reserved words. "Selects" passes, because a word must match whole.
bool system_table(std::string_view s) {
  for (auto t : kSystemTables)
    if (rt::iequal(s, t)) return true;
  for (auto p : kSystemPrefixes)
    if (istarts_with(s, p)) return true;
  for (auto w : kReservedWords)
    if (rt::iequal(s, w)) return true;
  return false;
}

std::string name_error(std::string_view name) {
  return "テーブル名が不正です(" + std::string(name) + ")。";
}

}  // namespace

// Names are checked in order, each first on its own and then against the names before it, so of a
// duplicate pair the later one is reported. For "A", "b", "a" the error names "a". An empty list
// gives nullopt.
std::optional<std::string> result_table_name_error(std::span<const std::string> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!plain_identifier(name) || system_table(name)) return name_error(name);
    // Names that differ only in letter case name one table on the server.
    for (std::size_t j = 0; j < i; ++j)
      if (rt::iequal(names[j], name)) return name_error(name);
  }
  return std::nullopt;
}

// The 64-bit parameter takes any int32 from a caller without narrowing, so 40000 and -1 are seen
// as they are and refused, while 0 and 32767 pass.
std::optional<std::string> store_code_error(std::int64_t code) {
  if (code >= 0 && code <= INT16_MAX) return std::nullopt;
  return "店舗コードが不正です(" + std::to_string(code) + ")。";
}

// Same range as store codes; only the message differs.
std::optional<std::string> register_code_error(std::int64_t code) {
  if (code >= 0 && code <= INT16_MAX) return std::nullopt;
  return "レジ番号が不正です(" + std::to_string(code) + ")。";
}

}  // namespace tb
