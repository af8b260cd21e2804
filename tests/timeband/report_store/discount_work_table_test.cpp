// The discount work table: its number, the copy of the discount lines with
// their unit prices, how the copy fails, and its statement texts.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/strings.h"
#include "tests/timeband/common/store_fixture.h"
#include "timeband/common/date_condition.h"
#include "timeband/report_store/discount_statements.h"
#include "timeband/report_store/u_create_nebiki_tbl.h"

namespace store_test {
namespace {

using fx::JournalLine;

// Runs `after_check` once, right after the first catalogue check.
class RacingTransaction : public fx::FaultyTransaction {
 public:
  using FaultyTransaction::FaultyTransaction;
  void select_into(const std::string& sql, const std::vector<rt::Value>& params,
                   std::vector<rt::Value>& into) override {
    // The base transaction runs the statement first. The hook then fires on the work table name
    // check, whose text holds "Count ( *)".
    FaultyTransaction::select_into(sql, params, into);
    // std::exchange empties the hook before calling it, so it fires only once, even if it runs
    // further checks itself.
    if (after_check && sql.find("Count ( *)") != std::string::npos) std::exchange(after_check, nullptr)();
  }
  // Empty by default, in which case the override behaves like the base transaction.
  std::function<void()> after_check;
};

class WorkTable : public StoreTest {
 protected:
  // Store 1 with register 1 only; tests that need register 2 add it.
  WorkTable() {
    fx::add(db, fx::Store{1});
    fx::add(db, fx::Register{1, 1});
  }
  // A discount line of receipt 1 of register 1 on 240301 at 1000, settled at 2300.
  static JournalLine discount(std::int64_t meisai, std::int64_t datakbn, std::optional<std::string> code) {
    // Line number, sub-kind and code vary. iToriKbn 3 marks a discount, whose unit price stays 0
    // unless the copy looks one up.
    return JournalLine{.iMeisaiNo = meisai, .iToriKbn = 3, .iDataKbn = datakbn, .sCode = std::move(code),
                       .iTanka = 0, .iKingaku = -10, .sSeisanTime = "2300"};
  }
  static JournalLine item(std::int64_t meisai, std::int64_t kind, std::optional<std::string> code,
                          std::int64_t tanka) {
    // An item line of the given iToriKbn, whose amount equals its unit price.
    return JournalLine{.iMeisaiNo = meisai, .iToriKbn = kind, .sCode = std::move(code), .iTanka = tanka,
                       .iKingaku = tanka, .sSeisanTime = "2300"};
  }
  // By default copies sales dates 240301 to 240331 with date kind 1 and no settlement table.
  std::int16_t copy(tb::u_create_nebiki_tbl& w, std::optional<std::int16_t> datekbn = 1,
                    const std::string& from = "240301", const std::string& to = "240331",
                    const std::string& seisan_tbl = "") {
    return w.uf_wktbl_ins(from, to, 1, datekbn, seisan_tbl, "not used");
  }
  std::vector<std::string> work_rows(const std::string& t) {
    // Sorted by sales date, receipt and line number.
    return rows("SELECT * FROM " + t + " ORDER BY sUriageDate, ireceiptNo, iMeisaiNo");
  }
  std::vector<std::string> copied_lines(const std::string& t) {
    return texts("SELECT iMeisaiNo FROM " + t + " ORDER BY iMeisaiNo");
  }
  // True if any recorded call disconnected the connection with this label.
  bool disconnected(const std::string& label) {
    for (const fx::Call& c : faults->calls)
      if (c.on == label && c.op == fx::Op::Disconnect) return true;
    return false;
  }
};

TEST_F(WorkTable, TakesTheFirstNumberNoObjectUses) {
  // Number 1 is taken by a table and number 2 by a lower-case view, so the first free number is 3.
  db.exec("CREATE TABLE WK_NEBIKI_1 (x int)");
  db.exec("CREATE VIEW wk_nebiki_2 AS SELECT 1 AS x");  // any kind of object, any letter case
  tb::u_create_nebiki_tbl w(host);
  // Empty until a work table has been created.
  EXPECT_EQ(w.is_tblname, "");
  ASSERT_EQ(w.uf_wktbl_create(), "WK_NEBIKI_3");
  EXPECT_EQ(w.is_tblname, "WK_NEBIKI_3");
  // The work table is created empty, with these 19 columns in this order.
  EXPECT_EQ(texts("SELECT name FROM pragma_table_info('WK_NEBIKI_3') ORDER BY cid"),
            (std::vector<std::string>{"sUriageDate", "sUriageTime", "iTenpoCd", "iRegNo", "ireceiptNo", "iMeisaiNo",
                                      "iBumonCd", "iDataKbn", "iDataKbn2", "sCode", "iTanka", "iKingaku", "sSystemCd",
                                      "iSeisansyaCd", "sSyouhinCd", "iTeiseiKbn", "sSeisanDate", "sSeisanTime",
                                      "iSuryo"}));
  EXPECT_EQ(db.count("WK_NEBIKI_3"), 0);
  // Taken numbers are skipped, never dropped.
  EXPECT_EQ(count_containing("DROP"), 0);
  EXPECT_TRUE(ui.boxes.empty());

  // uf_wktbl_del drops only its own table, and is_tblname still holds the name afterwards.
  EXPECT_EQ(w.uf_wktbl_del(), 0);
  EXPECT_FALSE(db.table_exists("WK_NEBIKI_3"));
  EXPECT_TRUE(db.table_exists("WK_NEBIKI_1"));
  EXPECT_EQ(w.is_tblname, "WK_NEBIKI_3");
}

TEST_F(WorkTable, ANumberClaimedAfterTheCheckIsLeftToItsOwner) {
  // The racing transaction replaces the fixture's main one, so the name checks go through it.
  auto owned = std::make_unique<RacingTransaction>(faults, "sqlca");
  RacingTransaction* racing = owned.get();
  db.connect(*racing);
  // After the check finds WK_NEBIKI_1 free, another run takes it. The create then fails, and the
  // object moves on to WK_NEBIKI_2 without showing a box.
  racing->after_check = [this] { db.exec("CREATE TABLE WK_NEBIKI_1 (other_run int)"); };
  host.sqlca = std::move(owned);

  tb::u_create_nebiki_tbl w(host);
  EXPECT_EQ(w.uf_wktbl_create(), "WK_NEBIKI_2");
  // The other run's table keeps its own column.
  EXPECT_EQ(texts("SELECT name FROM pragma_table_info('WK_NEBIKI_1')"), (std::vector<std::string>{"other_run"}));
  EXPECT_TRUE(ui.boxes.empty());

  // When the check of the next number then fails, no name is left that would
  // make the other run's table this object's own.
  for (const char* t : {"WK_NEBIKI_1", "WK_NEBIKI_2"}) db.exec(std::string("DROP TABLE ") + t);
  // Set again because the hook emptied itself when it fired.
  racing->after_check = [this] { db.exec("CREATE TABLE WK_NEBIKI_1 (other_run int)"); };
  faults->add({fx::Op::SelectInto, "Count ( *)", 3, -3, "check lost", "sqlca"});  // the check of WK_NEBIKI_2
  tb::u_create_nebiki_tbl v(host);
  // The failed check returns no name and clears is_tblname, so uf_wktbl_del has nothing to drop.
  // One box shows the number and the database text.
  EXPECT_EQ(v.uf_wktbl_create(), "");
  EXPECT_EQ(v.is_tblname, "");
  EXPECT_EQ(ui.boxes, (std::vector<rt::MessageBoxCall>{
                          {"", "WK_NEBIKI_2Workﾃｰﾌﾞﾙﾁｪｯｸｴﾗｰが発生しました。check lost", rt::icon::Exclamation, std::nullopt}}));
  EXPECT_EQ(texts("SELECT name FROM pragma_table_info('WK_NEBIKI_1')"), (std::vector<std::string>{"other_run"}));
}

TEST_F(WorkTable, FailedCheckOrCreateShowsItsBoxAndGivesNoName) {
  // 300 characters: the box text is cut to 254.
  std::string long_message;
  // Each "あ" is one character but several bytes, so the cut counts characters.
  for (int i = 0; i < 300; ++i) long_message += "あ";
  const struct {
    fx::Fault fault;
    std::string prefix;
    std::string tblname;
  } cases[] = {
      {{fx::Op::SelectInto, "Count ( *)", 1, -3, long_message, "sqlca"},
       "WK_NEBIKI_1Workﾃｰﾌﾞﾙﾁｪｯｸｴﾗｰが発生しました。", ""},
      {{fx::Op::Execute, "CREATE TABLE WK_NEBIKI_1", 1, -4, long_message, "sqlca"},
       "WK_NEBIKI_1WorkﾃｰﾌﾞﾙCreateｴﾗｰが発生しました。", "WK_NEBIKI_1"},
      {{fx::Op::Commit, "", 1, -5, long_message, "sqlca"},
       "WK_NEBIKI_1WorkﾃｰﾌﾞﾙCreateｴﾗｰが発生しました。", "WK_NEBIKI_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix + " on " + c.fault.match);
    faults->clear();
    faults->calls.clear();
    ui.boxes.clear();
    faults->add(c.fault);

    tb::u_create_nebiki_tbl w(host);
    EXPECT_EQ(w.uf_wktbl_create(), "");
    // A failed check leaves no name, while a failed create or commit keeps WK_NEBIKI_1 in
    // is_tblname even though the call returns "".
    EXPECT_EQ(w.is_tblname, c.tblname);
    // The message is all "あ", so padding the prefix with it to 254 characters rebuilds the
    // expected box text.
    std::string expected = c.prefix;
    while (rt::char_length(expected) < 254) expected += "あ";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], (rt::MessageBoxCall{"", expected, rt::icon::Exclamation, std::nullopt}));
    bool rolled_back = false;
    for (const fx::Call& call : faults->calls) rolled_back |= call.op == fx::Op::Rollback;
    // Each failure is rolled back, which leaves no table WK_NEBIKI_1 behind.
    EXPECT_TRUE(rolled_back);
    EXPECT_FALSE(db.table_exists("WK_NEBIKI_1"));
  }
}

TEST_F(WorkTable, DiscountsOfTheFirstKindTakeTheLatestEarlierItemPrice) {
  fx::add(db, fx::Register{1, 2});
  fx::add(db, item(1, 1, "A", 100));
  fx::add(db, item(2, 2, "A", 90));  // a return counts as well
  JournalLine d3 = discount(3, 1, "A");
  d3.sSyouhinCd = "O'NEIL";
  fx::add(db, d3);
  fx::add(db, item(4, 1, "A", 120));  // after line 3: not its price
  fx::add(db, item(5, 4, "A", 999));  // a tax line is no item line
  fx::add(db, discount(6, 1, "A"));
  JournalLine d7 = discount(7, 2, "A");  // second kind: no price
  d7.sSystemCd = std::nullopt;
  d7.iSeisansyaCd = std::nullopt;
  d7.sSyouhinCd = std::nullopt;
  fx::add(db, d7);
  fx::add(db, discount(8, 1, "B"));  // B is sold on another receipt and register only
  JournalLine other_receipt = item(1, 1, "B", 500);
  other_receipt.ireceiptNo = 2;
  fx::add(db, other_receipt);
  JournalLine other_register = item(1, 1, "B", 700);
  other_register.iRegNo = 2;
  fx::add(db, other_register);
  JournalLine unsettled = discount(9, 1, std::nullopt);
  unsettled.sSeisanDate = std::nullopt;
  unsettled.sSeisanTime = std::nullopt;
  fx::add(db, unsettled);
  JournalLine other_store = discount(10, 1, "A");
  other_store.iTenpoCd = 2;
  fx::add(db, other_store);
  JournalLine outside = discount(11, 1, "A");
  outside.sUriageDate = "240401";
  fx::add(db, outside);

  tb::u_create_nebiki_tbl w(host);
  const std::string t = w.uf_wktbl_create();
  ASSERT_EQ(copy(w), 0);
  EXPECT_EQ(work_rows(t),
            (std::vector<std::string>{
                "240301|1000|1|1|1|3|1|1|0|A|90|-10|01|1|O'NEIL|1|240301|2300|1",
                "240301|1000|1|1|1|6|1|1|0|A|120|-10|01|1|4901234567894|1|240301|2300|1",
                "240301|1000|1|1|1|7|1|2|0|A|0|-10||0||1|240301|2300|1",
                "240301|1000|1|1|1|8|1|1|0|B|0|-10|01|1|4901234567894|1|240301|2300|1",
                "240301|1000|1|1|1|9|1|1|0|<null>|0|-10|01|1|4901234567894|1|<null>|<null>|1",
            }));
  EXPECT_TRUE(ui.boxes.empty());
  // The copy opens one more connection, labelled new1, for the price look-ups and inserts, and
  // disconnects it afterwards.
  EXPECT_EQ(faults->created, 1);
  EXPECT_TRUE(disconnected("new1"));
}

TEST_F(WorkTable, SettlementBasisCopiesSettledLinesOfThePeriodOnly) {
  auto settled = [](std::int64_t meisai, std::optional<std::string> date, std::optional<std::string> time) {
    // Lines of the second kind, so no price look-up takes part.
    JournalLine l = discount(meisai, 2, "S");
    l.sSeisanDate = std::move(date);
    l.sSeisanTime = std::move(time);
    return l;
  };
  fx::add(db, settled(1, "240302", "0030"));  // after midnight: the day before
  fx::add(db, settled(2, "240301", "0930"));
  fx::add(db, settled(3, "240302", "0930"));
  fx::add(db, settled(4, std::nullopt, std::nullopt));
  fx::add(db, settled(5, "", ""));
  fx::add(db, settled(6, "240302", "0130"));  // in no settlement band
  auto o = make();
  std::string seisan_tbl, err;
  // The settlement band table lets the copy place settlement times in bands.
  ASSERT_EQ(o->uf_timeseisantbl_create(1, seisan_tbl, err), 0) << err;

  for (std::optional<std::int16_t> datekbn : {std::optional<std::int16_t>{2}, std::optional<std::int16_t>{0},
                                               std::optional<std::int16_t>{}}) {
    tb::u_create_nebiki_tbl w(host);
    const std::string t = w.uf_wktbl_create();
    ASSERT_EQ(copy(w, datekbn, "240301", "240301", seisan_tbl), 0);
    EXPECT_EQ(copied_lines(t), (std::vector<std::string>{"1", "2"})) << datekbn.value_or(-99);
  }
}

TEST_F(WorkTable, NoDiscountLinesGiveAnEmptyTable) {
  fx::add(db, item(1, 1, "A", 100));
  tb::u_create_nebiki_tbl w(host);
  const std::string t = w.uf_wktbl_create();
  EXPECT_EQ(copy(w), 0);
  EXPECT_EQ(db.count(t), 0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(WorkTable, TextsAreCopiedExactlyWhateverTheyHold) {
  fx::add(db, item(1, 1, "A", 100));
  fx::add(db, discount(2, 1, "A"));
  fx::add(db, discount(3, 2, "x"));
  fx::add(db, discount(4, 2, "y"));
  auto t = db.connect();
  const std::string with_nul("N\0L", 3);
  // Written through bound parameters, so the codes hold a NUL byte, and a quote with a comment
  // marker.
  t->execute_using("UPDATE dRegUriage SET sCode = ? WHERE iMeisaiNo = 3", {rt::Value{with_nul}});
  t->execute_using("UPDATE dRegUriage SET sCode = ? WHERE iMeisaiNo = 4", {rt::Value{std::string("'); --")}});
  t->commit();
  ASSERT_EQ(t->SQLCode, 0) << t->SQLErrText;

  tb::u_create_nebiki_tbl w(host);
  const std::string wt = w.uf_wktbl_create();
  ASSERT_EQ(copy(w), 0) << w.is_errtext;
  std::vector<rt::Value> into;
  // Read back through select_into so that the NUL byte can be compared exactly.
  t->select_into("SELECT sCode FROM " + wt + " WHERE iMeisaiNo = 3", {}, into);
  ASSERT_EQ(into.size(), 1u);
  EXPECT_EQ(rt::as_text(into[0]), with_nul);
  EXPECT_EQ(texts("SELECT sCode FROM " + wt + " ORDER BY iMeisaiNo"),
            (std::vector<std::string>{"A", with_nul, "'); --"}));
  EXPECT_EQ(number("SELECT iTanka FROM " + wt + " WHERE iMeisaiNo = 2"), 100);
}

TEST_F(WorkTable, AFailedCopyReturnsMinusOneWithItsCause) {
  fx::add(db, item(1, 1, "A", 100));
  fx::add(db, discount(2, 2, "A"));
  fx::add(db, discount(3, 1, "A"));
  fx::add(db, discount(4, 2, "A"));
  const struct {
    const char* what;
    fx::Fault fault;
    std::vector<rt::MessageBoxCall> boxes;
    // Each case gives the fault, the boxes it shows and the line numbers left in the work table.
    std::vector<std::string> kept;
  } cases[] = {
      {"price look-up",
       {fx::Op::SelectInto, "ORDER BY dRegUriage.iMeisaiNo DESC", 0, -11, "lookup lost", "new1"},
       {{"", "値引レコード作製時にエラーが発生しました。\nlookup lost", std::nullopt, std::nullopt}},
       {"2"}},
      {"fetch", {fx::Op::Fetch, "iToriKbn = 3", 2, -12, "fetch lost", "sqlca"}, {}, {"2"}},
      {"second connection",
       {fx::Op::Connect, "", 0, -13, "no server", "new1"},
       {{"", "データベースファイルに接続できませんでした。\nファイル: " + db.path() + "\n\nno server", std::nullopt,
         std::nullopt}},
       {}},
      {"cursor",
       {fx::Op::OpenCursor, "iToriKbn = 3", 0, -14, "no cursor", "sqlca"},
       {{"", "ワークテーブルの作成（カーソルオープン）に失敗しました。\nno cursor", std::nullopt, std::nullopt}},
       {}},
      {"insert",
       {fx::Op::Execute, "INSERT INTO WK_NEBIKI_", 2, -15, "insert lost", "new1"},
       {{"", "ワークテーブルのInsertに失敗しました。\ninsert lost", std::nullopt, std::nullopt}},
       {"2"}},
      {"commit of the copy", {fx::Op::Commit, "", 0, -16, "commit lost", "new1"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    faults->clear();
    faults->calls.clear();
    faults->created = 0;
    ui.boxes.clear();
    tb::u_create_nebiki_tbl w(host);
    const std::string t = w.uf_wktbl_create();
    faults->add(c.fault);

    EXPECT_EQ(copy(w), -1);
    // Each failure returns -1 and keeps the fault's code and text in il_errcode and is_errtext.
    EXPECT_EQ(w.il_errcode, c.fault.code);
    EXPECT_EQ(w.is_errtext, c.fault.message);
    EXPECT_EQ(ui.boxes, c.boxes);
    EXPECT_EQ(copied_lines(t), c.kept);
    EXPECT_EQ(faults->created, 1);
    // The extra connection is disconnected in every case except the one where it was never made.
    EXPECT_EQ(disconnected("new1"), c.fault.op != fx::Op::Connect);
  }
}

TEST_F(WorkTable, TwoLinesWithOneKeyStopTheCopyAfterTheFirst) {
  // Both lines carry receipt 1 and line number 1, which together with date, time, store and
  // register make up the work table's key.
  fx::add(db, discount(1, 2, "A"));
  fx::add(db, discount(1, 2, "B"));
  tb::u_create_nebiki_tbl w(host);
  const std::string t = w.uf_wktbl_create();
  EXPECT_EQ(copy(w), -1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("ワークテーブルのInsertに失敗しました。\n", 0), 0u) << ui.boxes[0].text;
  // The first line stays in the work table after the second insert fails.
  EXPECT_EQ(db.count(t), 1);
}

TEST(DiscountTsqlText, TransactSqlTexts) {
  const rt::Dialect& d = rt::Dialect::transact_sql();
  // The primary key covers sales date, time, store, register, receipt and line number, so two
  // lines with the same values fail the insert.
  EXPECT_EQ(tb::discount::create_table(d, "WK_NEBIKI_1"),
            "CREATE TABLE WK_NEBIKI_1 ( \n"
            "    sUriageDate Char(6) COLLATE Japanese_BIN NOT NULL, \n"
            "    sUriageTime Char(4) COLLATE Japanese_BIN NOT NULL, \n"
            "    iTenpoCd smallint NOT NULL, \n"
            "    iRegNo smallint NOT NULL, \n"
            "    ireceiptNo smallint NOT NULL, \n"
            "    iMeisaiNo smallint NOT NULL, \n"
            "    iBumonCd smallint NULL, \n"
            "    iDataKbn smallint NULL, \n"
            "    iDataKbn2 smallint NULL, \n"
            "    sCode Char(13) COLLATE Japanese_BIN NULL, \n"
            "    iTanka integer NULL, \n"
            "    iKingaku integer NULL, \n"
            "    sSystemCd Char(2) COLLATE Japanese_BIN NULL, \n"
            "    iSeisansyaCd smallint NULL, \n"
            "    sSyouhinCd Char(13) COLLATE Japanese_BIN NULL, \n"
            "    iTeiseiKbn smallint NULL, \n"
            "    sSeisanDate Char(6) COLLATE Japanese_BIN NULL, \n"
            "    sSeisanTime Char(4) COLLATE Japanese_BIN NULL, \n"
            "    iSuryo smallint NOT NULL, \n"
            "PRIMARY KEY NONCLUSTERED ( sUriageDate, sUriageTime, iTenpoCd, iRegNo, ireceiptNo, iMeisaiNo) ) ; ");
  // The name comes in as a bound parameter.
  EXPECT_EQ(tb::discount::name_check(d), "SELECT Count ( *) FROM sysobjects WHERE name = ?");
  EXPECT_EQ(tb::discount::tanka_select(d),
            "SELECT TOP 1 dRegUriage.iTanka FROM dRegUriage WHERE ( dRegUriage.iToriKbn in ( 1 , 2 ) ) AND"
            " ( dRegUriage.sUriageDate = ? ) AND ( dRegUriage.sUriageTime = ? ) AND ( dRegUriage.iTenpoCd = ? ) AND"
            " ( dRegUriage.iRegNo = ? ) AND ( dRegUriage.ireceiptNo = ? ) AND ( dRegUriage.iMeisaiNo < ? ) AND"
            " ( dRegUriage.sCode = ? ) ORDER BY dRegUriage.iMeisaiNo DESC");

  // Date kind 2 builds the condition on the settlement band table, and cursor_select appends it
  // unchanged after the store filter.
  const std::string cond = tb::date_condition(d, 2, "240301", "240331", "mTimeSeisanSeisan_POS_1_12");
  EXPECT_EQ(tb::discount::cursor_select(12, cond),
            "SELECT dRegUriage.sUriageDate,\n"
            "       dRegUriage.sUriageTime,\n"
            "       dRegUriage.iTenpoCd,\n"
            "       dRegUriage.iRegNo,\n"
            "       dRegUriage.ireceiptNo,\n"
            "       dRegUriage.iMeisaiNo,\n"
            "       dRegUriage.iBumonCd,\n"
            "       dRegUriage.iDataKbn,\n"
            "       dRegUriage.iDataKbn2,\n"
            "       dRegUriage.sCode,\n"
            "       dRegUriage.iKingaku,\n"
            "       dRegUriage.sSystemCd,\n"
            "       dRegUriage.iSeisansyaCd,\n"
            "       dRegUriage.sSyouhinCd,\n"
            "       dRegUriage.iTeiseiKbn, \n"
            "       dRegUriage.sSeisanDate, \n"
            "       dRegUriage.sSeisanTime, \n"
            "       dRegUriage.iSuryo \n"
            " FROM dRegUriage\n"
            "WHERE ( dRegUriage.iToriKbn = 3 ) AND\n"
            "      ( dRegUriage.iTenpoCd = 12)\n" +
                cond);

  tb::discount::WorkRow r;
  r.sUriageDate = "240301";
  r.sUriageTime = "1000";
  r.iTenpoCd = 12;
  r.iRegNo = 1;
  r.ireceiptNo = 7;
  r.iMeisaiNo = 3;
  r.iBumonCd = 5;
  r.iDataKbn = 1;
  r.iDataKbn2 = 0;
  r.sCode = "A'B";
  r.iTanka = 120;
  r.iKingaku = -10;
  r.sSystemCd = "";
  r.iSeisansyaCd = 0;
  r.sSyouhinCd = "";
  r.iTeiseiKbn = 1;
  r.sSeisanDate = "240301";
  r.sSeisanTime = "2300";
  r.iSuryo = 1;
  // Nineteen placeholders in the work table's column order; the values are bound, not written into
  // the text.
  EXPECT_EQ(tb::discount::insert_row("WK_NEBIKI_1"),
            "INSERT INTO WK_NEBIKI_1 ( \n"
            "    sUriageDate, \n    sUriageTime, \n    iTenpoCd, \n    iRegNo, \n    ireceiptNo, \n"
            "    iMeisaiNo, \n    iBumonCd, \n    iDataKbn, \n    iDataKbn2, \n    sCode, \n    iTanka, \n"
            "    iKingaku, \n    sSystemCd, \n    iSeisansyaCd, \n    sSyouhinCd, \n    iTeiseiKbn, \n"
            "    sSeisanDate, \n    sSeisanTime, \n    iSuryo) \n"
            "VALUES ( \n"
            "?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?,\n?)");
  // An empty optional becomes std::monostate, a bound NULL, and "A'B" goes in as it is, because it
  // is bound.
  r.iBumonCd.reset();
  EXPECT_EQ(tb::discount::row_values(r),
            (std::vector<rt::Value>{std::string("240301"), std::string("1000"), std::int64_t{12}, std::int64_t{1},
                                    std::int64_t{7}, std::int64_t{3}, std::monostate{}, std::int64_t{1},
                                    std::int64_t{0}, std::string("A'B"), std::int64_t{120}, std::int64_t{-10},
                                    std::string(""), std::int64_t{0}, std::string(""), std::int64_t{1},
                                    std::string("240301"), std::string("2300"), std::int64_t{1}}));
}

}  // namespace
}  // namespace store_test
