/*
 * Two radio buttons in one exclusive group with ids 1 and 2, and the checked id is read back as
 * the "syorikbn" column. Both stay disabled until reset_row enables them and selects the
 * sales-date button.
 */
#include "frontend/d_syorikbn_select.h"

#include <QVBoxLayout>

#include "frontend/look.h"

namespace fe {

d_syorikbn_select::d_syorikbn_select(QWidget* parent) : d_form(parent) {
  setObjectName("d_syorikbn_select");
  setFont(gothic_font(11));
  uriage = new QRadioButton("売上日指定", this);
  seisan = new QRadioButton("精算日指定", this);
  group_.addButton(uriage, 1);
  group_.addButton(seisan, 2);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(pbu(12), 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(uriage);
  lay->addWidget(seisan);
  // The buttons stand for the row, which the constructor appends.
  uriage->setEnabled(false);
  seisan->setEnabled(false);
}

void d_syorikbn_select::reset_row() {
  uriage->setEnabled(true);
  seisan->setEnabled(true);
  uriage->setChecked(true);
}

std::optional<double> d_syorikbn_select::GetItemNumber(int row, const std::string& column) const {
  if (!has_row(row) || column != "syorikbn") return std::nullopt;
  int id = group_.checkedId();
  // checkedId is -1 when no button is checked, which is returned as no value.
  if (id < 0) return std::nullopt;
  return id;
}

}  // namespace fe
