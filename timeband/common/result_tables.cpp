/*
 * Lays out the columns and CREATE statements of the four result tables and recreates them.
 * create_result_tables drops all four, commits once, then creates each with a creator chosen by
 * position. By default the base layout goes to index 0 and the detail layout to the others.
 */
#include "timeband/common/result_tables.h"

#include <array>
#include <utility>
#include <vector>

#include "timeband/common/statement_rule.h"

namespace tb {

// Seven key columns, then per half eight value columns, iSuryo and forty payment columns (four
// families numbered 1 to 10, e.g. iToriGenkin1 to iTeiKake10). That makes 105 columns, or 106 with
// iMishiharai.
std::vector<ColumnSpec> base_table_columns(bool with_unpaid) {
  std::vector<ColumnSpec> c = {{"iTenpoCd", "smallint", "NOT NULL"},   {"iRegNo", "smallint", "NOT NULL"},
                               {"sTmDate", "char(6)", "NOT NULL"},     {"sUriageDate", "char(6)", "NOT NULL"},
                               {"iTimeNo", "smallint", "NOT NULL"},    {"sSeisanDate", "char(6)", "NOT NULL"},
                               {"sSeisanTime", "char(4)", "NOT NULL"}};
  // Value columns and then the payment columns, once for normal data (suffix 1,
  // prefix "iTori") and once for correction data (suffix 2, prefix "iTei").
  const std::array<std::pair<const char*, const char*>, 2> halves = {{{"1", "iTori"}, {"2", "iTei"}}};
  for (const auto& [suffix, prefix] : halves) {
    for (const char* v : {"iKyakuSu", "iToriKenSu", "iUchiZei", "iSotoZei", "iUchiZeiSyoukei", "iSotoZeiSyoukei",
                          "iHikaZeiSyoukei", "iKingaku"})
      c.push_back({std::string(v) + suffix, "int", "NULL"});
    // Only the first half gets it, placed between iKingaku1 and iSuryo1.
    if (with_unpaid && std::string_view(suffix) == "1") c.push_back({"iMishiharai", "int", "NULL"});
    c.push_back({std::string("iSuryo") + suffix, "int", "NULL"});
    for (const char* family : {"Genkin", "Sinyou", "Kanbai", "Kake"})
      for (int n = 1; n <= 10; ++n) c.push_back({std::string(prefix) + family + std::to_string(n), "int", "NULL"});
  }
  return c;
}

// Thirteen leading columns, the optional iTanka, then four tail columns: 17 columns, or 18 with
// iTanka. The tanka text is used as iTanka's nullness.
std::vector<ColumnSpec> detail_table_columns(std::optional<std::string_view> tanka) {
  std::vector<ColumnSpec> c = {
      {"iTenpoCd", "smallint", "NOT NULL"},   {"iRegNo", "smallint", "NOT NULL"},
      {"iTeiseiKbn", "smallint", "NOT NULL"}, {"sTmDate", "char(6)", "NOT NULL"},
      {"sUriageDate", "char(6)", "NOT NULL"}, {"iTimeNo", "smallint", "NOT NULL"},
      {"sSeisanDate", "char(6)", "NOT NULL"}, {"sSeisanTime", "char(4)", "NOT NULL"},
      {"iDataKbn", "smallint", "NOT NULL"},   {"iDataKbn2", "smallint", "NOT NULL"},
      {"iBumonCd", "smallint", "NOT NULL"},   {"sCode", "char(13)", "NOT NULL"},
      {"iSuryo", "int", "NULL"}};
  if (tanka) c.push_back({"iTanka", "int", std::string(*tanka)});
  const std::vector<ColumnSpec> tail = {{"iKingaku", "int", "NULL"},
                                        {"sSystemCd", "char(2)", "NOT NULL"},
                                        {"iSeisansyaCd", "int", "NULL"},
                                        {"sSyouhinCd", "char(13)", "NOT NULL"}};
  c.insert(c.end(), tail.begin(), tail.end());
  return c;
}

std::string base_table_create(const rt::Dialect& d, const std::string& table) {
  // The stored base table never has iMishiharai.
  return result_table_create(d, table, base_table_columns(false), std::string(kBaseTableKey));
}

std::string detail_table_create(const rt::Dialect& d, const std::string& table) {
  // The detail table's iTanka is NOT NULL and is appended to the key here, after the detail key
  // columns.
  return result_table_create(d, table, detail_table_columns("NOT NULL"), std::string(kDetailTableKey) + ", iTanka");
}

std::int16_t create_result_tables(rt::Transaction& t, const std::string& base, const std::string& uri,
                                  const std::string& hen, const std::string& nbk, std::string& errmsg) {
  return create_result_tables(t, base, uri, hen, nbk, errmsg,
                              [](const rt::Dialect& d, std::size_t i, const std::string& name) {
                                return i == 0 ? base_table_create(d, name) : detail_table_create(d, name);
                              });
}

std::int16_t create_result_tables(rt::Transaction& t, const std::string& base, const std::string& uri,
                                  const std::string& hen, const std::string& nbk, std::string& errmsg,
                                  const ResultTableCreator& create) {
  const std::array<const std::string*, 4> names = {&base, &uri, &hen, &nbk};
  // A table that does not exist yet is no failure.
  for (const std::string* name : names) t.execute_immediate("DROP TABLE " + *name);
  t.commit();

  const rt::Dialect& d = t.dialect();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = *names[i];
    const std::string sql = create(d, i, name);
    // The first failure returns at once. Since the drops were already committed, the tables after
    // the failing one no longer exist, and the text names the failing table.
    if (!run_statement(t, sql, "ワークテーブルの作成(" + name + ")に失敗しました。", errmsg)) return -1;
  }
  return 0;
}

}  // namespace tb
