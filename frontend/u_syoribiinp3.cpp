/*
 * A period input made of two date fields. date_edit lets a whole date be typed over the selected
 * text: keys collect in typed_ while typing_ is set, and the raw text is shown. The date is taken
 * on a confirming key, on focus loss or through take_typed, and the typing is dropped on Escape or
 * on any date change. u_syoribiinp3 lays out both fields, reports refused dates through the Ui,
 * and starts on the first of the current month through today. uf_getinpdata reads only committed
 * dates, so pending typing counts only after AcceptText.
 */
#include "frontend/u_syoribiinp3.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "frontend/look.h"

namespace fe {

namespace {
// typed_ stops growing at ten characters, the length of yyyy/mm/dd.
constexpr int kLongestTyped = 10;  // yyyy/mm/dd

// "20240301", "2024/03/01" or "2024/3/1"; an invalid QDate for anything else.
QDate typed_date(const QString& text) {
  // Captures 1 to 3 hold the compact form; captures 1, 4 and 5 hold the slashed form.
  static const QRegularExpression form(R"(^(\d{4})(?:(\d{2})(\d{2})|/(\d{1,2})/(\d{1,2}))$)");
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return {};
  const bool slashes = !m.captured(4).isEmpty();
  // An impossible day, such as the 30th of February, makes the QDate invalid.
  return QDate(m.captured(1).toInt(), m.captured(slashes ? 4 : 2).toInt(), m.captured(slashes ? 5 : 3).toInt());
}

// Only a single digit or '/' counts; modifier keys and multi-character text do not.
bool typable(const QString& s) { return s.size() == 1 && (s[0].isDigit() || s[0] == '/'); }
}  // namespace

date_edit::date_edit(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat("yyyy/MM/dd");
  // Dates are kept as yymmdd in the database.
  setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
  setCalendarPopup(true);
  // Picking from the calendar drops any pending typed text.
  connect(calendarWidget(), &QCalendarWidget::clicked, this, [this] { stop_typing(); });
  connect(this, &QDateEdit::dateChanged, this, [this] { stop_typing(); });
}

void date_edit::set(const QDate& d) {
  stop_typing();
  setDate(d);
}

void date_edit::keyPressEvent(QKeyEvent* e) {
  QLineEdit* edit = lineEdit();
  // all_selected needs non-empty text, so an empty field never counts as selected.
  const bool all_selected = !edit->text().isEmpty() && edit->selectedText() == edit->text();
  const QString key = e->text();
  // Typing starts only with a digit over the whole selected text; once typing has started, '/' is
  // taken as well.
  if (typable(key) && (typing_ || (all_selected && key[0].isDigit()))) {
    // A digit over the whole text starts a new date.
    if (all_selected) typed_.clear();
    typing_ = true;
    // Keys beyond ten characters are swallowed and dropped.
    if (typed_.size() < kLongestTyped) typed_ += key;
    show_typed();
    e->accept();
    return;
  }
  if (typing_) {
    switch (e->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // These end the typing; a refused date keeps the field.
        if (!take_typed()) {
          e->accept();
          return;
        }
        // An accepted date lets the key go on to QDateEdit, so Tab still moves the focus.
        break;
      case Qt::Key_Escape:
        stop_typing();
        e->accept();
        return;
      case Qt::Key_Backspace:
        if (all_selected) {
          typed_.clear();
        } else {
          typed_.chop(1);
        }
        show_typed();
        e->accept();
        return;
      default:
        // Select-all marks the text for typing anew; other keys wait.
        if (e->matches(QKeySequence::SelectAll)) edit->selectAll();
        e->accept();
        return;
    }
  }
  // Without typing, keys keep the spin box's section-by-section behaviour.
  QDateEdit::keyPressEvent(e);
}

void date_edit::focusInEvent(QFocusEvent* e) {
  QDateEdit::focusInEvent(e);
  // Coming back to a field left with a wrong date shows that text again, all selected, so the next
  // digit replaces it.
  if (typing_) {
    show_typed();
    lineEdit()->selectAll();
  }
}

void date_edit::focusOutEvent(QFocusEvent* e) {
  if (typing_) {
    const QDate d = typed_date(typed_);
    // The range check is needed because typed_date accepts any year, e.g. a date in 1999 parses
    // but lies below the 2000 minimum.
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
      set(d);
    } else {
      // Left with a wrong date: it stays in sight, marked, until corrected or
      // refused when the input is taken.
      QDateEdit::focusOutEvent(e);
      // Shown after the base handler runs, so the raw text is what stays in the editor.
      show_typed();
      mark(true);
      return;
    }
  }
  QDateEdit::focusOutEvent(e);
}

bool date_edit::take_typed() {
  // With nothing pending, the call counts as accepted.
  if (!typing_) return true;
  const QDate d = typed_date(typed_);
  if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
    set(d);
    return true;
  }
  show_typed();
  mark(true);
  // The wrong text is selected so that the next digit starts the date over.
  lineEdit()->selectAll();
  // The owner reports the refusal; the field itself shows no message.
  emit refused();
  return false;
}

void date_edit::show_typed() {
  // Straight into the editor, past the spin box and its validator: they would
  // read the part typed so far as a date.
  QLineEdit* edit = lineEdit();
  // The blocker keeps the editor's signals quiet while the raw text is set.
  const QSignalBlocker block(edit);
  const QValidator* validator = edit->validator();
  edit->setValidator(nullptr);
  edit->setText(typed_);
  // The validator is put back so that ordinary editing is checked again.
  edit->setValidator(validator);
  edit->setCursorPosition(static_cast<int>(typed_.size()));
}

void date_edit::stop_typing() {
  // When already idle there is nothing to reset, and the date text is left alone.
  if (!typing_) return;
  typing_ = false;
  typed_.clear();
  mark(false);
  setDate(date());  // the date's own text again
}

void date_edit::mark(bool wrong) {
  QPalette p = lineEdit()->palette();
  // Clearing the mark takes the field's own text colour, so the normal look returns.
  p.setColor(QPalette::Text, wrong ? QColor(Qt::red) : palette().color(QPalette::Text));
  lineEdit()->setPalette(p);
  setToolTip(wrong ? "日付の入力値が不正です。" : QString());
}

u_syoribiinp3::u_syoribiinp3(rt::Ui& ui, QWidget* parent) : d_form(parent), ui_(ui) {
  setObjectName("u_syoribiinp3");
  setFont(gothic_font(11));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(pbu(20), 0, pbu(20), 0);
  lay->addWidget(new QLabel("集計期間", this));
  fdate = new date_edit(this);
  fdate->setObjectName("fdate");
  tdate = new date_edit(this);
  tdate->setObjectName("tdate");
  lay->addWidget(fdate, 1);
  lay->addWidget(new QLabel("～", this));
  lay->addWidget(tdate, 1);
  for (date_edit* e : {fdate, tdate}) {
    // A refusal in either field shows the same message, then gives the focus back to that field.
    connect(e, &date_edit::refused, this, [this, e] {
      ui_.MessageBox("入力ｴﾗｰ", "日付の入力値が不正です。\n20240301 または 2024/03/01 の形で入力してください。",
                     rt::icon::Exclamation);
      e->setFocus();
    });
  }
  QDate today = QDate::currentDate();
  // The period starts as the first of the current month through today.
  set_period(QDate(today.year(), today.month(), 1), today);
  InsertRow(0);
}

void u_syoribiinp3::set_period(const QDate& first, const QDate& last) {
  fdate->set(first);
  tdate->set(last);
}

int u_syoribiinp3::uf_getinpdata(std::optional<std::string>& f, std::optional<std::string>& t) const {
  // yyyyMMdd keeps text order equal to date order.
  f = ss(fdate->date().toString("yyyyMMdd"));
  t = ss(tdate->date().toString("yyyyMMdd"));
  return 1;
}

int u_syoribiinp3::AcceptText() {
  // The first field is checked first; when it is refused the second is not tried.
  if (!fdate->take_typed() || !tdate->take_typed()) return -1;
  // interpretText commits any section edits made in the ordinary way.
  fdate->interpretText();
  tdate->interpretText();
  return fdate->date().isValid() && tdate->date().isValid() ? 1 : -1;
}

int u_syoribiinp3::SetColumn(const std::string& column) {
  // The first character picks the field and the rest picks the part: for "fmonth", 'f' picks fdate
  // and "month" the month section.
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
  // Only this window's focus widget counts; focus anywhere else gives an empty name.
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
