/*
 * Checks the three steps of uo_timezome_prt that total journal lines per time band into sales,
 * returns and discount tables, and the Transact-SQL text those steps are built from. Each fixture
 * test first loads journal lines, which are written compactly as Line rows and widened by
 * journal(). It then calls one step through run(), which takes a member pointer, the table name
 * and a date range and collects any error text in err. Results are read back in a fixed order
 * through select_from, so the expected rows can be listed literally. The last fixture test drives
 * the whole run through uf_timedata_main instead of calling a single step.
 */
#include <gtest/gtest.h>

#include "tests/support/text_helpers.h"
#include "tests/timeband/report_store/totals_fixture.h"
#include "timeband/common/detail_tables.h"

namespace totals_test {
namespace {

using Text = std::optional<std::string>;

// A journal line with what the detail tables read of it; register 1, settled
// 240301 1500 unless said otherwise.
struct Line {
  const char* date;
  const char* time;
  int tori;
  int data;
  int teisei;
  int bumon;
  // Optional so that a line can carry a NULL code as well as an empty one; system and syouhin
  // below work the same way.
  Text code;
  int tanka;
  int suryo;
  int kingaku;
  // These defaults give every line the same system and product codes, so only lines that set them
  // differently can form groups of their own.
  Text system = "01";
  Text syouhin = "P";
  // Written to sSeisanTime, while journal() always copies the sales date into the settlement date.
  const char* stime = "1500";
  // Only the last kJournal line sets this, to 3, the register without bands.
  int reg = 1;
};

// Widens a Line into a full journal line. iDataKbn2 is always 0, iSeisansyaCd is always 1 and the
// settlement date is the sales date; the line number is left to add_journal.
fx::JournalLine journal(const Line& l) {
  fx::JournalLine j;
  j.sUriageDate = l.date;
  j.sUriageTime = l.time;
  j.iRegNo = l.reg;
  j.iToriKbn = l.tori;
  j.iDataKbn = l.data;
  j.iDataKbn2 = 0;
  j.iTeiseiKbn = l.teisei;
  j.iBumonCd = l.bumon;
  j.sCode = l.code;
  j.iTanka = l.tanka;
  j.iSuryo = l.suryo;
  j.iKingaku = l.kingaku;
  j.sSystemCd = l.system;
  j.iSeisansyaCd = 1;
  j.sSyouhinCd = l.syouhin;
  j.sSeisanDate = l.date;
  j.sSeisanTime = l.stime;
  return j;
}

// Traced for band 1, which holds 0900 and 1000 but not 1200: the two sub-kind 1 sales give one row
// of quantity 3 and amount 340 with unit price 0. The sub-kind 2 lines at 100 give quantity 3 and
// 300, and the one at 150 gets its own row. The 999 amounts mark lines that must appear in no
// table.
const std::vector<Line> kJournal = {
    // Sales of sub-kind 1 are totalled whatever their unit price (the first at the band's start).
    {"240301", "0900", 1, 1, 1, 10, "A", 100, 1, 100},
    {"240301", "1000", 1, 1, 1, 10, "A", 120, 2, 240},
    // Sub-kind 2: one row per unit price.
    {"240301", "1000", 1, 2, 1, 10, "A", 100, 1, 100},
    {"240301", "1000", 1, 2, 1, 10, "A", 150, 1, 150},
    {"240301", "1000", 1, 2, 1, 10, "A", 100, 2, 200},
    // Other sub-kinds are left out.
    {"240301", "1000", 1, 3, 1, 10, "A", 100, 1, 999},
    // A correction line: a row of its own.
    {"240301", "1000", 1, 1, 2, 10, "A", 100, 1, 100},
    // At band 1's end: only in band 2.
    {"240301", "1200", 1, 1, 1, 10, "A", 100, 5, 500},
    // NULL and empty codes: one group, written as ''.
    {"240301", "1000", 1, 1, 1, 20, std::nullopt, 100, 1, 10, std::nullopt, std::nullopt},
    {"240301", "1000", 1, 1, 1, 20, "", 100, 2, 20, "", ""},
    // After midnight in band 3: business date the day before.
    {"240302", "0130", 1, 1, 1, 10, "A", 100, 1, 90, "01", "P", "0140"},
    // Returns.
    {"240301", "1000", 2, 1, 1, 10, "A", 100, 1, -100},
    {"240301", "1000", 2, 2, 1, 10, "A", 80, 1, -80},
    {"240301", "1000", 2, 0, 1, 10, "A", 80, 1, -999},
    // Discounts of two sub-kinds.
    {"240301", "1000", 3, 1, 1, 10, "A", 0, 0, -20},
    {"240301", "1000", 3, 5, 1, 10, "A", 0, 0, -5},
    // In no band, and a register without bands: no row.
    {"240301", "0500", 1, 1, 1, 10, "A", 100, 1, 999},
    {"240301", "1000", 1, 1, 1, 10, "A", 100, 1, 999, "01", "P", "1500", 3},
};

const std::string kColumns =
    "iTeiseiKbn, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, iDataKbn, iDataKbn2, iBumonCd, sCode, "
    "iSuryo, iTanka, iKingaku, sSystemCd, iSeisansyaCd, sSyouhinCd";
// Sorting on these columns lets the row lists below be compared literally, whatever order the step
// inserted in.
std::string select_from(const std::string& table) {
  return "SELECT " + kColumns + " FROM " + table +
         " ORDER BY iTeiseiKbn, sTmDate, sUriageDate, iTimeNo, iDataKbn, iBumonCd, sCode, iTanka";
}

class DetailTablesTest : public TotalsTest {
 protected:
  // Each line gets a line number of its own: a line is identified by its receipt and number.
  void add_journal(const std::vector<Line>& lines) {
    // The count restarts at 1 on each call, so lines added by two calls would share line numbers;
    // each test here calls add_journal once.
    std::int64_t meisai = 0;
    for (const Line& l : lines) {
      fx::JournalLine j = journal(l);
      j.iMeisaiNo = ++meisai;
      fx::add(db, j);
    }
  }
  using Step = std::int16_t (tb::uo_timezome_prt::*)(std::int16_t, const std::string&, std::int16_t,
                                                       const std::optional<std::string>&,
                                                       const std::optional<std::string>&, std::string&);
  // Passes 1 for both leading numbers, then the table name and the dates as engaged optionals. The
  // default range 240301 to 240302 covers both sales dates in kJournal, including the
  // after-midnight line.
  std::int16_t run(Step step, const std::string& table, const char* from = "240301", const char* to = "240302") {
    return (obj.get()->*step)(1, table, 1, std::string(from), std::string(to), err);
  }
  // Starts with a marker text so that tests can show a successful step leaves the caller's text as
  // it was.
  std::string err = "untouched";
};

TEST_F(DetailTablesTest, SalesRows) {
  add_journal(kJournal);
  ASSERT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_uri, "URI"), 0) << err;
  EXPECT_EQ(err, "untouched");
  expect_pointer_restored();
  // Row 6 shows the after-midnight rule: the line sold on 240302 at 0130 in band 3 is kept under
  // sTmDate 240301, one day before its sales date. The correction line, with iTeiseiKbn 2, sorts
  // last as a row of its own.
  EXPECT_EQ(rows(select_from("URI")), (std::vector<std::string>{
                                          "1|240301|240301|1|240301|1500|1|0|10|A|3|0|340|01|1|P",
                                          "1|240301|240301|1|240301|1500|1|0|20||3|0|30||1|",
                                          "1|240301|240301|1|240301|1500|2|0|10|A|3|100|300|01|1|P",
                                          "1|240301|240301|1|240301|1500|2|0|10|A|1|150|150|01|1|P",
                                          "1|240301|240301|2|240301|1500|1|0|10|A|5|0|500|01|1|P",
                                          "1|240301|240302|3|240302|0140|1|0|10|A|1|0|90|01|1|P",
                                          "2|240301|240301|1|240301|1500|1|0|10|A|1|0|100|01|1|P",
                                      }));

  // A second call selects the same groups and fails on the key, adding nothing.
  EXPECT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_uri, "URI"), -1);
  // The second call builds the same groups again, so its insert meets rows already in the table.
  // The text carries the step's message and the database's code in brackets.
  EXPECT_TRUE(err.starts_with("時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。SQL=[1555]")) << err;
  // Still 7: the failed statement leaves no partial rows.
  EXPECT_EQ(db.count("URI"), 7);
}

TEST_F(DetailTablesTest, ReturnRows) {
  add_journal(kJournal);
  ASSERT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_hen, "HEN"), 0) << err;
  expect_pointer_restored();
  // Only iToriKbn 2 lines of sub-kinds 1 and 2 are written. Sub-kind 1 loses its unit price as in
  // sales, sub-kind 2 keeps 80, and the sub-kind 0 line of -999 is left out.
  EXPECT_EQ(rows(select_from("HEN")), (std::vector<std::string>{
                                          "1|240301|240301|1|240301|1500|1|0|10|A|1|0|-100|01|1|P",
                                          "1|240301|240301|1|240301|1500|2|0|10|A|1|80|-80|01|1|P",
                                      }));
}

TEST_F(DetailTablesTest, DiscountRowsWithoutUnitPrice) {
  add_journal(kJournal);
  // The discount table of a run requires a unit price, which this step does not
  // write: a selected line fails the statement.
  EXPECT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_nebiki, "NBK"), -1);
  EXPECT_TRUE(err.starts_with("時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。SQL=[1299]")) << err;
  expect_pointer_restored();
  // Zero rows: the statement fails as a whole, not line by line.
  EXPECT_EQ(db.count("NBK"), 0);

  // On a table without a unit price it writes lines of every sub-kind.
  db.exec(
      "CREATE TABLE NBK17 (iTenpoCd smallint NOT NULL, iRegNo smallint NOT NULL, iTeiseiKbn smallint NOT NULL, "
      "sTmDate char(6) NOT NULL, sUriageDate char(6) NOT NULL, iTimeNo smallint NOT NULL, "
      "sSeisanDate char(6) NOT NULL, sSeisanTime char(4) NOT NULL, iDataKbn smallint NOT NULL, "
      "iDataKbn2 smallint NOT NULL, iBumonCd smallint NOT NULL, sCode char(13) NOT NULL, iSuryo int, "
      "iKingaku int, sSystemCd char(2) NOT NULL, iSeisansyaCd int, sSyouhinCd char(13) NOT NULL)");
  // NBK17 has the same columns without iTanka, so the step's statement fits it.
  ASSERT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_nebiki, "NBK17"), 0) << err;
  // Discount sub-kinds 1 and 5 are both written, with their zero quantities summed, whereas sales
  // drops sub-kind 3.
  EXPECT_EQ(rows("SELECT iDataKbn, sCode, iSuryo, iKingaku, sTmDate, iTimeNo FROM NBK17 ORDER BY iDataKbn"),
            (std::vector<std::string>{"1|A|0|-20|240301|1", "5|A|0|-5|240301|1"}));
}

TEST_F(DetailTablesTest, NoLineSelectedSucceedsEmpty) {
  add_journal(kJournal);
  const std::pair<Step, const char*> steps[] = {{&tb::uo_timezome_prt::uf_timedata_ins_uri, "URI"},
                                                {&tb::uo_timezome_prt::uf_timedata_ins_hen, "HEN"},
                                                {&tb::uo_timezome_prt::uf_timedata_ins_nebiki, "NBK"}};
  for (const auto& [step, table] : steps) {
    SCOPED_TRACE(table);
    // This range lies after every journal date and selects nothing; each step must still return 0
    // and insert no row.
    EXPECT_EQ(run(step, table, "250101", "250131"), 0) << err;
    EXPECT_EQ(db.count(table), 0);
  }
  EXPECT_EQ(err, "untouched");
}

TEST_F(DetailTablesTest, CodesEqualButForTrailingBlanksAreOneGroup) {
  // Fixed-width codes compare without their trailing blanks, also where a NULL
  // is written as ''.
  add_journal({
      {"240301", "1000", 1, 1, 1, 10, "A", 100, 1, 100, "1", "P"},
      {"240301", "1000", 1, 1, 1, 10, "A  ", 100, 2, 200, "1 ", "P "},
      {"240301", "1000", 2, 2, 1, 10, "B", 80, 1, -80, "1", "P"},
      {"240301", "1000", 2, 2, 1, 10, "B ", 80, 1, -80, "1 ", "P  "},
  });
  ASSERT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_uri, "URI"), 0) << err;
  ASSERT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_hen, "HEN"), 0) << err;
  // "A" and "A  " meet in one group: quantities 1 and 2 give 3, and amounts 100 and 200 give 300.
  EXPECT_EQ(rows("SELECT rtrim(sCode), iSuryo, iKingaku, rtrim(sSystemCd), rtrim(sSyouhinCd) FROM URI"),
            (std::vector<std::string>{"A|3|300|1|P"}));
  // The returns "B" and "B ", both sub-kind 2 at 80, sum to quantity 2 and amount -160.
  EXPECT_EQ(rows("SELECT rtrim(sCode), iSuryo, iTanka, iKingaku, rtrim(sSystemCd), rtrim(sSyouhinCd) FROM HEN"),
            (std::vector<std::string>{"B|2|80|-160|1|P"}));
}

TEST_F(DetailTablesTest, GroupsThatCollideOnTheKeyWriteNothing) {
  // Two groups that differ only in the system code, which is not in the key.
  add_journal({
      {"240301", "1000", 1, 1, 1, 10, "A", 100, 1, 100, "01"},
      {"240301", "1000", 1, 1, 1, 10, "A", 100, 1, 100, "02"},
      {"240301", "1000", 2, 1, 1, 10, "A", 100, 1, 100, "01"},
      {"240301", "1000", 2, 1, 1, 10, "A", 100, 1, 100, "02"},
  });
  // System codes 01 and 02 make two groups with the same key, so the single insert fails and
  // writes neither group.
  EXPECT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_uri, "URI"), -1);
  EXPECT_TRUE(err.starts_with("時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。SQL=[1555]")) << err;
  expect_pointer_restored();
  EXPECT_EQ(db.count("URI"), 0);

  EXPECT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_hen, "HEN"), -1);
  EXPECT_TRUE(err.starts_with("時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。SQL=[1555]")) << err;
  EXPECT_EQ(db.count("HEN"), 0);
}

TEST_F(DetailTablesTest, InjectedFailureReportsTheStepText) {
  add_journal(kJournal);
  // Fails the statement that starts with this text, using code 8645. err then shows how a step
  // formats a failure: its own message, the code in brackets, then the database text.
  faults->fail_statement("INSERT INTO URI", 8645, "injected failure");
  EXPECT_EQ(run(&tb::uo_timezome_prt::uf_timedata_ins_uri, "URI"), -1);
  EXPECT_EQ(err, "時間帯別売上集計データの作成(dTimeZoneUri)に失敗しました。SQL=[8645]injected failure");
  expect_pointer_restored();
}

TEST_F(DetailTablesTest, RunFillsTheBaseAndDetailTables) {
  add_journal(kJournal);
  const tb::str_tm_parm parm{1, "240301", "240302", 1};
  // The journal gives 3 base rows, and URI and HEN hold the same 7 and 2 rows that the single
  // steps wrote.
  ASSERT_EQ(obj->uf_timedata_main(parm, "BASE", "URI", "HEN", "NBK", err), 0) << err;
  EXPECT_EQ(db.count("BASE"), 3);
  EXPECT_EQ(db.count("URI"), 7);
  EXPECT_EQ(db.count("HEN"), 2);

  // A failing returns step ends the run: the band tables go, the tables before it keep their rows.
  faults->fail_statement("INSERT INTO HEN", 8645, "injected failure");
  // The run ends with the returns step's text. BASE and URI keep their rows, while HEN is left
  // empty.
  EXPECT_EQ(obj->uf_timedata_main(parm, "BASE", "URI", "HEN", "NBK", err), -1);
  EXPECT_EQ(err, "時間帯別返品集計データの作成(dTimeZoneHen)に失敗しました。SQL=[8645]injected failure");
  EXPECT_EQ(db.count("BASE"), 3);
  EXPECT_EQ(db.count("URI"), 7);
  EXPECT_EQ(db.count("HEN"), 0);
  // The band tables that the run made are gone after the failure.
  EXPECT_FALSE(db.table_exists("mTime_TESTPC_1"));
  EXPECT_FALSE(db.table_exists("mTimeSeisanSeisan_TESTPC_1"));
}

TEST(DetailTablesTsqlText, TransactSqlCarriesTheFragments) {
  // The condition is passed in as text and must appear unchanged once in each block.
  const std::string cond = " AND ( dRegUriage.sUriageDate BETWEEN '240301' AND '240302') \n";
  const std::string uri =
      tb::detail_statement(rt::Dialect::transact_sql(), tb::kSalesDetail, "URI", "mTime_POS_1_12", 12, cond);
  EXPECT_TRUE(uri.starts_with("INSERT INTO URI\n("));
  // The first fragment is the business-date expression of band part 2. For sales date 240302 it
  // adds 1 - 2 = -1 day to 2024-03-02, formats the result as 20240301 by style 112 and keeps
  // characters 3 to 8, giving 240301.
  for (const char* fragment : {
           " SUBSTRING(CONVERT(char,DATEADD(day, 1 - 2,'20' + SUBSTRING(dRegUriage.sUriageDate,1,2) + '-' + "
           "SUBSTRING(dRegUriage.sUriageDate,3,2) + '-' + SUBSTRING(dRegUriage.sUriageDate,5,2)),112),3,6)",
           "sum(dRegUriage.iSuryo)",
           "SUM(dRegUriage.iKingaku)",
           "( dRegUriage.iToriKbn = 1 )",
           "FROM dRegUriage,mTime_POS_1_12",
           "(mTime_POS_1_12.iSeqNo = 2)",
           "(dRegUriage.iTenpoCd = 12)",
       })
    EXPECT_NE(uri.find(fragment), std::string::npos) << fragment;
  // Four blocks; each writes and groups by the same null-replaced texts.
  EXPECT_EQ(fx::occurrences(uri, "SELECT "), 4);
  // Only the first join carries a line break, yet all three joins count for " UNION ".
  EXPECT_EQ(fx::occurrences(uri, " UNION \n"), 1);
  EXPECT_EQ(fx::occurrences(uri, " UNION "), 3);
  // Eight means four blocks times two uses: once selected and once grouped.
  EXPECT_EQ(fx::occurrences(uri, "ISNULL(dRegUriage.sCode,'')"), 8);
  EXPECT_EQ(fx::occurrences(uri, "IsNull(dRegUriage.sSystemCd,'')"), 8);
  EXPECT_EQ(fx::occurrences(uri, "IsNull(dRegUriage.sSyouhinCd,'')"), 8);
  EXPECT_EQ(fx::occurrences(uri, "dRegUriage.iTanka"), 4);  // selected and grouped in the two blocks of sub-kind 2
  EXPECT_EQ(fx::occurrences(uri, cond), 4);

  const std::string hen =
      tb::detail_statement(rt::Dialect::transact_sql(), tb::kReturnsDetail, "HEN", "mTime_POS_1_12", 12, cond);
  EXPECT_NE(hen.find("( dRegUriage.iToriKbn = 2 )"), std::string::npos);

  const std::string nbk =
      tb::detail_statement(rt::Dialect::transact_sql(), tb::kDiscountsDetail, "NBK", "mTime_POS_1_12", 12, cond);
  EXPECT_NE(nbk.find("( dRegUriage.iToriKbn = 3 )"), std::string::npos);
  // The discount statement has two blocks, for band parts 1 and 2. It has no unit price, no
  // sub-kind filter and no null replacement of the code, but it replaces a null system code in
  // both the select and the group of each block.
  EXPECT_EQ(fx::occurrences(nbk, "SELECT "), 2);
  EXPECT_EQ(fx::occurrences(nbk, " UNION \n"), 1);
  EXPECT_EQ(fx::occurrences(nbk, "iTanka"), 0);
  EXPECT_EQ(fx::occurrences(nbk, "iDataKbn ="), 0);
  EXPECT_EQ(fx::occurrences(nbk, "ISNULL("), 0);
  EXPECT_EQ(fx::occurrences(nbk, "IsNull(dRegUriage.sSystemCd,'')"), 4);
}

}  // namespace
}  // namespace totals_test
