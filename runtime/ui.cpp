/*
 * RecordingUi keeps each box and pointer change and answers from its script; ConsoleUi prints
 * boxes and only remembers the pointer.
 */
#include "runtime/ui.h"

#include <iostream>

namespace rt {

int RecordingUi::MessageBox(const MessageBoxCall& call) {
  boxes.push_back(call);
  // Once the script runs out, every box is answered 1.
  if (answers.empty()) return 1;
  int a = answers.front();
  answers.pop_front();
  return a;
}

Pointer RecordingUi::SetPointer(Pointer p) {
  Pointer prev = current;
  current = p;
  pointer_history.push_back(p);
  return prev;
}

int ConsoleUi::MessageBox(const MessageBoxCall& call) {
  std::cerr << "[" << call.title << "] " << call.text << std::endl;
  return 1;
}

Pointer ConsoleUi::SetPointer(Pointer p) {
  Pointer prev = current_;
  current_ = p;
  return prev;
}

}  // namespace rt
