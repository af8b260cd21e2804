/*
 * Three read-only folder fields with their labels, one per report. values_ keeps each column's
 * value, null included, while the line edit only displays it. Columns are looked up by name
 * through index_of, and a name ending in "_t" reaches the label instead. Reading and writing items
 * need the row that InsertRow creates; visibility and label colour do not.
 */
#include "frontend/d_set_prt_path.h"

#include <array>

#include "frontend/look.h"

namespace fe {

d_set_prt_path::d_set_prt_path(QWidget* parent) : d_form(parent) {
  setObjectName("d_set_prt_path");
  setFont(gothic_font(11));
  const char* labels[] = {"【部門グループ別】", "【PLU/JAN別】", "【時間帯別】"};
  QLabel** label_slots[] = {&bumon_path_t, &plujan_path_t, &time_path_t};
  QLineEdit** column_slots[] = {&bumon_path, &plujan_path, &time_path};
  const char* names[] = {"bumon_path", "plujan_path", "time_path"};
  // Each row puts its label at x 0, 600 units wide, and its field at x 610, 1470 wide. Rows are 80
  // units apart, so row 2 starts at y 164 units, which pbu turns into 49 pixels.
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(QString::fromUtf8(labels[i]), this);
    l->setObjectName(QString(names[i]) + "_t");
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(l, 0, 4 + 80 * i, 600, 72);
    auto* c = new QLineEdit(this);
    c->setObjectName(names[i]);
    // Folders are chosen in the folder dialog only.
    c->setReadOnly(true);
    place(c, 610, 4 + 80 * i, 1470, 72);
    *label_slots[i] = l;
    *column_slots[i] = c;
  }
}

void d_set_prt_path::reset_row() {
  for (auto& v : values_) v.reset();
  for (auto* c : {bumon_path, plujan_path, time_path}) c->clear();
}

int d_set_prt_path::index_of(const std::string& column) {
  if (column == "bumon_path") return 0;
  if (column == "plujan_path") return 1;
  if (column == "time_path") return 2;
  return -1;
}

QLineEdit* d_set_prt_path::column(const std::string& name) const {
  const int i = index_of(name);
  // index_of returns only 0 to 2 or -1, and -1 is handled first, so the array index stays in
  // range.
  return i < 0 ? nullptr : std::array{bumon_path, plujan_path, time_path}[i];
}

QWidget* d_set_prt_path::object(const std::string& name) const {
  // The size check keeps a bare "_t" from becoming an empty column name; "time_path_t" strips to
  // "time_path" and returns its label.
  if (name.size() > 2 && name.ends_with("_t")) {
    const int i = index_of(name.substr(0, name.size() - 2));
    return i < 0 ? nullptr : std::array{bumon_path_t, plujan_path_t, time_path_t}[i];
  }
  return column(name);
}

std::optional<std::string> d_set_prt_path::GetItemString(int row, const std::string& name) const {
  const int i = index_of(name);
  if (i < 0 || !has_row(row)) return std::nullopt;
  // A null that was set comes back as nullopt, while the field shows an empty text for both null
  // and "".
  return values_[i];
}

int d_set_prt_path::SetItem(int row, const std::string& name, const std::optional<std::string>& value) {
  const int i = index_of(name);
  if (i < 0 || !has_row(row)) return -1;
  values_[i] = value;
  QLineEdit* c = column(name);
  c->setText(value ? qs(*value) : QString());
  // Moves the cursor back so a long path shows from its start.
  c->setCursorPosition(0);
  return 1;
}

int d_set_prt_path::SetObjectVisible(const std::string& name, bool visible) {
  auto* o = object(name);
  if (!o) return -1;
  o->setVisible(visible);
  return 1;
}

int d_set_prt_path::SetLabelColor(const std::string& name, std::int32_t value) {
  auto* o = object(name);
  // A column name resolves to its line edit, so the comparison limits colouring to labels; a
  // column name returns -1.
  if (!o || o == column(name)) return -1;
  set_backcolor(o, value);
  return 1;
}

}  // namespace fe
