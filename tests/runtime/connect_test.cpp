#include <gtest/gtest.h>

#include "runtime/host.h"
#include "tests/support/fixture.h"

namespace {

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
  EXPECT_EQ(t.Database, (db.dir() / "test.db").string());
  t.execute_immediate("INSERT INTO t VALUES (1)");
  t.disconnect();
  EXPECT_EQ(db.count("t"), 1);
  EXPECT_TRUE(ui.boxes.empty());

  // An absolute path stands as written; DBMS defaults to SQLite.
  db.folder().write("abs.ini", "[database]\nDatabase=" + db.path() + "\n");
  rt::Transaction u;
  EXPECT_EQ(rt::f_openconndb(host, u, (db.dir() / "abs.ini").string(), "database", ""), 0);
  EXPECT_TRUE(u.connected());
}

TEST_F(OpenConnDb, FailedConnectionSaysInJapaneseWhatAndWhereThenTheEngineMessage) {
  const std::string ini = (db.dir() / "tolvin.ini").string();
  db.folder().write("junk.db", std::string(4096, 'x'));
  struct Case {
    const char* name;
    std::string content;
    std::string what;  // the box's text up to the engine's message
  };
  const std::vector<Case> cases = {
      {"missing file", "[database]\nDatabase=missing.db\n",
       "データベースファイルに接続できませんでした。\nファイル: " + (db.dir() / "missing.db").string()},
      {"file that is no database", "[database]\nDatabase=junk.db\n",
       "データベースファイルに接続できませんでした。\nファイル: " + (db.dir() / "junk.db").string()},
      {"no file named", "[database]\nDBMS=SQLite\n",
       "データベースファイルが指定されていません。\n(" + ini + " の [database]) の Database にファイルを指定してください。"},
      {"no INI file", "", "データベースファイルが指定されていません。\n(" + ini + " の [database]) の Database にファイルを指定してください。"},
      {"unknown DBMS", "[database]\nDBMS=MSS\nDatabase=test.db\n",
       "データベースの種類 DBMS=MSS には接続できません。\n(" + ini + " の [database])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ini);
    if (!c.content.empty()) db.folder().write("tolvin.ini", c.content);
    rt::RecordingUi boxes;
    rt::Host h{boxes, rt::Profile(db.dir())};
    rt::Transaction t;
    EXPECT_EQ(rt::f_openconndb(h, t, "tolvin.ini", "database", "DBｺﾈｸﾄｴﾗｰ"), -1);
    EXPECT_FALSE(t.connected());
    EXPECT_EQ(t.SQLCode, -1);
    EXPECT_FALSE(t.SQLErrText.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], (rt::MessageBoxCall{"DBｺﾈｸﾄｴﾗｰ", c.what + "\n\n" + t.SQLErrText, std::nullopt, std::nullopt}));
  }
}

}  // namespace
