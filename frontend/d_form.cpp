/*
 * Holds at most one row: the first InsertRow creates it, whatever position it is given, and has
 * the subclass set its initial values through reset_row.
 */
#include "frontend/d_form.h"

#include "frontend/look.h"

namespace fe {

d_form::d_form(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }

int d_form::InsertRow(int) {
  if (rows_ == 1) return -1;
  rows_ = 1;
  reset_row();
  return 1;
}

void d_form::set_form_color(std::int32_t value) { set_backcolor(this, value); }

}  // namespace fe
