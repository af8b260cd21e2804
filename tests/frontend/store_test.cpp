// The parts of the windows that read the database: the store selector, the
// store-name look-up of the print request and the print module.
#include <gtest/gtest.h>


#include "frontend/w_kvt_syukei_set.h"
#include "frontend/w_prt_month_main.h"
#include "tests/frontend/fe_test_support.h"

namespace {

// Builds an fx::Fault that makes a SelectInto matched by table fail with the given code and
// message.
fx::Fault select_fault(const char* table, std::int32_t code, const char* message) {
  fx::Fault f;
  f.op = fx::Op::SelectInto;
  f.match = table;
  f.code = code;
  f.message = message;
  return f;
}

// Three stores: 1 with both name parts, 3 with a NULL second part, and 2 with deletion flag 1, so
// the selector and the name look-up can each be checked against all three kinds.
class StoreLookUp : public fx::DbTest {
 protected:
  StoreLookUp() {
    host.g_ver = "Rev 1.2.4";
    fx::add(db, fx::Store{1, "本店", "中央", 0});
    fx::add(db, fx::Store{3, "駅前店", std::nullopt, 0});
    fx::add(db, fx::Store{2, "閉店", "旧館", 1});
  }
  // record_requests is attached before open_event, so the print requests the window makes
  // afterwards are captured in prt.
  std::unique_ptr<fe::w_prt_month_main> open_window() {
    auto w = std::make_unique<fe::w_prt_month_main>(host);
    prt = fe_test::record_requests(*w, host);
    w->open_event();
    return w;
  }
  // Reads the selector's store codes in list order from each item's data.
  std::vector<int> offered(const fe::w_prt_month_main& w) {
    std::vector<int> codes;
    for (int i = 0; i < w.dw_tenpo->tenpo->count(); ++i) codes.push_back(w.dw_tenpo->tenpo->itemData(i).toInt());
    return codes;
  }
  fe_test::recording_prt* prt = nullptr;
};

TEST_F(StoreLookUp, SelectorOffersTheStoresInUse) {
  auto w = open_window();
  // Code 0 heads the list, and store 2 with deletion flag 1 is left out.
  EXPECT_EQ(offered(*w), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(w->ii_tenpocd, 0);
  EXPECT_TRUE(w->dw_tenpo->regno->isHidden());

  ASSERT_TRUE(w->dw_tenpo->select_store(3));
  EXPECT_EQ(w->ii_tenpocd, 3);
  // The department window must receive the chosen store 3; rejecting it closes the dialog so that
  // click() returns.
  fe_test::ModalWatcher watcher([](QWidget* opened) {
    EXPECT_EQ(qobject_cast<fe::w_kvt_syukei_bumon_set*>(opened)->tenpocd, 3);
    qobject_cast<QDialog*>(opened)->reject();
  });
  w->pb_bumon_set->click();
  EXPECT_EQ(watcher.opened, std::vector<std::string>{"w_kvt_syukei_bumon_set"});
}

TEST_F(StoreLookUp, SelectorLeavesOutCodesTheWindowCannotHold) {
  // A site whose store codes are declared wider than the window's integer.
  db.exec("DROP TABLE mTenpo");
  // Recreated with int codes so that 40000 fits in the table. Of 40000, 32767 and -5, only 32767
  // is offered, so codes above 32767 and negative codes are both left out.
  db.exec("CREATE TABLE mTenpo (iTenpoCd int NOT NULL, sTenpoNm1 char(40), sTenpoNm2 char(40), iDelFlg int)");
  fx::add(db, fx::Store{40000, "大型店", "", 0});
  fx::add(db, fx::Store{32767, "端", "", 0});
  fx::add(db, fx::Store{-5, "負", "", 0});
  auto w = open_window();
  EXPECT_EQ(offered(*w), (std::vector<int>{0, 32767}));
}

TEST_F(StoreLookUp, RequestCarriesTheStoreNameOrAnEmptyOne) {
  auto w = open_window();
  const std::vector<std::pair<std::int16_t, std::string>> cases = {
      {1, "本店 中央"},  // both parts with one blank between
      {2, "閉店 旧館"},  // the deletion flag is not looked at
      {3, ""},           // a part that is NULL
      {9, ""},           // no row
      {0, ""},           // no store selected
  };
  // Each case clears the recorded requests and clicks cb_5, which must produce exactly one request
  // whose code and name are checked.
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(code);
    prt->requests.clear();
    w->ii_tenpocd = code;
    w->cb_5->click();
    ASSERT_EQ(prt->requests.size(), 1u);
    EXPECT_EQ(prt->requests[0].tenpocd, code);
    EXPECT_EQ(prt->requests[0].tenponm, name);
  }
  // Neither a missing row nor a NULL name part raises a message box.
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(StoreLookUp, FailedLookUpSendsAnEmptyName) {
  auto w = open_window();
  // The store-name select fails; the request still goes out with the code but an empty name, and
  // no box is shown.
  faults->add(select_fault("mTenpo", 1205, "deadlock"));
  w->ii_tenpocd = 1;
  w->cb_5->click();
  ASSERT_EQ(prt->requests.size(), 1u);
  EXPECT_EQ(prt->requests[0].tenpocd, 1);
  EXPECT_EQ(prt->requests[0].tenponm, "");
  EXPECT_TRUE(ui.boxes.empty());
}

// On SQL Server the name is built by the server from the statement as written,
// the blank a double-quoted literal, the store code bound.
class transact_sql_lookup : public rt::Transaction {
 public:
  // Setting DBMS to ODBC is what makes the window build the Transact-SQL statement in this test.
  transact_sql_lookup() { DBMS = "ODBC"; }
  // Records each statement and its bound values and answers with no row (SQLCode 100), so the name
  // in the request ends up empty.
  void select_into(const std::string& sql, const std::vector<rt::Value>& params, std::vector<rt::Value>& into) override {
    statements.push_back(sql);
    bound = params;
    into.clear();
    SQLCode = 100;
  }
  std::vector<std::string> statements;
  std::vector<rt::Value> bound;
};

TEST(StoreNameStatement, TransactSqlText) {
  fe_test::TestHost th;
  auto sqlca = std::make_unique<transact_sql_lookup>();
  // The raw pointer is kept for inspection, because ownership moves into th.host.sqlca on the next
  // line.
  auto* seen = sqlca.get();
  th.host.sqlca = std::move(sqlca);
  fe::w_prt_month_main w(th.host);
  auto* prt = fe_test::record_requests(w, th.host);
  w.open_event();
  w.ii_tenpocd = 7;
  w.cb_5->click();
  EXPECT_EQ(seen->statements,
            std::vector<std::string>{R"(SELECT sTenpoNm1 + " " + sTenpoNm2 FROM mTenpo WHERE iTenpoCd = ?)"});
  // The store code 7 is bound as a 64-bit integer rather than written into the statement text.
  EXPECT_EQ(seen->bound, std::vector<rt::Value>{std::int64_t{7}});
  ASSERT_EQ(prt->requests.size(), 1u);
  EXPECT_EQ(prt->requests[0].tenponm, "");
}

// Builds a print request for one store and period with the given date kind; the dates are yyyymmdd
// text.
fe::str_prt_parm request(std::int32_t store, const char* from, const char* to, std::int16_t datekbn) {
  fe::str_prt_parm r;
  r.datekbn = datekbn;
  r.start_date = from;
  r.end_date = to;
  r.tenpocd = store;
  r.tenponm = "本店 中央";
  r.prtkomoku = {1, 0, 0};
  r.prttype = 2;
  return r;
}

class PrintModule : public fx::DbTest {};

TEST_F(PrintModule, NoDataUnlessTheStoreHasLinesInThePeriod) {
  // Journal dates are yymmdd text: this line is sold on 1 May and settled on 2 May.
  fx::JournalLine settled_next_day;
  settled_next_day.sUriageDate = "240501";
  settled_next_day.sSeisanDate = "240502";
  fx::add(db, settled_next_day);
  fx::JournalLine unsettled;
  unsettled.sUriageDate = "240503";
  unsettled.sSeisanDate = std::nullopt;
  unsettled.sSeisanTime = std::nullopt;
  fx::add(db, unsettled);
  struct Case {
    fe::str_prt_parm r;
    std::int16_t expected;
  };
  // Per these cases, datekbn 1 selects by sales date and 2 by settlement date. So 2 May finds the
  // first line only with kind 2, and the unsettled line is found from 3 May only with kind 1. -100
  // means no data, and nothing is shown then.
  const std::vector<Case> cases = {
      {request(1, "20240501", "20240501", 1), 0},
      {request(1, "20240502", "20240502", 1), -100},
      {request(1, "20240502", "20240502", 2), 0},     // settled on the 2nd
      {request(1, "20240503", "20240531", 2), -100},  // not settled
      {request(1, "20240503", "20240531", 1), 0},
      {request(2, "20240501", "20240531", 1), -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fe::uo_uriage_prt::describe(c.r));
    std::vector<fe::str_prt_parm> shown;
    // The display callback records each shown request; it must run once when uf_prt_main returns 0
    // and never otherwise.
    fe::uo_uriage_prt module(host, [&](const fe::str_prt_parm& p) { shown.push_back(p); });
    EXPECT_EQ(module.uf_prt_main(c.r), c.expected);
    EXPECT_EQ(shown.size(), c.expected == 0 ? 1u : 0u);
  }
}

TEST_F(PrintModule, UnreadableJournalIsAFailure) {
  // The journal select fails, which must give -1 rather than the no-data -100, and nothing is
  // shown.
  faults->add(select_fault("dRegUriage", 208, "Invalid object name 'dRegUriage'."));
  bool shown = false;
  fe::uo_uriage_prt module(host, [&](const fe::str_prt_parm&) { shown = true; });
  EXPECT_EQ(module.uf_prt_main(request(1, "20240501", "20240531", 1)), -1);
  EXPECT_FALSE(shown);
}

}  // namespace
