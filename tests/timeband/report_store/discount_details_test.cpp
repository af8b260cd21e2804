// The discount details step of the one-store object: discount lines with their
// unit prices, grouped per band and band part, through a numbered work table.
#include <gtest/gtest.h>

#include "tests/timeband/common/store_fixture.h"
#include "timeband/report_store/discount_statements.h"

namespace store_test {
namespace {

using fx::JournalLine;

// Each test gets store 12 with registers 1 and 2, its own day and night bands, and empty band and
// data tables. The object is made only after the store and registers are in place.
class DiscountDetails : public StoreTest {
 protected:
  DiscountDetails() {
    fx::add(db, fx::Store{12});
    for (int reg : {1, 2}) fx::add(db, fx::Register{12, reg});
    obj = make();
    // Day band and a night band that crosses midnight.
    db.exec("DELETE FROM mTime");
    db.exec("INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES "
            "(12, 0, 1, 1, '昼', '0900', '2200'), (12, 0, 2, 1, '夜', '2200', '0200')");
    std::string name;
    // The band and settlement tables must exist before the data tables and the step; the name they
    // return is not needed here.
    EXPECT_EQ(obj->uf_timetbl_create(12, name, errmsg), 0);
    EXPECT_EQ(obj->uf_timeseisantbl_create(12, name, errmsg), 0);
    EXPECT_EQ(obj->uf_timedata_create("tb_base", "tb_uri", "tb_hen", "tb_nbk", errmsg), 0);
    // Cleared so that call counts in the tests see only the step's own statements.
    faults->calls.clear();
  }
  static JournalLine discount(const char* date, const char* time, std::int64_t receipt, std::int64_t kingaku) {
    return JournalLine{.sUriageDate = date, .sUriageTime = time, .iTenpoCd = 12, .ireceiptNo = receipt,
                       .iMeisaiNo = 2, .iToriKbn = 3, .sCode = "S", .iTanka = 0, .iKingaku = kingaku};
  }
  static JournalLine sale(const char* time, std::int64_t receipt, std::int64_t tanka) {
    return JournalLine{.sUriageDate = "240301", .sUriageTime = time, .iTenpoCd = 12, .ireceiptNo = receipt,
                       .iMeisaiNo = 1, .sCode = "A", .iTanka = tanka, .iKingaku = tanka};
  }
  // The range starts at 240229 so that the after-midnight line of 240301 can land on the leap day
  // before it.
  std::int16_t step() { return obj->uf_timedata_ins_nebiki2(12, "tb_nbk", 1, "240229", "240302", errmsg); }
  // Sorted by business date, band and unit price so the details can be listed literally.
  std::vector<std::string> details() {
    return rows("SELECT iTenpoCd, iRegNo, iTeiseiKbn, sTmDate, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, "
                "iDataKbn, iDataKbn2, iBumonCd, sCode, iSuryo, iTanka, iKingaku, sSystemCd, iSeisansyaCd, sSyouhinCd "
                "FROM tb_nbk ORDER BY sTmDate, iTimeNo, iTanka");
  }
  // SQLite's LIKE ignores ASCII case, so work tables are found whatever case they were named in.
  std::vector<std::string> work_tables() {
    return texts("SELECT name FROM sqlite_master WHERE name LIKE 'WK_NEBIKI_%' ORDER BY name");
  }

  std::unique_ptr<tb::uo_timezome_prt> obj;
  // Starts with a marker so the tests can see whether the step writes an error text or leaves it
  // alone.
  std::string errmsg = "caller's text";
};

TEST_F(DiscountDetails, GroupsPerBandAndPartWithTheUnitPrice) {
  fx::add(db, discount("240301", "2330", 1, -50));  // night band before midnight
  fx::add(db, discount("240301", "2200", 3, -20));  // a band's start belongs to it
  fx::add(db, discount("240301", "0030", 2, -30));  // after midnight: the day before, a leap day
  fx::add(db, discount("240302", "0200", 4, -40));  // a band's end does not belong to it
  JournalLine no_register = discount("240301", "1200", 5, -60);
  no_register.iRegNo = 9;
  fx::add(db, no_register);
  // Item discounts on two receipts whose items differ in price only.
  for (auto [receipt, tanka] : {std::pair{6, 100}, std::pair{7, 120}}) {
    fx::add(db, sale("1000", receipt, tanka));
    JournalLine d = discount("240301", "1000", receipt, -10);
    d.iDataKbn = 1;
    d.sCode = "A";
    fx::add(db, d);
  }

  ASSERT_EQ(step(), 0) << errmsg;
  // Traced: the 0030 line of 240301 is dated 240229 in band 2. The 2330 and 2200 lines sum to
  // quantity 2 and -70 in band 2 on 240301. The 0200 line of 240302 and the register 9 line give
  // nothing. The two item discounts of A stay apart because their prices, 100 and 120, differ.
  EXPECT_EQ(details(), (std::vector<std::string>{
                           "12|1|1|240229|240301|2|240301|1200|2|0|1|S|1|0|-30|01|1|4901234567894",
                           "12|1|1|240301|240301|1|240301|1200|1|0|1|A|1|100|-10|01|1|4901234567894",
                           "12|1|1|240301|240301|1|240301|1200|1|0|1|A|1|120|-10|01|1|4901234567894",
                           "12|1|1|240301|240301|2|240301|1200|2|0|1|S|2|0|-70|01|1|4901234567894",
                       }));
  EXPECT_EQ(errmsg, "caller's text");
  // A successful step drops its work table.
  EXPECT_TRUE(work_tables().empty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.current, rt::Pointer::Arrow);
  // The pointer shows the hourglass while the step runs and the arrow again after it.
  EXPECT_EQ(ui.pointer_history.front(), rt::Pointer::HourGlass);
}

TEST_F(DiscountDetails, NoDiscountLinesInsertNothing) {
  fx::add(db, sale("1000", 1, 100));
  // With no discount line, the step succeeds, inserts nothing and still drops its work table.
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(db.count("tb_nbk"), 0);
  EXPECT_TRUE(work_tables().empty());
}

TEST_F(DiscountDetails, TakesTheNextNumberAndKeepsTheWorkTableOfAFailedStatement) {
  // Because number 1 is taken, the step creates WK_NEBIKI_2 and, after success, drops only that
  // table.
  db.exec("CREATE TABLE WK_NEBIKI_1 (x int)");
  fx::add(db, discount("240301", "1000", 1, -10));
  ASSERT_EQ(step(), 0) << errmsg;
  EXPECT_EQ(count_containing("CREATE TABLE WK_NEBIKI_2"), 1);
  EXPECT_EQ(work_tables(), (std::vector<std::string>{"WK_NEBIKI_1"}));

  // Two groups that differ only in the system code share one key.
  JournalLine other_system = discount("240301", "1000", 2, -10);
  other_system.sSystemCd = "02";
  fx::add(db, other_system);
  // Emptied so that the count below shows the failed insert added nothing.
  db.exec("DELETE FROM tb_nbk");
  // Copying into the work table succeeds with both lines; only the insert into tb_nbk fails, and
  // the work table of that failed statement is kept with its 2 rows.
  EXPECT_EQ(step(), -1);
  // An rfind at position 0 checks that the text starts with the step's message.
  EXPECT_EQ(errmsg.rfind("時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。SQL=[", 0), 0u) << errmsg;
  EXPECT_EQ(db.count("tb_nbk"), 0);
  EXPECT_EQ(work_tables(), (std::vector<std::string>{"WK_NEBIKI_1", "WK_NEBIKI_2"}));
  EXPECT_EQ(db.count("WK_NEBIKI_2"), 2);

  // With WK_NEBIKI_2 kept, the next run takes number 3, and its failed insert keeps that table
  // too.
  faults->fail_statement("INSERT INTO tb_nbk", -20, "denied");
  EXPECT_EQ(step(), -1);
  EXPECT_EQ(errmsg, "時間帯別値引集計データの作成(dTimeZoneNbk)に失敗しました。SQL=[-20]denied");
  EXPECT_EQ(work_tables(), (std::vector<std::string>{"WK_NEBIKI_1", "WK_NEBIKI_2", "WK_NEBIKI_3"}));
  EXPECT_EQ(ui.current, rt::Pointer::Arrow);
}

TEST_F(DiscountDetails, NoWorkTableLeavesTheErrorTextAlone) {
  // When no work table can be made, the step returns -1 before any statement on tb_nbk. The only
  // report is the work table's own box, and errmsg keeps the caller's text.
  faults->fail_statement("CREATE TABLE WK_NEBIKI_", -3, "full");
  EXPECT_EQ(step(), -1);
  EXPECT_EQ(errmsg, "caller's text");
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(count_containing("tb_nbk"), 0);
  EXPECT_EQ(ui.current, rt::Pointer::Arrow);
}

// A copy that fails in part must not pass for the whole: the step and the run fail.
TEST_F(DiscountDetails, AFailedCopyFailsTheStepAndTheRun) {
  fx::add(db, sale("1000", 1, 100));
  JournalLine d = discount("240301", "1000", 1, -10);
  d.iDataKbn = 1;
  d.sCode = "A";
  fx::add(db, d);
  fx::add(db, discount("240301", "1100", 2, -10));
  // Each case gives a fault and the number of boxes it shows; a fault on the fetch shows none.
  const struct {
    const char* what;
    fx::Fault fault;
    std::size_t boxes;
  } cases[] = {
      {"price look-up", {fx::Op::SelectInto, "dRegUriage.iTanka", 0, -31, "lookup lost", "new1"}, 1},
      {"fetch", {fx::Op::Fetch, "iToriKbn = 3", 2, -32, "fetch lost", "sqlca"}, 0},
      {"second connection", {fx::Op::Connect, "", 0, -33, "no server", "new1"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name;
    // The band tables are made again in each round, because the run at the end of the round drops
    // them.
    ASSERT_EQ(obj->uf_timetbl_create(12, name, errmsg), 0);
    ASSERT_EQ(obj->uf_timeseisantbl_create(12, name, errmsg), 0);
    db.exec("DELETE FROM tb_nbk");
    // Kept work tables are dropped so that each round starts numbering at WK_NEBIKI_1.
    for (const std::string& t : work_tables()) db.exec("DROP TABLE " + t);
    faults->clear();
    faults->created = 0;
    ui.boxes.clear();
    faults->add(c.fault);
    errmsg = "caller's text";

    EXPECT_EQ(step(), -1);
    // The step reports the copy's failure under the work table's name, with the fault's code and
    // text.
    const std::string text = "ワークテーブルの作成(WK_NEBIKI_1)に失敗しました。SQL=[" +
                             std::to_string(c.fault.code) + "]" + c.fault.message;
    EXPECT_EQ(errmsg, text);
    EXPECT_EQ(ui.boxes.size(), c.boxes);
    EXPECT_EQ(db.count("tb_nbk"), 0);
    // The failed step keeps its work table, so the run below takes WK_NEBIKI_2.
    EXPECT_EQ(work_tables(), (std::vector<std::string>{"WK_NEBIKI_1"}));
    EXPECT_EQ(ui.current, rt::Pointer::Arrow);

    faults->clear();
    faults->add(c.fault);
    faults->created = 0;
    errmsg.clear();
    // The whole run fails with the same cause, and both band tables are dropped.
    EXPECT_EQ(obj->uf_timedata_main(tb::str_tm_parm{1, "240229", "240302", 12}, "tb_base", "tb_uri", "tb_hen",
                                    "tb_nbk", errmsg),
              -1);
    EXPECT_EQ(errmsg, "ワークテーブルの作成(WK_NEBIKI_2)に失敗しました。SQL=[" + std::to_string(c.fault.code) + "]" +
                          c.fault.message);
    EXPECT_FALSE(db.table_exists(obj->is_time_tbl));
    EXPECT_FALSE(db.table_exists(obj->is_timeseisan_tbl));
  }
}

TEST(DiscountTsqlText, TransactSqlTextOfTheDetails) {
  const std::string w = "WK_NEBIKI_1";
  const std::string b = "mTime_POS_1_12";
  // Builds one block for a band part. The part number goes into both the iSeqNo filter and the
  // date shift 1 - part, so part 1 keeps the sales date and part 2 moves it back one day.
  auto block = [&](const std::string& part) {
    return "SELECT " + w + ".iTenpoCd,\n" + "       " + w + ".iRegNo,\n" + "       " + w + ".iTeiseiKbn,\n" +
           "       " + w + ".sUriageDate,\n" + "       " + b + ".iTimeNo,\n" + "       " + w + ".sSeisanDate,\n" +
           "       " + w + ".sSeisanTime,\n" + "       " + w + ".iDataKbn,\n" + "       " + w + ".iDataKbn2,\n" +
           "       " + w + ".iBumonCd,\n" + "       " + w + ".sCode,\n" + "       SUM(" + w + ".iSuryo),\n" +
           "       " + w + ".iTanka,\n" + "       SUM(" + w + ".iKingaku),\n" + "       " + w + ".sSystemCd,\n" +
           "       " + w + ".iSeisansyaCd,\n" + "       " + w + ".sSyouhinCd,\n" +
           " \t\t\tSUBSTRING(CONVERT(char,DATEADD(day, 1 - " + part + ",'20' + SUBSTRING(" + w +
           ".sUriageDate,1,2) + '-' + SUBSTRING(" + w + ".sUriageDate,3,2) + '-' + SUBSTRING(" + w +
           ".sUriageDate,5,2)),112),3,6) \n" + "FROM " + w + ", " + b + "\n" + "WHERE\t( " + w + ".iTenpoCd = " + b +
           ".iTenpoCd ) and \n" + "\t\t( " + w + ".iRegNo = " + b + ".iRegNo ) and \n" + "\t\t( " + w +
           ".sUriageTime >= " + b + ".sStartTime )AND \n" + "\t\t( " + w + ".sUriageTime < " + b +
           ".sEndTime )AND \n" + "\t\t( " + w + ".iTenpoCd = 12 ) AND \n" + "\t\t( " + b + ".iSeqNo = " + part +
           ")\n" + "GROUP BY " + w + ".iTenpoCd,\n" + "         " + w + ".iRegNo,\n" + "         " + w +
           ".iTeiseiKbn,\n" + "         " + w + ".sUriageDate,\n" + "       " + b + ".iTimeNo,\n" + "       " + w +
           ".sSeisanDate,\n" + "       " + w + ".sSeisanTime,\n" + "       " + w + ".iDataKbn,\n" + "       " + w +
           ".iDataKbn2,\n" + "       " + w + ".iBumonCd,\n" + "       " + w + ".sCode,\n" + "       " + w +
           ".iTanka,\n" + "       " + w + ".sSystemCd,\n" + "       " + w + ".iSeisansyaCd,\n" + "       " + w +
           ".sSyouhinCd\n";
  };
  // Compared exactly, tabs and spaces included. sTmDate comes last in the column list to match the
  // date expression that ends each block.
  const std::string expected =
      "INSERT INTO tb_nbk \n"
      "( iTenpoCd,\t\t\t\tiRegNo,\t\t\t\tiTeiseiKbn,\t\t\t\tsUriageDate,\t\t\t\tiTimeNo,\n"
      "sSeisanDate,\t\t\tsSeisanTime,\t\tiDataKbn,\t\t\t\tiDataKbn2,\t\t\t\t\tiBumonCd,\n"
      "sCode,\t\t\t\t\tiSuryo,\t\t\t\tiTanka,\t\t\t\t\tiKingaku,\t\t\t\t\tsSystemCd,\n"
      "iSeisansyaCd,\t\t\tsSyouhinCd,\t\t\tsTmDate )\n" +
      block("1") + " UNION \n" + block("2");
  EXPECT_EQ(tb::discount::details_insert(rt::Dialect::transact_sql(), "tb_nbk", w, b, 12), expected);
}

}  // namespace
}  // namespace store_test
