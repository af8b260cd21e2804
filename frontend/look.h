#pragma once
// Fonts, layout units and colours shared by the windows of the program.
#include <QCoreApplication>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace fe {

// Japanese whatever the machine's locale: the Japanese locale for the widgets
// created afterwards (calendar names) and Qt's own texts (dialog buttons).
void use_japanese(QCoreApplication& app);

// The gothic face of the Japanese texts, in points.
QFont gothic_font(int points);

// Window layouts are designed in layout units; one unit is 0.3 pixels.
int pbu(int units);
void place(QWidget* w, int x, int y, int width, int height);

// The handle of a control that the folder dialog is owned by: its address,
// so no native window is forced on it.
inline std::intptr_t Handle(QWidget* w) { return reinterpret_cast<std::intptr_t>(w); }
inline QWidget* widget_of_handle(std::intptr_t h) { return reinterpret_cast<QWidget*>(h); }

// Tab order over the focusable widgets themselves, first to last.
void set_tab_order(std::initializer_list<QWidget*> widgets);

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// Colours are long integers laid out as red + 256 * green + 65536 * blue.
QColor rgb_color(std::int32_t value);
// Paints the background of w and remembers the long value as its BackColor.
void set_backcolor(QWidget* w, std::int32_t value);
// The BackColor last painted on w; nullopt when none was.
std::optional<std::int32_t> backcolor(const QWidget* w);

}  // namespace fe
