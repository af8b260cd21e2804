/*
 * Declares the main report window. It takes the heading, the OK and close buttons and the event
 * order from w_resp_s_kvt, and overrides the open, closequery, OK and close events. The child
 * widgets are parented to the window, while the print object is held in a unique_ptr. The win32api
 * factory is kept so it can be handed to the CSV folder window.
 */
#pragma once
// The main window: store, period and date basis; print, CSV and preview.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <memory>

#include "frontend/d_prt_chk.h"
#include "frontend/d_syorikbn_select.h"
#include "frontend/nvo_win32api.h"
#include "frontend/str_prt_parm.h"
#include "frontend/u_syoribiinp3.h"
#include "frontend/uo_tenpo_reg_select.h"
#include "frontend/uo_uriage_prt.h"
#include "frontend/w_resp_s_kvt.h"

namespace fe {

class w_prt_month_main : public w_resp_s_kvt {
  Q_OBJECT
 public:
  explicit w_prt_month_main(rt::Host& host, win32api_factory new_win32api = default_win32api(),
                            QWidget* parent = nullptr);

  // Window functions.
  std::int16_t wf_prt_userobj(std::int16_t prtflg);
  void wf_set_color();

  // Events.
  void open_event() override;
  int closequery_event() override;
  int pb_ok_clicked() override;
  int pb_chancel_clicked() override;
  int cb_3_clicked();
  int cb_5_clicked();
  int cb_6_clicked();
  int pb_bumon_set_clicked();
  int pb_time_set_clicked();
  int pb_prt_settei_clicked();
  int dw_tenpo_itemchanged();

  // Both stay 0 until the store selector reports; a store code of 0 blocks the department-group
  // settings.
  std::int16_t ii_tenpocd = 0;
  std::int16_t ii_regno = 0;

  // Controls, in declaration order.
  d_syorikbn_select* dw_syorikbn_select;
  d_prt_chk* dw_prt_chk;
  QPushButton* pb_prt_settei;
  std::unique_ptr<uo_uriage_prt> luo_uriage_prt;
  QPushButton* cb_6;
  QPushButton* cb_3;
  QPushButton* cb_5;
  QPushButton* pb_bumon_set;
  QPushButton* pb_time_set;
  QLabel* st_uri;
  u_syoribiinp3* dw_syoribiinp;
  QGroupBox* gb_1;
  QLabel* st_2;
  QLabel* st_1;
  uo_tenpo_reg_select* dw_tenpo;

 private:
  // These are the texts run_command shows; no_data is shown unconditionally, so it must not be
  // null.
  struct command_texts {
    const char* question;  // nullptr: asks nothing
    const char* error;     // nullptr: shows nothing
    const char* no_data;
    const char* done;      // nullptr: shows nothing
  };
  // prtflg is 1 for print, 2 for CSV and 3 for preview.
  int run_command(std::int16_t prtflg, const command_texts& texts);
  std::string store_name();

  win32api_factory new_win32api_;
};

}  // namespace fe
