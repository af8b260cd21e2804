/*
 * Implements the shared helpers. A gtest global environment creates one QApplication before the
 * first test and destroys it after the last. TestHost's constructor fills the host the way
 * start-up would, record_requests swaps in the recording print module, and ModalWatcher runs a
 * polling timer. The watcher's timer only fires while an event loop runs, so it acts during the
 * modal loops that the tested commands start.
 */
#include "tests/frontend/fe_test_support.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include "frontend/look.h"

namespace fe_test {

namespace {
// One application object for the whole test program, on the offscreen platform
// unless another is asked for.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Offscreen by default, so the tests run without a display, while an explicitly set platform
    // is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are members that live as long as
    // app_.
    app_ = std::make_unique<QApplication>(argc_, argv_);
    fe::use_japanese(*app_);
  }
  // The application is destroyed after every test has run.
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "frontend_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
// gtest takes ownership of the environment; registering during static initialisation puts it in
// place before RUN_ALL_TESTS, and the variable exists only for that side effect.
[[maybe_unused]] auto* const qt_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

// host takes ui and a profile on folder's path, so the header must declare folder and ui before
// host. The sqlca made here is fresh and not connected.
TestHost::TestHost() : host(ui, rt::Profile(folder.path())) {
  host.g_ver = "Rev 1.2.4";
  host.g_dbini = "tolvin.ini";
  host.g_csvini = "tolvin_csv.ini";
  host.message = std::make_unique<rt::Message>();
  host.sqlca = std::make_unique<rt::Transaction>();
}

// The window takes ownership of the module; the returned pointer stays valid only while the window
// keeps it.
recording_prt* record_requests(fe::w_prt_month_main& w, rt::Host& host) {
  auto module = std::make_unique<recording_prt>(host);
  recording_prt* prt = module.get();
  w.luo_uriage_prt = std::move(module);
  return prt;
}

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> handle) : handle_(std::move(handle)) {
  timer_.setInterval(5);
  // Every 5 ms the timer looks at the active modal widget. The seen property makes each window
  // count once, even if it stays open across several ticks.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w->property("fe_test_seen").toBool()) return;
    w->setProperty("fe_test_seen", true);
    opened.push_back(w->objectName().toStdString());
    if (handle_) {
      // The handler must close the window itself. By default only dialogs are rejected, so any
      // other modal window is recorded but left open.
      handle_(w);
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      d->reject();
    }
  });
  timer_.start();
}

}  // namespace fe_test
