/*
 * Window for the CSV output folders, built on the w_resp_s_kvt base. The constructor places a path
 * form and three 設定 buttons. open_event fills the three paths from section PATH of the CSV INI
 * file, shows only the department-group row and applies the colours. Each button runs
 * choose_folder, which asks for a folder, ends it with the separator, shows it and writes it back
 * under its key. When the write fails or is refused, it reports the failure and reloads the stored
 * value.
 */
#include "frontend/w_csv_path.h"

#include <filesystem>

#include "frontend/look.h"
#include "frontend/set_color.h"
#include "runtime/strings.h"

namespace fe {

w_csv_path::w_csv_path(rt::Host& host, win32api_factory new_win32api, QWidget* parent)
    : w_resp_s_kvt(host, 2444, 651, parent), new_win32api_(std::move(new_win32api)) {
  setObjectName("w_csv_path");
  st_title->resize(pbu(2432), st_title->height());
  st_ver->move(pbu(1916), pbu(11));

  dw_path = new d_set_prt_path(this);
  dw_path->setObjectName("dw_path");
  place(dw_path, 40, 228, 2092, 82);
  cb_1 = command_button("設定");
  cb_1->setObjectName("cb_1");
  place(cb_1, 2144, 224, 216, 71);
  cb_2 = command_button("設定");
  cb_2->setObjectName("cb_2");
  place(cb_2, 2468, 220, 216, 71);
  cb_3 = command_button("設定");
  cb_3->setObjectName("cb_3");
  place(cb_3, 2468, 302, 216, 71);
  place(pb_chancel, 1736, 416, 312, 96);
  place(pb_ok, 476, 1074, 312, 96);
  // pb_ok takes no focus and is left out of the tab order below.
  pb_ok->setFocusPolicy(Qt::NoFocus);
  dw_path->raise();
  st_ver->raise();

  // Tab walks the three paths, then the three buttons, then cancel.
  set_tab_order({dw_path->bumon_path, dw_path->plujan_path, dw_path->time_path, cb_1, cb_2, cb_3, pb_chancel});

  connect(cb_1, &QPushButton::clicked, this, [this] { cb_1_clicked(); });
  connect(cb_2, &QPushButton::clicked, this, [this] { cb_2_clicked(); });
  connect(cb_3, &QPushButton::clicked, this, [this] { cb_3_clicked(); });

  // Creates the single row that the later SetItem(1, ...) calls write to.
  dw_path->InsertRow(0);
}

void w_csv_path::open_event() {
  // The base's open runs first, so the title set here replaces whatever the base set.
  w_resp_s_kvt::open_event();
  st_title->setText("CSVﾃﾞｰﾀ出力先設定・確認");
  const auto& p = host_.profile;
  // A missing key shows as an empty path.
  const std::string bumon = p.ProfileString(host_.g_csvini, "PATH", "CSV_BUMON", "");
  const std::string plujan = p.ProfileString(host_.g_csvini, "PATH", "CSV_PLUJAN", "");
  const std::string time = p.ProfileString(host_.g_csvini, "PATH", "CSV_TIME", "");
  dw_path->SetItem(1, "bumon_path", bumon);
  dw_path->SetItem(1, "plujan_path", plujan);
  dw_path->SetItem(1, "time_path", time);
  // Only the department-group path and its button are offered; the other two are loaded but stay
  // hidden.
  dw_path->SetObjectVisible("bumon_path_t", true);
  dw_path->SetObjectVisible("bumon_path", true);
  cb_1->setVisible(true);
  dw_path->SetObjectVisible("plujan_path_t", false);
  dw_path->SetObjectVisible("plujan_path", false);
  cb_2->setVisible(false);
  dw_path->SetObjectVisible("time_path_t", false);
  dw_path->SetObjectVisible("time_path", false);
  cb_3->setVisible(false);
  wf_set_color();
}

void w_csv_path::wf_set_color() {
  // These builders turn a widget, or the name of a form label, into a painter callback.
  auto label = [](QWidget* w) { return [w](std::int32_t c) { set_backcolor(w, c); }; };
  auto text_object = [this](const char* name) { return [this, name](std::int32_t c) { dw_path->SetLabelColor(name, c); }; };
  paint_colors(host_,
               {label(st_title), label(st_ver), text_object("bumon_path_t"), text_object("plujan_path_t"),
                text_object("time_path_t")},
               {label(this), [this](std::int32_t c) { dw_path->set_form_color(c); }});
}

int w_csv_path::pb_chancel_clicked() {
  w_resp_s_kvt::pb_chancel_clicked();
  // Close follows the base handler, so every cancel closes the window.
  Close();
  return 0;
}

int w_csv_path::choose_folder(QPushButton* button, const char* title, const char* column, const char* key) {
  // The handle is the button's own, so the dialog is owned by the window that holds the button.
  const std::intptr_t handle = Handle(button);
  // The factory makes a fresh api object for each choice.
  auto api = new_win32api_();
  std::optional<std::string> path = api->uf_browsefolder(handle, title);
  static const std::string sep(1, std::filesystem::path::preferred_separator);
  // A cancelled dialog leaves the shown path as it is but still reaches the write below, with no
  // value.
  if (path) {
    // A chosen folder gets one trailing separator unless it already ends with one.
    if (rt::right(*path, 1) != sep) *path += sep;
    dw_path->SetItem(1, column, path);
  }
  // A value with a line break would spill into further lines of the file.
  const bool writable = !path || path->find_first_of("\r\n") == std::string::npos;
  // Only a write that reports 1 counts as saved, and then the shown path stays.
  if (writable && host_.profile.SetProfileString(host_.g_csvini, "PATH", key, path) == 1) return 0;
  host_.ui.MessageBox("", "CSVデータ出力先を保存できませんでした。", rt::icon::StopSign);
  // After a failure the field shows again what the file holds, so the screen and the file agree.
  dw_path->SetItem(1, column, host_.profile.ProfileString(host_.g_csvini, "PATH", key, ""));
  // Returns 0 either way; the user learns the outcome only through the message.
  return 0;
}

// The three buttons differ only in the dialog title, the column and the INI key.
int w_csv_path::cb_1_clicked() { return choose_folder(cb_1, "部門別CSV出力先", "bumon_path", "CSV_BUMON"); }
int w_csv_path::cb_2_clicked() { return choose_folder(cb_2, "PLU/JAN別CSV出力先", "plujan_path", "CSV_PLUJAN"); }
int w_csv_path::cb_3_clicked() { return choose_folder(cb_3, "時間帯別CSV出力先", "time_path", "CSV_TIME"); }

}  // namespace fe
