#include "frontend/u_syoribiinp3.h"

#include <QHBoxLayout>

#include "frontend/look.h"

namespace fe {

namespace {
QDateEdit* date_edit(QWidget* parent, const char* name) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(name);
  e->setDisplayFormat("yyyy/MM/dd");
  // Dates are kept as yymmdd in the database.
  e->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
  e->setCalendarPopup(true);
  return e;
}
}  // namespace

u_syoribiinp3::u_syoribiinp3(QWidget* parent) : d_form(parent) {
  setObjectName("u_syoribiinp3");
  setFont(gothic_font(11));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(pbu(20), 0, pbu(20), 0);
  lay->addWidget(new QLabel("集計期間", this));
  fdate = date_edit(this, "fdate");
  tdate = date_edit(this, "tdate");
  lay->addWidget(fdate, 1);
  lay->addWidget(new QLabel("～", this));
  lay->addWidget(tdate, 1);
  QDate today = QDate::currentDate();
  set_period(QDate(today.year(), today.month(), 1), today);
  InsertRow(0);
}

void u_syoribiinp3::set_period(const QDate& first, const QDate& last) {
  fdate->setDate(first);
  tdate->setDate(last);
}

int u_syoribiinp3::uf_getinpdata(std::optional<std::string>& f, std::optional<std::string>& t) const {
  f = ss(fdate->date().toString("yyyyMMdd"));
  t = ss(tdate->date().toString("yyyyMMdd"));
  return 1;
}

int u_syoribiinp3::AcceptText() {
  fdate->interpretText();
  tdate->interpretText();
  return fdate->date().isValid() && tdate->date().isValid() ? 1 : -1;
}

int u_syoribiinp3::SetColumn(const std::string& column) {
  if (column.size() < 2) return -1;
  QDateEdit* e = column[0] == 'f' ? fdate : column[0] == 't' ? tdate : nullptr;
  QDateTimeEdit::Section s = QDateTimeEdit::NoSection;
  const std::string part = column.substr(1);
  if (part == "year") s = QDateTimeEdit::YearSection;
  if (part == "month") s = QDateTimeEdit::MonthSection;
  if (part == "day") s = QDateTimeEdit::DaySection;
  if (!e || s == QDateTimeEdit::NoSection) return -1;
  e->setFocus();
  e->setCurrentSection(s);
  return 1;
}

std::string u_syoribiinp3::GetColumnName() const {
  const QWidget* focus = window()->focusWidget();
  const QDateEdit* e = focus == fdate ? fdate : focus == tdate ? tdate : nullptr;
  if (!e) return "";
  std::string prefix = e == fdate ? "f" : "t";
  switch (e->currentSection()) {
    case QDateTimeEdit::YearSection:
      return prefix + "year";
    case QDateTimeEdit::MonthSection:
      return prefix + "month";
    case QDateTimeEdit::DaySection:
      return prefix + "day";
    default:
      return "";
  }
}

}  // namespace fe
