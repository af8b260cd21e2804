#include "timeband/report_stores/stores_statements.h"

#include <utility>
#include <vector>

#include "timeband/common/ddl.h"
#include "timeband/report_store/result_tables.h"

namespace tb {
namespace {

std::string tori(int kbn) { return " ( dRegUriage.iToriKbn = " + std::to_string(kbn) + " ) AND \n"; }
const std::string kTori7 = " ( dRegUriage.iToriKbn   = 7 ) AND \n";
const std::string kTori12 = " ( dRegUriage.iToriKbn IN ( 1, 2 ) ) AND \n";
std::string data(int kbn) { return " ( dRegUriage.iDataKbn = " + std::to_string(kbn) + " ) AND \n"; }
std::string teisei(int kbn) { return " ( dRegUriage.iTeiseiKbn = " + std::to_string(kbn) + ") AND \n"; }

// One aggregate source of the base totals.
struct Source {
  std::string alias;
  std::string lines;  // line conditions, each ending "AND \n"
  std::string value;  // select expression with its alias
  std::string value_column;
  std::string result_column;
  bool unpaid = false;  // the GLU-link source
};

const std::string kSumKingaku = "SUM(dRegUriage.iKingaku) as iKingaku";

// The sources in statement order; the unpaid amount only when it is on.
std::vector<Source> sources(bool with_unpaid) {
  struct Tax {
    const char* name;
    int tori_kbn, data_kbn;
    const char* column;
  };
  const Tax taxes[] = {{"UchiZei", 4, 2, "iUchiZei"},         {"SotoZei", 4, 1, "iSotoZei"},
                       {"UchiSKei", 5, 2, "iUchiZeiSyoukei"}, {"SotoSKei", 5, 1, "iSotoZeiSyoukei"},
                       {"HikazeiSKei", 5, 3, "iHikaZeiSyoukei"}};
  std::vector<Source> s;
  for (int f : {1, 2}) {
    const std::string pre = f == 1 ? "dTori_" : "dTei_";
    const std::string n = std::to_string(f);
    s.push_back({pre + "KakuSu", tori(12) + teisei(f), "SUM(dRegUriage.iSuryo) as KyakuSu", "KyakuSu",
                 "iKyakuSu" + n});
    // Receipts: normal ones with a payment line; corrections of any kind, negated.
    if (f == 1)
      s.push_back({pre + "KenSu", teisei(1) + kTori7, "COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu", "KenSu",
                   "iToriKenSu1"});
    else
      s.push_back({pre + "KenSu", teisei(2), "- COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu", "KenSu",
                   "iToriKenSu2"});
    for (const Tax& t : taxes)
      s.push_back({pre + t.name, tori(t.tori_kbn) + data(t.data_kbn) + teisei(f), kSumKingaku, "iKingaku",
                   t.column + n});
  }
  for (int f : {1, 2})
    s.push_back({std::string(f == 1 ? "dTori_" : "dTei_") + "ItemSu", teisei(f) + kTori12,
                 "SUM(dRegUriage.iSuryo) as KenSu", "KenSu", "iSuryo" + std::to_string(f)});
  s.push_back({"dTori_Kingaku", teisei(1) + kTori7, "SUM(iKingaku) as Kingaku", "Kingaku", "iKingaku1"});
  if (with_unpaid) s.push_back({"dTori_Mishiharai", "", "SUM(iKingaku) as Kingaku", "Kingaku", "iMishiharai", true});
  s.push_back({"dTei_Kingaku", teisei(2) + kTori7, "SUM(iKingaku) as Kingaku", "Kingaku", "iKingaku2"});
  return s;
}

constexpr const char* kValueColumns[] = {
    "iKyakuSu1", "iToriKenSu1",      "iUchiZei1",        "iSotoZei1", "iUchiZeiSyoukei1", "iSotoZeiSyoukei1",
    "iHikaZeiSyoukei1", "iKingaku1", "iMishiharai",      "iSuryo1",   "iKyakuSu2",        "iToriKenSu2",
    "iUchiZei2",  "iSotoZei2",       "iUchiZeiSyoukei2", "iSotoZeiSyoukei2", "iHikaZeiSyoukei2", "iKingaku2",
    "iSuryo2"};

// The band-piece, band-time, store and register conditions of a source's lines.
std::string band_conditions(const std::string& T, const std::string& n, const std::string& last) {
  return " (" + T + ".iSeqNo = " + n + " )AND \n ( dRegUriage.sUriageTime >= " + T +
         ".sStartTime )AND \n ( dRegUriage.sUriageTime < " + T + ".sEndTime )AND \n ( dRegUriage.iTenpoCd = " + T +
         ".iTenpoCd ) and \n ( dRegUriage.iRegNo = " + T + ".iRegNo )" + last;
}

std::string group_by(const std::string& T, const std::string& alias) {
  return " GROUP BY dRegUriage.iTenpoCd, \n dRegUriage.iRegNo, \n dRegUriage.sUriageDate, \n " + T +
         ".iTimeNo, \n dRegUriage.sSeisanDate, \n dRegUriage.sSeisanTime)as " + alias + " ON \n";
}

// The source's key joined to the band row and the group. The texts are kept out
// of SQLite's automatic index on the derived table, which ignores their collation.
std::string join_on(const rt::Dialect& d, const std::string& T, const std::string& a) {
  const std::string u = d.unindexed();
  return " ( " + a + ".iTenpoCd = " + T + ".iTenpoCd ) AND \n ( " + a + ".iRegNo = " + T + ".iRegNo ) AND \n ( " + u +
         a + ".sUriageDate = dRegUriage_a.sUriageDate ) AND \n ( " + a + ".iTimeNo = " + T + ".iTimeNo ) AND \n ( " +
         u + a + ".sSeisanDate = dRegUriage_a.sSeisanDate)AND \n ( " + u + a +
         ".sSeisanTime = dRegUriage_a.sSeisanTime ) \n";
}

const std::string kSourceHead =
    " LEFT JOIN (SELECT dRegUriage.iTenpoCd, \n dRegUriage.iRegNo, \n dRegUriage.sUriageDate, \n ";

std::string plain_source(const rt::Dialect& d, const Source& s, const std::string& T, const std::string& n,
                         std::string_view store_cond, std::string_view date_cond) {
  return kSourceHead + T + ".iTimeNo, \n dRegUriage.sSeisanDate, \n dRegUriage.sSeisanTime, \n " + s.value +
         " \n FROM dRegUriage, " + T + "\n WHERE " + std::string(store_cond) + "\n" + s.lines +
         band_conditions(T, n, " \n") + std::string(date_cond) + group_by(T, s.alias) + join_on(d, T, s.alias);
}

// Sale, return and discount lines of linked receipts whose GLU link has no paid receipt.
// The texts of the links are kept out of SQLite's automatic indexes on either
// side of each comparison: such an index would miss a GLU number that differs
// only in trailing blanks.
std::string unpaid_source(const rt::Dialect& d, const Source& s, const std::string& T, const std::string& n,
                          std::string_view store_cond, std::string_view date_cond) {
  const std::string u = d.unindexed();
  // " " + a + op + b, each text operand marked.
  const auto text_eq = [&](const std::string& a, const char* op, const std::string& b) {
    return " " + u + a + op + u + b;
  };
  std::string q = kSourceHead + T + ".iTimeNo, \n dRegUriage.sSeisanDate, \n dRegUriage.sSeisanTime, \n " + s.value +
                  " \n FROM dRegGluM \n JOIN dRegUriage ON \n" +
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
  return q + std::string(date_cond) + group_by(T, s.alias) + join_on(d, T, s.alias);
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

  sql += " SELECT " + T + ".iTenpoCd,\t" + T + ".iRegNo, " + d.business_date(n, "dRegUriage_a.sUriageDate") +
         ", \n dRegUriage_a.sUriageDate,\t " + T + ".iTimeNo,\n dRegUriage_a.sSeisanDate, \n dRegUriage_a.sSeisanTime,\t\n";
  for (std::size_t i = 0; i < std::size(kValueColumns); ++i) {
    std::string value = "0";
    for (const Source& s : srcs)
      if (s.result_column == kValueColumns[i]) value = d.isnull(s.alias + "." + s.value_column, "0");
    sql += " " + value + (i + 1 < std::size(kValueColumns) ? ", \n" : " \n");
  }

  // The groups of the piece: a line of any kind gives its group a row.
  sql += " FROM " + T + "\n JOIN\t(SELECT DISTINCT dRegUriage.iTenpoCd, \n dRegUriage.iRegNo, \n"
         " dRegUriage.sUriageDate, \n " + T + "_a.iTimeNo, \n dRegUriage.sSeisanDate, \n dRegUriage.sSeisanTime \n"
         " FROM dRegUriage, " + T + " " + T + "_a \n WHERE " + std::string(store_cond) + "\n (" + T +
         "_a.iSeqNo = " + n + " ) \n" + std::string(date_cond) + " AND ( dRegUriage.sUriageTime >= " + T +
         "_a.sStartTime )AND  \n ( dRegUriage.sUriageTime < " + T + "_a.sEndTime )AND \n ( dRegUriage.iTenpoCd = " +
         T + "_a.iTenpoCd ) and \n ( dRegUriage.iRegNo = " + T + "_a.iRegNo ) )as dRegUriage_a ON \n"
         " ( dRegUriage_a.iTenpoCd = " + T + ".iTenpoCd ) AND \n ( dRegUriage_a.iRegNo = " + T +
         ".iRegNo ) AND \n ( dRegUriage_a.iTimeNo = " + T + ".iTimeNo ) \n";

  for (const Source& s : srcs)
    sql += s.unpaid ? unpaid_source(d, s, T, n, store_cond, date_cond) : plain_source(d, s, T, n, store_cond, date_cond);
  sql += " WHERE " + T + ".iSeqNo = " + n;
  return sql;
}

std::string stores_payment_statement(const rt::Dialect& d, std::string_view table, std::string_view band_tbl,
                                     int kind, int piece, std::string_view store_cond, std::string_view date_cond) {
  static constexpr const char* kKindWords[] = {"Genkin", "Sinyou", "Kanbai", "Kake"};
  const std::string T(table);
  const std::string B(band_tbl);
  const std::string k = std::to_string(kind);
  const std::string n = std::to_string(piece);
  const std::string u = d.unindexed();

  std::vector<std::pair<std::string, std::string>> sets;
  for (int r = 1; r <= 20; ++r) {
    const std::string m = std::to_string(r <= 10 ? r : r - 10);
    const std::string column = std::string(r <= 10 ? "iTori" : "iTei") + kKindWords[kind - 1] + m;
    const std::string alias = std::string(r <= 10 ? "dTori_kin" : "dTei_kin") + m;
    sets.emplace_back(column, d.isnull(column, "0") + " + " + d.isnull(alias + ".iKingaku", "0"));
  }

  std::string joins;
  for (int m = 1; m <= 10; ++m) {
    for (int f = 1; f <= 2; ++f) {
      const std::string X = std::string(f == 1 ? "dTori_kin" : "dTei_kin") + std::to_string(m);
      joins += " LEFT JOIN (SELECT dRegUriage.iTenpoCd, \ndRegUriage.iRegNo, \ndRegUriage.sUriageDate, \n" + B +
               ".iTimeNo, \ndRegUriage.sSeisanDate, \ndRegUriage.sSeisanTime, \nSUM(dRegUriage.iKingaku) as iKingaku \n"
               "FROM dRegUriage, " + B + "\nWHERE " + std::string(store_cond) + "\n" +
               "( dRegUriage.iToriKbn\t\t= 7 ) AND \n( dRegUriage.iDataKbn\t\t= " + k + " ) AND \n" +
               "( dRegUriage.iTeiseiKbn\t= " + std::to_string(f) + ") AND \n( dRegUriage.sCode\t\t\t= '" +
               std::to_string(m) + "' ) AND \n(" + B + ".iSeqNo = " + n + " )AND \n( dRegUriage.sUriageTime\t>= " +
               B + ".sStartTime )AND \n( dRegUriage.sUriageTime < " + B + ".sEndTime )AND \n" +
               "( dRegUriage.iTenpoCd = " + B + ".iTenpoCd ) and \n( dRegUriage.iRegNo = " + B + ".iRegNo ) \n" +
               std::string(date_cond) + "GROUP BY dRegUriage.iTenpoCd, \ndRegUriage.iRegNo, \ndRegUriage.sUriageDate, \n" +
               B + ".iTimeNo, \ndRegUriage.sSeisanDate, \ndRegUriage.sSeisanTime)as " + X + " ON \n" +
               " ( " + X + ".iTenpoCd\t= " + T + ".iTenpoCd ) AND \n ( " + X + ".iRegNo\t= " + T +
               ".iRegNo ) AND \n ( " + u + X + ".sUriageDate\t= " + T + ".sUriageDate ) AND \n ( " + X +
               ".iTimeNo\t= " + T + ".iTimeNo ) AND \n ( " + u + X + ".sSeisanDate\t= " + T +
               ".sSeisanDate)AND \n ( " + u + X + ".sSeisanTime\t= " + T + ".sSeisanTime ) \n";
    }
  }
  return d.update_joined(T, sets, joins, T + ".sTmDate = " + d.business_date(n, T + ".sUriageDate"));
}

}  // namespace tb
