#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <sstream>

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

struct Start {
  explicit Start(std::optional<std::string> current_dir)
      : app(ui, rt::Profile(folder.path()),
            [current_dir] { return std::make_unique<fixed_directory>(current_dir); }) {}
  fx::TempDir folder;
  rt::RecordingUi ui;
  fe::selvarn app;
};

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

TEST(StartUp, NullCurrentDirectoryShowsTheEmptyBoxAndOpensNothing) {
  Start s(std::nullopt);
  s.folder.write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=pos.db\n");
  fe_test::ModalWatcher watcher;
  s.app.open("");
  EXPECT_TRUE(s.app.halted);
  EXPECT_EQ(s.ui.boxes, (std::vector<rt::MessageBoxCall>{{"", "", std::nullopt, std::nullopt}}));
  EXPECT_TRUE(watcher.opened.empty());
  EXPECT_FALSE(s.app.host.sqlca->connected());
  EXPECT_EQ(s.app.host.gs_currentdir, "");
}

TEST(StartUp, StartUpDirectoryGetsTheSeparatorAppended) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/srv/Work", "/srv/Work/"}, {"/", "//"}, {"", "/"}};
  for (const auto& [current, expected] : cases) {
    SCOPED_TRACE(current);
    Start s(current);
    fe_test::ModalWatcher watcher;
    s.app.open("ignored --arguments");
    EXPECT_FALSE(s.app.halted);
    EXPECT_EQ(s.app.host.gs_currentdir, expected);
    EXPECT_EQ(s.app.host.g_ver, "Rev 1.2.4");
    EXPECT_EQ(s.app.host.g_dbini, "tolvin.ini");
    EXPECT_EQ(s.app.host.g_csvini, "tolvin_csv.ini");
    EXPECT_EQ(watcher.opened, std::vector<std::string>{"w_prt_month_main"});
  }
}

TEST(StartUp, UnreachableDatabaseStillOpensTheMainWindow) {
  Start s(std::string("/srv/Work"));
  s.folder.write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=/nonexistent/folder/pos.db\n");
  std::size_t boxes_when_opened = 0;
  std::string title_when_opened;
  fe_test::ModalWatcher watcher([&](QWidget* w) {
    boxes_when_opened = s.ui.boxes.size();
    auto* main = qobject_cast<fe::w_prt_month_main*>(w);
    ASSERT_NE(main, nullptr);
    title_when_opened = main->st_title->text().toStdString();
    // What the window leaves in the message object becomes ii_stat.
    s.app.host.message->DoubleParm = 3.7;
    main->Close();
  });
  s.app.open("");
  EXPECT_EQ(watcher.opened, std::vector<std::string>{"w_prt_month_main"});
  ASSERT_EQ(boxes_when_opened, 1u);
  EXPECT_EQ(s.ui.boxes[0].title, "DBｺﾈｸﾄｴﾗｰ");
  EXPECT_EQ(title_when_opened, "部門グループ別 売上集計表印刷");
  EXPECT_FALSE(s.app.host.sqlca->connected());
  EXPECT_EQ(s.app.ii_stat, 3);
}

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

std::filesystem::path sample_sql() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "sample.sql";
}

// The run command's sample database, as the program sees it: both stores
// offered, and today's lines printed for the first.
TEST(StartUp, SampleDatabaseServesTheProgram) {
  Start s(std::string("/srv/Work"));
  const std::string db = (s.folder.path() / "sample.db").string();
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(h, fx::read_file(sample_sql()).c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
  s.folder.write("tolvin.ini", "[database]\nDBMS=SQLite\nDatabase=sample.db\n");

  std::vector<int> offered;
  std::ostringstream printed;
  fe_test::ModalWatcher watcher([&](QWidget* w) {
    auto* main = qobject_cast<fe::w_prt_month_main*>(w);
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < main->dw_tenpo->tenpo->count(); ++i) offered.push_back(main->dw_tenpo->tenpo->itemData(i).toInt());
    main->luo_uriage_prt = std::make_unique<fe::uo_uriage_prt>(s.app.host, printed);
    main->dw_syoribiinp->set_period(QDate::currentDate(), QDate::currentDate());
    main->dw_tenpo->select_store(1);
    main->cb_5->click();
    main->Close();
  });
  s.app.open("");
  EXPECT_TRUE(s.ui.boxes.empty());
  EXPECT_EQ(offered, (std::vector<int>{0, 1, 2}));
  const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
  EXPECT_EQ(printed.str(), "uf_prt_main prttype=3 datekbn=1 start_date=" + today + " end_date=" + today +
                               " tenpocd=1 tenponm=本店 中央通り prtkomoku=1,0,0\n");
}

}  // namespace
