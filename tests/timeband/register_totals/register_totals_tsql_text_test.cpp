// The Transact-SQL text of the register totals' statements.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/text_helpers.h"
#include "timeband/register_totals/register_statements.h"

namespace {

using fx::occurrences;

// Store 1, register 2, system date and number 7, as the expected SQL shows; the quote inside the
// date checks that it is written doubled inside the string literal ('2024''0301').
const tb::Batch kBatch{1, 2, "2024'0301", 7};
// Band table name handed to each statement builder; every band table reference in the expected
// text uses it.
const std::string B = "mTime_PC_1_2";

// Blanks and line breaks as single blanks, then every "( " and " )" dropped.
std::string squeeze(const std::string& s) {
  std::string blanks;
  for (char c : s) {
    // isspace gets an unsigned char because a negative char value is undefined input for it.
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!space) blanks += c;
    else if (blanks.empty() || blanks.back() != ' ') blanks += ' ';
  }
  std::string out;
  for (std::size_t i = 0; i < blanks.size(); ++i) {
    // The blank goes together with its bracket: 'WHERE ( a = 1 ) AND' becomes 'WHERE a = 1 AND',
    // '(SELECT' is kept and '= 7 ))' keeps one bracket. Both sides of every comparison pass
    // through squeeze, so spacing inside brackets never has to match.
    if (blanks.compare(i, 2, "( ") == 0 || blanks.compare(i, 2, " )") == 0) {
      // This ++i and the loop's own ++i skip both characters of the pair.
      ++i;
      continue;
    }
    out += blanks[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Old totals go only for the batch's store and register, and only where a line of the batch, by
// system date and number, falls on the same sales date within that row's band; here the band test
// is BETWEEN, inclusive at both ends.
TEST(RegisterTotalsTsqlText, RemovalOfABatchsEarlierTotals) {
  const std::string sql = tb::stored_delete_statement(rt::Dialect::transact_sql(), "dTimeZoneHen", B, kBatch);
  EXPECT_EQ(squeeze(sql),
            squeeze("DELETE FROM dTimeZoneHen WHERE ( dTimeZoneHen.iTenpoCd = 1 ) AND ( dTimeZoneHen.iRegNo = 2 ) "
                    "AND EXISTS (SELECT * FROM mTime_PC_1_2, dRegUriage WHERE "
                    "( mTime_PC_1_2.iTenpoCd = dRegUriage.iTenpoCd ) AND ( mTime_PC_1_2.iRegNo = dRegUriage.iRegNo ) "
                    "AND ( mTime_PC_1_2.iTenpoCd = dTimeZoneHen.iTenpoCd ) AND ( mTime_PC_1_2.iRegNo = dTimeZoneHen.iRegNo ) "
                    "AND ( dRegUriage.sUriageDate = dTimeZoneHen.sUriageDate ) "
                    "AND ( mTime_PC_1_2.iTimeNo = dTimeZoneHen.iTimeNo ) "
                    "AND ( dRegUriage.sUriageTime BETWEEN mTime_PC_1_2.sStartTime AND mTime_PC_1_2.sEndTime ) "
                    "AND ( dRegUriage.sSysDate = '2024''0301' ) AND ( dRegUriage.iToshiNo = 7 ))"));
}

TEST(RegisterTotalsTsqlText, BaseTotals) {
  // Each expected part below is squeezed too and only has to occur somewhere in the statement, so
  // the checks pin fragments rather than their position.
  const std::string sql = squeeze(tb::register_base_statement(rt::Dialect::transact_sql(), B, kBatch));
  // The batch filter, seen here both in the key table and in a member.
  const std::string filter =
      "dRegUriage.iTenpoCd = 1 AND dRegUriage.iRegNo = 2 AND dRegUriage.sSysDate = '2024''0301' AND "
      "dRegUriage.iToshiNo = 7";
  // Grouping key of each member; the settlement date and time belong to it, which is why the
  // member's join compares them NULL to NULL as well.
  const std::string key = "dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, mTime_PC_1_2.iTimeNo, "
                          "dRegUriage.sSeisanDate, dRegUriage.sSeisanTime";
  // The key table takes distinct keys from lines inside a band piece, start inclusive and end
  // exclusive (>= and <), unlike the removal's BETWEEN. CONVERT style 112 gives yyyymmdd and
  // SUBSTRING from 3 for 6 keeps yymmdd, so DATEADD by 1 - 2 days dates a row one day before its
  // sales date, as the piece after midnight needs.
  for (const std::string& part : std::vector<std::string>{
           std::string("INSERT INTO dTimeZoneBase (iTenpoCd, iRegNo, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, "
                       "iKyakuSu1, iToriKenSu1, iUchiZei1, iSotoZei1, iUchiZeiSyoukei1, iSotoZeiSyoukei1, "
                       "iHikaZeiSyoukei1, iKyakuSu2, iToriKenSu2, iUchiZei2, iSotoZei2, iUchiZeiSyoukei2, "
                       "iSotoZeiSyoukei2, iHikaZeiSyoukei2, iSuryo1, iSuryo2, iKingaku1, iKingaku2, sTmDate) "
                       "SELECT mTime_PC_1_2.iTenpoCd, mTime_PC_1_2.iRegNo, dRegUriage_a.sUriageDate, "
                       "mTime_PC_1_2.iTimeNo, dRegUriage_a.sSeisanDate, dRegUriage_a.sSeisanTime, "
                       "IsNull(dTori_KakuSu.KyakuSu,0) + IsNull(dTori_KakuSu2.KyakuSu,0), IsNull(dTori_KenSu.KenSu,0),"),
           std::string("IsNull(dTei_Kingaku.Kingaku,0), SUBSTRING(CONVERT(char,DATEADD(day, 1 - 2,'20' + "
                       "SUBSTRING(dRegUriage_a.sUriageDate,1,2) + '-' + SUBSTRING(dRegUriage_a.sUriageDate,3,2) + '-' + "
                       "SUBSTRING(dRegUriage_a.sUriageDate,5,2)),112),3,6) FROM mTime_PC_1_2 JOIN "),
           "FROM mTime_PC_1_2 JOIN (SELECT DISTINCT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.sUriageDate, "
           "mTime_PC_1_2_a.iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime FROM dRegUriage, mTime_PC_1_2 "
           "mTime_PC_1_2_a WHERE " + filter + " AND mTime_PC_1_2_a.iSeqNo = 2 AND dRegUriage.sUriageTime >= "
           "mTime_PC_1_2_a.sStartTime AND dRegUriage.sUriageTime < mTime_PC_1_2_a.sEndTime AND dRegUriage.iTenpoCd = "
           "mTime_PC_1_2_a.iTenpoCd AND dRegUriage.iRegNo = mTime_PC_1_2_a.iRegNo) as dRegUriage_a ON "
           "dRegUriage_a.iTenpoCd = mTime_PC_1_2.iTenpoCd AND dRegUriage_a.iRegNo = mTime_PC_1_2.iRegNo AND "
           "dRegUriage_a.iTimeNo = mTime_PC_1_2.iTimeNo LEFT JOIN",
           // A member of the template, joined with the settlement texts NULL equal to NULL.
           "LEFT JOIN (SELECT " + key + ", COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu FROM dRegUriage, "
           "mTime_PC_1_2 WHERE " + filter + " AND dRegUriage.iTeiseiKbn = 2 AND mTime_PC_1_2.iSeqNo = 1 AND "
           "dRegUriage.sUriageTime >= mTime_PC_1_2.sStartTime AND dRegUriage.sUriageTime < mTime_PC_1_2.sEndTime AND "
           "dRegUriage.iTenpoCd = mTime_PC_1_2.iTenpoCd AND dRegUriage.iRegNo = mTime_PC_1_2.iRegNo GROUP BY " + key +
           ") as dTei_KenSu ON dTei_KenSu.iTenpoCd = mTime_PC_1_2.iTenpoCd AND dTei_KenSu.iRegNo = "
           "mTime_PC_1_2.iRegNo AND dTei_KenSu.sUriageDate = dRegUriage_a.sUriageDate AND dTei_KenSu.iTimeNo = "
           "mTime_PC_1_2.iTimeNo AND (dTei_KenSu.sSeisanDate = dRegUriage_a.sSeisanDate OR (dTei_KenSu.sSeisanDate "
           "IS NULL AND dRegUriage_a.sSeisanDate IS NULL)) AND (dTei_KenSu.sSeisanTime = dRegUriage_a.sSeisanTime OR "
           "(dTei_KenSu.sSeisanTime IS NULL AND dRegUriage_a.sSeisanTime IS NULL)) LEFT JOIN",
           "dRegUriage.iTeiseiKbn = 1 AND dRegUriage.iToriKbn = 7 AND mTime_PC_1_2.iSeqNo = 2",
           "SUM(iKingaku) as Kingaku",
           "dRegUriage.iToriKbn = 5 AND dRegUriage.iDataKbn = 3 AND dRegUriage.iTeiseiKbn = 2",
           // The receipt tests: normal lines look for a normal customer-count line,
           // correction lines for one of either kind.
           "dRegUriage.iTenpoCd = mTime_PC_1_2.iTenpoCd AND dRegUriage.iRegNo = mTime_PC_1_2.iRegNo AND NOT "
           "EXISTS(SELECT * FROM dRegUriage dRegUriage_receipt WHERE dRegUriage_receipt.iTenpoCd = "
           "dRegUriage.iTenpoCd AND dRegUriage_receipt.iRegNo = dRegUriage.iRegNo AND dRegUriage_receipt.sUriageDate = "
           "dRegUriage.sUriageDate AND dRegUriage_receipt.sUriageTime = dRegUriage.sUriageTime AND "
           "dRegUriage_receipt.ireceiptNo = dRegUriage.ireceiptNo AND dRegUriage_receipt.iToriKbn = 12 AND "
           "dRegUriage_receipt.iTeiseiKbn = 1) GROUP BY",
           "dRegUriage_receipt.iTeiseiKbn IN (1, 2)) GROUP BY",
           "WHERE mTime_PC_1_2.iSeqNo = 1 UNION SELECT",
       })
    EXPECT_NE(sql.find(squeeze(part)), std::string::npos) << part;
  // 20 members, each joined once in each of the two UNION halves, give 40 LEFT JOINs; the halves
  // end with iSeqNo = 1 and iSeqNo = 2, and each half has one correction receipt test, hence two
  // IN (1, 2).
  EXPECT_EQ(occurrences(sql, "LEFT JOIN"), 40);
  EXPECT_EQ(occurrences(sql, " UNION "), 1);
  EXPECT_EQ(occurrences(sql, "iTeiseiKbn IN (1, 2)"), 2);
  EXPECT_TRUE(sql.ends_with("WHERE mTime_PC_1_2.iSeqNo = 2")) << sql.substr(sql.size() - 60);
  // The members in their join order.
  std::size_t at = 0;
  for (const char* alias : {"dTori_KakuSu", "dTori_KakuSu2", "dTori_KenSu", "dTori_UchiZei", "dTori_SotoZei",
                            "dTori_UchiSKei", "dTori_SotoSKei", "dTori_HikazeiSKei", "dTei_KakuSu", "dTei_KakuSu2",
                            "dTei_KenSu", "dTei_UchiZei", "dTei_SotoZei", "dTei_UchiSKei", "dTei_SotoSKei",
                            "dTei_HikazeiSKei", "dTori_ItemSu", "dTei_ItemSu", "dTori_Kingaku", "dTei_Kingaku"}) {
    // Each search starts at the previous match, so the aliases must appear in this order; matching
    // ') as alias ON' keeps dTori_KakuSu from matching inside dTori_KakuSu2.
    at = sql.find(std::string(") as ") + alias + " ON", at);
    ASSERT_NE(at, std::string::npos) << alias;
  }
}

TEST(RegisterTotalsTsqlText, DetailTotals) {
  const auto& d = rt::Dialect::transact_sql();
  const std::string uri = squeeze(tb::register_detail_statement(d, tb::kRegisterSales, B, kBatch));
  const std::string nbk = squeeze(tb::register_detail_statement(d, tb::kRegisterDiscounts, B, kBatch));
  // Shared GROUP BY head; the priced blocks append dRegUriage.iTanka next, the unpriced ones go
  // straight to the codes.
  const std::string group =
      "GROUP BY dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, "
      "mTime_PC_1_2.iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, "
      "dRegUriage.iDataKbn2, dRegUriage.iBumonCd, dRegUriage.sCode, ";
  // The first block writes 0 as unit price beside the summed quantity and shifts the date by 1 -
  // 1, zero days; another fragment holds sales lines of iDataKbn = 2 in sequence 2; grouping on
  // IsNull(code,'') puts a NULL code and an empty one in one group, as the detail totals expect.
  for (const std::string& part : std::vector<std::string>{
           "INSERT INTO dTimeZoneUri (iTenpoCd, iRegNo, iTeiseiKbn, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, "
           "iDataKbn, iDataKbn2, iBumonCd, sCode, iSuryo, iTanka, iKingaku, sSystemCd, iSeisansyaCd, sSyouhinCd, "
           "sTmDate) SELECT dRegUriage.iTenpoCd, dRegUriage.iRegNo, dRegUriage.iTeiseiKbn, dRegUriage.sUriageDate, "
           "mTime_PC_1_2.iTimeNo, dRegUriage.sSeisanDate, dRegUriage.sSeisanTime, dRegUriage.iDataKbn, "
           "dRegUriage.iDataKbn2, dRegUriage.iBumonCd, dRegUriage.sCode, sum(dRegUriage.iSuryo), 0, "
           "SUM(dRegUriage.iKingaku), IsNull(dRegUriage.sSystemCd,''), dRegUriage.iSeisansyaCd, "
           "IsNull(dRegUriage.sSyouhinCd,''), SUBSTRING(CONVERT(char,DATEADD(day, 1 - 1,'20' + "
           "SUBSTRING(dRegUriage.sUriageDate,1,2)",
           std::string("FROM dRegUriage, mTime_PC_1_2 WHERE dRegUriage.iTenpoCd = mTime_PC_1_2.iTenpoCd AND "
                       "dRegUriage.iRegNo = mTime_PC_1_2.iRegNo AND dRegUriage.iToriKbn = 1 AND dRegUriage.iDataKbn = 2 "
                       "AND dRegUriage.sUriageTime >= mTime_PC_1_2.sStartTime AND dRegUriage.sUriageTime < "
                       "mTime_PC_1_2.sEndTime AND dRegUriage.iTenpoCd = 1 AND dRegUriage.iRegNo = 2 AND "
                       "dRegUriage.sSysDate = '2024''0301' AND dRegUriage.iToshiNo = 7 AND mTime_PC_1_2.iSeqNo = 2 "),
           // Codes written with NULL as '' are grouped the same way.
           group + "dRegUriage.iTanka, IsNull(dRegUriage.sSystemCd,''), dRegUriage.iSeisansyaCd, "
                   "IsNull(dRegUriage.sSyouhinCd,'')",
           group + "IsNull(dRegUriage.sSystemCd,''), dRegUriage.iSeisansyaCd, IsNull(dRegUriage.sSyouhinCd,'') UNION",
       })
    EXPECT_NE(uri.find(squeeze(part)), std::string::npos) << part;
  // Three UNIONs join four sales blocks, while the discount statement needs one UNION for its two.
  EXPECT_EQ(occurrences(uri, " UNION "), 3);
  EXPECT_EQ(occurrences(uri, "dRegUriage.iTanka,"), 4);  // select list and GROUP BY of the two priced blocks
  EXPECT_EQ(occurrences(nbk, " UNION "), 1);
  // Discount totals carry no unit price and don't filter on iDataKbn, so every sub-kind is kept;
  // the detail test shows sub-kinds 1, 2 and 5 each as its own row.
  EXPECT_EQ(occurrences(nbk, "iTanka"), 0);
  EXPECT_EQ(occurrences(nbk, "iDataKbn ="), 0);
  // Its column list is the sales one without iTanka.
  EXPECT_TRUE(nbk.starts_with("INSERT INTO dTimeZoneNbk (iTenpoCd, iRegNo, iTeiseiKbn, sUriageDate, iTimeNo, "
                              "sSeisanDate, sSeisanTime, iDataKbn, iDataKbn2, iBumonCd, sCode, iSuryo, iKingaku, "
                              "sSystemCd, iSeisansyaCd, sSyouhinCd, sTmDate) SELECT"));
}

}  // namespace
