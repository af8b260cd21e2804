#pragma once
// Statement texts of the discount work table and of the discount details, built
// once for both dialects. Kept apart from the objects so that their texts can
// be checked on their own.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "runtime/dialect.h"
#include "runtime/value.h"

namespace tb::discount {

// One column of the discount work table.
struct WorkColumn {
  const char* name;
  const char* type;  // as written in CREATE TABLE
  bool not_null;
};
// The 19 columns in table order; iTanka is the one not read from the journal.
extern const std::array<WorkColumn, 19> work_columns;
inline constexpr std::size_t tanka_column = 10;

// CREATE TABLE of the work table `name`.
std::string create_table(const rt::Dialect& d, std::string_view name);
// Fixed statement counting the catalogue's objects of one name (bound as '?').
std::string name_check(const rt::Dialect& d);
// Fixed statement of the unit price: seven bound values (sales date, sales time,
// store, register, receipt, line number, code).
std::string tanka_select(const rt::Dialect& d);
// Cursor over one store's discount lines; `date_condition` is appended as it is.
std::string cursor_select(std::int16_t store, std::string_view date_condition);

// One discount line as the copy holds it: in the widths of the work table's columns.
struct WorkRow {
  std::optional<std::string> sUriageDate, sUriageTime;
  std::optional<std::int16_t> iTenpoCd, iRegNo, ireceiptNo, iMeisaiNo, iBumonCd, iDataKbn, iDataKbn2;
  std::optional<std::string> sCode;
  std::optional<std::int32_t> iTanka, iKingaku;
  std::optional<std::string> sSystemCd;
  std::optional<std::int16_t> iSeisansyaCd;
  std::optional<std::string> sSyouhinCd;
  std::optional<std::int16_t> iTeiseiKbn;
  std::optional<std::string> sSeisanDate, sSeisanTime;
  std::optional<std::int16_t> iSuryo;
};
// INSERT of one row into the work table: a '?' for each column, bound to row_values.
std::string insert_row(std::string_view table);
// The values of a row in column order; a missing value is NULL.
std::vector<rt::Value> row_values(const WorkRow& row);

// INSERT ... SELECT of the discount details: the work table grouped per band
// of the time-band table, both band parts.
std::string details_insert(const rt::Dialect& d, std::string_view result_table, std::string_view work,
                           std::string_view band, std::int16_t store);

}  // namespace tb::discount
