/*
 * Produces the SQL text for the discount work table and for the details built from it.
 * work_columns is the single column list: create_table and insert_row walk all of it, and
 * cursor_select reads all of it from the journal except iTanka. row_values must give its values in
 * that same order. The fixed statements take their values as '?' parameters, and details_insert
 * groups the work table per band for both band parts.
 */
#include "timeband/report_store/discount_statements.h"

#include "timeband/common/ddl.h"
#include "timeband/common/statement_rule.h"

namespace tb::discount {

// The key columns and iSuryo are NOT NULL. cursor_select writes the first and last entries out by
// name, and index 10 must stay iTanka to match tanka_column.
const std::array<WorkColumn, 19> work_columns = {{
    {"sUriageDate", "Char(6)", true},
    {"sUriageTime", "Char(4)", true},
    {"iTenpoCd", "smallint", true},
    {"iRegNo", "smallint", true},
    {"ireceiptNo", "smallint", true},
    {"iMeisaiNo", "smallint", true},
    {"iBumonCd", "smallint", false},
    {"iDataKbn", "smallint", false},
    {"iDataKbn2", "smallint", false},
    {"sCode", "Char(13)", false},
    {"iTanka", "integer", false},
    {"iKingaku", "integer", false},
    {"sSystemCd", "Char(2)", false},
    {"iSeisansyaCd", "smallint", false},
    {"sSyouhinCd", "Char(13)", false},
    {"iTeiseiKbn", "smallint", false},
    {"sSeisanDate", "Char(6)", false},
    {"sSeisanTime", "Char(4)", false},
    {"iSuryo", "smallint", true},
}};

std::string create_table(const rt::Dialect& d, std::string_view name) {
  std::string s = "CREATE TABLE ";
  s += name;
  s += " ( \n";
  for (const WorkColumn& c : work_columns)
    s += "    " + column_def(d, c.name, c.type, c.not_null ? "NOT NULL" : "NULL") + ", \n";
  // The six key columns form the primary key, so inserting the same key twice fails.
  s += "PRIMARY KEY " + d.nonclustered() +
       " ( sUriageDate, sUriageTime, iTenpoCd, iRegNo, ireceiptNo, iMeisaiNo) ) ; ";
  return s;
}

std::string name_check(const rt::Dialect& d) {
  return "SELECT Count ( *) FROM " + d.catalogue(false) + " WHERE name = ?";
}

std::string tanka_select(const rt::Dialect& d) {
  return "SELECT " + d.top(1) +
         "dRegUriage.iTanka FROM dRegUriage WHERE ( dRegUriage.iToriKbn in ( 1 , 2 ) ) AND"
         " ( dRegUriage.sUriageDate = ? ) AND ( dRegUriage.sUriageTime = ? ) AND"
         " ( dRegUriage.iTenpoCd = ? ) AND ( dRegUriage.iRegNo = ? ) AND"
         " ( dRegUriage.ireceiptNo = ? ) AND ( dRegUriage.iMeisaiNo < ? ) AND"
         " ( dRegUriage.sCode = ? ) ORDER BY dRegUriage.iMeisaiNo DESC" +
         d.limit(1);
}

std::string cursor_select(std::int16_t store, std::string_view date_condition) {
  std::string s = "SELECT dRegUriage.sUriageDate,\n";
  // i runs from 1 to 17 and skips 10. With the date first and iSuryo last, the cursor yields 18
  // columns without iTanka, in the order work_row reads them.
  for (std::size_t i = 1; i + 1 < work_columns.size(); ++i) {
    if (i == tanka_column) continue;
    const std::string_view name = work_columns[i].name;
    s += "       dRegUriage.";
    s += name;
    // The settlement and correction columns carry a blank before the line feed.
    s += (name == "iTeiseiKbn" || name == "sSeisanDate" || name == "sSeisanTime") ? ", \n" : ",\n";
  }
  s += "       dRegUriage.iSuryo \n";
  s += " FROM dRegUriage\n";
  // Only kind-3 lines of the store are read. date_condition follows the store test directly, so it
  // must begin with its own connective.
  s += "WHERE ( dRegUriage.iToriKbn = 3 ) AND\n";
  s += "      ( dRegUriage.iTenpoCd = " + std::to_string(store) + ")\n";
  s += date_condition;
  return s;
}

namespace {

// An empty optional becomes a default Value, which row_values treats as NULL. Numbers are widened
// to 64 bits.
rt::Value text_value(const std::optional<std::string>& v) { return v ? rt::Value{*v} : rt::Value{}; }
template <typename T>
rt::Value number_value(const std::optional<T>& v) {
  return v ? rt::Value{std::int64_t{*v}} : rt::Value{};
}

}  // namespace

std::string insert_row(std::string_view table) {
  std::string s = "INSERT INTO ";
  s += table;
  s += " ( \n";
  for (std::size_t i = 0; i < work_columns.size(); ++i) {
    s += "    ";
    s += work_columns[i].name;
    s += i + 1 < work_columns.size() ? ", \n" : ") \n";
  }
  s += "VALUES ( \n";
  // The first placeholder is bare and each later one is prefixed by a comma, giving 19 for the 19
  // columns.
  for (std::size_t i = 0; i < work_columns.size(); ++i) s += i > 0 ? ",\n?" : "?";
  s += ")";
  return s;
}

std::vector<rt::Value> row_values(const WorkRow& r) {
  return {
      text_value(r.sUriageDate),    text_value(r.sUriageTime),    number_value(r.iTenpoCd),
      number_value(r.iRegNo),       number_value(r.ireceiptNo),   number_value(r.iMeisaiNo),
      number_value(r.iBumonCd),     number_value(r.iDataKbn),     number_value(r.iDataKbn2),
      text_value(r.sCode),          number_value(r.iTanka),       number_value(r.iKingaku),
      text_value(r.sSystemCd),      number_value(r.iSeisansyaCd), text_value(r.sSyouhinCd),
      number_value(r.iTeiseiKbn),   text_value(r.sSeisanDate),    text_value(r.sSeisanTime),
      number_value(r.iSuryo),
  };
}

namespace {

// One band part of the details statement.
std::string details_block(const rt::Dialect& d, std::string_view work, std::string_view band, std::int16_t store,
                          int part) {
  const std::string w(work);
  const std::string b(band);
  const std::string p = std::to_string(part);
  std::string s;
  s += "SELECT " + w + ".iTenpoCd,\n";
  s += "       " + w + ".iRegNo,\n";
  s += "       " + w + ".iTeiseiKbn,\n";
  s += "       " + w + ".sUriageDate,\n";
  s += "       " + b + ".iTimeNo,\n";
  s += "       " + w + ".sSeisanDate,\n";
  s += "       " + w + ".sSeisanTime,\n";
  s += "       " + w + ".iDataKbn,\n";
  s += "       " + w + ".iDataKbn2,\n";
  s += "       " + w + ".iBumonCd,\n";
  s += "       " + w + ".sCode,\n";
  // iSuryo and iKingaku are summed. iTanka stays a grouping column, so one code sold at two unit
  // prices gives two rows.
  s += "       SUM(" + w + ".iSuryo),\n";
  s += "       " + w + ".iTanka,\n";
  s += "       SUM(" + w + ".iKingaku),\n";
  s += "       " + w + ".sSystemCd,\n";
  s += "       " + w + ".iSeisansyaCd,\n";
  s += "       " + w + ".sSyouhinCd,\n";
  s += " \t\t\t" + d.business_date(p, w + ".sUriageDate") + " \n";
  s += "FROM " + w + ", " + b + "\n";
  s += "WHERE\t( " + w + ".iTenpoCd = " + b + ".iTenpoCd ) and \n";
  s += "\t\t( " + w + ".iRegNo = " + b + ".iRegNo ) and \n";
  // The start time is inclusive and the end time exclusive, so a line falls in at most one band of
  // its register per part.
  s += "\t\t( " + w + ".sUriageTime >= " + b + ".sStartTime )AND \n";
  s += "\t\t( " + w + ".sUriageTime < " + b + ".sEndTime )AND \n";
  s += "\t\t( " + w + ".iTenpoCd = " + std::to_string(store) + " ) AND \n";
  s += "\t\t( " + b + ".iSeqNo = " + p + ")\n";
  s += "GROUP BY " + w + ".iTenpoCd,\n";
  for (const char* c : {".iRegNo,\n", ".iTeiseiKbn,\n", ".sUriageDate,\n"}) s += "         " + w + c;
  s += "       " + b + ".iTimeNo,\n";
  for (const char* c : {".sSeisanDate,\n", ".sSeisanTime,\n", ".iDataKbn,\n", ".iDataKbn2,\n", ".iBumonCd,\n",
                        ".sCode,\n", ".iTanka,\n", ".sSystemCd,\n", ".iSeisansyaCd,\n", ".sSyouhinCd\n"})
    s += "       " + w + c;
  return s;
}

}  // namespace

std::string details_insert(const rt::Dialect& d, std::string_view result_table, std::string_view work,
                           std::string_view band, std::int16_t store) {
  std::string s = "INSERT INTO ";
  s += result_table;
  s += " \n";
  // This order must match details_block's SELECT, with iSuryo before iTanka and iKingaku after it.
  s += "( iTenpoCd,\t\t\t\tiRegNo,\t\t\t\tiTeiseiKbn,\t\t\t\tsUriageDate,\t\t\t\tiTimeNo,\n";
  s += "sSeisanDate,\t\t\tsSeisanTime,\t\tiDataKbn,\t\t\t\tiDataKbn2,\t\t\t\t\tiBumonCd,\n";
  s += "sCode,\t\t\t\t\tiSuryo,\t\t\t\tiTanka,\t\t\t\t\tiKingaku,\t\t\t\t\tsSystemCd,\n";
  s += "iSeisansyaCd,\t\t\tsSyouhinCd,\t\t\tsTmDate )\n";
  s += details_block(d, work, band, store, 1);
  // UNION drops rows that are identical in every column.
  s += " UNION \n";
  s += details_block(d, work, band, store, 2);
  return s;
}

}  // namespace tb::discount
