/*
 * Helpers shared by the windows. use_japanese sets the Japanese locale and installs Qt's Japanese
 * translations once. place scales layout units to pixels through pbu. Colours travel as long
 * integers that set_backcolor both paints and stores, so backcolor can read back the exact value.
 */
#include "frontend/look.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QRect>
#include <QStringList>
#include <QTranslator>
#include <QVariant>
#include <cmath>

namespace fe {

void use_japanese(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  // The property marks an installed translator, so a later call only resets the locale. If loading
  // fails, no mark is set and the next call tries again.
  if (app.property("fe_japanese").toBool()) return;
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(translator);
    app.setProperty("fe_japanese", true);
  }
}

QFont gothic_font(int points) {
  QFont f;
  // Qt uses the first family in the list that is installed.
  f.setFamilies(QStringList{"IPAGothic", "IPAゴシック", "IPAexGothic", "Noto Sans Mono CJK JP"});
  f.setPointSize(points);
  f.setWeight(QFont::Normal);
  return f;
}

// Rounds to the nearest pixel, halves away from zero: pbu(1470) is 441 and pbu(5) is 2.
int pbu(int units) { return static_cast<int>(std::lround(units * 0.3)); }

void place(QWidget* w, int x, int y, int width, int height) {
  w->setGeometry(QRect(pbu(x), pbu(y), pbu(width), pbu(height)));
}

void set_tab_order(std::initializer_list<QWidget*> widgets) {
  QWidget* prev = nullptr;
  for (QWidget* w : widgets) {
    // Links each adjacent pair; a list of one widget changes nothing.
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

QColor rgb_color(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  // Example: 255 is pure red and 255 * 65536 is pure blue.
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

void set_backcolor(QWidget* w, std::int32_t value) {
  // The value is kept as a property so backcolor returns it exactly; autoFillBackground is needed
  // for the Window colour of the palette to be painted.
  w->setProperty("BackColor", QVariant::fromValue<qint32>(value));
  QPalette p = w->palette();
  p.setColor(QPalette::Window, rgb_color(value));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

std::optional<std::int32_t> backcolor(const QWidget* w) {
  QVariant v = w->property("BackColor");
  if (!v.isValid()) return std::nullopt;
  return v.value<qint32>();
}

}  // namespace fe
