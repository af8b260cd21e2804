#pragma once
// A form without a data source: one row of named columns shown in a frame.
#include <QFrame>
#include <cstdint>
#include <optional>
#include <string>

namespace fe {

class d_form : public QFrame {
  Q_OBJECT
 public:
  explicit d_form(QWidget* parent = nullptr);

  // Appends the row with the form's initial values; returns its number, -1 when
  // the form already holds its one row.
  int InsertRow(int before);
  // Commits pending input: 1 on success.
  virtual int AcceptText() { return 1; }
  // The form's own background colour.
  void set_form_color(std::int32_t value);

 protected:
  virtual void reset_row() = 0;
  bool has_row(int row) const { return rows_ == 1 && row == 1; }

 private:
  int rows_ = 0;
};

}  // namespace fe
