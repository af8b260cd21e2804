#pragma once
// Period input: the first and the last day, handed back as yyyymmdd texts so
// that their text order is their date order.
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <optional>
#include <string>

#include "frontend/d_form.h"

namespace fe {

class u_syoribiinp3 : public d_form {
  Q_OBJECT
 public:
  explicit u_syoribiinp3(QWidget* parent = nullptr);

  // Fills both with the first and the last day entered; 1.
  int uf_getinpdata(std::optional<std::string>& fdate, std::optional<std::string>& tdate) const;
  int AcceptText() override;
  // Columns: "fyear", "fmonth", "fday" of the first day, "tyear", "tmonth", "tday" of the last.
  int SetColumn(const std::string& column);
  std::string GetColumnName() const;
  void set_period(const QDate& first, const QDate& last);

  QDateEdit* fdate;
  QDateEdit* tdate;

 protected:
  void reset_row() override {}
};

}  // namespace fe
