// Whole one-store runs on a realistic week of a store, under both date bases:
// the four result tables, their totals against each other and against the
// journal, repeated runs, a late failure, and what a run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/timeband/common/store_fixture.h"
#include "tests/support/sample_store.h"

namespace store_test {
namespace {

namespace sample = fx::sample;

const std::array<std::string, 4> kTables = {"tb_base", "tb_uri", "tb_hen", "tb_nbk"};
const std::string kKey = "iTenpoCd, iRegNo, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime";

// Each case on the embedded backend and through SQLite's ODBC driver, under each date basis.
class WholeRun : public StoreTest, public ::testing::WithParamInterface<std::tuple<fx::Backend, std::int16_t>> {
 protected:
  WholeRun() : StoreTest(std::get<0>(GetParam())) {
    obj = make();
    std::string error;
    EXPECT_TRUE(sample::build(*db.connect(), error)) << error;
  }
  std::int16_t run() {
    return obj->uf_timedata_main(tb::str_tm_parm{date_basis(), sample::first_day, sample::last_day, sample::store},
                                 kTables[0], kTables[1], kTables[2], kTables[3], errmsg);
  }
  // The journal lines of the sample store that the date basis selects.
  std::string selected() {
    const std::string period = std::string(" BETWEEN '") + sample::first_day + "' AND '" + sample::last_day + "'";
    return "FROM dRegUriage WHERE iTenpoCd = 12 AND " +
           (date_basis() == 1 ? "sUriageDate" + period
                            : "sSeisanDate <> '' AND yymmdd_add(sSeisanDate, CASE WHEN sSeisanTime < '0500' "
                              "THEN -1 ELSE 0 END)" + period);
  }
  static std::int16_t date_basis() { return std::get<1>(GetParam()); }
  std::vector<std::string> snapshot() {
    std::vector<std::string> all;
    for (const std::string& t : kTables)
      for (const std::string& r : rows("SELECT * FROM " + t)) all.push_back(t + ":" + r);
    std::sort(all.begin(), all.end());
    return all;
  }

  std::unique_ptr<tb::uo_timezome_prt> obj;
  std::string errmsg = "caller's text";
};

TEST_P(WholeRun, FillsFourConsistentTables) {
  ASSERT_EQ(run(), 0) << errmsg;
  EXPECT_EQ(errmsg, "caller's text");
  for (const std::string& t : kTables) EXPECT_GT(db.count(t), 0) << t;
  for (const std::string& t : kTables)
    EXPECT_EQ(number("SELECT COUNT(*) FROM " + t + " WHERE iTenpoCd <> 12"), 0) << t;

  // Every selected line lies in a band, so the base totals take all of them.
  EXPECT_EQ(number("SELECT SUM(iKingaku1) FROM tb_base"),
            number("SELECT SUM(iKingaku) " + selected() + " AND iToriKbn IN (1, 2, 3) AND iTeiseiKbn = 1"));
  EXPECT_EQ(number("SELECT SUM(iKingaku2) FROM tb_base"),
            number("SELECT SUM(iKingaku) " + selected() + " AND iToriKbn IN (1, 2, 3) AND iTeiseiKbn = 2"));
  EXPECT_EQ(number("SELECT SUM(iKyakuSu1) FROM tb_base"),
            number("SELECT SUM(iSuryo) " + selected() + " AND iToriKbn = 12 AND iTeiseiKbn = 1"));
  EXPECT_NE(number("SELECT SUM(iKingaku2) FROM tb_base"), 0);

  // Per key, the base amounts and quantities are the sums of the details: the
  // sample's sale and return lines are all of the sub-kinds the details take.
  const std::string details =
      "SELECT " + kKey + ", iTeiseiKbn, iKingaku, iSuryo FROM tb_uri UNION ALL "
      "SELECT " + kKey + ", iTeiseiKbn, iKingaku, iSuryo FROM tb_hen UNION ALL "
      "SELECT " + kKey + ", iTeiseiKbn, iKingaku, 0 FROM tb_nbk";
  const std::string sums =
      "SELECT " + kKey + ", "
      "SUM(CASE iTeiseiKbn WHEN 1 THEN iKingaku ELSE 0 END) AS k1, "
      "SUM(CASE iTeiseiKbn WHEN 2 THEN iKingaku ELSE 0 END) AS k2, "
      "SUM(CASE iTeiseiKbn WHEN 1 THEN iSuryo ELSE 0 END) AS s1, "
      "SUM(CASE iTeiseiKbn WHEN 2 THEN iSuryo ELSE 0 END) AS s2 FROM (" + details + ") GROUP BY " + kKey;
  const std::string same_key =
      "d.iTenpoCd = b.iTenpoCd AND d.iRegNo = b.iRegNo AND d.sTmDate = b.sTmDate AND d.sUriageDate = b.sUriageDate "
      "AND d.iTimeNo = b.iTimeNo AND d.sSeisanDate = b.sSeisanDate AND d.sSeisanTime = b.sSeisanTime";
  EXPECT_EQ(number("SELECT COUNT(*) FROM tb_base b LEFT JOIN (" + sums + ") d ON " + same_key +
                   " WHERE IFNULL(d.k1, 0) <> b.iKingaku1 OR IFNULL(d.k2, 0) <> b.iKingaku2 "
                   "OR IFNULL(d.s1, 0) <> b.iSuryo1 OR IFNULL(d.s2, 0) <> b.iSuryo2"),
            0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM (" + sums + ") d WHERE NOT EXISTS (SELECT * FROM tb_base b WHERE " +
                   same_key + ")"),
            0);

  // Item discounts carry the price of their item, subtotal discounts none.
  EXPECT_GT(number("SELECT COUNT(*) FROM tb_nbk WHERE iDataKbn = 1"), 0);
  EXPECT_GT(number("SELECT COUNT(*) FROM tb_nbk WHERE iDataKbn = 2"), 0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM tb_nbk n WHERE iDataKbn = 1 AND iTanka NOT IN "
                   "(SELECT iTanka FROM dRegUriage u WHERE u.iToriKbn IN (1, 2) AND u.sCode = n.sCode)"),
            0);
  EXPECT_EQ(number("SELECT COUNT(*) FROM tb_nbk WHERE iDataKbn = 2 AND iTanka <> 0"), 0);

  // Night receipts sold after midnight count for the day before.
  EXPECT_GT(number("SELECT COUNT(*) FROM tb_base WHERE sUriageDate = '240301' AND sTmDate = '240229'"), 0);
}

TEST_P(WholeRun, ARepeatedRunGivesTheSameRowsOnEitherBackend) {
  ASSERT_EQ(run(), 0) << errmsg;
  const std::vector<std::string> first = snapshot();
  ASSERT_EQ(run(), 0) << errmsg;
  EXPECT_EQ(snapshot(), first);
  use_backend(other(db.backend()));
  ASSERT_EQ(run(), 0) << errmsg;
  EXPECT_EQ(snapshot(), first);
}

TEST_P(WholeRun, LeavesNoTableBehindButResultsBandsAndMasters) {
  ASSERT_EQ(run(), 0) << errmsg;
  EXPECT_EQ(texts("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (std::vector<std::string>{"dRegGluM", "dRegUriage", "mPrtBumonH", "mPrtBumonM", "mReg", "mTenpo",
                                      "mTime", "mTimeSeisan", "mTimeSeisanSeisan_TESTPC_12", "mTime_TESTPC_12",
                                      "tb_base", "tb_hen", "tb_nbk", "tb_uri"}));
}

TEST_P(WholeRun, ALateFailureDropsTheBandTables) {
  faults->fail_statement("INSERT INTO tb_nbk", -70, "log full");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(errmsg, "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。SQL=[-70]log full");
  EXPECT_FALSE(db.table_exists("mTime_TESTPC_12"));
  EXPECT_FALSE(db.table_exists("mTimeSeisanSeisan_TESTPC_12"));
  for (const char* t : {"tb_base", "tb_uri", "tb_hen"}) EXPECT_GT(db.count(t), 0) << t;
  EXPECT_EQ(db.count("tb_nbk"), 0);
}

INSTANTIATE_TEST_SUITE_P(DateBases, WholeRun,
                         ::testing::Combine(::testing::ValuesIn(fx::kBackends),
                                            ::testing::Values(std::int16_t{1}, std::int16_t{2})),
                         fx::backend_and_date_basis_name);

}  // namespace
}  // namespace store_test
