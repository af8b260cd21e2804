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

TEST_F(OpenConnDb, FailedConnectionShowsTheTextAsTitleAndTheDatabaseMessage) {
  db.folder().write("tolvin.ini", "[database]\nDatabase=missing.db\n");
  rt::Transaction t;
  EXPECT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", "DBｺﾈｸﾄｴﾗｰ"), -1);
  EXPECT_FALSE(t.connected());
  EXPECT_EQ(t.SQLCode, -1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], (rt::MessageBoxCall{"DBｺﾈｸﾄｴﾗｰ", t.SQLErrText, std::nullopt, std::nullopt}));
  EXPECT_FALSE(t.SQLErrText.empty());

  // No INI file at all, and a DBMS this build does not have: each one box.
  rt::Transaction u;
  EXPECT_EQ(rt::f_openconndb(host, u, "absent.ini", "database", ""), -1);
  db.folder().write("odbc.ini", "[database]\nDBMS=Informix\nDatabase=test.db\n");
  EXPECT_EQ(rt::f_openconndb(host, u, "odbc.ini", "database", ""), -1);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[1].title, "");
  EXPECT_EQ(ui.boxes[2].text, u.SQLErrText);
}

}  // namespace
