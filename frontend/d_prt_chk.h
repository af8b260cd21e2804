#pragma once
// The report selection: department group, PLU/JAN and time band, 1 or 0 each.
#include <QCheckBox>

#include "frontend/d_form.h"

namespace fe {

class d_prt_chk : public d_form {
  Q_OBJECT
 public:
  explicit d_prt_chk(QWidget* parent = nullptr);

  std::optional<double> GetItemNumber(int row, const std::string& column) const;
  int SetItem(int row, const std::string& column, double value);
  // The Visible attribute of a column.
  int SetColumnVisible(const std::string& column, bool visible);

  QCheckBox* prt_bumon;   // "部門別"
  QCheckBox* prt_plujan;  // "PLU/JAN別"
  QCheckBox* prt_time;    // "時間帯別"

 protected:
  void reset_row() override;

 private:
  QCheckBox* column(const std::string& name) const;
};

}  // namespace fe
