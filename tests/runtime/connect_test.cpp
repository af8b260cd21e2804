/*
 * Exercises rt::f_openconndb, which reads a connection section from an INI file found through
 * rt::Profile and connects an rt::Transaction. On failure it shows one message box through the
 * host's UI and returns -1. Each test writes the INI into the fixture's temporary folder, then
 * checks the connection, SQLCode and SQLErrText, and the boxes recorded by rt::RecordingUi. The
 * cases cover SQLite file paths, ODBC DSN and driver strings, passwords read from environment
 * variables, and a login timeout against a socket that never answers.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "runtime/host.h"
#include "tests/support/fixture.h"

namespace {

// host is built from ui and a profile rooted at db's folder, so db and ui must stay declared
// before host, since members are initialised in declaration order.
class OpenConnDb : public ::testing::Test {
 protected:
  fx::TempDb db;
  rt::RecordingUi ui;
  rt::Host host{ui, rt::Profile(db.dir())};
};

TEST_F(OpenConnDb, ConnectsTheFileNamedRelativeToTheIniFile) {
  // The profile finds the bare INI name in the folder; the process's current
  // directory is somewhere else and plays no part.
  db.folder().write("tolvin.ini", "[Database]\ndbms=SQLite\nDATABASE=test.db\n");
  db.exec("CREATE TABLE t (k int)");
  rt::Transaction t;
  EXPECT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", "DBｺﾈｸﾄｴﾗｰ"), 0);
  ASSERT_TRUE(t.connected());
  // The relative DATABASE=test.db is resolved against the INI file's folder, giving the fixture's
  // own test.db.
  EXPECT_EQ(t.Database, (db.dir() / "test.db").string());
  t.execute_immediate("INSERT INTO t VALUES (1)");
  t.disconnect();
  EXPECT_EQ(db.count("t"), 1);
  EXPECT_TRUE(ui.boxes.empty());

  // An absolute path stands as written; DBMS defaults to SQLite.
  db.folder().write("abs.ini", "[database]\nDatabase=" + db.path() + "\n");
  rt::Transaction u;
  // Here the INI is named by its absolute path rather than a bare name, and the title is empty
  // because no box is expected.
  EXPECT_EQ(rt::f_openconndb(host, u, (db.dir() / "abs.ini").string(), "database", ""), 0);
  EXPECT_TRUE(u.connected());
}

TEST_F(OpenConnDb, FailedConnectionSaysInJapaneseWhatAndWhereThenTheEngineMessage) {
  const std::string ini = (db.dir() / "tolvin.ini").string();
  db.folder().write("junk.db", std::string(4096, 'x'));
  struct Case {
    const char* name;
    std::string content;
    std::string what;   // the box's text up to the engine's message
    std::string error;  // our own text in place of the engine's, if any
  };
  const std::vector<Case> cases = {
      {"missing file", "[database]\nDatabase=missing.db\n",
       "データベースファイルに接続できませんでした。\nファイル: " + (db.dir() / "missing.db").string(), ""},
      {"file that is no database", "[database]\nDatabase=junk.db\n",
       "データベースファイルに接続できませんでした。\nファイル: " + (db.dir() / "junk.db").string(), ""},
      {"no file named", "[database]\nDBMS=SQLite\n",
       "データベースファイルが指定されていません。\n(" + ini + " の [database]) の Database にファイルを指定してください。",
       "データベースファイル名が空です。"},
      {"no INI file", "", "データベースファイルが指定されていません。\n(" + ini + " の [database]) の Database にファイルを指定してください。",
       "データベースファイル名が空です。"},
      {"unknown DBMS", "[database]\nDBMS=MSS\nDatabase=test.db\n",
       "データベースの種類 DBMS=MSS には接続できません。\n(" + ini + " の [database])",
       "対応していない DBMS です。SQLite か ODBC を指定してください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no INI file; the no-INI case writes none and fails like a section
    // without Database.
    std::filesystem::remove(ini);
    if (!c.content.empty()) db.folder().write("tolvin.ini", c.content);
    // A fresh UI and host for each case, so each case's box count starts at zero.
    rt::RecordingUi boxes;
    rt::Host h{boxes, rt::Profile(db.dir())};
    rt::Transaction t;
    EXPECT_EQ(rt::f_openconndb(h, t, "tolvin.ini", "database", "DBｺﾈｸﾄｴﾗｰ"), -1);
    EXPECT_FALSE(t.connected());
    EXPECT_EQ(t.SQLCode, -1);
    EXPECT_FALSE(t.SQLErrText.empty());
    if (!c.error.empty()) {
      EXPECT_EQ(t.SQLErrText, c.error);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The box text is the what-and-where lines, a blank line, then SQLErrText; icon and buttons
    // are left unset.
    EXPECT_EQ(boxes.boxes[0], (rt::MessageBoxCall{"DBｺﾈｸﾄｴﾗｰ", c.what + "\n\n" + t.SQLErrText, std::nullopt, std::nullopt}));
  }
}

TEST_F(OpenConnDb, OdbcSectionConnectsWithThePasswordFromTheEnvironment) {
  db.exec("CREATE TABLE t (k int)");
  // The password holds ; and } to exercise quoting: DBParm wraps it in braces and doubles each },
  // so se;cr}et becomes {se;cr}}et}.
  setenv("TEMBRIX_TEST_PWD", "se;cr}et", 1);
  db.folder().write("tolvin.ini", "[database]\nDBMS=ODBC\nDSN=" + fx::odbc_dsn() + "\nDatabase=" + db.path() +
                                      "\nUID=clerk\nPasswordEnv=TEMBRIX_TEST_PWD\n");
  rt::Transaction t;
  ASSERT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", ""), 0) << t.SQLErrText;
  // DBMS=ODBC alone does not choose Transact-SQL; here the dialect follows what the driver
  // reports.
  EXPECT_FALSE(t.dialect().is_transact_sql());  // the driver reports SQLite
  EXPECT_NE(t.DBParm.find("UID=clerk;PWD={se;cr}}et};"), std::string::npos) << t.DBParm;
  t.execute_immediate("INSERT INTO t VALUES (1)");
  t.disconnect();
  EXPECT_EQ(db.count("t"), 1);
  EXPECT_TRUE(ui.boxes.empty());
  unsetenv("TEMBRIX_TEST_PWD");
}

TEST_F(OpenConnDb, OdbcFailuresShowOneBoxWithTheReason) {
  // Makes sure the variable named in the last case is absent, whatever the environment holds.
  unsetenv("TEMBRIX_TEST_UNSET");
  const std::string dsn = "DSN=" + fx::odbc_dsn() + "\n";
  struct Case {
    std::string section;
    std::string in_message;
  };
  // Each section is paired with text the box must contain; an empty piece only requires the common
  // opening checked below. The same DSN appears twice so that both the driver's message and the
  // target line are checked.
  const Case cases[] = {
      {"DSN=no_such_source\n", "Data source name not found"},
      {"DSN=no_such_source\n", "接続先: DSN=no_such_source\n"},
      {"Driver=NoSuchDriver\nServer=localhost\nPort=1433\nDatabase=store\n", "接続先: Server=localhost Port=1433 Database=store\n"},
      {"Driver=NoSuchDriver\nServer=localhost\n", "NoSuchDriver"},
      {"Database=" + db.path() + "\n", "\n\n[database] に DSN も Driver も指定されていません。"},
      {dsn + "Database=" + (db.dir() / "absent.db").string() + "\n", ""},
      {dsn + "PWD=secret\n",
       "\n\nINI ファイルのパスワード(キー PWD)は読み込みません。パスワードを入れた環境変数の名前を PasswordEnv に指定してください。"},
      {dsn + "Password=secret\n", "\n\nINI ファイルのパスワード(キー Password)は読み込みません。"},
      {dsn + "PasswordEnv=TEMBRIX_TEST_UNSET\n", "\n\nPasswordEnv に指定した環境変数 TEMBRIX_TEST_UNSET が設定されていません。"},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    db.folder().write("tolvin.ini", "[database]\nDBMS=ODBC\n" + c.section);
    rt::Transaction t;
    EXPECT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", "DBｺﾈｸﾄｴﾗｰ"), -1) << c.section;
    EXPECT_FALSE(t.connected());
    ASSERT_EQ(ui.boxes.size(), 1u) << c.section;
    EXPECT_EQ(ui.boxes[0].title, "DBｺﾈｸﾄｴﾗｰ");
    EXPECT_NE(ui.boxes[0].text.find(c.in_message), std::string::npos) << ui.boxes[0].text;
    // rfind with start 0 returning 0 means the text begins with the connection-failure line
    // followed by the target line.
    EXPECT_EQ(ui.boxes[0].text.rfind("データベースに接続できませんでした。\n接続先: ", 0), 0u) << ui.boxes[0].text;
    EXPECT_FALSE(ui.boxes[0].text.empty()) << c.section;
  }
}

// A server that takes the connection and never answers: the login timeout ends the wait.
TEST_F(OpenConnDb, SilentServerFailsWithinTheLoginTimeout) {
  // A loopback listener on a port the system picks: connections are queued but never answered, so
  // the login can only end by LoginTimeout.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  // Reads back the port the system assigned, because the address was bound with port 0.
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  fx::odbc_ini_dir();  // registers the SQL Server driver
  db.folder().write("tolvin.ini", "[database]\nDBMS=ODBC\nDriver=FreeTDS\nServer=127.0.0.1\nPort=" +
                                      std::to_string(ntohs(addr.sin_port)) +
                                      "\nDatabase=store\nUID=clerk\nLoginTimeout=1\n");
  rt::Transaction t;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", ""), -1);
  // 30 seconds is a wide bound around the one-second LoginTimeout, enough to show the wait did not
  // hang.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_FALSE(t.connected());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_FALSE(ui.boxes[0].text.empty());
  close(listener);
}

}  // namespace
