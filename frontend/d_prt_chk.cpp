/*
 * Three check boxes of the report selection, addressed by column name; each reads as 1 when
 * checked and 0 otherwise. They stay disabled until InsertRow creates the row, and reset_row then
 * enables them with only the department box checked.
 */
#include "frontend/d_prt_chk.h"

#include <QHBoxLayout>

#include "frontend/look.h"

namespace fe {

d_prt_chk::d_prt_chk(QWidget* parent) : d_form(parent) {
  setObjectName("d_prt_chk");
  setFont(gothic_font(11));
  prt_bumon = new QCheckBox("部門別", this);
  prt_plujan = new QCheckBox("PLU/JAN別", this);
  prt_time = new QCheckBox("時間帯別", this);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  for (auto* c : {prt_bumon, prt_plujan, prt_time}) {
    c->setEnabled(false);
    lay->addWidget(c);
  }
}

void d_prt_chk::reset_row() {
  for (auto* c : {prt_bumon, prt_plujan, prt_time}) c->setEnabled(true);
  prt_bumon->setChecked(true);
  prt_plujan->setChecked(false);
  prt_time->setChecked(false);
}

QCheckBox* d_prt_chk::column(const std::string& name) const {
  if (name == "prt_bumon") return prt_bumon;
  if (name == "prt_plujan") return prt_plujan;
  if (name == "prt_time") return prt_time;
  return nullptr;
}

// An unknown column or a row other than the single row 1 gives nullopt.
std::optional<double> d_prt_chk::GetItemNumber(int row, const std::string& name) const {
  auto* c = column(name);
  if (!c || !has_row(row)) return std::nullopt;
  return c->isChecked() ? 1 : 0;
}

// Only exactly 1 checks a box; 0, 2 and any other value clear it.
int d_prt_chk::SetItem(int row, const std::string& name, double value) {
  auto* c = column(name);
  if (!c || !has_row(row)) return -1;
  c->setChecked(value == 1);
  return 1;
}

// Unlike the item accessors, visibility needs no row and works before InsertRow.
int d_prt_chk::SetColumnVisible(const std::string& name, bool visible) {
  auto* c = column(name);
  if (!c) return -1;
  c->setVisible(visible);
  return 1;
}

}  // namespace fe
