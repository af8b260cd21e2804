/*
 * Store and register selector. The constructor builds a combo whose blank entry carries code 0,
 * and a spin box in which 0 reads as all registers. constructor_event then appends each store in
 * use from sqlca as "code  name", with the code as the item data. Any change in either control
 * emits itemchanged, and uf_getinpdata reads the code from the selected item's data.
 */
#include "frontend/uo_tenpo_reg_select.h"

#include <QHBoxLayout>
#include <limits>

#include "frontend/look.h"

namespace fe {

uo_tenpo_reg_select::uo_tenpo_reg_select(rt::Host& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("uo_tenpo_reg_select");
  setFont(gothic_font(11));
  // Its own colours: the windows' colour settings do not reach it.
  set_backcolor(this, 0xF0E0D0);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(pbu(20), pbu(8), pbu(20), pbu(8));
  lay->addWidget(new QLabel("店舗", this));
  tenpo = new QComboBox(this);
  tenpo->setObjectName("tenpo");
  // The blank first item carries code 0, the no-store choice.
  tenpo->addItem("", 0);
  lay->addWidget(tenpo, 1);
  regno_label_ = new QLabel("ﾚｼﾞ", this);
  lay->addWidget(regno_label_);
  regno = new QSpinBox(this);
  regno->setObjectName("regno");
  // The range fits int16, so the cast in uf_getinpdata keeps the value.
  regno->setRange(0, std::numeric_limits<std::int16_t>::max());
  // The value 0 shows as 全て.
  regno->setSpecialValueText("全て");
  lay->addWidget(regno);
  connect(tenpo, &QComboBox::currentIndexChanged, this, [this] { emit itemchanged(); });
  connect(regno, &QSpinBox::valueChanged, this, [this] { emit itemchanged(); });
}

void uo_tenpo_reg_select::constructor_event() {
  rt::Transaction* t = host_.sqlca.get();
  // Without a transaction the list keeps only the entries already there.
  if (!t) return;
  // Codes outside the window's integer could not be handed on unchanged.
  auto cursor = t->open_cursor(
      "SELECT iTenpoCd, sTenpoNm1 FROM mTenpo WHERE iDelFlg = 0 AND iTenpoCd BETWEEN 1 AND 32767 "
      "ORDER BY iTenpoCd");
  if (!cursor) return;
  // Filling the list sends no itemchanged.
  QSignalBlocker quiet(tenpo);
  for (;;) {
    std::vector<rt::Value> row;
    cursor->fetch(row);
    // Any non-zero SQLCode ends the loop, the end of the rows included.
    if (t->SQLCode != 0 || row.size() < 2) break;
    auto code = rt::as_int(row[0]);
    // A row without a readable integer code is skipped.
    if (!code) continue;
    auto name = rt::as_text(row[1]).value_or("");
    // E.g. code 12 with the name "A " shows as "12  A", the name trimmed.
    tenpo->addItem(QString::number(*code) + "  " + qs(name).trimmed(), static_cast<int>(*code));
  }
  cursor->close();
}

int uo_tenpo_reg_select::uf_getinpdata(std::int16_t& tenpocd, std::int16_t& reg) const {
  tenpocd = static_cast<std::int16_t>(tenpo->currentData().toInt());
  reg = static_cast<std::int16_t>(regno->value());
  return 1;
}

int uo_tenpo_reg_select::uf_regno_disp(bool show) {
  regno_label_->setVisible(show);
  regno->setVisible(show);
  return 1;
}

int uo_tenpo_reg_select::uf_set_kyotu(bool offer) {
  const int at = tenpo->findText("共通");
  // 共通 goes right after the blank entry and carries code 0 like it.
  if (offer && at < 0) tenpo->insertItem(1, "共通", 0);
  // Removal looks the item up by its text, so only the item shown as 共通 goes.
  if (!offer && at >= 0) tenpo->removeItem(at);
  return 1;
}

bool uo_tenpo_reg_select::select_store(std::int16_t tenpocd) {
  // The lookup is by item data, so code 0 finds the first item with code 0, the blank one.
  const int at = tenpo->findData(static_cast<int>(tenpocd));
  if (at < 0) return false;
  tenpo->setCurrentIndex(at);
  return true;
}

}  // namespace fe
