/*
 * Tests the monthly sales print window on a TestHost. Each command button (pb_ok print, cb_3 CSV,
 * cb_5 preview) confirms where asked, checks the period, sends one str_prt_parm to the print
 * module and reports the module's result with a box. A recording print module replaces the
 * window's own, so requests can be inspected and results scripted. Further tests cover the
 * register type setting, storing the report selection on every way of closing, the settings
 * buttons, the layout and the tab order.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "frontend/look.h"
#include "frontend/w_kvt_syukei_set.h"
#include "frontend/w_prt_month_main.h"
#include "tests/frontend/fe_test_support.h"

namespace {

using rt::MessageBoxCall;

class MainWindow : public ::testing::Test {
 protected:
  // The window as the application opens it, with the recording print module.
  std::unique_ptr<fe::w_prt_month_main> open_window(const std::string& ini_text = {}) {
    if (!ini_text.empty()) th.folder.write("tolvin.ini", ini_text);
    auto w = std::make_unique<fe::w_prt_month_main>(th.host);
    prt = fe_test::record_requests(*w, th.host);
    w->open_event();
    w->show();
    return w;
  }

  fe_test::TestHost th;
  fe_test::recording_prt* prt = nullptr;
};

// The exact boxes the commands show; the third field is the icon value and the fourth the buttons
// value.
const MessageBoxCall kAskPrint{"確認", "印刷処理を実行します。\nよろしいですか？", 3, 4};
const MessageBoxCall kAskCsv{"確認", "CSVデータの出力を行います。\nよろしいですか？", 3, 4};
const MessageBoxCall kPeriodError{"入力ｴﾗｰ", "集計期間の入力値が不正です。", 1, std::nullopt};
const MessageBoxCall kPrintError{"", "印刷処理にてエラーが発生しました。\n確認の後、再度実行してください。", 1,
                                 std::nullopt};
const MessageBoxCall kCsvError{"", "CSVデータ出力にてエラーが発生しました。\n確認の後、再度実行してください。", 1,
                               std::nullopt};
const MessageBoxCall kNoPrintData{"", "印刷対象のデータがありません", std::nullopt, std::nullopt};
const MessageBoxCall kNoCsvData{"", "出力対象データがありません", std::nullopt, std::nullopt};
const MessageBoxCall kPrintDone{"", "印刷処理が正常に終了しました。", std::nullopt, std::nullopt};
const MessageBoxCall kCsvDone{"", "CSVデータの出力が正常に終了しました。", std::nullopt, std::nullopt};

// prttype 1 is print, 2 is CSV and any other value is preview.
QPushButton* command_button(fe::w_prt_month_main& w, int prttype) {
  return prttype == 1 ? w.pb_ok : prttype == 2 ? w.cb_3 : w.cb_5;
}

struct CommandCase {
  const char* name;
  int prttype;
  std::int16_t module_result;
  bool start_after_end;
  std::vector<MessageBoxCall> boxes;
};

TEST_F(MainWindow, CommandsAskAndReportTheModuleResult) {
  // A module result of 0 means done, -100 means no data and any other value a failure. Print and
  // CSV confirm first and report every outcome. Preview does not confirm and shows a box only for
  // no data. A start after the end brings the period error, followed by the command's error box
  // for print and CSV.
  const std::vector<CommandCase> cases = {
      {"print done", 1, 0, false, {kAskPrint, kPrintDone}},
      {"print no data", 1, -100, false, {kAskPrint, kNoPrintData}},
      {"print failed", 1, 5, false, {kAskPrint, kPrintError}},
      {"print start after end", 1, 0, true, {kAskPrint, kPeriodError, kPrintError}},
      {"csv done", 2, 0, false, {kAskCsv, kCsvDone}},
      {"csv no data", 2, -100, false, {kAskCsv, kNoCsvData}},
      {"csv failed", 2, 5, false, {kAskCsv, kCsvError}},
      {"csv start after end", 2, 0, true, {kAskCsv, kPeriodError, kCsvError}},
      {"preview done", 3, 0, false, {}},
      {"preview no data", 3, -100, false, {kNoPrintData}},
      {"preview failed", 3, 5, false, {}},
      {"preview start after end", 3, 0, true, {kPeriodError}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    th.ui.boxes.clear();
    auto w = open_window();
    prt->result = c.module_result;
    if (c.start_after_end) {
      // 10 May to 9 May: the start is one day after the end.
      w->dw_syoribiinp->set_period(QDate(2024, 5, 10), QDate(2024, 5, 9));
    } else {
      w->dw_syoribiinp->set_period(QDate(2024, 5, 1), QDate(2024, 5, 31));
    }
    command_button(*w, c.prttype)->click();
    EXPECT_EQ(th.ui.boxes, c.boxes);
    if (c.start_after_end) {
      EXPECT_TRUE(prt->requests.empty());
      // After the refusal, focus is on the tyear column.
      EXPECT_EQ(w->dw_syoribiinp->GetColumnName(), "tyear");
      continue;
    }
    ASSERT_EQ(prt->requests.size(), 1u);
    const fe::str_prt_parm& r = prt->requests[0];
    EXPECT_EQ(r.prttype, c.prttype);
    // datekbn is 1 because no register type is set and the default selection is left as it is.
    EXPECT_EQ(r.datekbn, 1);
    EXPECT_EQ(r.start_date, "20240501");
    EXPECT_EQ(r.end_date, "20240531");
    // Department only, which matches the default report selection.
    EXPECT_EQ(r.prtkomoku, (std::vector<std::int16_t>{1, 0, 0}));
  }
}

// A period of a single day is accepted; preview sends it without asking.
TEST_F(MainWindow, EqualDatesAreAValidPeriod) {
  auto w = open_window();
  w->dw_syoribiinp->set_period(QDate(2024, 5, 9), QDate(2024, 5, 9));
  w->cb_5->click();
  ASSERT_EQ(prt->requests.size(), 1u);
  EXPECT_EQ(prt->requests[0].start_date, "20240509");
  EXPECT_EQ(prt->requests[0].end_date, "20240509");
}

// Answer 2 picks the second button: only the confirmation is shown and nothing is sent.
TEST_F(MainWindow, AnswerOtherThanTheFirstButtonSendsNothing) {
  for (int prttype : {1, 2}) {
    SCOPED_TRACE(prttype);
    th.ui.boxes.clear();
    th.ui.answers = {2};
    auto w = open_window();
    command_button(*w, prttype)->click();
    EXPECT_TRUE(prt->requests.empty());
    ASSERT_EQ(th.ui.boxes.size(), 1u);
    EXPECT_EQ(th.ui.boxes[0], prttype == 1 ? kAskPrint : kAskCsv);
  }
}

TEST_F(MainWindow, EnterStartsNoCommand) {
  auto w = open_window();
  for (QWidget* target : std::vector<QWidget*>{w->cb_5, w->cb_6, w->pb_prt_settei, w->pb_chancel,
                                               w->dw_syoribiinp->tdate, w->dw_syorikbn_select->uriage}) {
    target->setFocus();
    // Neither Return nor Enter on buttons or fields starts a command or closes the window.
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter);
  }
  EXPECT_TRUE(prt->requests.empty());
  EXPECT_TRUE(th.ui.boxes.empty());
  EXPECT_TRUE(w->isVisible());
}

struct RegTypeCase {
  const char* name;
  std::string ini;
  bool tq;
};

// Only "TQ", exactly, switches the window over; "tq" does not. With TQ the date-basis selector is
// hidden, st_uri is shown, prt_time is hidden and datekbn stays 1. Otherwise, clicking seisan
// gives datekbn 2.
TEST_F(MainWindow, RegisterTypeSwitchesTheDateBasis) {
  const std::vector<RegTypeCase> cases = {
      {"no key", "", false},
      {"RK", "[kvt_uri_syukei_prt]\nREGTYPE=RK\n", false},
      {"tq", "[kvt_uri_syukei_prt]\nREGTYPE=tq\n", false},
      {"TQ", "[kvt_uri_syukei_prt]\nREGTYPE=TQ\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(th.ini());
    auto w = open_window(c.ini);
    EXPECT_EQ(w->dw_syorikbn_select->isVisible(), !c.tq);
    EXPECT_EQ(w->st_uri->isVisible(), c.tq);
    // dw_prt_chk itself is not visible, so its child is checked with isHidden, which reads the
    // child's own flag.
    EXPECT_EQ(w->dw_prt_chk->prt_time->isHidden(), c.tq);
    EXPECT_FALSE(w->dw_prt_chk->isVisible());
    EXPECT_FALSE(w->st_1->isVisible());
    EXPECT_EQ(w->st_title->text(), "部門グループ別 売上集計表印刷");
    EXPECT_EQ(w->st_ver->text(), "Rev 1.2.4");
    EXPECT_TRUE(w->dw_syorikbn_select->uriage->isChecked());
    if (!c.tq) QTest::mouseClick(w->dw_syorikbn_select->seisan, Qt::LeftButton);
    w->cb_5->click();
    ASSERT_EQ(prt->requests.size(), 1u);
    EXPECT_EQ(prt->requests[0].datekbn, c.tq ? 1 : 2);
    EXPECT_EQ(prt->requests[0].prtkomoku, (std::vector<std::int16_t>{1, 0, 0}));
  }
}

// Every close path stores bumon_prt=1, PLU_prt=0 and TIME_prt=0 and leaves REGTYPE untouched. The
// ini is removed after each case so the next one starts from its own text.
TEST_F(MainWindow, ReportSelectionIsStoredOnEveryClosePath) {
  const std::vector<std::pair<const char*, std::function<void(fe::w_prt_month_main&)>>> paths = {
      {"close button", [](fe::w_prt_month_main& w) { w.pb_chancel->click(); }},
      {"title bar", [](fe::w_prt_month_main& w) { w.close(); }},
      {"Esc", [](fe::w_prt_month_main& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
  };
  for (const char* regtype : {"RK", "TQ"}) {
    for (const auto& [name, close] : paths) {
      SCOPED_TRACE(std::string(regtype) + " " + name);
      auto w = open_window(std::string("[kvt_uri_syukei_prt]\nREGTYPE=") + regtype + "\n");
      close(*w);
      EXPECT_FALSE(w->isVisible());
      EXPECT_EQ(th.host.profile.ProfileString("tolvin.ini", "tolvin_prt_month", "bumon_prt", "-"), "1");
      EXPECT_EQ(th.host.profile.ProfileString("tolvin.ini", "tolvin_prt_month", "PLU_prt", "-"), "0");
      EXPECT_EQ(th.host.profile.ProfileString("tolvin.ini", "tolvin_prt_month", "TIME_prt", "-"), "0");
      // The register type stays as it was.
      EXPECT_EQ(th.host.profile.ProfileString("tolvin.ini", "kvt_uri_syukei_prt", "REGTYPE", "-"), regtype);
      std::filesystem::remove(th.ini());
    }
  }
}

// Before a store is chosen, a box asks for one and no window opens. With ii_tenpocd 7, the
// settings window receives 7 and the message object carries 7.
TEST_F(MainWindow, DepartmentGroupSettingsNeedAStore) {
  auto w = open_window();
  fe_test::ModalWatcher watcher([&](QWidget* opened) {
    auto* bumon = qobject_cast<fe::w_kvt_syukei_bumon_set*>(opened);
    ASSERT_NE(bumon, nullptr);
    EXPECT_EQ(bumon->tenpocd, 7);
    EXPECT_TRUE(bumon->text->text().contains("7"));
    bumon->reject();
  });
  w->pb_bumon_set->click();
  EXPECT_EQ(th.ui.boxes, (std::vector<MessageBoxCall>{{"", "店舗を選択してください。", 2, std::nullopt}}));
  EXPECT_TRUE(watcher.opened.empty());

  th.ui.boxes.clear();
  w->ii_tenpocd = 7;
  w->pb_bumon_set->click();
  EXPECT_TRUE(th.ui.boxes.empty());
  EXPECT_EQ(watcher.opened, std::vector<std::string>{"w_kvt_syukei_bumon_set"});
  EXPECT_EQ(th.host.message->DoubleParm, 7);
}

// The default watcher rejects each settings window as it opens, so the three clicks run one after
// another.
TEST_F(MainWindow, SettingButtonsOpenTheirWindows) {
  auto w = open_window();
  fe_test::ModalWatcher watcher;
  w->pb_time_set->click();
  w->cb_6->click();
  w->pb_prt_settei->click();
  EXPECT_EQ(watcher.opened, (std::vector<std::string>{"w_kvt_syukei_time_set", "w_csv_path", "print_setup"}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(th.ui.boxes.empty());
}

TEST_F(MainWindow, LayoutAndTabOrder) {
  auto w = open_window();
  const QRect area = w->rect();
  // Controls placed outside the window rectangle cannot be seen even though they exist.
  for (QWidget* out : std::vector<QWidget*>{w->pb_time_set, w->st_2, w->st_1, w->dw_prt_chk}) {
    EXPECT_FALSE(area.intersects(out->geometry())) << out->objectName().toStdString();
  }
  for (QWidget* in : std::vector<QWidget*>{w->cb_3, w->cb_6, w->cb_5, w->pb_ok, w->pb_prt_settei, w->pb_chancel,
                                           w->pb_bumon_set, w->dw_tenpo, w->gb_1, w->dw_syoribiinp,
                                           w->dw_syorikbn_select, w->st_title, w->st_ver}) {
    EXPECT_TRUE(area.contains(in->geometry())) << in->objectName().toStdString();
  }
  // Bottom row from left to right.
  std::vector<QString> row;
  std::vector<QPushButton*> buttons{w->cb_3, w->cb_6, w->cb_5, w->pb_ok, w->pb_prt_settei, w->pb_chancel};
  // Sorted by x to get the order the user sees, whatever the declaration order.
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  for (auto* b : buttons) row.push_back(b->text());
  EXPECT_EQ(row, (std::vector<QString>{"CSV", "CSV設定", "ﾌﾟﾚﾋﾞｭｰ", "印刷", "印刷設定", "閉じる"}));

  // The controls the tab key reaches, in order, from the store selector on.
  std::vector<std::string> order;
  QWidget* start = w->dw_tenpo->tenpo;
  QWidget* f = start;
  do {
    if (f->isVisible() && f->isEnabled() && (f->focusPolicy() & Qt::TabFocus)) {
      QWidget* control = f;
      while (control->parentWidget() != w.get()) control = control->parentWidget();
      const std::string name = control->objectName().toStdString();
      // Collapses consecutive repeats from the same composite control.
      if (order.empty() || order.back() != name) order.push_back(name);
    }
    f = f->nextInFocusChain();
  } while (f != start);
  EXPECT_EQ(order, (std::vector<std::string>{"dw_tenpo", "cb_6", "cb_3", "cb_5", "pb_ok", "pb_prt_settei",
                                             "dw_syorikbn_select", "dw_syoribiinp", "pb_bumon_set", "pb_chancel"}));
}

}  // namespace
