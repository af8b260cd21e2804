/*
 * Drives fe::QtUi against real Qt widgets, so no person has to answer anything. A
 * fe_test::ModalWatcher callback inspects each modal dialog as it opens and answers it, which lets
 * ui.MessageBox return. The tests check how rt icon and button codes become QMessageBox icons and
 * standard buttons, and that the answer is the pressed button's position. They also check that
 * SetPointer swaps the application's override cursor and returns the previous pointer.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "frontend/qt_ui.h"
#include "tests/frontend/fe_test_support.h"

namespace {

// One row of the mapping table: the icon and button codes passed to MessageBox (nullopt when left
// out), the icon the dialog must show, and its buttons in answer order.
struct BoxCase {
  std::optional<int> icon;
  std::optional<int> button;
  QMessageBox::Icon picture;
  std::vector<QMessageBox::StandardButton> buttons;
};

TEST(QtUi, IconAndButtonValuesMapToTheDialog) {
  using B = QMessageBox;
  const std::vector<BoxCase> cases = {
      {std::nullopt, std::nullopt, B::Information, {B::Ok}},
      {rt::icon::Information, rt::button::OKCancel, B::Information, {B::Ok, B::Cancel}},
      {rt::icon::StopSign, std::nullopt, B::Critical, {B::Ok}},
      {rt::icon::Exclamation, rt::button::RetryCancel, B::Warning, {B::Retry, B::Cancel}},
      {rt::icon::Question, rt::button::YesNo, B::Question, {B::Yes, B::No}},
      {rt::icon::None, rt::button::AbortRetryIgnore, B::NoIcon, {B::Abort, B::Retry, B::Ignore}},
      {rt::icon::Question, rt::button::YesNoCancel, B::Question, {B::Yes, B::No, B::Cancel}},
  };
  fe::QtUi ui;
  for (const auto& c : cases) {
    // Press every button in turn: the answer is its place, 1 for the first.
    for (std::size_t press = 0; press < c.buttons.size(); ++press) {
      SCOPED_TRACE(testing::Message() << c.icon.value_or(-1) << "/" << c.button.value_or(-1) << " press " << press);
      // These are filled in inside the watcher callback while the dialog is showing, and compared
      // only after MessageBox has returned.
      QMessageBox::Icon shown_icon{};
      QMessageBox::StandardButtons shown_buttons;
      QString shown_title, shown_text;
      fe_test::ModalWatcher watcher([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown_icon = box->icon();
        shown_buttons = box->standardButtons();
        shown_title = box->windowTitle();
        shown_text = box->text();
        // Clicking the button for this press ends the modal dialog. For example, press 1 of
        // YesNoCancel clicks No, so the expected answer is 2.
        box->button(c.buttons[press])->click();
      });
      const int answer = ui.MessageBox(rt::MessageBoxCall{"確認", "一行目\n二行目", c.icon, c.button});
      EXPECT_EQ(answer, static_cast<int>(press) + 1);
      EXPECT_EQ(shown_icon, c.picture);
      QMessageBox::StandardButtons expected;
      for (auto b : c.buttons) expected |= b;
      EXPECT_EQ(shown_buttons, expected);
      EXPECT_EQ(shown_title, "確認");
      EXPECT_EQ(shown_text, "一行目\n二行目");
    }
  }
}

TEST(QtUi, EscapeOnAYesNoQuestionAnswersNo) {
  fe::QtUi ui;
  fe_test::ModalWatcher watcher([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  // Escape on a Yes/No question answers 2, the same value that pressing No, the second button,
  // would give.
  EXPECT_EQ(ui.MessageBox("確認", "よろしいですか？", rt::icon::Question, rt::button::YesNo), 2);
}

TEST(QtUi, PointerReturnsThePreviousOne) {
  fe::QtUi ui;
  EXPECT_EQ(ui.SetPointer(rt::Pointer::HourGlass), rt::Pointer::Arrow);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(ui.SetPointer(rt::Pointer::Cross), rt::Pointer::HourGlass);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  EXPECT_EQ(ui.SetPointer(rt::Pointer::Arrow), rt::Pointer::Cross);
  // Going back to Arrow leaves no override cursor at all, rather than pushing an arrow override.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
