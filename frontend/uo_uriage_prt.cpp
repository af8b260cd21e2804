/*
 * uf_prt_main counts the journal rows in dRegUriage for the request's store and period on the
 * chosen date column. Only with a non-zero count does it pass the request to the shower. By
 * default the shower is show_window, a modal dialog that carries the text built by describe.
 */
#include "frontend/uo_uriage_prt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <sstream>

#include "frontend/look.h"

namespace fe {

uo_uriage_prt::uo_uriage_prt(rt::Host& host, shower show) : host_(host), show_(std::move(show)) {}

namespace {
// The journal keeps dates as yymmdd; the period input hands back yyyymmdd.
std::string yymmdd(const std::string& date) { return date.size() > 6 ? date.substr(date.size() - 6) : date; }

const char* output_of(std::int16_t prttype) {
  switch (prttype) {
    case 1:
      return "印刷";
    case 2:
      return "CSV出力";
    case 3:
      return "プレビュー";
    default:
      return "不明";
  }
}

const char* basis_of(std::int16_t datekbn) {
  switch (datekbn) {
    case 1:
      return "売上日指定";
    case 2:
      return "精算日指定";
    default:
      return "不明";
  }
}
}  // namespace

std::int16_t uo_uriage_prt::uf_prt_main(str_prt_parm prm) {
  rt::Transaction* t = host_.sqlca.get();
  if (!t) return -1;
  // Any datekbn other than 1 selects the settlement-date column.
  const std::string column = prm.datekbn == 1 ? "sUriageDate" : "sSeisanDate";
  std::string sql = "SELECT COUNT(*) FROM dRegUriage WHERE iTenpoCd = ?";
  std::vector<rt::Value> params{static_cast<std::int64_t>(prm.tenpocd)};
  // A missing bound leaves that side of the period open.
  if (prm.start_date) {
    sql += " AND " + column + " >= ?";
    // Only the last six characters are bound, to match the journal's yymmdd.
    params.emplace_back(yymmdd(*prm.start_date));
  }
  if (prm.end_date) {
    sql += " AND " + column + " <= ?";
    params.emplace_back(yymmdd(*prm.end_date));
  }
  std::vector<rt::Value> into;
  t->select_into(sql, params, into);
  // A failed query or an empty result counts as an unreadable journal.
  if (t->SQLCode != 0 || into.empty()) return -1;
  // A count of zero, or one that is not an integer, means no data.
  if (rt::as_int(into[0]).value_or(0) == 0) return -100;
  // An empty shower skips the window but still reports done.
  if (show_) show_(prm);
  return 0;
}

std::string uo_uriage_prt::describe(const str_prt_parm& prm) {
  static const char* const kReports[] = {"部門別", "PLU/JAN別", "時間帯別"};
  std::ostringstream s;
  s << "印刷モジュール uo_uriage_prt が次の依頼を受け取りました。\n\n"
    << "出力: " << output_of(prm.prttype) << " (prttype " << prm.prttype << ")\n"
    << "日付区分: " << basis_of(prm.datekbn) << " (datekbn " << prm.datekbn << ")\n"
    << "集計期間: " << prm.start_date.value_or("なし") << " ～ " << prm.end_date.value_or("なし") << "\n"
    << "店舗: " << prm.tenpocd << " " << prm.tenponm << "\n"
    << "出力帳票:";
  for (std::size_t i = 0; i < prm.prtkomoku.size(); ++i) {
    // Flags beyond the third are named by their 1-based position, e.g. 帳票4.
    s << " " << (i < std::size(kReports) ? kReports[i] : "帳票" + std::to_string(i + 1)) << "="
      << prm.prtkomoku[i];
  }
  s << "\n\n帳票の印刷・プレビュー・CSV出力はこのシステムの外にある印刷モジュールが行います。\n"
    << "ここにある印刷モジュールは、受け取った依頼をこの画面に表示するだけです。";
  return s.str();
}

void uo_uriage_prt::show_window(const str_prt_parm& prm) {
  QWidget* owner = QApplication::activeModalWidget();
  // The dialog sits over the modal widget if there is one, else over the active window, as QtUi's
  // message boxes do.
  if (!owner) owner = QApplication::activeWindow();
  QDialog window(owner);
  window.setObjectName("uo_uriage_prt");
  window.setWindowTitle("印刷モジュール uo_uriage_prt");
  window.setFont(gothic_font(11));
  auto* lay = new QVBoxLayout(&window);
  auto* text = new QLabel(qs(describe(prm)), &window);
  text->setObjectName("request");
  text->setTextFormat(Qt::PlainText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lay->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  lay->addWidget(buttons);
  // exec blocks until OK is pressed or the dialog is closed.
  window.exec();
}

}  // namespace fe
