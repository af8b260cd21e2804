/*
 * Checks the background colours windows take from the COLOR section of tolvin.ini: TITLE paints
 * the headings and MAIN the body. A missing section, non-numeric text or an empty value falls back
 * to 12632256 and 15790320. backcolor reports the value set on a widget (nullopt when none was
 * set), and rgb_color turns that integer into a QColor. Each case opens a fresh window through
 * open_event.
 */
#include <gtest/gtest.h>

#include "frontend/look.h"
#include "frontend/w_csv_path.h"
#include "frontend/w_prt_month_main.h"
#include "tests/frontend/fe_test_support.h"

namespace {

struct ColourCase {
  const char* name;
  std::string ini;
  std::int32_t heading;
  std::int32_t body;
};

// "abc and empty" shows that text and empty values fall back just like a missing section; "0 body"
// shows that zero is taken as a real colour, not as absent.
const std::vector<ColourCase> kCases = {
    {"no section", "", 12632256, 15790320},
    {"abc and empty", "[COLOR]\nTITLE=abc\nMAIN=\n", 12632256, 15790320},
    {"255 heading", "[COLOR]\nTITLE=255\n", 255, 15790320},
    {"0 body", "[COLOR]\nMAIN=0\n", 12632256, 0},
};

// Both the recorded value and the palette the widget actually paints with must match.
void expect_colour(const QWidget* w, std::int32_t value) {
  EXPECT_EQ(fe::backcolor(w), value) << w->objectName().toStdString();
  EXPECT_EQ(w->palette().color(QPalette::Window), fe::rgb_color(value)) << w->objectName().toStdString();
}

TEST(WindowColours, MainWindow) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fe_test::TestHost th;
    th.folder.write("tolvin.ini", c.ini);
    fe::w_prt_month_main w(th.host);
    // Read before open_event; the store selector must keep this colour afterwards rather than take
    // the body colour.
    const auto selector_colour = fe::backcolor(w.dw_tenpo);
    w.open_event();
    for (const QWidget* t : std::vector<const QWidget*>{w.st_title, w.st_ver}) expect_colour(t, c.heading);
    for (const QWidget* t : std::vector<const QWidget*>{&w, w.dw_syoribiinp, w.dw_prt_chk, w.dw_syorikbn_select, w.st_1,
                                                        w.st_2, w.gb_1, w.st_uri}) {
      expect_colour(t, c.body);
    }
    EXPECT_EQ(fe::backcolor(w.dw_tenpo), selector_colour);
    EXPECT_EQ(w.dw_tenpo->palette().color(QPalette::Window), fe::rgb_color(*selector_colour));
    // Buttons get no background colour at all.
    EXPECT_FALSE(fe::backcolor(w.pb_ok).has_value());
  }
}

// The labels of rows the window hides still get the heading colour, and the path fields and
// buttons get none.
TEST(WindowColours, CsvFolderWindowPaintsTheHiddenLabelsToo) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fe_test::TestHost th;
    th.folder.write("tolvin.ini", c.ini);
    fe::w_csv_path w(th.host);
    w.open_event();
    for (const QWidget* t : std::vector<const QWidget*>{w.st_title, w.st_ver, w.dw_path->bumon_path_t,
                                                        w.dw_path->plujan_path_t, w.dw_path->time_path_t}) {
      expect_colour(t, c.heading);
    }
    expect_colour(&w, c.body);
    expect_colour(w.dw_path, c.body);
    EXPECT_FALSE(fe::backcolor(w.dw_path->bumon_path).has_value());
    EXPECT_FALSE(fe::backcolor(w.cb_1).has_value());
  }
}

// Red is in the low byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12, and 12632256 is
// 0xC0C0C0, giving 192 for each channel.
TEST(WindowColours, RgbLayout) {
  EXPECT_EQ(fe::rgb_color(255), QColor(255, 0, 0));
  EXPECT_EQ(fe::rgb_color(12632256), QColor(192, 192, 192));
  EXPECT_EQ(fe::rgb_color(15790320), QColor(240, 240, 240));
  EXPECT_EQ(fe::rgb_color(0x123456), QColor(0x56, 0x34, 0x12));
}

}  // namespace
