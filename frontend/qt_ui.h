#pragma once
// Message boxes and the mouse pointer on Qt dialogs.
#include <QMessageBox>
#include <vector>

#include "runtime/ui.h"

namespace fe {

class QtUi : public rt::Ui {
 public:
  int MessageBox(const rt::MessageBoxCall& call) override;
  using rt::Ui::MessageBox;
  rt::Pointer SetPointer(rt::Pointer p) override;

  // The picture and the buttons, first button first, that a call shows.
  static QMessageBox::Icon icon_of(const std::optional<int>& icon_value);
  static std::vector<QMessageBox::StandardButton> buttons_of(const std::optional<int>& button_value);

 private:
  rt::Pointer current_ = rt::Pointer::Arrow;
};

}  // namespace fe
