#pragma once
// Message boxes and the mouse pointer. The desktop program plugs in real
// dialogs, tests a recorder, programs without windows the console.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// Values of the platform's enumerations, as the callers pass them.
namespace icon {
inline constexpr int Information = 0;
inline constexpr int StopSign = 1;
inline constexpr int Exclamation = 2;
inline constexpr int Question = 3;
inline constexpr int None = 4;
}  // namespace icon
namespace button {
inline constexpr int OK = 0;
inline constexpr int OKCancel = 1;
inline constexpr int RetryCancel = 2;
inline constexpr int AbortRetryIgnore = 3;
inline constexpr int YesNo = 4;
inline constexpr int YesNoCancel = 5;
}  // namespace button

enum class Pointer : int { Arrow = 0, Cross, Beam, HourGlass, SizeNS, SizeNWSE, SizeWE, UpArrow, SizeNESW, Icon };

struct MessageBoxCall {
  std::string title;
  std::string text;
  std::optional<int> icon;    // nullopt: the caller passed none
  std::optional<int> button;  // nullopt: the caller passed none
  bool operator==(const MessageBoxCall&) const = default;
};

class Ui {
 public:
  virtual ~Ui() = default;
  // Returns the number of the button pressed, 1 for the first.
  virtual int MessageBox(const MessageBoxCall& call) = 0;
  int MessageBox(std::string title, std::string text) {
    return MessageBox(MessageBoxCall{std::move(title), std::move(text), std::nullopt, std::nullopt});
  }
  int MessageBox(std::string title, std::string text, int icon_value) {
    return MessageBox(MessageBoxCall{std::move(title), std::move(text), icon_value, std::nullopt});
  }
  int MessageBox(std::string title, std::string text, int icon_value, int button_value) {
    return MessageBox(MessageBoxCall{std::move(title), std::move(text), icon_value, button_value});
  }
  // Sets the pointer and returns the previous one.
  virtual Pointer SetPointer(Pointer p) = 0;
};

// Keeps every call; answers from a script, then 1.
class RecordingUi : public Ui {
 public:
  int MessageBox(const MessageBoxCall& call) override;
  using Ui::MessageBox;
  Pointer SetPointer(Pointer p) override;

  std::vector<MessageBoxCall> boxes;
  std::deque<int> answers;
  std::vector<Pointer> pointer_history;  // every pointer set, in order
  Pointer current = Pointer::Arrow;
};

// Writes each box to standard error and answers 1.
class ConsoleUi : public Ui {
 public:
  int MessageBox(const MessageBoxCall& call) override;
  using Ui::MessageBox;
  Pointer SetPointer(Pointer p) override;

 private:
  Pointer current_ = Pointer::Arrow;
};

}  // namespace rt
