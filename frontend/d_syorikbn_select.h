#pragma once
// The date basis of the period: sales date (1) or settlement date (2).
#include <QButtonGroup>
#include <QRadioButton>

#include "frontend/d_form.h"

namespace fe {

class d_syorikbn_select : public d_form {
  Q_OBJECT
 public:
  explicit d_syorikbn_select(QWidget* parent = nullptr);

  std::optional<double> GetItemNumber(int row, const std::string& column) const;

  QRadioButton* uriage;  // "売上日指定", 1
  QRadioButton* seisan;  // "精算日指定", 2

 protected:
  void reset_row() override;

 private:
  QButtonGroup group_;
};

}  // namespace fe
