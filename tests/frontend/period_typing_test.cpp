// A whole date typed over the selected period field.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "frontend/u_syoribiinp3.h"
#include "frontend/w_prt_month_main.h"
#include "tests/frontend/fe_test_support.h"

namespace {

// The box shown whenever a typed date is refused.
const rt::MessageBoxCall kRefused{"入力ｴﾗｰ",
                                  "日付の入力値が不正です。\n20240301 または 2024/03/01 の形で入力してください。",
                                  rt::icon::Exclamation, std::nullopt};

class PeriodTyping : public ::testing::Test {
 protected:
  // ui is declared before input because input is built with a reference to it. The widget is made
  // the active window so key events and focus reach it.
  PeriodTyping() : input(ui) {
    input.set_period(QDate(2024, 5, 1), QDate(2024, 5, 31));
    input.show();
    QApplication::setActiveWindow(&input);
  }
  // Selects the whole field and types over it.
  void type_over(fe::date_edit* e, const QString& text) {
    e->setFocus();
    // Ctrl+A selects the whole text, so the typed characters replace it rather than editing one
    // section.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
  }
  rt::RecordingUi ui;
  fe::u_syoribiinp3 input;
};

TEST_F(PeriodTyping, WholeDatesInEitherFormAreTakenByEveryWayOfLeaving) {
  struct Case {
    const char* typed;
    Qt::Key leave;  // Qt::Key_unknown: the input is taken by a command
    QDate expected;
  };
  // Both yyyyMMdd and yyyy/M/d are taken, by Return, Tab, Enter, or by AcceptText as a command
  // calls it (Key_unknown).
  const std::vector<Case> cases = {
      {"20240301", Qt::Key_Return, QDate(2024, 3, 1)}, {"2024/03/01", Qt::Key_Return, QDate(2024, 3, 1)},
      {"2024/3/9", Qt::Key_Tab, QDate(2024, 3, 9)},    {"20991231", Qt::Key_unknown, QDate(2099, 12, 31)},
      {"20000101", Qt::Key_Enter, QDate(2000, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    input.set_period(QDate(2024, 5, 1), QDate(2024, 5, 31));
    type_over(input.fdate, c.typed);
    EXPECT_EQ(input.fdate->text(), c.typed);  // shown as typed, not read part by part
    if (c.leave == Qt::Key_unknown) {
      // AcceptText returns 1 when the typed text is taken.
      EXPECT_EQ(input.AcceptText(), 1);
    } else {
      QTest::keyClick(input.fdate, c.leave);
    }
    EXPECT_EQ(input.fdate->date(), c.expected);
    // Once taken, the date is shown again as yyyy/MM/dd.
    EXPECT_EQ(input.fdate->text(), c.expected.toString("yyyy/MM/dd"));
    std::optional<std::string> f, t;
    input.uf_getinpdata(f, t);
    EXPECT_EQ(f, c.expected.toString("yyyyMMdd").toStdString());
    // The to-date is untouched throughout.
    EXPECT_EQ(t, "20240531");
  }
  // Corrected before leaving.
  type_over(input.fdate, "2024023");
  QTest::keyClick(input.fdate, Qt::Key_Backspace);
  QTest::keyClicks(input.fdate, "29");
  EXPECT_EQ(input.AcceptText(), 1);
  EXPECT_EQ(input.fdate->date(), QDate(2024, 2, 29));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PeriodTyping, ImpossibleDatesAreRefusedWithAMessageAndKeptInSight) {
  // An impossible day, month 13, a 1999 date, seven digits and an empty part between slashes.
  for (const char* typed : {"20240230", "2024/13/01", "19991231", "2024031", "2024//01"}) {
    SCOPED_TRACE(typed);
    ui.boxes.clear();
    input.set_period(QDate(2024, 5, 1), QDate(2024, 5, 31));
    type_over(input.tdate, typed);
    QTest::keyClick(input.tdate, Qt::Key_Return);
    EXPECT_EQ(ui.boxes, std::vector<rt::MessageBoxCall>{kRefused});
    // The date keeps its last good value while the text stays as typed and the tooltip marks it.
    EXPECT_EQ(input.tdate->date(), QDate(2024, 5, 31));
    EXPECT_EQ(input.tdate->text(), typed);
    EXPECT_EQ(input.tdate->toolTip(), "日付の入力値が不正です。");
    // Taking the input refuses it again; typed anew, a right date is taken.
    EXPECT_EQ(input.AcceptText(), -1);
    EXPECT_EQ(ui.boxes.size(), 2u);
    type_over(input.tdate, "2024/02/29");
    QTest::keyClick(input.tdate, Qt::Key_Return);
    EXPECT_EQ(input.tdate->date(), QDate(2024, 2, 29));
    // Taking a right date clears the mark.
    EXPECT_EQ(input.tdate->toolTip(), "");
    EXPECT_EQ(ui.boxes.size(), 2u);
  }
  // Escape gives the date back.
  type_over(input.tdate, "2024");
  // Escape restores the text of the last date taken.
  QTest::keyClick(input.tdate, Qt::Key_Escape);
  EXPECT_EQ(input.tdate->text(), "2024/02/29");
  EXPECT_EQ(input.AcceptText(), 1);
}

TEST_F(PeriodTyping, ArrowKeysStillChangeOnePartAtATime) {
  input.SetColumn("fmonth");
  // Up on the month section moves May to June; the day stays 1.
  QTest::keyClick(input.fdate, Qt::Key_Up);
  EXPECT_EQ(input.fdate->date(), QDate(2024, 6, 1));
  // A digit typed into one part is the part's own editing, not a whole date.
  input.SetColumn("fday");
  // Digits typed into the selected day section edit that section only.
  input.fdate->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(input.fdate, "15");
  EXPECT_EQ(input.AcceptText(), 1);
  EXPECT_EQ(input.fdate->date(), QDate(2024, 6, 15));
}

// Moving focus away shows no box yet, only the marked text. The command click then brings the box,
// sends nothing and puts focus back on fdate.
TEST(PeriodTypingInTheWindow, WrongDateLeftBehindStopsTheCommandWithTheMessage) {
  fe_test::TestHost th;
  fe::w_prt_month_main w(th.host);
  auto* prt = fe_test::record_requests(w, th.host);
  w.open_event();
  w.show();
  QApplication::setActiveWindow(&w);
  w.dw_syoribiinp->fdate->setFocus();
  QTest::keyClick(w.dw_syoribiinp->fdate, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.dw_syoribiinp->fdate, "20240230");
  // Leaving by the mouse: the text stays, marked; the command refuses it.
  w.cb_5->setFocus();
  EXPECT_EQ(w.dw_syoribiinp->fdate->text(), "20240230");
  EXPECT_EQ(w.dw_syoribiinp->fdate->toolTip(), "日付の入力値が不正です。");
  w.cb_5->click();
  EXPECT_EQ(th.ui.boxes, std::vector<rt::MessageBoxCall>{kRefused});
  EXPECT_TRUE(prt->requests.empty());
  EXPECT_EQ(QApplication::focusWidget(), w.dw_syoribiinp->fdate);
}

}  // namespace
