// The program speaks Japanese whatever the machine's locale.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include "frontend/look.h"
#include "frontend/qt_ui.h"
#include "frontend/u_syoribiinp3.h"
#include "tests/frontend/fe_test_support.h"

namespace {

// The locale is set to US English first, so Japanese month names, a Sunday-first weekday row and
// Japanese box buttons can only come from use_japanese.
TEST(Japanese, CalendarAndDialogButtonsOnAnEnglishMachine) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  fe::use_japanese(*qApp);

  rt::RecordingUi boxes;
  fe::u_syoribiinp3 input(boxes);
  input.set_period(QDate(2024, 2, 10), QDate(2024, 3, 31));
  QCalendarWidget* calendar = input.fdate->calendarWidget();
  calendar->setSelectedDate(QDate(2024, 2, 10));
  EXPECT_EQ(calendar->findChild<QToolButton*>("qt_calendar_monthbutton")->text(), "2月");
  const QAbstractItemModel* days = calendar->findChild<QTableView*>("qt_calendar_calendarview")->model();
  QStringList names;
  // Row 0 of the calendar view's model holds the weekday names.
  for (int c = 0; c < days->columnCount(); ++c) names << days->data(days->index(0, c)).toString();
  EXPECT_EQ(names.join(" ").toStdString(), "日 月 火 水 木 金 土");

  fe::QtUi ui;
  QStringList buttons;
  fe_test::ModalWatcher watcher([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    for (auto b : {QMessageBox::Yes, QMessageBox::No}) buttons << box->button(b)->text();
    // Clicking No ends the box's modal loop, so MessageBox returns.
    box->button(QMessageBox::No)->click();
  });
  ui.MessageBox("確認", "よろしいですか？", rt::icon::Question, rt::button::YesNo);
  EXPECT_EQ(buttons.join(" ").toStdString(), "はい(&Y) いいえ(&N)");
}

}  // namespace
