#pragma once
// The setting windows the main window opens. They stand for the department-group
// and time-band settings, which are kept elsewhere: each says what it stands for.
#include <QDialog>
#include <QLabel>
#include <cstdint>

#include "runtime/host.h"

namespace fe {

class setting_window : public QDialog {
  Q_OBJECT
 public:
  setting_window(const QString& heading, const QString& text, QWidget* parent);
  QLabel* heading;
  QLabel* text;
};

// Department groups of one store; the store code comes in the message object.
class w_kvt_syukei_bumon_set : public setting_window {
  Q_OBJECT
 public:
  w_kvt_syukei_bumon_set(rt::Host& host, QWidget* parent = nullptr);
  std::int32_t tenpocd;
};

class w_kvt_syukei_time_set : public setting_window {
  Q_OBJECT
 public:
  explicit w_kvt_syukei_time_set(QWidget* parent = nullptr);
};

// The printer set-up dialog; 1 when confirmed, -1 when cancelled.
int PrintSetup(QWidget* parent);

}  // namespace fe
