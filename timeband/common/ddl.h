#pragma once
// Column definitions of CREATE TABLE statements, written once for both dialects.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dialect.h"

namespace tb {

// name + " " + type, the collation for a character type, the nullability clause
// when one is given ("NULL", "NOT NULL" or "" for none) and the dialect's check
// of the type's limits. `type` as the statement writes it, e.g. "char (40)".
std::string column_def(const rt::Dialect& d, std::string_view name, std::string_view type,
                       std::string_view nullness);

// The columns of the band masters and of their per-computer copies, from
// iTenpoCd to sEndTime (iSeqNo only with `with_seq`), joined by " , ".
std::string band_columns(const rt::Dialect& d, bool with_seq);

struct ColumnSpec {
  std::string name, type, nullness;
};

// " CREATE TABLE " + owner + table + " (" + the columns + " , CONSTRAINT PK_" + table +
// " PRIMARY KEY  NONCLUSTERED (" + key + "))": the layout of the caller-named result tables.
std::string result_table_create(const rt::Dialect& d, const std::string& table,
                                const std::vector<ColumnSpec>& columns, const std::string& key);

}  // namespace tb
