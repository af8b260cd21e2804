// What the entries refuse before any statement runs, and a host whose services
// give nothing.
#include <gtest/gtest.h>

#include "tests/timeband/common/register_totals_fixture.h"
#include "timeband/report_stores/uo_timezome_prt2.h"

namespace register_test {
namespace {

// The fixture stores one dTimeZoneBase row for store 1, register 1. Making an object once creates
// the masters, and clearing the calls then leaves only each test's own statements recorded.
class EntryChecks : public RegisterTest {
 protected:
  EntryChecks() {
    store_rows(1, 1, "240301", 1, "240301", "7");
    tb::uo_timezome_prt made(host);  // masters made now
    faults->calls.clear();
  }
  // "Nothing touched" means no executed statement, the stored-totals row still present and its
  // unique index still in place.
  void expect_nothing_touched(const std::string& what) {
    EXPECT_EQ(executed().size(), 0u) << what;
    EXPECT_EQ(keys("dTimeZoneBase"), std::vector<std::string>{"1|1|240301|1|7"}) << what;
    EXPECT_TRUE(index_exists("UX_dTimeZoneBase")) << what;
  }
};

TEST_F(EntryChecks, NamesOfStoredTotalsAndOfTheEngineAreRefusedBeforeAnyStatement) {
  // The names are a stored-totals table, an engine table, and a keyword written in mixed case.
  // Each is checked against a fresh object with cleared calls.
  for (const std::string name : {"dTimeZoneBase", "sqlite_stat1", "Order"}) {
    tb::uo_timezome_prt o(host);
    faults->calls.clear();
    EXPECT_EQ(o.uf_timedata_main(tb::str_tm_parm{1, "240301", "240331", 1}, name, "tl_uri", "tl_hen", "tl_nbk",
                                 errmsg),
              -1);
    EXPECT_EQ(errmsg, "テーブル名が不正です(" + name + ")。");
    expect_nothing_touched(name);
  }
}

TEST_F(EntryChecks, NegativeStoreAndRegisterCodesAreRefusedBeforeAnyStatement) {
  tb::uo_timezome_prt one(host);
  tb::uo_timezome_prt2 list(host);
  faults->calls.clear();
  EXPECT_EQ(one.uf_timedata_main(tb::str_tm_parm{1, "240301", "240331", -3}, "tl_base", "tl_uri", "tl_hen", "tl_nbk",
                                 errmsg),
            -1);
  EXPECT_EQ(errmsg, "店舗コードが不正です(-3)。");
  // The list entry checks every store of its list and reports the first bad one, -2.
  EXPECT_EQ(list.uf_timedata_main(tb::str_tm_parm2{1, "240301", "240331", {1, -2}}, "tl_base", "tl_uri", "tl_hen",
                                  "tl_nbk", errmsg),
            -1);
  EXPECT_EQ(errmsg, "店舗コードが不正です(-2)。");
  EXPECT_EQ(run(-1, 1), -1);
  EXPECT_EQ(errmsg, "店舗コードが不正です(-1)。");
  EXPECT_EQ(run(1, -1), -1);
  EXPECT_EQ(errmsg, "レジ番号が不正です(-1)。");
  expect_nothing_touched("negative codes");

  // Register 0 and store 0 keep their meaning: the run goes ahead.
  EXPECT_EQ(run(1, 0), 0) << errmsg;
  // Store 0 and register 0 pass the checks, and the runs return 0.
  EXPECT_EQ(run(0, 0), 0) << errmsg;
}

TEST_F(EntryChecks, AHostThatMakesNoTransactionFailsTheDiscountStep) {
  // Taking iToriKbn 3 with iDataKbn 2 and iMeisaiNo 2 makes the run reach its discount step, which
  // needs a transaction from the host.
  fx::JournalLine discount;
  discount.iToriKbn = 3;
  discount.iDataKbn = 2;
  discount.iMeisaiNo = 2;
  fx::add(db, discount);
  // Both a factory that returns an empty pointer and an empty std::function must end in -1, with
  // code -1 in the message.
  const std::function<std::unique_ptr<rt::Transaction>()> none[] = {
      [] { return std::unique_ptr<rt::Transaction>(); }, nullptr};
  for (const auto& factory : none) {
    host.new_transaction = factory;
    tb::uo_timezome_prt o(host);
    EXPECT_EQ(o.uf_timedata_main(tb::str_tm_parm{1, "240301", "240331", 1}, "tl_base", "tl_uri", "tl_hen", "tl_nbk",
                                 errmsg),
              -1);
    EXPECT_NE(errmsg.find("に失敗しました。SQL=[-1]トランザクションを作成できませんでした。"), std::string::npos)
        << errmsg;
  }
}

}  // namespace
}  // namespace register_test
