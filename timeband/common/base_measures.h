#pragma once
// The measures of the base totals that more than one builder takes (the
// one-store report, the store-list report, the register totals). Each is taken
// once over the normal lines (iTeiseiKbn 1: alias prefix dTori_, column suffix 1)
// and once over the correction lines (2: dTei_, suffix 2). A measure that only
// one builder takes, or takes in its own way, stays with that builder; each
// builder writes the line conditions in the layout of its own statement.
#include <span>
#include <string>
#include <string_view>

namespace tb {

struct BaseMeasure {
  std::string_view name;           // alias after its prefix
  std::string_view aggregate;      // select expression with its result alias
  std::string_view result;         // the result alias
  std::span<const int> tori_kbn;   // line kinds read; none for every kind
  int data_kbn;                    // required iDataKbn, 0 for any
  std::string_view column;         // base-table column without its suffix
};

namespace measure_lines {
inline constexpr int kCustomerCount[] = {12};
inline constexpr int kTax[] = {4};
inline constexpr int kSubtotal[] = {5};
inline constexpr int kSaleAndReturn[] = {1, 2};
inline constexpr int kPayment[] = {7};
}  // namespace measure_lines

inline constexpr std::string_view kSumAmount = "SUM(dRegUriage.iKingaku) as iKingaku";

inline constexpr BaseMeasure kCustomers{
    "KakuSu", "SUM(dRegUriage.iSuryo) as KyakuSu", "KyakuSu", measure_lines::kCustomerCount, 0, "iKyakuSu"};
inline constexpr BaseMeasure kReceipts{
    "KenSu", "COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu", "KenSu", {}, 0, "iToriKenSu"};
// Included and added tax, then the included-tax, added-tax and tax-free subtotals.
inline constexpr BaseMeasure kTaxMeasures[] = {
    {"UchiZei", kSumAmount, "iKingaku", measure_lines::kTax, 2, "iUchiZei"},
    {"SotoZei", kSumAmount, "iKingaku", measure_lines::kTax, 1, "iSotoZei"},
    {"UchiSKei", kSumAmount, "iKingaku", measure_lines::kSubtotal, 2, "iUchiZeiSyoukei"},
    {"SotoSKei", kSumAmount, "iKingaku", measure_lines::kSubtotal, 1, "iSotoZeiSyoukei"},
    {"HikazeiSKei", kSumAmount, "iKingaku", measure_lines::kSubtotal, 3, "iHikaZeiSyoukei"},
};
inline constexpr BaseMeasure kItems{
    "ItemSu", "SUM(dRegUriage.iSuryo) as KenSu", "KenSu", measure_lines::kSaleAndReturn, 0, "iSuryo"};
inline constexpr BaseMeasure kPaidAmount{
    "Kingaku", "SUM(iKingaku) as Kingaku", "Kingaku", measure_lines::kPayment, 0, "iKingaku"};

// "dTori_" or "dTei_" + the measure's name.
inline std::string measure_alias(const BaseMeasure& m, int teisei) {
  return std::string(teisei == 1 ? "dTori_" : "dTei_") + std::string(m.name);
}
// The measure's column with its suffix.
inline std::string measure_column(const BaseMeasure& m, int teisei) {
  return std::string(m.column) + std::to_string(teisei);
}
// "dRegUriage.iToriKbn = 12", or "dRegUriage.iToriKbn IN (1, 2)" for several
// kinds: the plain form, which the one-store and register statements write.
inline std::string line_kind_condition(std::span<const int> kinds) {
  if (kinds.size() == 1) return "dRegUriage.iToriKbn = " + std::to_string(kinds.front());
  std::string s = "dRegUriage.iToriKbn IN (";
  for (std::size_t i = 0; i < kinds.size(); ++i) s += (i > 0 ? ", " : "") + std::to_string(kinds[i]);
  return s + ")";
}

}  // namespace tb
