// Renders every window to a PNG file in screenshots/ beside the test program, to look at.
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QCalendarWidget>
#include <QDialog>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "frontend/qt_ui.h"
#include "frontend/w_csv_path.h"
#include "frontend/w_kvt_syukei_set.h"
#include "frontend/w_prt_month_main.h"
#include "tests/frontend/fe_test_support.h"

namespace {

// Shows the widget and processes pending events so it is laid out, then saves grab() as name.png.
// The saved image must be the widget's size in device pixels, so an 800x600 widget at ratio 2
// gives 1600x1200.
void shot(QWidget& w, const char* name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(dir);
  const QString file = dir + "/" + name + ".png";
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(file)) << file.toStdString();
  EXPECT_EQ(QImage(file).size(), w.size() * w.devicePixelRatio());
}

// Each test gets the fixture's database with stores 1 and 2, and a host.g_ver text set before any
// window is built.
class Screenshots : public fx::DbTest {
 protected:
  Screenshots() {
    host.g_ver = "Rev 1.2.4";
    fx::add(db, fx::Store{1, "本店", "中央通り", 0});
    fx::add(db, fx::Store{2, "駅前店", "", 0});
  }
};

TEST_F(Screenshots, EveryWindow) {
  // The CSV path INI is written before any window opens, so every window below is built with it
  // present.
  db.folder().write("tolvin_csv.ini", "[PATH]\nCSV_BUMON=/srv/pos/csv/部門/\n");
  {
    fe::w_prt_month_main w(host);
    w.open_event();
    w.dw_tenpo->select_store(1);
    // The Japanese texts are drawn in a gothic face of the system.
    const QString family = QFontInfo(w.st_title->font()).family();
    EXPECT_TRUE(family.contains("IPA")) << family.toStdString();
    shot(w, "w_prt_month_main");
  }
  {
    // A second tolvin.ini with a register type and colour values; the main window is opened again
    // to capture it under these settings.
    db.folder().write("tolvin.ini", "[kvt_uri_syukei_prt]\nREGTYPE=TQ\n[COLOR]\nTITLE=16744576\nMAIN=14745599\n");
    fe::w_prt_month_main w(host);
    w.open_event();
    shot(w, "w_prt_month_main_tq");
  }
  {
    fe::w_csv_path w(host);
    w.open_event();
    shot(w, "w_csv_path");
  }
  {
    // Set on host before the department window is built from it; 1 is the value this shot is taken
    // with.
    host.message->DoubleParm = 1;
    fe::w_kvt_syukei_bumon_set w(host);
    shot(w, "w_kvt_syukei_bumon_set");
  }
  {
    fe::w_kvt_syukei_time_set w;
    shot(w, "w_kvt_syukei_time_set");
  }
}

// The windows that open over the main window: the calendar of the period, the
// print module's window and the failed-connection box.
TEST_F(Screenshots, WindowsOverTheMainWindow) {
  {
    fe::w_prt_month_main w(host);
    w.open_event();
    w.show();
    w.dw_syoribiinp->set_period(QDate(2024, 2, 1), QDate(2024, 2, 29));
    fe::date_edit* f = w.dw_syoribiinp->fdate;
    // Clicks 5 pixels inside the right edge of the date edit, halfway down, to open the calendar
    // popup that the next lines expect to be visible.
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() - 5, f->height() / 2));
    QWidget* popup = w.dw_syoribiinp->fdate->calendarWidget()->window();
    ASSERT_TRUE(popup->isVisible());
    shot(*popup, "calendar_popup");
    popup->close();
  }
  fe::str_prt_parm request;
  request.prttype = 1;
  request.datekbn = 1;
  request.start_date = "20240201";
  request.end_date = "20240229";
  request.tenpocd = 1;
  request.tenponm = "本店 中央通り";
  request.prtkomoku = {1, 0, 0};
  // Each modal dialog opened below is shot and then closed with done(0). The print window is
  // recognised by objectName uo_uriage_prt; any other dialog is saved as connection_error.
  fe_test::ModalWatcher watcher([](QWidget* w) {
    shot(*w, w->objectName() == "uo_uriage_prt" ? "uo_uriage_prt" : "connection_error");
    qobject_cast<QDialog*>(w)->done(0);
  });
  fe::uo_uriage_prt::show_window(request);
  fe::QtUi ui;
  rt::Host h(ui, rt::Profile(db.dir()));
  // This INI names a database file that is not in the folder, so f_openconndb fails and raises its
  // box.
  db.folder().write("missing.ini", "[database]\nDatabase=pos/missing.db\n");
  rt::Transaction t;
  rt::f_openconndb(h, t, "missing.ini", "database", "DBｺﾈｸﾄｴﾗｰ");
  // The connection box carries an empty objectName, hence the empty second entry.
  EXPECT_EQ(watcher.opened, (std::vector<std::string>{"uo_uriage_prt", ""}));
}

}  // namespace
