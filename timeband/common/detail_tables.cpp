/*
 * Builds the single INSERT ... SELECT of a detail step. detail_statement writes the target column
 * list. It then adds either one grouped SELECT, when the dialect takes totals in one pass, or per
 * band piece 1 and 2 one or two detail_block SELECTs joined by UNION. Every SELECT joins the
 * journal dRegUriage to band table B on store and register. It keeps lines of kind.tori_kbn inside
 * the band's half-open time window and appends the caller's store and date conditions. It then
 * groups like lines, summing quantity and amount.
 */
#include "timeband/common/detail_tables.h"

#include <cctype>

#include "timeband/common/one_pass.h"

namespace tb {
namespace {

// Upper-cases byte by byte. The cast to unsigned char keeps bytes above 0x7F valid input for
// std::toupper.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One SELECT block: the lines of one band piece, of sub-kind `data_kbn` (0: every sub-kind).
std::string detail_block(const rt::Dialect& d, const DetailKind& kind, const std::string& B,
                         std::string_view store_cond, int piece, int data_kbn, std::string_view date_cond) {
  // The same expression is written in SELECT and in GROUP BY. With code_as_empty it wraps sCode in
  // the dialect's null function with '' as fallback, so a NULL and an empty code land in one
  // group.
  const std::string code = kind.code_as_empty ? upper(d.isnull_fn()) + "(dRegUriage.sCode,'')" : "dRegUriage.sCode";
  const std::string system_cd = d.isnull("dRegUriage.sSystemCd", "''");
  const std::string syouhin_cd = d.isnull("dRegUriage.sSyouhinCd", "''");
  // Only the sub-kind 2 block writes and groups by the real unit price; sub-kind 1 and data_kbn 0
  // blocks write a constant 0.
  const bool own_price = data_kbn == 2;

  std::string s = "SELECT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, " + B +
                  ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, "
                  "dRegUriage.iDataKbn2, dRegUriage.iBumonCd, " +
                  code + ", sum(dRegUriage.iSuryo), ";
  // iTanka appears here exactly when the INSERT column list names it, which keeps the select list
  // and the column list the same length.
  if (kind.with_tanka) s += own_price ? "dRegUriage.iTanka, " : "0, ";
  // The business date is computed from the piece number as a literal, because each block covers
  // one piece only.
  s += "SUM(dRegUriage.iKingaku), " + system_cd + ", dRegUriage.iSeisansyaCd, " + syouhin_cd + "," + " " +
       d.business_date(std::to_string(piece), "dRegUriage.sUriageDate") + "\n";
  s += "FROM " + journal_first(d, ",") + B + "\n";
  s += "WHERE (dRegUriage.iTenpoCd = " + B + ".iTenpoCd) AND (dRegUriage.iRegNo = " + B +
       ".iRegNo) AND ( dRegUriage.iToriKbn = " + std::to_string(kind.tori_kbn) + " )";
  // data_kbn 0 adds no sub-kind filter, so every sub-kind of the line kind is taken.
  if (data_kbn != 0) s += " AND (dRegUriage.iDataKbn = " + std::to_string(data_kbn) + ")";
  // `store_cond` is spliced in verbatim right before the piece test, so it must be empty or end in
  // "AND ".
  s += " AND (dRegUriage.sUriageTime >= " + B + ".sStartTime) AND (dRegUriage.sUriageTime < " + B +
       ".sEndTime) AND " + std::string(store_cond) + "(" + B + ".iSeqNo = " + std::to_string(piece) + ")";
  s += date_cond;
  s += journal_registers_of(d, B);
  // The texts written with NULL as '' are grouped by that same expression, so
  // a NULL and an empty text are one group. SQLite gives a function's result no
  // collation: it groups the replaced text as the fixed-width column compares.
  const std::string as_column = d.computed_text_collation();
  // The group keys repeat the non-aggregated select expressions in the same order. The constant 0
  // unit price of the other blocks needs no key.
  s += "GROUP BY dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, " + B +
       ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, dRegUriage.iDataKbn2, "
       "dRegUriage.iBumonCd, " +
       code + (kind.code_as_empty ? as_column : "") + ", ";
  if (kind.with_tanka && own_price) s += "dRegUriage.iTanka, ";
  s += system_cd + as_column + ", dRegUriage.iSeisansyaCd, " + syouhin_cd + as_column + "\n";
  return s;
}

// SQLite: both band pieces and both sub-kinds in one GROUP BY, the piece and the
// unit price (0 for sub-kind 1) among its keys. The blocks of the other form
// never give equal rows (they differ in sub-kind or in the business date), so
// their UNION keeps every row this gives.
std::string detail_one_pass(const rt::Dialect& d, const DetailKind& kind, const std::string& B,
                            std::string_view store_cond, std::string_view date_cond) {
  // These expressions match detail_block's text, so the one-pass form writes the same values as
  // the per-block form.
  const std::string code = kind.code_as_empty ? upper(d.isnull_fn()) + "(dRegUriage.sCode,'')" : "dRegUriage.sCode";
  const std::string system_cd = d.isnull("dRegUriage.sSystemCd", "''");
  const std::string syouhin_cd = d.isnull("dRegUriage.sSyouhinCd", "''");
  // The CASE folds the two sub-kind blocks into one: sub-kind 2 keeps iTanka and everything else
  // becomes 0. Without per_data_kbn the unit price is the constant 0.
  const std::string tanka =
      kind.per_data_kbn ? "CASE WHEN dRegUriage.iDataKbn = 2 THEN dRegUriage.iTanka ELSE 0 END" : "0";
  const std::string keys = "dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, " +
                           B + ".iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, "
                           "dRegUriage.iDataKbn2, dRegUriage.iBumonCd, ";
  std::string s = "SELECT " + keys + code + ", sum(dRegUriage.iSuryo), ";
  if (kind.with_tanka) s += tanka + ", ";
  // The business date comes from the B.iSeqNo column instead of a literal, since both pieces are
  // read in this one pass.
  s += "SUM(dRegUriage.iKingaku), " + system_cd + ", dRegUriage.iSeisansyaCd, " + syouhin_cd + ", " +
       d.business_date(B + ".iSeqNo", "dRegUriage.sUriageDate") + "\n";
  s += "FROM " + journal_first(d, ",") + B + "\n";
  s += "WHERE (dRegUriage.iTenpoCd = " + B + ".iTenpoCd) AND (dRegUriage.iRegNo = " + B +
       ".iRegNo) AND ( dRegUriage.iToriKbn = " + std::to_string(kind.tori_kbn) + " )";
  // IN (1, 2) stands in for the two sub-kind blocks, as the piece test IN (1, 2) below stands in
  // for the loop over pieces.
  if (kind.per_data_kbn) s += " AND (dRegUriage.iDataKbn IN (1, 2))";
  s += " AND (dRegUriage.sUriageTime >= " + B + ".sStartTime) AND (dRegUriage.sUriageTime < " + B +
       ".sEndTime) AND " + std::string(store_cond) + "(" + B + ".iSeqNo IN (1, 2))";
  s += std::string(date_cond) + journal_registers_of(d, B);
  // Here the collation is always the dialect's collate() text, applied to the null-replaced code
  // and to both replaced codes.
  const std::string as_column = " " + d.collate();
  // B.iSeqNo is a group key so that lines of piece 1 and piece 2 stay in separate rows, as they
  // did in separate blocks.
  s += "GROUP BY " + keys + code + (kind.code_as_empty ? as_column : "") + ", " + B + ".iSeqNo, ";
  // The unit-price CASE is grouped only when sub-kinds are split; otherwise it is a constant and
  // needs no key.
  if (kind.per_data_kbn) s += tanka + ", ";
  s += system_cd + as_column + ", dRegUriage.iSeisansyaCd, " + syouhin_cd + as_column + "\n";
  return s;
}

}  // namespace

// The store number is written as an integer literal, and the text ends in "AND " as
// detail_statement's `store_cond` requires.
std::string one_store_condition(std::int16_t store) {
  return "(dRegUriage.iTenpoCd = " + std::to_string(store) + ") AND ";
}

std::string detail_statement(const rt::Dialect& d, const DetailKind& kind, std::string_view table,
                             std::string_view band_tbl, std::int16_t store, std::string_view date_cond) {
  return detail_statement(d, kind, table, band_tbl, one_store_condition(store), date_cond);
}

std::string detail_statement(const rt::Dialect& d, const DetailKind& kind, std::string_view table,
                             std::string_view band_tbl, std::string_view store_cond, std::string_view date_cond) {
  const std::string B(band_tbl);

  // The target list ends with sTmDate, which receives the business-date expression that closes
  // each select list.
  std::string sql = "INSERT INTO " + std::string(table) +
                    "\n(iTenpoCd, iRegNo, iTeiseiKbn, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, iDataKbn, "
                    "iDataKbn2, iBumonCd, sCode, iSuryo, ";
  if (kind.with_tanka) sql += "iTanka, ";
  sql += "iKingaku, sSystemCd, iSeisansyaCd, sSyouhinCd, sTmDate)\n";
  // One-pass dialects return here, with the single grouped SELECT and no UNION.
  if (d.totals_in_one_pass()) return sql + detail_one_pass(d, kind, B, store_cond, date_cond);
  // With per_data_kbn there are four blocks (piece 1 kbn 1, piece 1 kbn 2, piece 2 kbn 1, piece 2
  // kbn 2); without it there are two. All are joined by UNION, which drops repeated rows.
  for (int piece = 1; piece <= 2; ++piece) {
    if (piece > 1) sql += " UNION \n";
    if (kind.per_data_kbn) {
      sql += detail_block(d, kind, B, store_cond, piece, 1, date_cond);
      sql += " UNION ";
      sql += detail_block(d, kind, B, store_cond, piece, 2, date_cond);
    } else {
      sql += detail_block(d, kind, B, store_cond, piece, 0, date_cond);
    }
  }
  return sql;
}

}  // namespace tb
