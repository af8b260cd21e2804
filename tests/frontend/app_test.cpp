/*
 * Tests the application object's start-up. The open command builds the standard host objects and
 * asks an injected API object for the current directory, which it stores with a separator
 * appended. It then fills in the version and ini names, tries the database named in tolvin.ini and
 * opens the main window modally. A ModalWatcher inspects and closes each modal window, and
 * whatever the window leaves in the message object's DoubleParm ends up, truncated, in ii_stat.
 * The last test builds a SQLite database from the sample script and sends one print request
 * through the real print module's window.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDialog>
#include <QLabel>

#include "frontend/selvarn.h"
#include "frontend/w_prt_month_main.h"
#include "tests/frontend/fe_test_support.h"

namespace {

class fixed_directory : public fe::nvo_win32api {
 public:
  explicit fixed_directory(std::optional<std::string> dir) : dir_(std::move(dir)) {}
  std::optional<std::string> uf_getcurrentdirectory() override { return dir_; }

 private:
  std::optional<std::string> dir_;
};

// Members are constructed in declaration order, so folder and ui exist before app, which is given
// ui and a profile on folder's path; reordering them would hand app objects not yet built. The
// lambda copies current_dir, so every API object app asks for gives the same answer.
struct Start {
  explicit Start(std::optional<std::string> current_dir)
      : app(ui, rt::Profile(folder.path()),
            [current_dir] { return std::make_unique<fixed_directory>(current_dir); }) {}
  fx::TempDir folder;
  rt::RecordingUi ui;
  fe::selvarn app;
};

// Checked right after construction, before open: the objects exist but sqlca has not connected
// yet.
TEST(StartUp, CreateEventMakesTheStandardObjects) {
  Start s(std::string("/tmp"));
  EXPECT_EQ(s.app.AppName, "selvarn");
  EXPECT_NE(s.app.host.message, nullptr);
  EXPECT_NE(s.app.host.sqlca, nullptr);
  EXPECT_NE(s.app.host.sqlda, nullptr);
  EXPECT_NE(s.app.host.sqlsa, nullptr);
  EXPECT_NE(s.app.host.error, nullptr);
  EXPECT_FALSE(s.app.host.sqlca->connected());
}

// The ini names a database, but the failed directory call halts open before any connection is
// tried or any window is opened.
TEST(StartUp, NullCurrentDirectoryShowsTheEmptyBoxAndOpensNothing) {
  Start s(std::nullopt);
  s.folder.write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=pos.db\n");
  fe_test::ModalWatcher watcher;
  s.app.open("");
  EXPECT_TRUE(s.app.halted);
  // The one box has an empty title and an empty text, and neither an icon nor buttons.
  EXPECT_EQ(s.ui.boxes, (std::vector<rt::MessageBoxCall>{{"", "", std::nullopt, std::nullopt}}));
  EXPECT_TRUE(watcher.opened.empty());
  EXPECT_FALSE(s.app.host.sqlca->connected());
  EXPECT_EQ(s.app.host.gs_currentdir, "");
}

// The separator is appended unconditionally: "/" becomes "//" and "" becomes "/". The command-line
// text is ignored.
TEST(StartUp, StartUpDirectoryGetsTheSeparatorAppended) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/srv/Work", "/srv/Work/"}, {"/", "//"}, {"", "/"}};
  for (const auto& [current, expected] : cases) {
    SCOPED_TRACE(current);
    Start s(current);
    fe_test::ModalWatcher watcher;
    // No tolvin.ini is written here, and the watcher's default handler rejects the main window, so
    // open returns.
    s.app.open("ignored --arguments");
    EXPECT_FALSE(s.app.halted);
    EXPECT_EQ(s.app.host.gs_currentdir, expected);
    EXPECT_EQ(s.app.host.g_ver, "Rev 1.2.4");
    EXPECT_EQ(s.app.host.g_dbini, "tolvin.ini");
    EXPECT_EQ(s.app.host.g_csvini, "tolvin_csv.ini");
    EXPECT_EQ(watcher.opened, std::vector<std::string>{"w_prt_month_main"});
  }
}

// A failed connection costs one error box but still leads on to the main window.
TEST(StartUp, UnreachableDatabaseStillOpensTheMainWindow) {
  Start s(std::string("/srv/Work"));
  s.folder.write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=/nonexistent/folder/pos.db\n");
  std::size_t boxes_when_opened = 0;
  std::string title_when_opened;
  fe_test::ModalWatcher watcher([&](QWidget* w) {
    // The count is taken inside the handler, which proves that the error box came before the
    // window and that the window title was already set.
    boxes_when_opened = s.ui.boxes.size();
    auto* main = qobject_cast<fe::w_prt_month_main*>(w);
    ASSERT_NE(main, nullptr);
    title_when_opened = main->st_title->text().toStdString();
    // What the window leaves in the message object becomes ii_stat.
    s.app.host.message->DoubleParm = 3.7;
    // Closing ends the modal loop, so open can go on to read DoubleParm into ii_stat.
    main->Close();
  });
  s.app.open("");
  EXPECT_EQ(watcher.opened, std::vector<std::string>{"w_prt_month_main"});
  ASSERT_EQ(boxes_when_opened, 1u);
  EXPECT_EQ(s.ui.boxes[0].title, "DBｺﾈｸﾄｴﾗｰ");
  EXPECT_EQ(title_when_opened, "部門グループ別 売上集計表印刷");
  EXPECT_FALSE(s.app.host.sqlca->connected());
  // 3.7 becomes 3: truncation, not rounding.
  EXPECT_EQ(s.app.ii_stat, 3);
}

// -2.9 becomes -2, not -3: truncation toward zero, not floor.
TEST(StartUp, ClosingParameterIsTruncatedTowardZero) {
  Start s(std::string("/srv/Work"));
  fe_test::ModalWatcher watcher([&](QWidget* w) {
    s.app.host.message->DoubleParm = -2.9;
    qobject_cast<fe::w_prt_month_main*>(w)->Close();
  });
  s.app.open("");
  EXPECT_EQ(s.app.ii_stat, -2);
}

}  // namespace

namespace {

// Three parent_path steps from tests/frontend/app_test.cpp reach the folder that holds tests, and
// scripts/sample.sql is under it.
std::filesystem::path sample_sql() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "sample.sql";
}

// The run command's sample database, as the program sees it: both stores
// offered, and today's lines printed for the first.
TEST(StartUp, SampleDatabaseServesTheProgram) {
  Start s(std::string("/srv/Work"));
  // The database file is built inside the test folder, so each run starts from the script alone.
  const std::string db = (s.folder.path() / "sample.db").string();
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(h, fx::read_file(sample_sql()).c_str(), nullptr, nullptr, &err);
  // On failure, sqlite3's error text is printed with the expectation.
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
  // The ini is written after the database exists, so the connection at open finds the loaded
  // tables.
  s.folder.write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=sample.db\n");

  std::vector<int> offered;
  std::string module_title, module_text;
  fe_test::ModalWatcher watcher([&](QWidget* w) {
    // The watcher meets both windows and tells them apart by object name.
    if (w->objectName() == "uo_uriage_prt") {
      // The print module's own window, over the main window.
      module_title = w->windowTitle().toStdString();
      module_text = w->findChild<QLabel*>("request")->text().toStdString();
      // Accepting closes the module's dialog, so the print command can go on to its own notice.
      qobject_cast<QDialog*>(w)->accept();
      return;
    }
    auto* main = qobject_cast<fe::w_prt_month_main*>(w);
    ASSERT_NE(main, nullptr);
    // Collects the store codes the store selector offers, in list order.
    for (int i = 0; i < main->dw_tenpo->tenpo->count(); ++i) offered.push_back(main->dw_tenpo->tenpo->itemData(i).toInt());
    // Today at both ends, so the period covers the sample's lines for today.
    main->dw_syoribiinp->set_period(QDate::currentDate(), QDate::currentDate());
    main->dw_tenpo->select_store(1);
    // The scripted answer 1 picks the first button of the confirmation, which is what lets the
    // command send its request.
    s.ui.answers = {1};
    // Later, so that the watcher is free to meet the print module's window.
    QTimer::singleShot(0, main, [main] {
      main->pb_ok->click();
      main->Close();
    });
  });
  s.app.open("");
  EXPECT_EQ(offered, (std::vector<int>{0, 1, 2}));
  const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
  EXPECT_EQ(watcher.opened, (std::vector<std::string>{"w_prt_month_main", "uo_uriage_prt"}));
  EXPECT_EQ(module_title, "印刷モジュール uo_uriage_prt");
  EXPECT_EQ(module_text,
            "印刷モジュール uo_uriage_prt が次の依頼を受け取りました。\n\n"
            "出力: 印刷 (prttype 1)\n"
            "日付区分: 売上日指定 (datekbn 1)\n"
            "集計期間: " + today + " ～ " + today + "\n"
            "店舗: 1 本店 中央通り\n"
            "出力帳票: 部門別=1 PLU/JAN別=0 時間帯別=0\n\n"
            "帳票の印刷・プレビュー・CSV出力はこのシステムの外にある印刷モジュールが行います。\n"
            "ここにある印刷モジュールは、受け取った依頼をこの画面に表示するだけです。");
  // The notices are the program's own, after the module's window.
  ASSERT_EQ(s.ui.boxes.size(), 2u);
  // The confirmation comes first; the success notice follows once the module's window has closed.
  EXPECT_EQ(s.ui.boxes[0].text, "印刷処理を実行します。\nよろしいですか？");
  EXPECT_EQ(s.ui.boxes[1].text, "印刷処理が正常に終了しました。");
}

}  // namespace
