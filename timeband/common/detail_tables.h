#pragma once
// Statements of the detail tables of both report objects: sales, returns and
// discounts, one row per group of like lines within one band piece.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/dialect.h"

namespace tb {

// What differs between the three detail steps.
struct DetailKind {
  int tori_kbn;                 // line kind selected
  bool per_data_kbn;            // one block for iDataKbn 1 (unit price 0) and one for 2 (per unit price);
                                // otherwise one block of every sub-kind
  bool with_tanka;              // iTanka written
  bool code_as_empty;           // a NULL sCode written as ''
  std::string_view step_text;
};

inline constexpr DetailKind kSalesDetail{1, true, true, true,
                                         "時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。"};
inline constexpr DetailKind kReturnsDetail{2, true, true, true,
                                           "時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。"};
inline constexpr DetailKind kDiscountsDetail{3, false, false, false,
                                             "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。"};

// The one INSERT of a detail step for the stores that `store_cond` selects: both
// band pieces, each with its blocks, joined by UNION. `store_cond` ends in "AND "
// and stands right before the band-piece condition; "" for every store.
std::string detail_statement(const rt::Dialect& d, const DetailKind& kind, std::string_view table,
                             std::string_view band_tbl, std::string_view store_cond, std::string_view date_cond);
// The store condition of a one-store run.
std::string one_store_condition(std::int16_t store);
// The same INSERT for one store.
std::string detail_statement(const rt::Dialect& d, const DetailKind& kind, std::string_view table,
                             std::string_view band_tbl, std::int16_t store, std::string_view date_cond);

}  // namespace tb
