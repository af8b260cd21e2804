#include "timeband/report_stores/stores_statements.h"

#include <utility>
#include <vector>

#include "timeband/common/base_measures.h"
#include "timeband/common/ddl.h"
#include "timeband/common/one_pass.h"
#include "timeband/common/result_tables.h"

namespace tb {
namespace {

std::string teisei(int kbn) { return " ( dRegUriage.iTeiseiKbn = " + std::to_string(kbn) + ") AND \n"; }
// Payment lines are tested with the spacing the statement has always had.
const std::string kTori7 = " ( dRegUriage.iToriKbn   = 7 ) AND \n";

// A measure's line kinds and sub-kind, each condition ending "AND \n".
std::string kind_lines(const BaseMeasure& m) {
  std::string s;
  const std::span<const int> kinds = m.tori_kbn;
  if (kinds.size() == 1)
    s += kinds.front() == 7 ? kTori7 : " ( dRegUriage.iToriKbn = " + std::to_string(kinds.front()) + " ) AND \n";
  if (kinds.size() > 1) {
    s += " ( dRegUriage.iToriKbn IN ( ";
    for (std::size_t i = 0; i < kinds.size(); ++i) s += (i > 0 ? ", " : "") + std::to_string(kinds[i]);
    s += " ) ) AND \n";
  }
  if (m.data_kbn != 0) s += " ( dRegUriage.iDataKbn = " + std::to_string(m.data_kbn) + " ) AND \n";
  return s;
}

// One aggregate source of the base totals.
struct Source {
  std::string alias;
  std::string lines;  // line conditions, each ending "AND \n"
  std::string value;  // select expression with its alias
  std::string value_column;
  std::string result_column;
  bool unpaid = false;  // the GLU-link source
};

// A shared measure of normal (f 1) or correction (f 2) lines; the kinds before
// the correction flag, or after it (`flag_first`).
Source measure_source(const BaseMeasure& m, int f, bool flag_first) {
  return {measure_alias(m, f), flag_first ? teisei(f) + kind_lines(m) : kind_lines(m) + teisei(f),
          std::string(m.aggregate), std::string(m.result), measure_column(m, f)};
}

// The sources in statement order; the unpaid amount only when it is on.
std::vector<Source> sources(bool with_unpaid) {
  std::vector<Source> s;
  for (int f : {1, 2}) {
    s.push_back(measure_source(kCustomers, f, false));
    // Receipts: normal ones with a payment line; corrections of any kind, negated.
    if (f == 1)
      s.push_back({"dTori_KenSu", teisei(1) + kTori7, "COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu", "KenSu",
                   "iToriKenSu1"});
    else
      s.push_back({"dTei_KenSu", teisei(2), "- COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu", "KenSu",
                   "iToriKenSu2"});
    for (const BaseMeasure& m : kTaxMeasures) s.push_back(measure_source(m, f, false));
  }
  for (int f : {1, 2}) s.push_back(measure_source(kItems, f, true));
  s.push_back(measure_source(kPaidAmount, 1, true));
  if (with_unpaid) s.push_back({"dTori_Mishiharai", "", "SUM(iKingaku) as Kingaku", "Kingaku", "iMishiharai", true});
  s.push_back(measure_source(kPaidAmount, 2, true));
  return s;
}

constexpr const char* kValueColumns[] = {
    "iKyakuSu1", "iToriKenSu1",      "iUchiZei1",        "iSotoZei1", "iUchiZeiSyoukei1", "iSotoZeiSyoukei1",
    "iHikaZeiSyoukei1", "iKingaku1", "iMishiharai",      "iSuryo1",   "iKyakuSu2",        "iToriKenSu2",
    "iUchiZei2",  "iSotoZei2",       "iUchiZeiSyoukei2", "iSotoZeiSyoukei2", "iHikaZeiSyoukei2", "iKingaku2",
    "iSuryo2"};

// The key of a group over band table `T`, its columns joined by ", " + `line`.
std::string group_key(const std::string& T, std::string_view line) {
  const std::string sep = ", " + std::string(line);
  return "dRegUriage.iTenpoCd" + sep + "dRegUriage.iRegNo" + sep + "dRegUriage.sUriageDate" + sep + T + ".iTimeNo" +
         sep + "dRegUriage.sSeisanDate" + sep + "dRegUriage.sSeisanTime";
}

// Lines in the time range of a band of `T` and of its store and register;
// `after_start` follows the start-time test.
std::string band_match(const std::string& T, std::string_view after_start) {
  return "( dRegUriage.sUriageTime >= " + T + ".sStartTime )AND" + std::string(after_start) +
         "( dRegUriage.sUriageTime < " + T + ".sEndTime )AND \n ( dRegUriage.iTenpoCd = " + T +
         ".iTenpoCd ) and \n ( dRegUriage.iRegNo = " + T + ".iRegNo )";
}

// The band-piece, band-time, store and register conditions of a source's lines.
std::string band_conditions(const std::string& T, const std::string& n, const std::string& last) {
  return " (" + T + ".iSeqNo = " + n + " )AND \n " + band_match(T, " \n ") + last;
}

std::string group_by(const std::string& T, const std::string& alias) {
  return " GROUP BY " + group_key(T, "\n ") + ")as " + alias + " ON \n";
}

// The source's key joined to the band row and the group.
std::string join_on(const std::string& T, const std::string& a) {
  return " ( " + a + ".iTenpoCd = " + T + ".iTenpoCd ) AND \n ( " + a + ".iRegNo = " + T + ".iRegNo ) AND \n ( " +
         a + ".sUriageDate = dRegUriage_a.sUriageDate ) AND \n ( " + a + ".iTimeNo = " + T + ".iTimeNo ) AND \n ( " +
         a + ".sSeisanDate = dRegUriage_a.sSeisanDate)AND \n ( " + a +
         ".sSeisanTime = dRegUriage_a.sSeisanTime ) \n";
}

std::string source_head(const Source& s, const std::string& T) {
  return " LEFT JOIN (SELECT " + group_key(T, "\n ") + ", \n " + s.value;
}

std::string plain_source(const Source& s, const std::string& T, const std::string& n,
                         std::string_view store_cond, std::string_view date_cond) {
  return source_head(s, T) + " \n FROM dRegUriage, " + T + "\n WHERE " + std::string(store_cond) + "\n" + s.lines +
         band_conditions(T, n, " \n") + std::string(date_cond) + group_by(T, s.alias) + join_on(T, s.alias);
}

// Sale, return and discount lines of linked receipts whose GLU link has no paid receipt.
// `key` names what the key's store, register and band number are joined to.
std::string unpaid_source(const Source& s, const std::string& T, const std::string& n, std::string_view store_cond,
                          std::string_view date_cond, const std::string& key) {
  const auto text_eq = [](const std::string& a, const char* op, const std::string& b) { return " " + a + op + b; };
  std::string q = source_head(s, T) + " \n FROM dRegGluM \n JOIN dRegUriage ON \n" +
                  text_eq("dRegUriage.sUriageDate", " = ", "dRegGluM.sMeisaiUriageDate") + " AND \n" +
                  text_eq("dRegUriage.sUriageTime", " = ", "dRegGluM.sMeisaiUriageTime") + " AND \n"
                  " dRegUriage.iTenpoCd    = dRegGluM.iMeisaiTenpoCd AND \n"
                  " dRegUriage.iRegNo      = dRegGluM.iMeisaiRegNo AND \n"
                  " dRegUriage.ireceiptNo  = dRegGluM.iMeisaireceiptNo, \n " +
                  T + "\n WHERE " + std::string(store_cond) +
                  "\n ( dRegUriage.iTeiseiKbn = 1) AND \n ( dRegUriage.iToriKbn   IN (1, 2, 3) ) AND \n" +
                  band_conditions(T, n, " AND\n");
  q += " ( NOT EXISTS(SELECT * \n FROM dRegGluM dRegGluM_WK \n JOIN dRegUriage  dRegUriage_WK ON \n" +
       text_eq("dRegUriage_WK.sUriageDate", " = ", "dRegGluM_WK.sMeisaiUriageDate") + " AND \n" +
       text_eq("dRegUriage_WK.sUriageTime", " = ", "dRegGluM_WK.sMeisaiUriageTime") + " AND \n"
       " dRegUriage_WK.iTenpoCd    = dRegGluM_WK.iMeisaiTenpoCd AND \n"
       " dRegUriage_WK.iRegNo      = dRegGluM_WK.iMeisaiRegNo AND \n"
       " dRegUriage_WK.ireceiptNo  = dRegGluM_WK.iMeisaireceiptNo AND \n"
       " dRegUriage_WK.iToriKbn =7  \n"
       " WHERE" +
       text_eq("dRegGluM_WK.sUriageDate", " = ", "dRegGluM.sUriageDate") + " AND \n" +
       text_eq("dRegGluM_WK.sUriageTime", " = ", "dRegGluM.sUriageTime") + " AND \n"
       " dRegGluM_WK.iTenpoCd    = dRegGluM.iTenpoCd AND \n"
       " dRegGluM_WK.iRegNo      = dRegGluM.iRegNo AND \n"
       " dRegGluM_WK.ireceiptNo  = dRegGluM.ireceiptNo AND \n" +
       text_eq("dRegGluM_WK.sGluNo", "      = ", "dRegGluM.sGluNo") + ")) \n";
  return q + std::string(date_cond) + group_by(T, s.alias) + join_on(key, s.alias);
}

// A source's line conditions without their last "AND".
std::string without_last_and(const std::string& lines) {
  std::string s = lines;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  if (s.ends_with("AND")) s.resize(s.size() - 3);
  return s;
}

const std::string kLineKeys = "dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, ";
const std::string kSettlementKeys = ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime";

// The piece's lines of the listed stores in their bands, read journal first;
// `joined` follows the band table in the FROM list.
std::string band_lines_from(const rt::Dialect& d, const std::string& T, const std::string& n,
                            std::string_view store_cond, std::string_view date_cond, const std::string& joined = "") {
  return " FROM " + journal_first(d, ", ") + T + joined + "\n WHERE " + std::string(store_cond) + "\n" +
         band_conditions(T, n, " \n") + std::string(date_cond) + journal_registers_of(d, T);
}

// SQLite: the plain totals of a key in one GROUP BY over the piece's lines; the
// unpaid amount, which reads the GLU links, joined to them as in the other form.
std::string stores_base_one_pass(const rt::Dialect& d, const std::string& head, const std::vector<Source>& srcs,
                                 const std::string& T, const std::string& n, std::string_view store_cond,
                                 std::string_view date_cond) {
  std::string sql = head + " SELECT dRegUriage_a.iTenpoCd, dRegUriage_a.iRegNo, " +
                    d.business_date(n, "dRegUriage_a.sUriageDate") +
                    ", dRegUriage_a.sUriageDate, dRegUriage_a.iTimeNo, dRegUriage_a.sSeisanDate, "
                    "dRegUriage_a.sSeisanTime";
  std::string aggregates;
  std::string unpaid;
  for (std::size_t i = 0; i < std::size(kValueColumns); ++i) {
    std::string value = "0";
    for (std::size_t j = 0; j < srcs.size(); ++j) {
      const Source& src = srcs[j];
      if (src.result_column != kValueColumns[i]) continue;
      if (src.unpaid) {
        value = d.isnull(src.alias + "." + src.value_column, "0");
        unpaid = unpaid_source(src, T, n, store_cond, date_cond, "dRegUriage_a");
        continue;
      }
      const std::string v = "v" + std::to_string(j);
      value = d.isnull("dRegUriage_a." + v, "0");
      aggregates += ", " + conditional_aggregate(src.value, without_last_and(src.lines)) + " AS " + v;
    }
    sql += ", " + value;
  }
  const std::string keys = kLineKeys + T + kSettlementKeys;
  sql += "\n FROM (SELECT " + keys + aggregates + "\n" + band_lines_from(d, T, n, store_cond, date_cond) +
         "\n GROUP BY " + keys + ") AS dRegUriage_a\n";
  return sql + unpaid;
}

constexpr const char* kKindWords[] = {"Genkin", "Sinyou", "Kanbai", "Kake"};

// The 20 payment columns of a kind: normal lines of codes 1-10, then corrections.
std::string payment_column(int kind, int r) {
  return std::string(r <= 10 ? "iTori" : "iTei") + kKindWords[kind - 1] + std::to_string(r <= 10 ? r : r - 10);
}

// SQLite: each payment line finds its row of the piece through the result
// table's key, and the 20 sums of a row come from one pass; the rows of the
// piece without payment lines of the kind take 0 for NULL as in the joined form.
std::string stores_payment_one_pass(const rt::Dialect& d, const std::string& T, const std::string& B, int kind,
                                    const std::string& n, std::string_view store_cond, std::string_view date_cond) {
  const std::string piece_rows = T + ".sTmDate = " + d.business_date(n, T + ".sUriageDate");
  std::string sums, nulls, totals, sets;
  for (int r = 1; r <= 20; ++r) {
    const std::string v = "v" + std::to_string(r);
    const std::string c = payment_column(kind, r);
    const std::string lines = "dRegUriage.iTeiseiKbn = " + std::string(r <= 10 ? "1" : "2") +
                              " AND dRegUriage.sCode = '" + std::to_string(r <= 10 ? r : r - 10) + "'";
    sums += ", " + conditional_aggregate("SUM(dRegUriage.iKingaku)", lines) + " AS " + v;
    nulls += ", NULL";
    totals += ", SUM(" + v + ") AS " + v;
    sets += std::string(r > 1 ? ", \n" : "") + c + " = " + d.isnull(c, "0") + " + " + d.isnull("upd_." + v, "0");
  }
  const std::string R = T + "_r";
  const std::string key = R + ".iTenpoCd = dRegUriage.iTenpoCd AND " + R + ".iRegNo = dRegUriage.iRegNo AND " + R +
                          ".sTmDate = " + d.business_date(n, "dRegUriage.sUriageDate") + " AND " + R +
                          ".sUriageDate = dRegUriage.sUriageDate AND " + R + ".iTimeNo = " + B + ".iTimeNo AND " +
                          R + ".sSeisanDate = dRegUriage.sSeisanDate AND " + R + ".sSeisanTime = dRegUriage.sSeisanTime";
  const std::string payments = std::string(store_cond) + "\n( dRegUriage.iToriKbn = 7 ) AND ( dRegUriage.iDataKbn = " +
                               std::to_string(kind) + " ) AND ";
  const std::string row_sums = "SELECT " + R + ".rowid AS r" + sums +
                               band_lines_from(d, B, n, payments, date_cond, " CROSS JOIN " + T + " " + R) + " AND " +
                               key + "\n GROUP BY " + R + ".rowid";
  return "UPDATE " + T + " \nSET " + sets + " \nFROM (SELECT r AS upd_rowid" + totals + " FROM (" + row_sums +
         "\n UNION ALL SELECT rowid" + nulls + " FROM " + T + " WHERE " + piece_rows +
         ") GROUP BY r) AS upd_ WHERE " + T + ".rowid = upd_.upd_rowid AND " + piece_rows;
}

std::string payment_alias(bool correction, int code) {
  return std::string(correction ? "dTei_kin" : "dTori_kin") + std::to_string(code);
}

// The payment lines of payment kind `kind` and code `code`, normal (f 1) or
// correction (f 2), summed per group of the piece and joined to the base rows of `T`.
std::string payment_source(const std::string& T, const std::string& B, int kind, int f, int code, const std::string& n,
                           std::string_view store_cond, std::string_view date_cond) {
  const std::string X = payment_alias(f == 2, code);
  const std::string key = group_key(B, "\n");
  const std::string lines = "( dRegUriage.iToriKbn\t\t= 7 ) AND \n( dRegUriage.iDataKbn\t\t= " + std::to_string(kind) +
                            " ) AND \n( dRegUriage.iTeiseiKbn\t= " + std::to_string(f) +
                            ") AND \n( dRegUriage.sCode\t\t\t= '" + std::to_string(code) + "' ) AND \n";
  const std::string band = "(" + B + ".iSeqNo = " + n + " )AND \n( dRegUriage.sUriageTime\t>= " + B +
                           ".sStartTime )AND \n( dRegUriage.sUriageTime < " + B + ".sEndTime )AND \n( dRegUriage.iTenpoCd = " +
                           B + ".iTenpoCd ) and \n( dRegUriage.iRegNo = " + B + ".iRegNo ) \n";
  const auto eq = [&](const char* column) { return " ( " + X + "." + column + "\t= " + T + "." + column; };
  const std::string on = eq("iTenpoCd") + " ) AND \n" + eq("iRegNo") + " ) AND \n" + eq("sUriageDate") + " ) AND \n" +
                         eq("iTimeNo") + " ) AND \n" + eq("sSeisanDate") + ")AND \n" + eq("sSeisanTime") + " ) \n";
  return " LEFT JOIN (SELECT " + key + ", \nSUM(dRegUriage.iKingaku) as iKingaku \nFROM dRegUriage, " + B +
         "\nWHERE " + std::string(store_cond) + "\n" + lines + band + std::string(date_cond) + "GROUP BY " + key +
         ")as " + X + " ON \n" + on;
}

}  // namespace

std::string stores_result_table_create(const rt::Dialect& d, std::size_t which, const std::string& table) {
  const std::string key(kDetailTableKey);
  switch (which) {
    case 0: return result_table_create(d, table, base_table_columns(true), std::string(kBaseTableKey));
    // Sales and returns are written one row per unit price, so the price is part
    // of their key; discounts have none.
    case 1:
    case 2: return result_table_create(d, table, detail_table_columns("NOT NULL"), key + ", iTanka");
    default: return result_table_create(d, table, detail_table_columns(std::nullopt), key);
  }
}

std::string stores_base_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl, int piece,
                                  std::string_view store_cond, std::string_view date_cond, bool with_unpaid) {
  const std::string T(band_tbl);
  const std::string n = std::to_string(piece);
  const std::vector<Source> srcs = sources(with_unpaid);

  std::string sql = " INSERT INTO " + std::string(table) +
                    " \n ( iTenpoCd, \niRegNo, \nsTmDate, \nsUriageDate, \niTimeNo, \nsSeisanDate, \nsSeisanTime, \n";
  for (std::size_t i = 0; i < std::size(kValueColumns); ++i)
    sql += std::string(kValueColumns[i]) + (i + 1 < std::size(kValueColumns) ? ", \n" : ") \n");

  if (d.totals_in_one_pass()) return stores_base_one_pass(d, sql, srcs, T, n, store_cond, date_cond);
  sql += " SELECT " + T + ".iTenpoCd,\t" + T + ".iRegNo, " + d.business_date(n, "dRegUriage_a.sUriageDate") +
         ", \n dRegUriage_a.sUriageDate,\t " + T + ".iTimeNo,\n dRegUriage_a.sSeisanDate, \n dRegUriage_a.sSeisanTime,\t\n";
  for (std::size_t i = 0; i < std::size(kValueColumns); ++i) {
    std::string value = "0";
    for (const Source& s : srcs)
      if (s.result_column == kValueColumns[i]) value = d.isnull(s.alias + "." + s.value_column, "0");
    sql += " " + value + (i + 1 < std::size(kValueColumns) ? ", \n" : " \n");
  }

  // The groups of the piece: a line of any kind gives its group a row.
  const std::string Ta = T + "_a";
  const std::string groups = "SELECT DISTINCT " + group_key(Ta, "\n ") + " \n FROM dRegUriage, " + T + " " + Ta +
                             " \n WHERE " + std::string(store_cond) + "\n (" + Ta + ".iSeqNo = " + n + " ) \n" +
                             std::string(date_cond) + " AND " + band_match(Ta, "  \n ");
  const std::string on = " ( dRegUriage_a.iTenpoCd = " + T + ".iTenpoCd ) AND \n ( dRegUriage_a.iRegNo = " + T +
                         ".iRegNo ) AND \n ( dRegUriage_a.iTimeNo = " + T + ".iTimeNo ) \n";
  sql += " FROM " + T + "\n JOIN\t(" + groups + " )as dRegUriage_a ON \n" + on;

  for (const Source& s : srcs)
    sql += s.unpaid ? unpaid_source(s, T, n, store_cond, date_cond, T) : plain_source(s, T, n, store_cond, date_cond);
  sql += " WHERE " + T + ".iSeqNo = " + n;
  return sql;
}

std::string stores_payment_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl,
                                     int kind, int piece, std::string_view store_cond, std::string_view date_cond) {
  const std::string T(table);
  const std::string B(band_tbl);
  const std::string n = std::to_string(piece);

  if (d.totals_in_one_pass()) return stores_payment_one_pass(d, T, B, kind, n, store_cond, date_cond);
  std::vector<std::pair<std::string, std::string>> sets;
  for (int r = 1; r <= 20; ++r) {
    const std::string column = payment_column(kind, r);
    const std::string alias = payment_alias(r > 10, r <= 10 ? r : r - 10);
    sets.emplace_back(column, d.isnull(column, "0") + " + " + d.isnull(alias + ".iKingaku", "0"));
  }

  std::string joins;
  for (int code = 1; code <= 10; ++code)
    for (int f = 1; f <= 2; ++f) joins += payment_source(T, B, kind, f, code, n, store_cond, date_cond);
  return d.update_joined(T, sets, joins, T + ".sTmDate = " + d.business_date(n, T + ".sUriageDate"));
}

}  // namespace tb
