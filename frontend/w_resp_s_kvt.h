#pragma once
// Ancestor of the program's response windows: heading, version label, an OK
// and a close button, and the order in which the events run.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "runtime/host.h"

namespace fe {

class w_resp_s_kvt : public QDialog {
  Q_OBJECT
 public:
  // width and height in layout units.
  w_resp_s_kvt(rt::Host& host, int width, int height, QWidget* parent = nullptr);

  // Opens the window as a response window: runs the open event, then waits
  // until the window has closed.
  void open_response();
  // Closes the window as Close(window) does: closequery first.
  void Close();

  // Events; a descendant runs the ancestor's script first.
  virtual void open_event() {}
  // 1 refuses the close.
  virtual int closequery_event() { return 0; }
  virtual int pb_ok_clicked() { return 0; }
  virtual int pb_chancel_clicked() { return 0; }

  QLabel* st_title;
  QLabel* st_ver;
  QPushButton* pb_ok;
  QPushButton* pb_chancel;

 protected:
  // Every close passes here: the close button, the title bar, Esc.
  void done(int r) override;
  // A command button that Enter never presses.
  QPushButton* command_button(const char* text);

  rt::Host& host_;

 private:
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace fe
