#pragma once
// Message boxes and the mouse pointer on Qt dialogs.
#include "runtime/ui.h"

namespace fe {

class QtUi : public rt::Ui {
 public:
  int MessageBox(const rt::MessageBoxCall& call) override;
  using rt::Ui::MessageBox;
  rt::Pointer SetPointer(rt::Pointer p) override;

 private:
  rt::Pointer current_ = rt::Pointer::Arrow;
};

}  // namespace fe
