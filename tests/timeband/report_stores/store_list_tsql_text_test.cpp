// The Transact-SQL texts of the store-list report carry the fragments they are known by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/timeband/report_stores/store_list_fixture.h"
#include "timeband/common/band_tables.h"
#include "timeband/common/date_condition.h"
#include "timeband/common/store_list.h"
#include "timeband/common/detail_tables.h"
#include "timeband/report_stores/stores_statements.h"

namespace stores_test {
namespace {

// The statements are only built and compared as Transact-SQL text; none of them is run.
const rt::Dialect& tsql = rt::Dialect::transact_sql();
// Two store codes, so the conditions below read IN(3, 12).
const tb::uo_timezome_prt2::Stores kStores = {3, 12};

// Each fragment must occur somewhere in sql, in any order; the tests check order separately
// through find positions.
void expect_fragments(const std::string& sql, const std::vector<std::string>& fragments) {
  for (const auto& f : fragments) EXPECT_NE(sql.find(f), std::string::npos) << "missing: " << f << "\nin:\n" << sql;
}

// The store condition in the form the statements use: a leading space, and no space before the AND
// joiner.
std::string store_cond() { return tb::store_list_condition(kStores, "dRegUriage.iTenpoCd", "AND "); }

TEST(StoreListTsqlText, StoreListConditions) {
  EXPECT_EQ(store_cond(), " dRegUriage.iTenpoCd IN(3, 12)AND ");
  // An empty store list gives no condition at all, so no IN list is written.
  EXPECT_EQ(tb::store_list_condition({}, "dRegUriage.iTenpoCd", "AND "), "");
  // The time fill with a scope on mReg: the fragments are the scope, the midnight-crossing test,
  // and the '2400' and '0000' ends of the two pieces.
  expect_fragments(tb::time_band_fill("mTime_PC", tb::store_list_condition(kStores, "mReg.iTenpoCd", "")),
                   {" mReg.iTenpoCd IN(3, 12)", "mTime.sStartTime > mTime.sEndTime", "'2400'", "'0000'"});
}

TEST(StoreListTsqlText, BaseTotals) {
  // Date basis 2, taken from mTimeSeisan_PC; the base statement is built for piece 2 with the
  // unpaid amount switched on.
  const std::string date = tb::date_condition(tsql, std::int16_t{2}, "240301", "240331", "mTimeSeisan_PC");
  const std::string with = tb::stores_base_statement(tsql, "tl_base", "mTime_PC", 2, store_cond(), date, true);
  // Piece 2 shows in the iSeqNo tests and in the day shift 1 - 2 that DATEADD applies to the sales
  // date. The dRegGluM fragments are present only because the switch is on.
  expect_fragments(
      with,
      {" INSERT INTO tl_base \n ( iTenpoCd, \n", "iSuryo2) \n", " SELECT mTime_PC.iTenpoCd,\tmTime_PC.iRegNo,",
       "SUBSTRING(CONVERT(char,DATEADD(day, 1 - 2,'20' + SUBSTRING(dRegUriage_a.sUriageDate,1,2) + '-' + "
       "SUBSTRING(dRegUriage_a.sUriageDate,3,2) + '-' + SUBSTRING(dRegUriage_a.sUriageDate,5,2)),112),3,6)",
       " FROM mTime_PC\n JOIN\t(SELECT DISTINCT dRegUriage.iTenpoCd, \n",
       " FROM dRegUriage, mTime_PC mTime_PC_a \n WHERE  dRegUriage.iTenpoCd IN(3, 12)AND \n (mTime_PC_a.iSeqNo = 2 ) \n",
       " ( dRegUriage.iRegNo = mTime_PC_a.iRegNo ) )as dRegUriage_a ON \n",
       " LEFT JOIN (SELECT dRegUriage.iTenpoCd, \n", " COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu \n",
       " - COUNT(DISTINCT dRegUriage.ireceiptNo) as KenSu \n", " ( dRegUriage.iToriKbn   = 7 ) AND \n",
       " ( dRegUriage.iToriKbn = 4 ) AND \n ( dRegUriage.iDataKbn = 2 ) AND \n ( dRegUriage.iTeiseiKbn = 1) AND \n",
       " ( dRegUriage.iToriKbn IN ( 1, 2 ) ) AND \n", " (mTime_PC.iSeqNo = 2 )AND \n",
       " ( dRegUriage.sUriageTime >= mTime_PC.sStartTime )AND \n", " ( dRegUriage.iTenpoCd = mTime_PC.iTenpoCd ) and \n",
       " dRegUriage.sSeisanTime)as dTori_UchiZei ON \n", " ( dTori_UchiZei.sUriageDate = dRegUriage_a.sUriageDate ) AND \n",
       " ( dTori_UchiZei.sSeisanDate = dRegUriage_a.sSeisanDate)AND \n", "SUM(iKingaku) as Kingaku",
       "IsNull(dTori_KakuSu.KyakuSu,0)", "IsNull(dTori_Mishiharai.Kingaku,0)", "FROM dRegGluM \n JOIN dRegUriage ON \n",
       "dRegUriage.ireceiptNo  = dRegGluM.iMeisaireceiptNo, \n mTime_PC\n",
       "( dRegUriage.iToriKbn   IN (1, 2, 3) ) AND \n", "( NOT EXISTS(SELECT * \n FROM dRegGluM dRegGluM_WK \n",
       "dRegUriage_WK.iToriKbn =7  \n", "dRegGluM_WK.sGluNo      = dRegGluM.sGluNo)) \n",
       "(dRegUriage.sSeisanDate <> \"\") AND\n", "dRegUriage.sSeisanTime)as dTori_Mishiharai ON \n"});
  // Nothing follows the piece condition.
  EXPECT_TRUE(with.ends_with(" WHERE mTime_PC.iSeqNo = 2"));
  // The sources stand in their order, the unpaid amount between the two amounts.
  EXPECT_LT(with.find(")as dTori_Kingaku ON"), with.find(")as dTori_Mishiharai ON"));
  EXPECT_LT(with.find(")as dTori_Mishiharai ON"), with.find(")as dTei_Kingaku ON"));
  EXPECT_LT(with.find(")as dTei_HikazeiSKei ON"), with.find(")as dTori_ItemSu ON"));

  // Piece 1, no store list, switch off.
  const std::string without = tb::stores_base_statement(tsql, "tl_base", "mTime_PC", 1, "", date, false);
  // With the switch off, no dRegGluM appears and the unpaid column gets a literal 0 between the
  // amount and the item count. With no store condition, the WHERE opens on the customer-count line
  // kind 12.
  EXPECT_EQ(without.find("dRegGluM"), std::string::npos);
  expect_fragments(without, {" IsNull(dTori_Kingaku.Kingaku,0), \n 0, \n IsNull(dTori_ItemSu.KenSu,0), \n",
                             " WHERE \n ( dRegUriage.iToriKbn = 12 ) AND \n"});
}

TEST(StoreListTsqlText, PaymentBreakdown) {
  // Date basis 1 gives a plain BETWEEN on the sales date, visible in the fragments below.
  const std::string date = tb::date_condition(tsql, std::int16_t{1}, "240301", "240331", "mTimeSeisan_PC");
  // Data kind 3 selects the Kanbai columns and the 3 in the iDataKbn test; piece 2 goes into the
  // iSeqNo test. Each SET adds to the column's current value with both sides wrapped in IsNull, so
  // a NULL column or a medium without lines counts as 0.
  const std::string sql = tb::stores_payment_statement(tsql, "tl_base", "mTime_PC", 3, 2, store_cond(), date);
  expect_fragments(
      sql, {"UPDATE tl_base \nSET iToriKanbai1\t= IsNull(iToriKanbai1,0) + IsNull(dTori_kin1.iKingaku,0), \n",
            "iTeiKanbai10\t= IsNull(iTeiKanbai10,0) + IsNull(dTei_kin10.iKingaku,0) \nFROM tl_base LEFT JOIN",
            "SUM(dRegUriage.iKingaku) as iKingaku \nFROM dRegUriage, mTime_PC\nWHERE  dRegUriage.iTenpoCd IN(3, 12)AND \n",
            "( dRegUriage.iToriKbn\t\t= 7 ) AND \n( dRegUriage.iDataKbn\t\t= 3 ) AND \n",
            "( dRegUriage.iTeiseiKbn\t= 2) AND \n( dRegUriage.sCode\t\t\t= '10' ) AND \n",
            "(mTime_PC.iSeqNo = 2 )AND \n( dRegUriage.sUriageTime\t>= mTime_PC.sStartTime )AND \n",
            " AND ( dRegUriage.sUriageDate BETWEEN '240301' AND '240331') \n",
            "dRegUriage.sSeisanTime)as dTei_kin10 ON \n", " ( dTei_kin10.sSeisanDate\t= tl_base.sSeisanDate)AND \n",
            " WHERE tl_base.sTmDate = SUBSTRING(CONVERT(char,DATEADD(day, 1 - 2,'20' + SUBSTRING(tl_base.sUriageDate,1,2)"});
  // The sources run medium by medium, normal before correction: dTori_kin1, dTei_kin1, then
  // dTori_kin2.
  EXPECT_LT(sql.find(")as dTori_kin1 ON"), sql.find(")as dTei_kin1 ON"));
  EXPECT_LT(sql.find(")as dTei_kin1 ON"), sql.find(")as dTori_kin2 ON"));
}

TEST(StoreListTsqlText, DetailsAndResultTables) {
  // Discount details, with the store list and no date condition.
  const std::string nbk = tb::detail_statement(tsql, tb::kDiscountsDetail, "tl_nbk", "mTime_PC", store_cond(), "");
  expect_fragments(nbk, {"( dRegUriage.iToriKbn = 3 )", "dRegUriage.iBumonCd, dRegUriage.sCode, sum(dRegUriage.iSuryo)",
                         "IsNull(dRegUriage.sSystemCd,'')", " dRegUriage.iTenpoCd IN(3, 12)AND (mTime_PC.iSeqNo = 1)"});
  // Discount rows carry no unit price.
  EXPECT_EQ(nbk.find("iTanka"), std::string::npos);

  // For result kind 2, iTanka is a column and part of the key, so rows that differ only in price
  // stay separate. Kind 1 has the same key ending, and kind 3 has no iTanka at all.
  const std::string hen = tb::stores_result_table_create(tsql, 2, "tl_hen");
  expect_fragments(hen, {" CREATE TABLE dbo.tl_hen (", "iTanka int NOT NULL", "sCode char(13) COLLATE Japanese_BIN NOT NULL",
                         " , CONSTRAINT PK_tl_hen PRIMARY KEY  NONCLUSTERED (iTenpoCd, iRegNo, iTeiseiKbn, sTmDate, "
                         "sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, iDataKbn, iDataKbn2, iBumonCd, sCode, iTanka))"});
  expect_fragments(tb::stores_result_table_create(tsql, 1, "tl_uri"), {"iTanka int NOT NULL", "sCode, iTanka))"});
  EXPECT_EQ(tb::stores_result_table_create(tsql, 3, "tl_nbk").find("iTanka"), std::string::npos);
}

// The layout is checked on a real database, so this suite uses the store fixture.
class StoreListLayout : public StoresTest {};

TEST_F(StoreListLayout, TheBaseTableHas106ColumnsAndTheUnpaidAmountAfterTheAmount) {
  auto o = make2();
  ASSERT_EQ(o->uf_timedata_create("tl_base", "tl_uri", "tl_hen", "tl_nbk", errmsg), 0) << errmsg;
  const auto names = texts("SELECT name FROM pragma_table_info('tl_base')");
  ASSERT_EQ(names.size(), 106u);
  // iMishiharai sits right after iKingaku1. Forty positions lie between iToriGenkin1 at 17 and
  // iKyakuSu2 at 57, and iTeiKake10 is the last of the 106.
  EXPECT_EQ(names[14], "iKingaku1");
  EXPECT_EQ(names[15], "iMishiharai");
  EXPECT_EQ(names[17], "iToriGenkin1");
  EXPECT_EQ(names[57], "iKyakuSu2");
  EXPECT_EQ(names[105], "iTeiKake10");
  EXPECT_EQ(texts("SELECT COUNT(*) FROM pragma_table_info('tl_nbk')"), std::vector<std::string>{"17"});
}

}  // namespace
}  // namespace stores_test
