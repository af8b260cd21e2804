/*
 * Builds, for one store and one band piece, the INSERT ... SELECT that writes per-key totals of
 * the dRegUriage lines inside each register's time bands. aggregates() gives one ordered list of
 * measure-and-correction pairs that drives both the INSERT column list and the SELECT list, so the
 * two line up. Dialects reporting totals_in_one_pass get one GROUP BY with a conditional aggregate
 * per pair. The others get a DISTINCT key set LEFT JOINed to one grouped derived table per pair.
 * uf_timedata_ins_base reads the amount switch from the ini file and hands fill_step the
 * statements of pieces 1 and 2.
 */
#include "timeband/report_store/base_totals.h"

#include <vector>

#include "runtime/strings.h"
#include "timeband/common/base_measures.h"
#include "timeband/common/one_pass.h"
#include "timeband/report_store/uo_timezome_prt.h"

namespace tb {
namespace {

// The amount's lines when the switch is 0: sale, return and discount lines.
constexpr int kSaleLines[] = {1, 2, 3};

// Pairs a measure with a correction kind (1 or 2 as aggregates() builds it). The alias and column
// come from both, so one measure yields two distinct columns.
struct Aggregate {
  const BaseMeasure* measure;
  int teisei;
  std::string alias() const { return measure_alias(*measure, teisei); }
  std::string column() const { return measure_column(*measure, teisei); }
};

// The 18 aggregate tables in join order, which is also the order of their columns.
std::vector<Aggregate> aggregates() {
  // The order is every measure for teisei 1, then for teisei 2, then items and paid amount each
  // with 1 and then 2. With T tax measures, kItems with teisei 1 sits at index 2*(2+T).
  // insert_head, the v<i> names and the joined SELECT all follow this index.
  std::vector<Aggregate> out;
  for (int teisei : {1, 2}) {
    out.push_back({&kCustomers, teisei});
    out.push_back({&kReceipts, teisei});
    for (const BaseMeasure& m : kTaxMeasures) out.push_back({&m, teisei});
  }
  for (const BaseMeasure* m : {&kItems, &kPaidAmount})
    for (int teisei : {1, 2}) out.push_back({m, teisei});
  return out;
}

constexpr std::string_view kKeyColumns[] = {"iTenpoCd", "iRegNo", "sUriageDate", "iTimeNo", "sSeisanDate",
                                            "sSeisanTime"};

// Builds the condition for one pair: the line-kind test when there are kinds, the data kind when
// it is not 0, and always the correction kind last. The result is therefore never empty and never
// ends in AND. Example: kPaidAmount, switch 0, teisei 2 tests kinds 1, 2, 3, then any data kind,
// then iTeiseiKbn = 2.
std::string line_filter(const Aggregate& a, std::int16_t amount_switch) {
  std::string f;
  std::span<const int> kinds = a.measure->tori_kbn;
  // The test compares addresses, so only the kPaidAmount object itself switches to the sale lines.
  if (a.measure == &kPaidAmount && amount_switch == 0) kinds = kSaleLines;
  if (!kinds.empty()) f += line_kind_condition(kinds) + " AND ";
  if (a.measure->data_kbn != 0) f += "dRegUriage.iDataKbn = " + std::to_string(a.measure->data_kbn) + " AND ";
  f += "dRegUriage.iTeiseiKbn = " + std::to_string(a.teisei);
  return f;
}

// Lines of the store in the bands of their register for the piece, under the date basis.
// `band` is the band table as the FROM list names it.
std::string band_lines(std::string_view band, const std::string& store, const std::string& piece,
                       std::string_view date_cond, std::string_view filter, bool cond_first) {
  // Times are half-open: in a band from 0900 to 1000, a line at 0959 counts and a line at 1000
  // does not. date_cond is appended bare and carries its own AND. cond_first only moves it within
  // the text.
  std::string w = "dRegUriage.iTenpoCd = " + store;
  if (!filter.empty()) w += " AND " + std::string(filter);
  w += " AND " + std::string(band) + ".iSeqNo = " + piece;
  if (cond_first) w += date_cond;
  w += " AND dRegUriage.sUriageTime >= " + std::string(band) + ".sStartTime";
  w += " AND dRegUriage.sUriageTime < " + std::string(band) + ".sEndTime";
  w += " AND dRegUriage.iTenpoCd = " + std::string(band) + ".iTenpoCd";
  w += " AND dRegUriage.iRegNo = " + std::string(band) + ".iRegNo";
  if (!cond_first) w += date_cond;
  return w;
}

// The column list is the keys, then each pair's column in aggregates() order, then sTmDate last,
// where both SELECT forms put the business date.
std::string insert_head(std::string_view table, const std::vector<Aggregate>& aggs) {
  std::string sql = "INSERT INTO " + std::string(table) + "\n(";
  for (std::string_view c : kKeyColumns) sql += std::string(c) + ", ";
  for (const Aggregate& a : aggs) sql += a.column() + ", ";
  return sql + "sTmDate)\n";
}

// SQLite: every total of a key in one GROUP BY over the piece's lines, instead
// of one derived table per total joined to the keys.
std::string base_totals_one_pass(const rt::Dialect& d, std::string_view table, const std::string& B,
                                 const std::string& S, const std::string& k, std::string_view date_cond,
                                 std::int16_t amount_switch) {
  // The inner query groups all of the piece's lines by the six keys and names each pair's
  // conditional total v0, v1 and so on by index. The outer query turns a NULL total into 0.
  const std::vector<Aggregate> aggs = aggregates();
  std::string sql = insert_head(table, aggs) + "SELECT ";
  for (std::string_view c : kKeyColumns) sql += std::string(c) + ", ";
  for (std::size_t i = 0; i < aggs.size(); ++i) sql += d.isnull("v" + std::to_string(i), "0") + ", ";
  sql += d.business_date(k, "sUriageDate") + "\nFROM (SELECT ";
  const std::string keys = "dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, " + B +
                           ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime";
  sql += keys;
  for (std::size_t i = 0; i < aggs.size(); ++i)
    sql += ",\n " + conditional_aggregate(aggs[i].measure->aggregate, line_filter(aggs[i], amount_switch)) + " AS v" +
           std::to_string(i);
  // A NULL settlement key, which matches no total in the joined form, fails the
  // NOT NULL key columns in either form.
  return sql + "\n FROM " + journal_first(d, ", ") + B + "\n WHERE " + band_lines(B, S, k, date_cond, "", false) +
         journal_registers_of(d, B) + "\n GROUP BY " + keys + ")";
}

}  // namespace

std::string base_totals_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl,
                                  std::int16_t store, int piece, std::string_view date_cond,
                                  std::int16_t amount_switch) {
  const std::string B(band_tbl);
  const std::string S = std::to_string(store);
  const std::string k = std::to_string(piece);
  if (d.totals_in_one_pass()) return base_totals_one_pass(d, table, B, S, k, date_cond, amount_switch);
  const std::vector<Aggregate> aggs = aggregates();

  std::string sql = insert_head(table, aggs);

  // Store, register and band come from the outer band row, and the dates from the DISTINCT key
  // set. A pair whose LEFT JOIN found no row reads as 0.
  sql += "SELECT " + B + ".iTenpoCd, " + B + ".iRegNo, dRegUriage_a.sUriageDate, " + B +
         ".iTimeNo, dRegUriage_a.sSeisanDate, dRegUriage_a.sSeisanTime,\n";
  for (const Aggregate& a : aggs) sql += " " + d.isnull(a.alias() + "." + std::string(a.measure->result), "0") + ",\n";
  sql += " " + d.business_date(k, "dRegUriage_a.sUriageDate") + "\n";

  // The distinct total keys of the piece: a line of any kind gives its key a row.
  const std::string Ba = B + "_a";
  // Aliasing the band table with _a keeps the subquery's references off the outer band table. The
  // subquery passes no line filter, so a key with lines of any kind gets a row.
  sql += "FROM " + B + "\nINNER JOIN (SELECT DISTINCT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, " +
         Ba + ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime\n FROM dRegUriage, " + B + " " + Ba +
         "\n WHERE " + band_lines(Ba, S, k, date_cond, "", true) + ") dRegUriage_a\n ON dRegUriage_a.iTenpoCd = " + B +
         ".iTenpoCd AND dRegUriage_a.iRegNo = " + B + ".iRegNo AND dRegUriage_a.iTimeNo = " + B + ".iTimeNo\n";

  for (const Aggregate& a : aggs) {
    const std::string al = a.alias();
    // Each pair's grouped table is filtered by line_filter and joined on all six keys, so a key
    // without lines of that pair keeps its row with NULL.
    sql += "LEFT JOIN (SELECT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, " + B +
           ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, " + std::string(a.measure->aggregate) +
           "\n FROM dRegUriage, " + B + "\n WHERE " + band_lines(B, S, k, date_cond, line_filter(a, amount_switch), false) +
           " GROUP BY dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, " + B +
           ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime) AS " + al + "\n ON " + al + ".iTenpoCd = " + B +
           ".iTenpoCd AND " + al + ".iRegNo = " + B + ".iRegNo AND " + al + ".sUriageDate = dRegUriage_a.sUriageDate AND " +
           al + ".iTimeNo = " + B + ".iTimeNo AND " + al + ".sSeisanDate = dRegUriage_a.sSeisanDate AND " +
           al + ".sSeisanTime = dRegUriage_a.sSeisanTime\n";
  }
  sql += "WHERE " + B + ".iSeqNo = " + k;
  return sql;
}

std::int16_t uo_timezome_prt::uf_timedata_ins_base(std::int16_t prm_itenpocd, const std::string& prm_tblnm,
                                                   std::int16_t prm_datetype, const Date& prm_sdate,
                                                   const Date& prm_edate, std::string& prm_serrmsg) {
  host_.g_dbini = "tolvin.ini";
  host_.g_csvini = "tolvin_csv.ini";

  // The amount source; a missing switch is written back as 0.
  const std::string ini = host_.gs_currentdir + host_.g_dbini;
  // -1 is the default for a missing key, so a stored -1 is also rewritten as 0.
  std::int16_t li_totalkinzeikomiflg =
      rt::to_integer(std::int64_t{host_.profile.ProfileInt(ini, "KVT_URI_SYUKEI_PRT", "TOTAL_KIN_ZEIKOMI", -1)});
  if (li_totalkinzeikomiflg == -1) {
    li_totalkinzeikomiflg = 0;
    host_.profile.SetProfileString(ini, "KVT_URI_SYUKEI_PRT", "TOTAL_KIN_ZEIKOMI", std::string("0"));
  }

  // One statement per band piece.
  return fill_step(prm_datetype, prm_sdate, prm_edate, kBaseTotalsStepText,
                   [&](const rt::Dialect& d, const std::string& date_cond) {
                     std::vector<std::string> out;
                     // Builds piece 1 and then piece 2, each with the date condition fill_step
                     // supplies for its dialect. is_time_tbl is the band table.
                     for (int li_cnt = 1; li_cnt <= 2; ++li_cnt)
                       out.push_back(base_totals_statement(d, prm_tblnm, is_time_tbl, prm_itenpocd, li_cnt,
                                                           date_cond, li_totalkinzeikomiflg));
                     return out;
                   },
                   prm_serrmsg);
}

}  // namespace tb
