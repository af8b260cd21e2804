#pragma once
// Store and register selector over the stores in use of mTenpo.
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <cstdint>

#include "runtime/host.h"

namespace fe {

class uo_tenpo_reg_select : public QWidget {
  Q_OBJECT
 public:
  explicit uo_tenpo_reg_select(rt::Host& host, QWidget* parent = nullptr);

  // Constructor event: reads the stores in use from sqlca.
  virtual void constructor_event();
  // The selected store code (0 when none) and register number (0 for all).
  int uf_getinpdata(std::int16_t& tenpocd, std::int16_t& regno) const;
  // Shows or hides the register number.
  int uf_regno_disp(bool show);
  // Offers or withdraws the choice common to all stores (code 0).
  int uf_set_kyotu(bool offer);
  // Selects a store by code; false when the list does not hold it.
  bool select_store(std::int16_t tenpocd);

  QComboBox* tenpo;
  QSpinBox* regno;

 signals:
  // Any change of the selection.
  void itemchanged();

 private:
  rt::Host& host_;
  QLabel* regno_label_;
};

}  // namespace fe
