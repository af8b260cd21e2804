/*
 * Implements the runtime's Ui on Qt. MessageBox maps the call's icon and button-set codes onto a
 * QMessageBox and shows it modally over the active modal widget, or else the active window. It
 * answers with the 1-based position of the clicked button within its set. SetPointer records the
 * shown pointer in current_: leaving Arrow pushes a Qt override cursor, moving between non-Arrow
 * shapes replaces it, and returning to Arrow pops it, so this object holds at most one override at
 * a time.
 */
#include "frontend/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QWidget>
#include <vector>

#include "frontend/look.h"

namespace fe {

namespace {

// The picture and the buttons, first button first, that a call shows.
QMessageBox::Icon icon_of(const std::optional<int>& icon_value) {
  // Both a missing icon and any unlisted code fall back to Information.
  switch (icon_value.value_or(rt::icon::Information)) {
    case rt::icon::StopSign:
      return QMessageBox::Critical;
    case rt::icon::Exclamation:
      return QMessageBox::Warning;
    case rt::icon::Question:
      return QMessageBox::Question;
    case rt::icon::None:
      return QMessageBox::NoIcon;
    default:
      return QMessageBox::Information;
  }
}

std::vector<QMessageBox::StandardButton> buttons_of(const std::optional<int>& button_value) {
  // A missing code means a lone OK button, and so does any unlisted code.
  switch (button_value.value_or(rt::button::OK)) {
    case rt::button::OKCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case rt::button::RetryCancel:
      return {QMessageBox::Retry, QMessageBox::Cancel};
    case rt::button::AbortRetryIgnore:
      return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case rt::button::YesNo:
      return {QMessageBox::Yes, QMessageBox::No};
    case rt::button::YesNoCancel:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    default:
      return {QMessageBox::Ok};
  }
}

}  // namespace

int QtUi::MessageBox(const rt::MessageBoxCall& call) {
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  QMessageBox box(owner);
  box.setWindowTitle(qs(call.title));
  box.setText(qs(call.text));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(icon_of(call.icon));
  const auto buttons = buttons_of(call.button);
  for (auto b : buttons) box.addButton(b);
  // The first button of the set is the default, e.g. Yes for YesNo.
  box.setDefaultButton(buttons.front());
  box.exec();
  auto* clicked = box.clickedButton();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Answers are 1-based positions: for YesNoCancel, Yes gives 1, No gives 2 and Cancel gives 3.
    if (clicked && box.standardButton(clicked) == buttons[i]) return static_cast<int>(i) + 1;
  }
  // Closed without a button: the last one (Cancel or No) answers.
  return static_cast<int>(buttons.size());
}

namespace {
Qt::CursorShape shape_of(rt::Pointer p) {
  switch (p) {
    case rt::Pointer::Cross:
      return Qt::CrossCursor;
    case rt::Pointer::Beam:
      return Qt::IBeamCursor;
    case rt::Pointer::HourGlass:
      return Qt::WaitCursor;
    case rt::Pointer::SizeNS:
      return Qt::SizeVerCursor;
    case rt::Pointer::SizeNWSE:
      return Qt::SizeFDiagCursor;
    case rt::Pointer::SizeWE:
      return Qt::SizeHorCursor;
    case rt::Pointer::UpArrow:
      return Qt::UpArrowCursor;
    case rt::Pointer::SizeNESW:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::ArrowCursor;
  }
}
}  // namespace

rt::Pointer QtUi::SetPointer(rt::Pointer p) {
  rt::Pointer prev = current_;
  if (p == rt::Pointer::Arrow) {
    // Arrow pops only when an override is in place, so repeated Arrow calls pop nothing.
    if (prev != rt::Pointer::Arrow) QApplication::restoreOverrideCursor();
  } else if (prev == rt::Pointer::Arrow) {
    QApplication::setOverrideCursor(QCursor(shape_of(p)));
  } else {
    QApplication::changeOverrideCursor(QCursor(shape_of(p)));
  }
  current_ = p;
  // The previous pointer is returned so that a caller can put it back.
  return prev;
}

}  // namespace fe
