#include "frontend/d_set_prt_path.h"

#include "frontend/look.h"

namespace fe {

d_set_prt_path::d_set_prt_path(QWidget* parent) : d_form(parent) {
  setObjectName("d_set_prt_path");
  setFont(gothic_font(11));
  const char* labels[] = {"【部門グループ別】", "【PLU/JAN別】", "【時間帯別】"};
  QLabel** label_slots[] = {&bumon_path_t, &plujan_path_t, &time_path_t};
  QLineEdit** column_slots[] = {&bumon_path, &plujan_path, &time_path};
  const char* names[] = {"bumon_path", "plujan_path", "time_path"};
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

QLineEdit* d_set_prt_path::column(const std::string& name) const {
  if (name == "bumon_path") return bumon_path;
  if (name == "plujan_path") return plujan_path;
  if (name == "time_path") return time_path;
  return nullptr;
}

QWidget* d_set_prt_path::object(const std::string& name) const {
  if (name == "bumon_path_t") return bumon_path_t;
  if (name == "plujan_path_t") return plujan_path_t;
  if (name == "time_path_t") return time_path_t;
  return column(name);
}

std::optional<std::string> d_set_prt_path::GetItemString(int row, const std::string& name) const {
  auto* c = column(name);
  if (!c || !has_row(row)) return std::nullopt;
  return values_[c == bumon_path ? 0 : c == plujan_path ? 1 : 2];
}

int d_set_prt_path::SetItem(int row, const std::string& name, const std::optional<std::string>& value) {
  auto* c = column(name);
  if (!c || !has_row(row)) return -1;
  values_[c == bumon_path ? 0 : c == plujan_path ? 1 : 2] = value;
  c->setText(value ? qs(*value) : QString());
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
  if (!o || o == column(name)) return -1;
  set_backcolor(o, value);
  return 1;
}

}  // namespace fe
