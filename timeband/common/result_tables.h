#pragma once
// The four caller-named result tables of the report objects: the base table
// (totals per band) and the sales, returns and discount detail tables.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/transaction.h"
#include "timeband/common/ddl.h"

namespace tb {

// The columns of a base table; `with_unpaid` adds iMishiharai after iKingaku1.
std::vector<ColumnSpec> base_table_columns(bool with_unpaid);
// The key of a base table.
inline constexpr std::string_view kBaseTableKey =
    "iTenpoCd, iRegNo, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime";
// The columns of a detail table; iTanka after iSuryo with the nullness
// `tanka`, or no iTanka for nullopt.
std::vector<ColumnSpec> detail_table_columns(std::optional<std::string_view> tanka);
// The key of a detail table, iTanka not included.
inline constexpr std::string_view kDetailTableKey =
    "iTenpoCd, iRegNo, iTeiseiKbn, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, iDataKbn, iDataKbn2, "
    "iBumonCd, sCode";

std::string base_table_create(const rt::Dialect& d, const std::string& table);
std::string detail_table_create(const rt::Dialect& d, const std::string& table);

// Drops the four tables untested with one COMMIT after the fourth, then creates
// them in the order base, sales, returns, discount, each by the statement rule.
// 0, or -1 with the error text in errmsg; the tables before the failing one stay.
[[nodiscard]] std::int16_t create_result_tables(rt::Transaction& t, const std::string& base, const std::string& uri,
                                  const std::string& hen, const std::string& nbk, std::string& errmsg);

// The same with the CREATE statements of another layout: create(dialect, i, name)
// for the tables in the order base (i 0), sales, returns, discount.
using ResultTableCreator = std::function<std::string(const rt::Dialect&, std::size_t, const std::string&)>;
[[nodiscard]] std::int16_t create_result_tables(rt::Transaction& t, const std::string& base, const std::string& uri,
                                  const std::string& hen, const std::string& nbk, std::string& errmsg,
                                  const ResultTableCreator& create);

}  // namespace tb
