#pragma once
// Period input: the first and the last day, handed back as yyyymmdd texts so
// that their text order is their date order.
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <optional>
#include <string>

#include "frontend/d_form.h"
#include "runtime/ui.h"

namespace fe {

// A date field that also takes a whole date typed over its selected text, as
// "20240301" or "2024/03/01"; the parts stay reachable one by one with the arrow keys.
class date_edit : public QDateEdit {
  Q_OBJECT
 public:
  explicit date_edit(QWidget* parent);
  // A typed date becomes the date; true, also when nothing is being typed.
  // A typed text that is no date of the field's range is refused: false, and refused() is emitted.
  bool take_typed();
  void set(const QDate& d);

 signals:
  void refused();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void show_typed();
  void stop_typing();
  void mark(bool wrong);
  bool typing_ = false;
  QString typed_;
};

class u_syoribiinp3 : public d_form {
  Q_OBJECT
 public:
  // ui: where a refused date is reported.
  explicit u_syoribiinp3(rt::Ui& ui, QWidget* parent = nullptr);

  // Fills both with the first and the last day entered; 1.
  int uf_getinpdata(std::optional<std::string>& fdate, std::optional<std::string>& tdate) const;
  // 1, or -1 when a typed date is refused.
  int AcceptText() override;
  // Columns: "fyear", "fmonth", "fday" of the first day, "tyear", "tmonth", "tday" of the last.
  int SetColumn(const std::string& column);
  std::string GetColumnName() const;
  void set_period(const QDate& first, const QDate& last);

  date_edit* fdate;
  date_edit* tdate;

 protected:
  void reset_row() override {}

 private:
  rt::Ui& ui_;
};

}  // namespace fe
