/*
 * Builds the SQL text that replaces one register batch's stored time-band totals, always over a
 * band table occurrence B. Conditions are collected as string vectors and and_join parenthesises
 * and ANDs them. batch_filter pins the journal dRegUriage to the batch, and band_match places each
 * line in a band. The base statement selects one row per key that has batch lines and LEFT JOINs
 * one aggregate subquery per Member. The detail statements group lines by key and line columns for
 * each kind. batch_sales_dates reads the batch's sales dates beforehand so that every statement
 * can narrow by them.
 */
#include "timeband/register_totals/register_statements.h"

#include <vector>

#include "timeband/common/base_measures.h"
#include "timeband/common/statement_rule.h"

namespace tb {

// Fields are table, line kind, priced flag and the error text that run_statement reports when this
// kind's INSERT fails.
const RegisterDetailKind kRegisterSales = {kStoredUri, 1, true, "時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。"};
const RegisterDetailKind kRegisterReturns = {kStoredHen, 2, true,
                                             "時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。"};
// Unpriced, so each band piece gets a single detail block with data_kbn 0 and no iTanka column.
const RegisterDetailKind kRegisterDiscounts = {kStoredNbk, 3, false,
                                               "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。"};

namespace {

// The parentheses keep a condition that contains OR intact once it is joined with AND.
std::string cond(const std::string& c) { return "( " + c + " )"; }

// Example: {"a = 1", "b = 2"} gives "( a = 1 ) AND ( b = 2 )". An empty vector gives "", but every
// caller passes the batch filter's four conditions or more.
std::string and_join(const std::vector<std::string>& conditions) {
  std::string s;
  for (const auto& c : conditions) {
    if (!s.empty()) s += " AND ";
    s += cond(c);
  }
  return s;
}

std::string text_op(std::string_view a, std::string_view op, std::string_view b) {
  return std::string(a) + " " + std::string(op) + " " + std::string(b);
}

// "(d1, d2, ...)" of the batch's sales dates.
std::string date_list(const std::vector<std::string>& dates) {
  std::string s = "(";
  // Size above 1 means something follows "(", so the separator starts at the second date. An empty
  // vector gives "()", which SQLite accepts as an empty set, so nothing matches.
  for (const std::string& date : dates) s += (s.size() > 1 ? ", " : "") + sql_literal(date);
  return s + ")";
}

// Four conditions always hold. The date narrowing is added only when the sales dates were read, so
// dialects without narrowing get the plain batch filter.
std::vector<std::string> batch_filter(const Batch& b) {
  std::vector<std::string> f = {"dRegUriage.iTenpoCd = " + std::to_string(b.store),
                                "dRegUriage.iRegNo = " + std::to_string(b.reg),
                                text_op("dRegUriage.sSysDate", "=", sql_literal(b.sysdate)),
                                "dRegUriage.iToshiNo = " + std::to_string(b.toshino)};
  if (b.sales_dates) f.push_back("dRegUriage.sUriageDate IN " + date_list(*b.sales_dates));
  return f;
}

// start <= sales time < end, same store and register, of band table occurrence `band`.
std::vector<std::string> band_match(const std::string& band) {
  // Half-open range: a line at exactly sStartTime falls in the band, and a line at sEndTime does
  // not.
  return {text_op("dRegUriage.sUriageTime", ">=", band + ".sStartTime"),
          text_op("dRegUriage.sUriageTime", "<", band + ".sEndTime"),
          "dRegUriage.iTenpoCd = " + band + ".iTenpoCd", "dRegUriage.iRegNo = " + band + ".iRegNo"};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// One aggregate table of the base totals.
struct Member {
  std::string alias;
  std::string_view aggregate;  // E as O
  std::vector<std::string> kinds;
  bool receipt_test;
};

// A normal (1) or correction (2) line.
std::string teisei(int k) { return "dRegUriage.iTeiseiKbn = " + std::to_string(k); }
std::string tori(int k) { return "dRegUriage.iToriKbn = " + std::to_string(k); }
std::string data(int k) { return "dRegUriage.iDataKbn = " + std::to_string(k); }

// A shared measure: its line kinds and sub-kind, then the correction flag, or
// the flag first (`flag_first`).
Member measure_member(const BaseMeasure& m, int t, bool flag_first) {
  std::vector<std::string> kinds;
  if (!m.tori_kbn.empty()) kinds.push_back(line_kind_condition(m.tori_kbn));
  if (m.data_kbn != 0) kinds.push_back(data(m.data_kbn));
  kinds.insert(flag_first ? kinds.begin() : kinds.end(), teisei(t));
  return {measure_alias(m, t), m.aggregate, kinds, false};
}

// In join order, which is also the order of the total columns they feed.
std::vector<Member> members() {
  std::vector<Member> m;
  for (int t : {1, 2}) {
    m.push_back(measure_member(kCustomers, t, false));
    // Counts the distinct receipts of flag t that pass receipt_test. total_expressions adds this
    // to the customer measure to give iKyakuSu.
    m.push_back({t == 1 ? "dTori_KakuSu2" : "dTei_KakuSu2", "COUNT(DISTINCT dRegUriage.ireceiptNo) as KyakuSu",
                 {teisei(t)}, true});
    m.push_back(measure_member(kReceipts, t, false));
    for (const BaseMeasure& tax : kTaxMeasures) m.push_back(measure_member(tax, t, false));
  }
  // Item counts are lines of line kind 1, split by correction flag.
  m.push_back({"dTori_ItemSu", "COUNT(*) as KenSu", {teisei(1), tori(1)}, false});
  m.push_back({"dTei_ItemSu", "COUNT(*) as KenSu", {teisei(2), tori(1)}, false});
  for (int t : {1, 2}) m.push_back(measure_member(kPaidAmount, t, true));
  return m;
}

// A receipt that states its customers on a customer-count line is not counted as
// one customer more. Correction lines look for such a line of either kind, so a
// correction receipt with its own customer-count line is not counted twice.
std::string receipt_test(bool correction) {
  // A second occurrence of the journal, so the subquery can look at lines of the same receipt as
  // the outer line.
  const std::string r = "dRegUriage_receipt";
  std::vector<std::string> c = {r + ".iTenpoCd = dRegUriage.iTenpoCd", r + ".iRegNo = dRegUriage.iRegNo",
                                text_op(r + ".sUriageDate", "=", "dRegUriage.sUriageDate"),
                                text_op(r + ".sUriageTime", "=", "dRegUriage.sUriageTime"),
                                r + ".ireceiptNo = dRegUriage.ireceiptNo", r + ".iToriKbn = 12",
                                correction ? r + ".iTeiseiKbn IN (1, 2)" : r + ".iTeiseiKbn = 1"};
  return "NOT EXISTS(SELECT * FROM dRegUriage " + r + " WHERE " + and_join(c) + ")";
}

// There are 18 names, which must stay in the same order as total_expressions.
// register_base_statement writes them as the INSERT column list.
constexpr std::string_view kTotalColumns[] = {
    "iKyakuSu1",  "iToriKenSu1", "iUchiZei1", "iSotoZei1", "iUchiZeiSyoukei1", "iSotoZeiSyoukei1",
    "iHikaZeiSyoukei1", "iKyakuSu2", "iToriKenSu2", "iUchiZei2", "iSotoZei2", "iUchiZeiSyoukei2",
    "iSotoZeiSyoukei2", "iHikaZeiSyoukei2", "iSuryo1", "iSuryo2", "iKingaku1", "iKingaku2"};

// The 18 total expressions of the select list, in column order.
std::vector<std::string> total_expressions(const rt::Dialect& d) {
  // A band key with no lines for a member gets no row from that LEFT JOIN, so its columns are
  // NULL. isnull turns them into 0. Example: a band with only normal lines writes 0 into every *2
  // column.
  auto v = [&](const char* alias, const char* out) { return d.isnull(std::string(alias) + "." + out, "0"); };
  return {v("dTori_KakuSu", "KyakuSu") + " + " + v("dTori_KakuSu2", "KyakuSu"),
          v("dTori_KenSu", "KenSu"),
          v("dTori_UchiZei", "iKingaku"),
          v("dTori_SotoZei", "iKingaku"),
          v("dTori_UchiSKei", "iKingaku"),
          v("dTori_SotoSKei", "iKingaku"),
          v("dTori_HikazeiSKei", "iKingaku"),
          v("dTei_KakuSu", "KyakuSu") + " + " + v("dTei_KakuSu2", "KyakuSu"),
          v("dTei_KenSu", "KenSu"),
          v("dTei_UchiZei", "iKingaku"),
          v("dTei_SotoZei", "iKingaku"),
          v("dTei_UchiSKei", "iKingaku"),
          v("dTei_SotoSKei", "iKingaku"),
          v("dTei_HikazeiSKei", "iKingaku"),
          v("dTori_ItemSu", "KenSu"),
          v("dTei_ItemSu", "KenSu"),
          v("dTori_Kingaku", "Kingaku"),
          v("dTei_Kingaku", "Kingaku")};
}

// These are the grouping key, with the band supplying iTimeNo. The member subqueries and
// dRegUriage_a select the same key, so their rows line up in the ON conditions.
std::string key_columns(const std::string& band) {
  return "dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, " + band +
         ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime";
}

// The subquery keeps the batch's lines of this member's kinds that lie in a band of piece n. It
// totals them per key and joins them to the outer row by store, register and time number of B and
// by the date and settlement of dRegUriage_a.
std::string member_join(const rt::Dialect& d, const Member& m, const std::string& B, const std::string& n,
                        const Batch& b) {
  std::vector<std::string> w = batch_filter(b);
  append(w, m.kinds);
  w.push_back(B + ".iSeqNo = " + n);
  append(w, band_match(B));
  // Only the member aliased "dTei_KakuSu2" both tests receipts and starts with "dTei_", so
  // renaming it would change which customer-count lines it excludes.
  if (m.receipt_test) w.push_back(receipt_test(m.alias.starts_with("dTei_")));
  const std::string A(m.alias);
  // Unsettled lines (NULL settlement date or time) keep their totals.
  const std::vector<std::string> on = {
      A + ".iTenpoCd = " + B + ".iTenpoCd",
      A + ".iRegNo = " + B + ".iRegNo",
      text_op(A + ".sUriageDate", "=", "dRegUriage_a.sUriageDate"),
      A + ".iTimeNo = " + B + ".iTimeNo",
      d.equal_or_both_null(A + ".sSeisanDate", "dRegUriage_a.sSeisanDate"),
      d.equal_or_both_null(A + ".sSeisanTime", "dRegUriage_a.sSeisanTime")};
  // LEFT JOIN keeps every key row of the piece even when this member has no lines there.
  return "LEFT JOIN (SELECT " + key_columns(B) + ", " + std::string(m.aggregate) + "\n FROM dRegUriage, " + B +
         "\n WHERE " + and_join(w) + "\n GROUP BY " + key_columns(B) + ") as " + A + "\n ON " + and_join(on) + "\n";
}

// One half of the base INSERT's UNION. B is joined to dRegUriage_a, the distinct keys of batch
// lines in a band of piece n, so each key gets one row. Each member is then LEFT JOINed. The last
// select column fills sTmDate from d.business_date of the piece number and sales date.
std::string base_piece(const rt::Dialect& d, const std::string& B, int piece, const Batch& b) {
  const std::string n = std::to_string(piece);
  const std::string Ba = B + "_a";
  std::string s = "SELECT " + B + ".iTenpoCd, " + B + ".iRegNo, dRegUriage_a.sUriageDate, " + B +
                  ".iTimeNo, dRegUriage_a.sSeisanDate, dRegUriage_a.sSeisanTime,\n";
  // Each total ends with a comma, because business_date closes the list.
  for (const std::string& e : total_expressions(d)) s += " " + e + ",\n";
  s += " " + d.business_date(n, "dRegUriage_a.sUriageDate") + "\n";

  // These are the same batch and band conditions as the members, without kind conditions, so a key
  // exists as soon as the band holds any batch line.
  std::vector<std::string> w = batch_filter(b);
  w.push_back(Ba + ".iSeqNo = " + n);
  append(w, band_match(Ba));
  // An inner join: bands of B without batch lines give no row at all.
  s += "FROM " + B + " JOIN (SELECT DISTINCT " + key_columns(Ba) + "\n FROM dRegUriage, " + B + " " + Ba +
       "\n WHERE " + and_join(w) + ") as dRegUriage_a\n ON " +
       and_join({"dRegUriage_a.iTenpoCd = " + B + ".iTenpoCd", "dRegUriage_a.iRegNo = " + B + ".iRegNo",
                 "dRegUriage_a.iTimeNo = " + B + ".iTimeNo"}) +
       "\n";
  // Members are joined in members() order. Each subquery repeats the batch filter on its own.
  for (const Member& m : members()) s += member_join(d, m, B, n, b);
  // Limits the outer band table to piece n, matching the piece used inside the subqueries.
  s += "WHERE " + B + ".iSeqNo = " + n + "\n";
  return s;
}

// One SELECT block of a detail statement; data_kbn 0 for every sub-kind.
std::string detail_block(const rt::Dialect& d, const RegisterDetailKind& kind, const std::string& B, int piece,
                         int data_kbn, const Batch& b) {
  const std::string n = std::to_string(piece);
  const std::string system_cd = d.isnull("dRegUriage.sSystemCd", "''");
  const std::string syouhin_cd = d.isnull("dRegUriage.sSyouhinCd", "''");
  std::string s = "SELECT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, " +
                  B +
                  ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, "
                  "dRegUriage.iDataKbn2, dRegUriage.iBumonCd, dRegUriage.sCode, sum(dRegUriage.iSuryo), ";
  // Example: sales with data_kbn 1 select "0, " here, and with data_kbn 2 they select
  // "dRegUriage.iTanka, ".
  if (kind.priced) s += data_kbn == 2 ? "dRegUriage.iTanka, " : "0, ";
  s += "SUM(dRegUriage.iKingaku), " + system_cd + ", dRegUriage.iSeisansyaCd, " + syouhin_cd + ", " +
       d.business_date(n, "dRegUriage.sUriageDate") + "\n";

  std::vector<std::string> w = {"dRegUriage.iTenpoCd = " + B + ".iTenpoCd", "dRegUriage.iRegNo = " + B + ".iRegNo",
                                tori(kind.tori_kbn)};
  // With data_kbn 0 no sub-kind condition is added, so every sub-kind of the line kind is grouped
  // together.
  if (data_kbn != 0) w.push_back(data(data_kbn));
  w.push_back(text_op("dRegUriage.sUriageTime", ">=", B + ".sStartTime"));
  w.push_back(text_op("dRegUriage.sUriageTime", "<", B + ".sEndTime"));
  append(w, batch_filter(b));
  w.push_back(B + ".iSeqNo = " + n);
  s += "FROM dRegUriage, " + B + "\nWHERE " + and_join(w) + "\n";

  // The codes written with NULL as '' are grouped by that same expression, so a
  // NULL and an empty code are one group; SQLite gives a function's result no
  // collation, so it is grouped as the fixed-width column compares.
  const std::string as_column = d.computed_text_collation();
  s += "GROUP BY dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, " + B +
       ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, dRegUriage.iDataKbn2, "
       "dRegUriage.iBumonCd, dRegUriage.sCode, ";
  // iTanka is grouped exactly when it is selected, which keeps the select list valid for GROUP BY.
  if (kind.priced && data_kbn == 2) s += "dRegUriage.iTanka, ";
  s += system_cd + as_column + ", dRegUriage.iSeisansyaCd, " + syouhin_cd + as_column + "\n";
  return s;
}

}  // namespace

// Removes the rows of T for the batch's store and register whose date and band hold at least one
// batch line (same system date and serial number) of either piece. Rows of other dates or bands
// stay. The dialect is not read.
std::string stored_delete_statement(const rt::Dialect&, std::string_view table, std::string_view band_tbl,
                                    const Batch& b) {
  const std::string T(table);
  const std::string B(band_tbl);
  std::vector<std::string> sub = {
      B + ".iTenpoCd = dRegUriage.iTenpoCd",
      B + ".iRegNo = dRegUriage.iRegNo",
      B + ".iTenpoCd = " + T + ".iTenpoCd",
      B + ".iRegNo = " + T + ".iRegNo",
      text_op("dRegUriage.sUriageDate", "=", T + ".sUriageDate"),
      B + ".iTimeNo = " + T + ".iTimeNo",
      "dRegUriage.sUriageTime BETWEEN " + B + ".sStartTime AND " + B + ".sEndTime",
      text_op("dRegUriage.sSysDate", "=", sql_literal(b.sysdate)),
      "dRegUriage.iToshiNo = " + std::to_string(b.toshino)};
  std::vector<std::string> outer = {T + ".iTenpoCd = " + std::to_string(b.store),
                                    T + ".iRegNo = " + std::to_string(b.reg)};
  // Both the stored rows and the journal lines are narrowed only when the dates were read.
  // Otherwise the EXISTS alone decides.
  if (b.sales_dates) {
    // A row's date equals a batch line's under the journal's collation; RTRIM,
    // the loosest a char column has, admits every row that can.
    outer.push_back(T + ".sUriageDate COLLATE RTRIM IN " + date_list(*b.sales_dates));
    sub.push_back("dRegUriage.sUriageDate IN " + date_list(*b.sales_dates));
  }
  return "DELETE FROM " + T + " WHERE " + and_join(outer) + " AND EXISTS (SELECT * FROM " + B +
         ", dRegUriage WHERE " + and_join(sub) + ")";
}

// Returns nullopt when the dialect does not narrow, the cursor fails to open, a value is not text,
// or fetching ends with a code other than 100. A batch without lines gives an empty vector.
std::optional<std::vector<std::string>> batch_sales_dates(rt::Transaction& t, const Batch& b) {
  if (!t.dialect().narrows_batch_to_its_dates()) return std::nullopt;
  // Every line of the register is read here; its serial number, an integer,
  // rules out most of them before the text comparison of the system date.
  const std::vector<std::string> filter = {"dRegUriage.iTenpoCd = " + std::to_string(b.store),
                                           "dRegUriage.iRegNo = " + std::to_string(b.reg),
                                           "dRegUriage.iToshiNo = " + std::to_string(b.toshino),
                                           text_op("dRegUriage.sSysDate", "=", sql_literal(b.sysdate))};
  auto cursor = t.open_cursor("SELECT DISTINCT sUriageDate FROM dRegUriage WHERE " + and_join(filter));
  if (!cursor) return std::nullopt;
  std::vector<std::string> dates;
  std::vector<rt::Value> row;
  for (;;) {
    cursor->fetch(row);
    // A nonzero code ends the loop: 100 is end of data, and any other code is a failure handled
    // below.
    if (t.SQLCode != 0) break;
    if (row.empty() || !std::holds_alternative<std::string>(row[0])) {
      cursor->close();
      return std::nullopt;  // a date no text literal stands for: no narrowing
    }
    dates.push_back(std::get<std::string>(row[0]));
  }
  // Only a clean end of data gives a full date list. A partial list would narrow away lines, so it
  // is dropped.
  const bool complete = t.SQLCode == 100;
  cursor->close();
  if (!complete) return std::nullopt;
  return dates;
}

// The column list is the six keys, the 18 totals and sTmDate, in base_piece's select order. UNION
// also drops rows that the two pieces produce identically.
std::string register_base_statement(const rt::Dialect& d, std::string_view band_tbl, const Batch& b) {
  const std::string B(band_tbl);
  std::string s = "INSERT INTO dTimeZoneBase (iTenpoCd, iRegNo, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime";
  for (std::string_view c : kTotalColumns) s += ", " + std::string(c);
  s += ", sTmDate)\n";
  for (int piece = 1; piece <= 2; ++piece) {
    if (piece > 1) s += "UNION\n";
    s += base_piece(d, B, piece, b);
  }
  return s;
}

// Priced kinds produce four blocks (pieces 1 and 2, each with sub-kinds 1 and 2) and unpriced
// kinds produce two. UNION drops identical rows across blocks.
std::string register_detail_statement(const rt::Dialect& d, const RegisterDetailKind& kind, std::string_view band_tbl,
                                      const Batch& b) {
  const std::string B(band_tbl);
  std::string s = "INSERT INTO " + std::string(kind.table) +
                  " (iTenpoCd, iRegNo, iTeiseiKbn, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, iDataKbn, "
                  "iDataKbn2, iBumonCd, sCode, iSuryo, ";
  if (kind.priced) s += "iTanka, ";
  s += "iKingaku, sSystemCd, iSeisansyaCd, sSyouhinCd, sTmDate)\n";
  for (int piece = 1; piece <= 2; ++piece) {
    if (piece > 1) s += "UNION\n";
    if (kind.priced) {
      s += detail_block(d, kind, B, piece, 1, b);
      s += "UNION\n";
      s += detail_block(d, kind, B, piece, 2, b);
    } else {
      s += detail_block(d, kind, B, piece, 0, b);
    }
  }
  return s;
}

}  // namespace tb
