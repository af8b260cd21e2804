/*
 * Builds the common frame of the response windows and routes every close through closequery_event.
 * The constructor creates the heading, the version label and the two buttons, and wires their
 * clicks to the virtual handlers. Descendants place the buttons themselves.
 */
#include "frontend/w_resp_s_kvt.h"

#include "frontend/look.h"

namespace fe {

w_resp_s_kvt::w_resp_s_kvt(rt::Host& host, int width, int height, QWidget* parent)
    : QDialog(parent), host_(host) {
  setWindowTitle("Compact NORVA");
  setFont(gothic_font(11));
  setFixedSize(pbu(width), pbu(height));
  setModal(true);

  st_title = new QLabel(this);
  st_title->setObjectName("st_title");
  st_title->setFont(gothic_font(14));
  st_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  st_title->setIndent(pbu(40));
  // The heading leaves 9 units on each side: at width 2240 it is 2222 wide.
  place(st_title, 9, 8, width - 18, 104);

  st_ver = new QLabel(this);
  st_ver->setObjectName("st_ver");
  st_ver->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The version label ends 40 units from the right edge.
  place(st_ver, width - 480, 24, 440, 64);

  pb_ok = command_button("OK");
  pb_ok->setObjectName("pb_ok");
  pb_chancel = command_button("閉じる");
  pb_chancel->setObjectName("pb_chancel");
  connect(pb_ok, &QPushButton::clicked, this, [this] { pb_ok_clicked(); });
  connect(pb_chancel, &QPushButton::clicked, this, [this] { pb_chancel_clicked(); });
}

QPushButton* w_resp_s_kvt::command_button(const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), this);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

void w_resp_s_kvt::open_response() {
  open_event();
  exec();
}

void w_resp_s_kvt::Close() { done(QDialog::Rejected); }

void w_resp_s_kvt::done(int r) {
  // closing_ blocks re-entry while closequery_event runs; closed_ turns every later close into a
  // no-op.
  if (closing_ || closed_) return;
  closing_ = true;
  // Only a return of 1 refuses the close; any other value lets it proceed.
  const bool refused = closequery_event() == 1;
  closing_ = false;
  if (refused) return;
  closed_ = true;
  QDialog::done(r);
}

}  // namespace fe
