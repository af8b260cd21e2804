#pragma once
// The constructs that differ between Transact-SQL and SQLite. Statement
// builders are written once and take these pieces from the dialect of the
// transaction they run on. The Transact-SQL pieces are the exact texts the
// statements are known by; the SQLite pieces behave the same.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class Dialect {
 public:
  enum class Kind { TransactSql, Sqlite };

  static const Dialect& transact_sql();
  static const Dialect& sqlite();

  Kind kind() const { return kind_; }
  bool is_transact_sql() const { return kind_ == Kind::TransactSql; }

  // Owner prefix of table names: "dbo." / "".
  std::string owner() const;
  // Collation of character columns: "COLLATE Japanese_BIN" / "COLLATE RTRIM".
  std::string collate() const;
  // Index kind of primary keys and indexes: "NONCLUSTERED" / "".
  std::string nonclustered() const;
  // Null replacement function name: "IsNull" / "IFNULL".
  std::string isnull_fn() const;
  // isnull_fn() + "(" + expr + "," + dflt + ")".
  std::string isnull(std::string_view expr, std::string_view dflt) const;
  // String concatenation operator: "+" / "||".
  std::string concat() const;
  // Row limit: top(1) is "TOP 1 " / ""; limit(1) is "" / " LIMIT 1".
  std::string top(int n) const;
  std::string limit(int n) const;
  // An empty string in double quotes: "\"\"" / "''".
  std::string dq_empty() const;
  // A string literal the statements write in double quotes (e.g. " "):
  // "\"" + text + "\"" / "'" + text + "'", the quote character doubled inside.
  std::string dq_literal(std::string_view text) const;
  // The catalogue of objects by name, with a column `name`: "dbo.sysobjects" or
  // "sysobjects" / a subquery of sqlite_master whose name compares without regard to case.
  std::string catalogue(bool with_owner) const;

  // CONVERT(char, DATEADD(day, <days>, '20' + SubString(<col>,1,2) + '-' + ...),12):
  // the yymmdd text <col> moved by <days> days, as yymmdd. Invalid dates fail the statement.
  std::string date_add_style12(std::string_view days, std::string_view col) const;
  // SUBSTRING(CONVERT(char,DATEADD(day, 1 - <piece>,'20' + SUBSTRING(<col>,1,2) + ...),112),3,6):
  // the business date of a band piece.
  std::string business_date(std::string_view piece, std::string_view col) const;

  // Extra column constraint that keeps a declared type's limits on SQLite
  // (smallint and int ranges, char(n) lengths in Shift-JIS bytes), with a
  // leading blank, to follow the column's type or NULL / NOT NULL; "" on Transact-SQL.
  // type is as written in the statement: "smallint", "int", "integer", "char(6)", "Char(13)".
  std::string type_check(std::string_view column, std::string_view type) const;

  // Several totals of the same lines are taken in one GROUP BY with conditional
  // aggregates; Transact-SQL joins one derived table per total, as its
  // statements have always been written.
  bool totals_in_one_pass() const { return kind_ == Kind::Sqlite; }
  // The journal drives the joins with the band tables: each line is read once
  // and looks its bands up, rather than being read again for every band.
  bool reads_journal_first() const { return kind_ == Kind::Sqlite; }
  // A register batch narrows its statements to the sales dates of its lines,
  // read once, where the planner cannot derive them from the batch's key.
  bool narrows_batch_to_its_dates() const { return kind_ == Kind::Sqlite; }
  // Collation, with a leading blank, that makes a text computed by a function
  // group as the character column it replaces compares; "" where the result
  // keeps the column's collation.
  std::string computed_text_collation() const { return kind_ == Kind::Sqlite ? " " + collate() : ""; }

  // Separator before a table constraint that follows the last column definition:
  // "" / ",". Transact-SQL takes the constraint without a comma; SQLite needs one.
  std::string constraint_separator() const { return is_transact_sql() ? "" : ","; }

  // a equal to b, NULL equal to NULL, texts compared by their columns' collation:
  // Statements that set a new session up the way the statement texts rely on,
  // run by every backend right after it connects.
  const std::vector<std::string>& session_setup() const;

  // "(a = b OR (a IS NULL AND b IS NULL))" / "a IS b".
  std::string equal_or_both_null(std::string_view a, std::string_view b) const;

  // UPDATE of `target` with values read from `target` joined with more tables:
  // "UPDATE t \nSET c1\t= e1, \n...cn\t= en \nFROM t" + joins + " WHERE " + where.
  // SQLite cannot join the target itself; it reads the values through a subquery
  // of the same joins, matched to the target's rows by rowid.
  std::string update_joined(std::string_view target, const std::vector<std::pair<std::string, std::string>>& sets,
                            std::string_view joins, std::string_view where) const;

 private:
  explicit Dialect(Kind k) : kind_(k) {}
  Kind kind_;
};

}  // namespace rt
