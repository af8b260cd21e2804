// Creation of the master tables when the report object is created.
#include <gtest/gtest.h>

#include "tests/timeband/common/store_fixture.h"

namespace store_test {
namespace {

// The four masters that making a report object creates, in the order the step failures below list
// them.
const std::vector<std::string> kMasters = {"mTime", "mPrtBumonH", "mPrtBumonM", "mTimeSeisan"};

class MasterTables : public StoreTest {
 protected:
  // The [TBL_Append] lines set one flag per master table.
  void write_flags(const std::string& lines) {
    db.folder().write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=test.db\n[TBL_Append]\n" + lines);
  }
  // Counts SelectInto operations, which this test treats as the object's checks for whether a
  // table exists.
  int lookups() {
    int n = 0;
    for (const auto& c : faults->calls) n += c.op == fx::Op::SelectInto;
    return n;
  }
};

TEST_F(MasterTables, WithoutIniFileAllFourAreCreatedSeededAndFlagged) {
  host.g_dbini = "absent.ini";
  // Without an ini file, every table is looked up, created, seeded and flagged "1". mPrtBumonM is
  // created empty, and no message box is shown.
  make();

  for (const auto& t : kMasters) {
    EXPECT_TRUE(db.table_exists(t)) << t;
    EXPECT_EQ(flag(t), "1") << t;
  }
  EXPECT_TRUE(index_exists("IDX_mTime"));
  EXPECT_TRUE(index_exists("IDX_mTimeSeisan"));
  EXPECT_EQ(rows("SELECT * FROM mTime"), (std::vector<std::string>{"0|0|1|1|初期設定|0000|2400"}));
  EXPECT_EQ(rows("SELECT * FROM mTimeSeisan ORDER BY iTimeNo"),
            (std::vector<std::string>{"0|0|1|初期設定|0900|2400|0", "0|0|2|初期設定|0000|0100|-1"}));
  EXPECT_EQ(rows("SELECT * FROM mPrtBumonH"), (std::vector<std::string>{"0|0|1|初期設定|1|1"}));
  EXPECT_EQ(db.count("mPrtBumonM"), 0);
  EXPECT_TRUE(ui.boxes.empty());

  // Every flag is now "1": a second object looks nothing up and runs nothing.
  faults->calls.clear();
  // A flag of "1" skips both the lookup and the creation.
  make();
  EXPECT_EQ(lookups(), 0);
  EXPECT_TRUE(executed().empty());
  EXPECT_EQ(rows("SELECT * FROM mTime"), (std::vector<std::string>{"0|0|1|1|初期設定|0000|2400"}));
}

TEST_F(MasterTables, AnExistingObjectOfTheNameIsLeftAloneAndNotFlagged) {
  // A view already named mTime counts as existing. It is neither replaced nor flagged, so each
  // later object looks it up again.
  db.exec("CREATE VIEW mTime AS SELECT 1 AS x");
  make();
  EXPECT_EQ(flag("mTime"), "<missing>");
  EXPECT_EQ(flag("mTimeSeisan"), "1");
  EXPECT_EQ(rows("SELECT * FROM mTime"), (std::vector<std::string>{"1"}));

  // Only the unflagged table is looked up again, and nothing changes.
  faults->calls.clear();
  make();
  EXPECT_EQ(lookups(), 1);
  EXPECT_TRUE(executed().empty());
  EXPECT_EQ(flag("mTime"), "<missing>");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MasterTables, FlagMinusOneRecreatesSeededOtherFlagsLeaveTheTableAlone) {
  make();
  db.exec("INSERT INTO mTime VALUES (12, 0, 3, 1, 'user band', '0800', '1000')");
  db.exec("DROP TABLE mPrtBumonM");
  db.exec("DROP TABLE mTimeSeisan");

  // -1 on a table with user rows and on a missing table; 1 on a table that is gone.
  write_flags("mTime=-1\nmPrtBumonH=1\nmPrtBumonM=1\nmTimeSeisan=-1\n");
  faults->calls.clear();
  make();
  EXPECT_EQ(rows("SELECT * FROM mTime"), (std::vector<std::string>{"0|0|1|1|初期設定|0000|2400"}));
  EXPECT_TRUE(index_exists("IDX_mTime"));
  EXPECT_EQ(flag("mTime"), "1");
  EXPECT_EQ(db.count("mTimeSeisan"), 2);
  EXPECT_EQ(flag("mTimeSeisan"), "1");
  EXPECT_FALSE(db.table_exists("mPrtBumonM"));
  // One lookup for each of the two tables flagged -1.
  EXPECT_EQ(lookups(), 2);
  EXPECT_TRUE(ui.boxes.empty());

  // The flags "2" and "-2" are kept as they are, with no lookup and no table made.
  for (const char* value : {"2", "-2"}) {
    write_flags(std::string("mTime=1\nmPrtBumonH=1\nmPrtBumonM=") + value + "\nmTimeSeisan=1\n");
    faults->calls.clear();
    make();
    EXPECT_FALSE(db.table_exists("mPrtBumonM")) << value;
    EXPECT_EQ(lookups(), 0) << value;
    EXPECT_EQ(flag("mPrtBumonM"), value);
  }
}

TEST_F(MasterTables, AFailedLookupIsReportedNowhere) {
  // A failed lookup shows no box, runs no statement and sets no flag, for every table.
  faults->fail(fx::Op::SelectInto, -5, "offline");
  auto obj = make();
  EXPECT_TRUE(ui.boxes.empty());
  for (const auto& t : kMasters) {
    EXPECT_FALSE(db.table_exists(t)) << t;
    EXPECT_EQ(flag(t), "<missing>") << t;
  }
  EXPECT_TRUE(executed().empty());
}

// Records, for each box, the last database operation before it.
struct OrderUi : rt::RecordingUi {
  explicit OrderUi(const fx::FaultPlan& p) : plan(p) {}
  int MessageBox(const rt::MessageBoxCall& call) override {
    // Connect stands for "no operation recorded yet".
    before_box.push_back(plan.calls.empty() ? fx::Op::Connect : plan.calls.back().op);
    return RecordingUi::MessageBox(call);
  }
  using Ui::MessageBox;
  const fx::FaultPlan& plan;
  std::vector<fx::Op> before_box;
};

struct StepFailure {
  // These are the statement text to fail, which match of it (0, 1 or 2 below), the table concerned
  // and the expected box title and text. They also give whether the box follows the failed Execute
  // or a Rollback, and whether the table's index remains.
  const char* match;
  int nth;
  const char* table;
  const char* title;
  const char* text;
  bool box_before_rollback;
  const char* rows_left;  // rows of the failing table afterwards, or nullptr when it is absent
  bool index_left;
};

// Lets the test output show a case by its match and nth.
void PrintTo(const StepFailure& f, std::ostream* os) { *os << f.match << " #" << f.nth; }

class MasterTableStepFailure : public MasterTables, public ::testing::WithParamInterface<StepFailure> {};

TEST_P(MasterTableStepFailure, ShowsTheBoxInItsOrderAndTheNextTableIsStillTried) {
  const StepFailure& f = GetParam();
  // Every case expects exactly one box, with "SQL=[-77]injected" appended to its text.
  faults->fail_statement(f.match, -77, "injected", f.nth);
  OrderUi order_ui(*faults);
  // A second host built around OrderUi shares the fixture's folder, ini and computer name. It
  // borrows sqlca, which is handed back at the end.
  rt::Host h(order_ui, rt::Profile(db.dir()));
  h.g_dbini = host.g_dbini;
  h.computer_name = host.computer_name;
  h.sqlca = std::move(host.sqlca);

  tb::uo_timezome_prt obj(h);

  ASSERT_EQ(order_ui.boxes.size(), 1u);
  EXPECT_EQ(order_ui.boxes[0], (rt::MessageBoxCall{f.title, std::string(f.text) + "SQL=[-77]injected", std::nullopt,
                                                   std::nullopt}));
  // CREATE failures show the box straight after the failed statement; every other step shows it
  // after the rollback.
  EXPECT_EQ(order_ui.before_box[0], f.box_before_rollback ? fx::Op::Execute : fx::Op::Rollback);

  // One failing table does not stop the others: each of the other three is still made and flagged.
  for (const auto& t : kMasters) {
    if (t == f.table) continue;
    EXPECT_TRUE(db.table_exists(t)) << t;
    EXPECT_EQ(flag(t), "1") << t;
  }
  EXPECT_EQ(flag(f.table), "<missing>");
  if (f.rows_left) {
    EXPECT_EQ(db.count(f.table), std::stoll(f.rows_left));
  } else {
    EXPECT_FALSE(db.table_exists(f.table));
  }
  // The index remains only after a failed seed insert of mTime or mTimeSeisan. For the second
  // mTimeSeisan insert, the first seed row also remains ("1").
  EXPECT_EQ(index_exists(std::string("IDX_") + f.table), f.index_left);
  host.sqlca = std::move(h.sqlca);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, MasterTableStepFailure,
    ::testing::Values(
        StepFailure{"CREATE TABLE mTime ", 0, "mTime", "初期データ作成", "[mTime]の作成(CREATE1)に失敗しました。", true,
                    nullptr, false},
        StepFailure{"INDEX IDX_mTime ", 0, "mTime", "初期データ作成", "[mTime]の作成(CREATE2)に失敗しました。", false,
                    "0", false},
        StepFailure{"INSERT INTO mTime ", 0, "mTime", "初期データ作成", "[mTime]の作成(INSERT)に失敗しました。", false,
                    "0", true},
        StepFailure{"CREATE TABLE mPrtBumonH", 0, "mPrtBumonH", "", "mPrtBumonHテーブルの作成(CREATE)に失敗しました。",
                    true, nullptr, false},
        StepFailure{"INSERT INTO mPrtBumonH", 0, "mPrtBumonH", "初期データ作成",
                    "[mPrtBumonH]の作成(INSERT)に失敗しました。", false, "0", false},
        StepFailure{"CREATE TABLE mPrtBumonM", 0, "mPrtBumonM", "",
                    "mPrtBumonMワークテーブルの作成(CREATE)に失敗しました。", true, nullptr, false},
        StepFailure{"CREATE TABLE mTimeSeisan", 0, "mTimeSeisan", "初期データ作成",
                    "[mTimeSeisan]の作成(CREATE1)に失敗しました。", true, nullptr, false},
        StepFailure{"INDEX IDX_mTimeSeisan", 0, "mTimeSeisan", "初期データ作成",
                    "[mTimeSeisan]の作成(CREATE2)に失敗しました。", false, "0", false},
        StepFailure{"INSERT INTO mTimeSeisan", 1, "mTimeSeisan", "初期データ作成",
                    "[mTimeSeisan]の作成(INSERT)に失敗しました。", false, "0", true},
        StepFailure{"INSERT INTO mTimeSeisan", 2, "mTimeSeisan", "初期データ作成",
                    "[mTimeSeisan]の作成(INSERT)に失敗しました。", false, "1", true}),
    [](const ::testing::TestParamInfo<StepFailure>& info) {
      // Case names combine the table with the case's position in the list.
      return std::string(info.param.table) + "_" + std::to_string(info.index);
    });

}  // namespace
}  // namespace store_test
