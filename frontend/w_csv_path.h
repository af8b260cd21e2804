#pragma once
// The CSV output folder of the department-group report: shown, and stored in
// the CSV INI file the moment it is chosen.
#include <QPushButton>

#include "frontend/d_set_prt_path.h"
#include "frontend/nvo_win32api.h"
#include "frontend/w_resp_s_kvt.h"

namespace fe {

class w_csv_path : public w_resp_s_kvt {
  Q_OBJECT
 public:
  explicit w_csv_path(rt::Host& host, win32api_factory new_win32api = default_win32api(), QWidget* parent = nullptr);

  void wf_set_color();
  void open_event() override;
  int pb_chancel_clicked() override;
  int cb_1_clicked();
  int cb_2_clicked();
  int cb_3_clicked();

  d_set_prt_path* dw_path;
  QPushButton* cb_1;
  QPushButton* cb_2;
  QPushButton* cb_3;

 private:
  int choose_folder(QPushButton* button, const char* title, const char* column, const char* key);
  win32api_factory new_win32api_;
};

}  // namespace fe
