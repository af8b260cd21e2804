/*
 * Writes column definitions and CREATE TABLE text once for both dialects. column_def is the single
 * building block: band_columns and result_table_create only join its results. Each definition adds
 * a collation for character types and the dialect's type check.
 */
#include "timeband/common/ddl.h"

namespace tb {

namespace {

// This is a case-insensitive test of the first four letters, so "char (40)" and "CHAR(13)" get a
// collation. "varchar" does not, because it starts with 'v'.
bool character_type(std::string_view type) {
  return type.size() >= 4 && (type[0] == 'c' || type[0] == 'C') && (type[1] == 'h' || type[1] == 'H') &&
         (type[2] == 'a' || type[2] == 'A') && (type[3] == 'r' || type[3] == 'R');
}

// Only blanks are removed, so "char (40)" reaches type_check as "char(40)", the same as a type
// written without the blank; tabs stay.
std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

std::string column_def(const rt::Dialect& d, std::string_view name, std::string_view type,
                       std::string_view nullness) {
  std::string s(name);
  s += ' ';
  s += type;
  if (character_type(type)) s += ' ' + d.collate();
  if (!nullness.empty()) {
    s += ' ';
    s += nullness;
  }
  s += d.type_check(name, without_blanks(type));  // brings its own leading blank
  return s;
}

std::string band_columns(const rt::Dialect& d, bool with_seq) {
  std::string s = column_def(d, "iTenpoCd", "int", "NOT NULL") + " , " + column_def(d, "iRegNo", "int", "NOT NULL") +
                  " , " + column_def(d, "iTimeNo", "smallint", "NOT NULL") + " , ";
  if (with_seq) s += column_def(d, "iSeqNo", "smallint", "NOT NULL") + " , ";
  s += column_def(d, "sTitle", "char (40)", "NULL") + " , " + column_def(d, "sStartTime", "char (4)", "NULL") +
       " , " + column_def(d, "sEndTime", "char (4)", "NULL");
  return s;
}

std::string result_table_create(const rt::Dialect& d, const std::string& table,
                                const std::vector<ColumnSpec>& columns, const std::string& key) {
  // The owner prefix goes only before the table name; the constraint name PK_ + table carries no
  // owner.
  std::string s = " CREATE TABLE " + d.owner() + table + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Columns are separated by ", \n", but the constraint follows " , ". With no columns, the list
    // opens directly with " , CONSTRAINT".
    if (i > 0) s += ", \n";
    s += column_def(d, columns[i].name, columns[i].type, columns[i].nullness);
  }
  s += " , CONSTRAINT PK_" + table + " PRIMARY KEY  " + d.nonclustered() + " (" + key + "))";
  return s;
}

}  // namespace tb
