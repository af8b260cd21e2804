#pragma once
// The CSV output folders: one labelled row per report.
#include <QLabel>
#include <QLineEdit>

#include "frontend/d_form.h"

namespace fe {

class d_set_prt_path : public d_form {
  Q_OBJECT
 public:
  explicit d_set_prt_path(QWidget* parent = nullptr);

  std::optional<std::string> GetItemString(int row, const std::string& column) const;
  int SetItem(int row, const std::string& column, const std::optional<std::string>& value);
  // The Visible attribute of a column or a text object.
  int SetObjectVisible(const std::string& name, bool visible);
  // Background colour of a text object.
  int SetLabelColor(const std::string& name, std::int32_t value);

  QLabel* bumon_path_t;   // "【部門グループ別】"
  QLabel* plujan_path_t;  // "【PLU/JAN別】"
  QLabel* time_path_t;    // "【時間帯別】"
  QLineEdit* bumon_path;
  QLineEdit* plujan_path;
  QLineEdit* time_path;

 protected:
  void reset_row() override;

 private:
  static int index_of(const std::string& column);
  QLineEdit* column(const std::string& name) const;
  QWidget* object(const std::string& name) const;
  std::optional<std::string> values_[3];
};

}  // namespace fe
