/*
 * Builds and runs the main report window: a store selector, a date period, a date-basis choice and
 * report check boxes, with print, CSV and preview buttons that all go through run_command.
 * run_command commits the edits and may ask for confirmation. It then calls wf_prt_userobj, which
 * gathers the inputs into a str_prt_parm and hands it to the print object, and it maps the
 * returned status to a message. The store code and register number live in ii_tenpocd and
 * ii_regno, filled at open and on every selector change. The report choices are written to the INI
 * file when the window closes.
 */
#include "frontend/w_prt_month_main.h"

#include "frontend/look.h"
#include "frontend/set_color.h"
#include "frontend/w_csv_path.h"
#include "frontend/w_kvt_syukei_set.h"
#include "runtime/strings.h"

namespace fe {

namespace {
// Labels are disabled so they take no input; st_2 therefore needs its colour set for the disabled
// state as well.
QLabel* static_text(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  l->setEnabled(false);
  return l;
}
// A missing number counts as 0.
std::int16_t number_of(const std::optional<double>& v) { return v ? rt::to_integer(*v) : std::int16_t{0}; }
// A missing number stays nullopt instead of becoming "0", so closequery_event passes the absence
// on to SetProfileString.
std::optional<std::string> text_of(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return rt::String(static_cast<std::int64_t>(rt::to_integer(*v)));
}
}  // namespace

w_prt_month_main::w_prt_month_main(rt::Host& host, win32api_factory new_win32api, QWidget* parent)
    : w_resp_s_kvt(host, 2240, 960, parent), new_win32api_(std::move(new_win32api)) {
  setObjectName("w_prt_month_main");
  pb_ok->setText("印刷");

  dw_syorikbn_select = new d_syorikbn_select(this);
  dw_syorikbn_select->setObjectName("dw_syorikbn_select");
  // Two radio buttons one above the other need more height than the label in its place.
  place(dw_syorikbn_select, 132, 313, 428, 150);

  dw_prt_chk = new d_prt_chk(this);
  dw_prt_chk->setObjectName("dw_prt_chk");
  place(dw_prt_chk, 2824, 345, 1236, 71);
  // These check boxes take no keyboard focus and are left out of the tab order set below.
  for (auto* c : {dw_prt_chk->prt_bumon, dw_prt_chk->prt_plujan, dw_prt_chk->prt_time}) c->setFocusPolicy(Qt::NoFocus);

  pb_prt_settei = command_button("印刷設定");
  pb_prt_settei->setObjectName("pb_prt_settei");
  // The print object belongs to the window and is reused by every print, CSV and preview command.
  luo_uriage_prt = std::make_unique<uo_uriage_prt>(host);
  cb_6 = command_button("CSV設定");
  cb_6->setObjectName("cb_6");
  cb_3 = command_button("CSV");
  cb_3->setObjectName("cb_3");
  cb_5 = command_button("ﾌﾟﾚﾋﾞｭｰ");
  cb_5->setObjectName("cb_5");
  pb_bumon_set = command_button("部門設定");
  pb_bumon_set->setObjectName("pb_bumon_set");
  pb_time_set = command_button("時間帯設定");
  pb_time_set->setObjectName("pb_time_set");
  pb_time_set->setFocusPolicy(Qt::NoFocus);
  place(pb_time_set, 2444, 697, 360, 96);

  st_uri = static_text(this, "st_uri", "売上日指定");
  st_uri->setIndent(pbu(12));
  // st_uri covers the same rectangle as dw_syorikbn_select; open_event shows exactly one of the
  // two, depending on REGTYPE.
  place(st_uri, 132, 313, 428, 71);

  dw_syoribiinp = new u_syoribiinp3(host.ui, this);
  dw_syoribiinp->setObjectName("dw_syoribiinp");
  place(dw_syoribiinp, 620, 320, 1520, 110);

  gb_1 = new QGroupBox("出力条件指定", this);
  gb_1->setObjectName("gb_1");
  place(gb_1, 60, 250, 2120, 290);

  st_2 = static_text(this, "st_2", "時間帯設定を始めに行ってください");
  st_2->setFont(gothic_font(14));
  QPalette red = st_2->palette();
  red.setColor(QPalette::WindowText, rgb_color(255));
  // Without the Disabled entry the disabled label would draw in the disabled text colour instead
  // of this one.
  red.setColor(QPalette::Disabled, QPalette::WindowText, rgb_color(255));
  st_2->setPalette(red);
  place(st_2, 2556, 544, 1200, 80);

  st_1 = static_text(this, "st_1", "出力帳票");
  place(st_1, 2380, 345, 400, 71);

  dw_tenpo = new uo_tenpo_reg_select(host, this);
  dw_tenpo->setObjectName("dw_tenpo");
  place(dw_tenpo, 60, 130, 2120, 110);

  // Bottom row, left to right.
  int x = 60;
  // The buttons are 360 units apart and 320 wide: cb_3 at x 60, cb_6 at 420, cb_5 at 780, pb_ok at
  // 1140, pb_prt_settei at 1500 and pb_chancel at 1860, which puts pb_bumon_set directly above
  // pb_chancel.
  for (auto* b : {cb_3, cb_6, cb_5, pb_ok, pb_prt_settei, pb_chancel}) {
    place(b, x, 820, 320, 96);
    x += 360;
  }
  place(pb_bumon_set, 1860, 680, 320, 96);

  // The frame lies behind what it frames; the version label over the heading.
  gb_1->lower();
  st_ver->raise();

  set_tab_order({dw_tenpo->tenpo, dw_tenpo->regno, cb_6, cb_3, cb_5, pb_ok, pb_prt_settei,
                 dw_syorikbn_select->uriage, dw_syorikbn_select->seisan, dw_syoribiinp->fdate,
                 dw_syoribiinp->tdate, pb_bumon_set, pb_chancel});

  connect(cb_3, &QPushButton::clicked, this, [this] { cb_3_clicked(); });
  connect(cb_5, &QPushButton::clicked, this, [this] { cb_5_clicked(); });
  connect(cb_6, &QPushButton::clicked, this, [this] { cb_6_clicked(); });
  connect(pb_bumon_set, &QPushButton::clicked, this, [this] { pb_bumon_set_clicked(); });
  connect(pb_time_set, &QPushButton::clicked, this, [this] { pb_time_set_clicked(); });
  connect(pb_prt_settei, &QPushButton::clicked, this, [this] { pb_prt_settei_clicked(); });
  connect(dw_tenpo, &uo_tenpo_reg_select::itemchanged, this, [this] { dw_tenpo_itemchanged(); });

  // Constructor events of the controls, before the open event.
  dw_syorikbn_select->InsertRow(0);
  // Each form gets its single row here, and every later GetItemNumber(1, ...) or SetItem(1, ...)
  // addresses that row.
  dw_prt_chk->InsertRow(0);
  dw_tenpo->constructor_event();
  dw_tenpo->uf_regno_disp(false);
  dw_tenpo->uf_set_kyotu(false);
}

void w_prt_month_main::open_event() {
  // The ancestor's script runs first, as every event here does.
  w_resp_s_kvt::open_event();
  st_title->setText("部門グループ別 売上集計表印刷");
  st_ver->setText(qs(host_.g_ver));
  // Loads the selector's initial store and register before anything reads them.
  dw_tenpo->uf_getinpdata(ii_tenpocd, ii_regno);
  // When the key is missing the value is "RK", so only an explicit "TQ" replaces the date-basis
  // choice with the fixed label and sets the time-band report to 0.
  const std::string ls_regtype = host_.profile.ProfileString(host_.g_dbini, "kvt_uri_syukei_prt", "REGTYPE", "RK");
  if (ls_regtype == "TQ") {
    dw_syorikbn_select->hide();
    st_uri->show();
    dw_prt_chk->SetColumnVisible("prt_time", false);
    dw_prt_chk->SetItem(1, "prt_time", 0);
  } else {
    dw_syorikbn_select->show();
    st_uri->hide();
  }
  wf_set_color();
  // The check boxes and their label are hidden whatever REGTYPE is, yet their values still go into
  // the print parameters and the INI file.
  dw_prt_chk->hide();
  st_1->hide();
}

int w_prt_month_main::closequery_event() {
  // The ancestor's result is ignored and 0 is returned, so this window never refuses a close.
  w_resp_s_kvt::closequery_event();
  const auto li_bumon = text_of(dw_prt_chk->GetItemNumber(1, "prt_bumon"));
  const auto li_plu = text_of(dw_prt_chk->GetItemNumber(1, "prt_plujan"));
  const auto li_time = text_of(dw_prt_chk->GetItemNumber(1, "prt_time"));
  // The three values are saved under section tolvin_prt_month on every close, as integers written
  // as text.
  host_.profile.SetProfileString(host_.g_dbini, "tolvin_prt_month", "bumon_prt", li_bumon);
  host_.profile.SetProfileString(host_.g_dbini, "tolvin_prt_month", "PLU_prt", li_plu);
  host_.profile.SetProfileString(host_.g_dbini, "tolvin_prt_month", "TIME_prt", li_time);
  return 0;
}

void w_prt_month_main::wf_set_color() {
  // label and form turn a plain widget or a form into a setter that takes a colour, so
  // paint_colors can treat both kinds alike.
  auto label = [](QWidget* w) { return [w](std::int32_t c) { set_backcolor(w, c); }; };
  auto form = [](d_form* f) { return [f](std::int32_t c) { f->set_form_color(c); }; };
  paint_colors(host_, {label(st_title), label(st_ver)},
               {label(this), form(dw_syoribiinp), form(dw_prt_chk), form(dw_syorikbn_select), label(st_1),
                label(st_2), label(gb_1), label(st_uri)});
}

std::string w_prt_month_main::store_name() {
  rt::Transaction* sqlca = host_.sqlca.get();
  // Returns "" when there is no transaction, the query fails or it finds no row.
  if (!sqlca) return "";
  const rt::Dialect& d = sqlca->dialect();
  // The result is sTenpoNm1, a blank and sTenpoNm2 joined with the dialect's operator: "+" with a
  // double-quoted blank on Transact-SQL, "||" with a single-quoted blank on SQLite.
  const std::string sql = "SELECT sTenpoNm1 " + d.concat() + " " + d.dq_literal(" ") + " " + d.concat() +
                          " sTenpoNm2 FROM mTenpo WHERE iTenpoCd = ?";
  std::vector<rt::Value> into;
  sqlca->select_into(sql, {static_cast<std::int64_t>(ii_tenpocd)}, into);
  if (sqlca->SQLCode != 0 || into.empty()) return "";
  // If either name part is NULL the joined text is NULL, and the name comes back empty.
  return rt::as_text(into[0]).value_or("");
}

std::int16_t w_prt_month_main::wf_prt_userobj(std::int16_t prtflg) {
  std::optional<std::string> ls_fdate, ls_tdate;
  dw_syoribiinp->uf_getinpdata(ls_fdate, ls_tdate);
  // The bounds are compared as strings, and the check is skipped when either one is missing.
  if (ls_fdate && ls_tdate && *ls_fdate > *ls_tdate) {
    host_.ui.MessageBox("入力ｴﾗｰ", "集計期間の入力値が不正です。", rt::icon::StopSign);
    dw_syoribiinp->setFocus();
    dw_syoribiinp->SetColumn("tyear");
    return -1;
  }
  str_prt_parm lstr_prt_parm;
  lstr_prt_parm.datekbn = number_of(dw_syorikbn_select->GetItemNumber(1, "syorikbn"));
  lstr_prt_parm.start_date = ls_fdate;
  lstr_prt_parm.end_date = ls_tdate;
  lstr_prt_parm.prttype = prtflg;
  // The order is department, PLU/JAN, then time band.
  lstr_prt_parm.prtkomoku = {number_of(dw_prt_chk->GetItemNumber(1, "prt_bumon")),
                             number_of(dw_prt_chk->GetItemNumber(1, "prt_plujan")),
                             number_of(dw_prt_chk->GetItemNumber(1, "prt_time"))};
  lstr_prt_parm.tenpocd = ii_tenpocd;
  lstr_prt_parm.tenponm = store_name();
  const std::int16_t li_stat = luo_uriage_prt->uf_prt_main(lstr_prt_parm);
  // Status -100 becomes 0 (no data), status 0 becomes 1 (done), and any other status becomes -1
  // (error), the three cases run_command tells apart.
  if (li_stat == -100) return 0;
  if (li_stat == 0) return 1;
  return -1;
}

int w_prt_month_main::run_command(std::int16_t prtflg, const command_texts& texts) {
  // If either form fails to commit its edit, nothing runs and no message is shown.
  if (dw_syoribiinp->AcceptText() != 1) return 1;
  if (dw_prt_chk->AcceptText() != 1) return 1;
  // Any answer other than 1 ends the command with nothing done.
  if (texts.question &&
      host_.ui.MessageBox("確認", texts.question, rt::icon::Question, rt::button::YesNo) != 1) {
    return 0;
  }
  const std::int16_t li_stat = wf_prt_userobj(prtflg);
  // Failure shows a box only when an error text is given, but the no-data box always shows.
  if (li_stat < 0) {
    if (texts.error) host_.ui.MessageBox("", texts.error, rt::icon::StopSign);
  } else if (li_stat == 0) {
    host_.ui.MessageBox("", texts.no_data);
  } else if (texts.done) {
    host_.ui.MessageBox("", texts.done);
  }
  return 0;
}

int w_prt_month_main::pb_ok_clicked() {
  w_resp_s_kvt::pb_ok_clicked();
  // prtflg 1 is print, 2 is CSV and 3 is preview; the value goes into prttype.
  return run_command(1, {"印刷処理を実行します。\nよろしいですか？",
                         "印刷処理にてエラーが発生しました。\n確認の後、再度実行してください。",
                         "印刷対象のデータがありません", "印刷処理が正常に終了しました。"});
}

int w_prt_month_main::cb_3_clicked() {
  return run_command(2, {"CSVデータの出力を行います。\nよろしいですか？",
                         "CSVデータ出力にてエラーが発生しました。\n確認の後、再度実行してください。",
                         "出力対象データがありません", "CSVデータの出力が正常に終了しました。"});
}

// Preview asks nothing and reports only the no-data case.
int w_prt_month_main::cb_5_clicked() { return run_command(3, {nullptr, nullptr, "印刷対象のデータがありません", nullptr}); }

int w_prt_month_main::pb_chancel_clicked() {
  w_resp_s_kvt::pb_chancel_clicked();
  // Close goes through done, so closequery_event still saves the check boxes.
  Close();
  return 0;
}

int w_prt_month_main::pb_bumon_set_clicked() {
  // Store code 0 means no store is chosen yet.
  if (ii_tenpocd == 0) {
    host_.ui.MessageBox("", "店舗を選択してください。", rt::icon::Exclamation);
    return 0;
  }
  // The dialog's constructor reads the store code from the message object; without one it shows 0.
  if (host_.message) host_.message->DoubleParm = ii_tenpocd;
  w_kvt_syukei_bumon_set w(host_, this);
  w.exec();
  return 0;
}

int w_prt_month_main::pb_time_set_clicked() {
  w_kvt_syukei_time_set w(this);
  w.exec();
  return 0;
}

int w_prt_month_main::pb_prt_settei_clicked() {
  PrintSetup(this);
  return 0;
}

int w_prt_month_main::cb_6_clicked() {
  if (host_.message) host_.message->StringParm = "";
  // The CSV window gets this window's win32api factory.
  w_csv_path w(host_, new_win32api_, this);
  // open_response runs the CSV window's open_event before its modal loop.
  w.open_response();
  return 0;
}

int w_prt_month_main::dw_tenpo_itemchanged() {
  dw_tenpo->uf_getinpdata(ii_tenpocd, ii_regno);
  return 0;
}

}  // namespace fe
