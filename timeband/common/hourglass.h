#pragma once
// The hourglass pointer for the time a filling step runs; the previous pointer
// comes back when the step leaves by any path.
#include "runtime/ui.h"

namespace tb {

class Hourglass {
 public:
  explicit Hourglass(rt::Ui& ui) : ui_(ui), oldpointer_(ui.SetPointer(rt::Pointer::HourGlass)) {}
  ~Hourglass() { ui_.SetPointer(oldpointer_); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  rt::Ui& ui_;
  rt::Pointer oldpointer_;
};

}  // namespace tb
