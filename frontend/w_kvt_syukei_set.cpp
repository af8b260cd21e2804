/*
 * Builds the modal setting dialogs: a shared base with a heading, a body text and a close button,
 * two windows that only describe their settings, and a printer set-up dialog that adds an OK
 * button. The department-group window reads its store code from the host's message object, which
 * the caller sets just before constructing it.
 */
#include "frontend/w_kvt_syukei_set.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/look.h"

namespace fe {

setting_window::setting_window(const QString& heading_text, const QString& body, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Compact NORVA");
  setFont(gothic_font(11));
  setModal(true);
  auto* lay = new QVBoxLayout(this);
  heading = new QLabel(heading_text, this);
  heading->setFont(gothic_font(14));
  text = new QLabel(body, this);
  auto* buttons = new QDialogButtonBox(this);
  // The close button has the reject role, so it, Esc and the title bar all end the dialog as
  // Rejected.
  auto* close = buttons->addButton("閉じる", QDialogButtonBox::RejectRole);
  close->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  lay->addWidget(heading);
  lay->addWidget(text);
  lay->addWidget(buttons);
  resize(pbu(1600), pbu(600));
}

namespace {
std::int32_t store_code(const rt::Host& host) {
  // With no message object the code is 0; otherwise the double is cast to int32_t, which drops the
  // fraction, so 12.9 gives 12.
  return host.message ? static_cast<std::int32_t>(host.message->DoubleParm) : 0;
}
}  // namespace

// store_code is read twice, for the body text and for tenpocd, so both show the same value.
w_kvt_syukei_bumon_set::w_kvt_syukei_bumon_set(rt::Host& host, QWidget* parent)
    : setting_window("部門グループ設定",
                     QString("店舗コード %1 の部門グループの設定です。").arg(store_code(host)), parent),
      tenpocd(store_code(host)) {
  setObjectName("w_kvt_syukei_bumon_set");
}

w_kvt_syukei_time_set::w_kvt_syukei_time_set(QWidget* parent)
    : setting_window("時間帯設定", "時間帯の設定です。", parent) {
  setObjectName("w_kvt_syukei_time_set");
}

int PrintSetup(QWidget* parent) {
  setting_window dlg("プリンタの設定", "印刷要求は印刷モジュールが標準出力に書き出します。", parent);
  dlg.setObjectName("print_setup");
  // This finds the button box the base constructor created, so OK sits beside the close button.
  auto* buttons = dlg.findChild<QDialogButtonBox*>();
  auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setAutoDefault(false);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  // Closing by the close button, Esc or the title bar gives -1.
  return dlg.exec() == QDialog::Accepted ? 1 : -1;
}

}  // namespace fe
