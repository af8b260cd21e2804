/*
 * Tests the runtime transaction against SQLite, with each parameterised case run once on the
 * embedded backend and once through the ODBC driver. The pieces under test are visible transaction
 * state, error reporting through SQLCode, SQLDBCode and SQLErrText, the refusal of multi-statement
 * text, cursors, disconnect and destruction, connection failures, and declared type limits.
 * SQLCode is 0 on success, 100 when no row is left and -1 on failure. The fixture creates table t
 * for every parameterised case. The backends differ only in how they report result codes and
 * messages, and code() and expect_message() absorb that difference.
 */
#include "runtime/transaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/fixture.h"

namespace {

using fx::TempDb;

// Counts the rows of a table as seen by one transaction, so that pending work can be told apart
// from committed work. It returns -1 when no row comes back or the value is not an integer.
std::int64_t count_on(rt::Transaction& t, const std::string& table) {
  std::vector<rt::Value> into;
  t.select_into("SELECT COUNT(*) FROM " + table, {}, into);
  EXPECT_EQ(t.SQLCode, 0) << t.SQLErrText;
  return into.empty() ? -1 : rt::as_int(into[0]).value_or(-1);
}

// Every case runs on the embedded backend and through SQLite's ODBC driver.
class TransactionTest : public ::testing::TestWithParam<fx::Backend> {
 protected:
  void SetUp() override { db.exec("CREATE TABLE t (k int PRIMARY KEY, v text)"); }
  bool odbc() const { return GetParam() == fx::Backend::SqliteOdbc; }
  // The SQLite result code as each backend reports it: the driver gives the primary code.
  int code(int extended) const { return odbc() ? extended & 0xff : extended; }
  // The driver wraps SQLite's message in its own prefix and suffix.
  void expect_message(const rt::Transaction& t, const std::string& message) const {
    if (odbc()) {
      EXPECT_NE(t.SQLErrText.find(message), std::string::npos) << t.SQLErrText;
    } else {
      EXPECT_EQ(t.SQLErrText, message);
    }
  }
  TempDb db{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, TransactionTest, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

TEST_P(TransactionTest, StatementsStayPendingUntilCommitAndAreThenSeenByOthers) {
  auto a = db.connect();
  auto b = db.connect();
  // The count through a shows its own uncommitted insert, while b, a separate connection, still
  // sees 0 until the commit.
  a->execute_immediate("INSERT INTO t VALUES (1, 'x')");
  ASSERT_EQ(a->SQLCode, 0) << a->SQLErrText;
  EXPECT_EQ(a->SQLNRows, 1);
  EXPECT_EQ(count_on(*a, "t"), 1);
  EXPECT_EQ(count_on(*b, "t"), 0);
  a->commit();
  EXPECT_EQ(a->SQLCode, 0);
  EXPECT_EQ(count_on(*b, "t"), 1);

  // A new transaction begins with the next statement: ROLLBACK takes back only it.
  a->execute_immediate("INSERT INTO t VALUES (2, 'y')");
  a->rollback();
  EXPECT_EQ(a->SQLCode, 0);
  EXPECT_EQ(count_on(*b, "t"), 1);
  // COMMIT and ROLLBACK with nothing pending succeed.
  a->commit();
  EXPECT_EQ(a->SQLCode, 0);
  a->rollback();
  EXPECT_EQ(a->SQLCode, 0);
}

TEST_P(TransactionTest, FailingStatementFillsTheOutcomeAndKeepsEarlierPendingWorkUntilRollback) {
  auto a = db.connect();
  a->execute_immediate("INSERT INTO t VALUES (1, 'x')");
  ASSERT_EQ(a->SQLCode, 0);
  // The first row collides with key 1, so neither row of this statement is kept, (5, 'z')
  // included.
  a->execute_immediate("INSERT INTO t VALUES (1, 'again'), (5, 'z')");
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_EQ(a->SQLDBCode, code(SQLITE_CONSTRAINT_PRIMARYKEY));
  expect_message(*a, "UNIQUE constraint failed: t.k");
  // Nothing of the failed statement, the earlier insert still pending.
  EXPECT_EQ(count_on(*a, "t"), 1);
  // db.count reads through the fixture's own connection, so it sees only committed rows.
  EXPECT_EQ(db.count("t"), 0);
  a->rollback();
  EXPECT_EQ(count_on(*a, "t"), 0);

  // The rollback above leaves t empty, and this failure then reports SQLite's generic error code.
  a->execute_immediate("INSERT INTO missing VALUES (1)");
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_EQ(a->SQLDBCode, SQLITE_ERROR);
  expect_message(*a, "no such table: missing");
  // A success clears the outcome of the failure before it.
  a->execute_immediate("INSERT INTO t VALUES (3, 'w')");
  EXPECT_EQ(a->SQLCode, 0);
  EXPECT_EQ(a->SQLDBCode, 0);
  EXPECT_EQ(a->SQLErrText, "");
}

TEST_P(TransactionTest, IndexLeftPendingIsTakenBackByTheNextRollback) {
  auto a = db.connect();
  a->execute_immediate("CREATE UNIQUE INDEX IDX_t ON t (v)");
  ASSERT_EQ(a->SQLCode, 0) << a->SQLErrText;
  // Three values for a two-column table make the insert fail, but the index created just before
  // stays pending in the same transaction.
  a->execute_immediate("INSERT INTO t VALUES ('not a number', 1, 2)");
  ASSERT_EQ(a->SQLCode, -1);
  a->rollback();
  EXPECT_FALSE(db.table_exists("IDX_t"));
  // The catalogue query is a second check that the rollback took back the index itself, not only
  // its name as a table.
  EXPECT_EQ(rt::as_int(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IDX_t'")), 0);
}

TEST_P(TransactionTest, TextWithTwoStatementsIsRefusedAndRunsNeither) {
  auto a = db.connect();
  a->execute_immediate("INSERT INTO t VALUES (1, 'x'); INSERT INTO t VALUES (2, 'y')");
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_NE(a->SQLErrText.find("more than one statement"), std::string::npos);
  // The semicolon inside the quoted literal doesn't count, but the one after it does, so the DROP
  // is refused as a second statement.
  a->execute_immediate("INSERT INTO t VALUES (3, 'a;b') ;DROP TABLE t");
  EXPECT_EQ(a->SQLCode, -1);
  // Committing after both refusals shows that not even the first INSERT of either text ran.
  a->commit();
  EXPECT_EQ(db.count("t"), 0);

  std::vector<rt::Value> into;
  a->select_into("SELECT 1; SELECT 2", {}, into);
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_EQ(a->open_cursor("SELECT 1; DELETE FROM t"), nullptr);
  EXPECT_EQ(a->SQLCode, -1);

  // A closing semicolon, blanks and comments are no second statement.
  a->execute_immediate("CREATE TABLE u ( k int ) ; \n -- done\n /* really */ ;");
  EXPECT_EQ(a->SQLCode, 0) << a->SQLErrText;
}

TEST_P(TransactionTest, SecondConnectionWritesWhileTheFirstHasACursorOpen) {
  // Rows are committed up front through the fixture so that both connections see three source
  // rows.
  for (int k = 1; k <= 3; ++k) db.exec("INSERT INTO t VALUES (" + std::to_string(k) + ", 'src')");
  db.exec("CREATE TABLE copy (k int PRIMARY KEY)");
  auto main = db.connect();
  auto second = db.connect();
  auto cursor = main->open_cursor("SELECT k FROM t ORDER BY k");
  ASSERT_NE(cursor, nullptr) << main->SQLErrText;
  std::vector<rt::Value> row;
  int fetched = 0;
  // Each fetched key is copied by the second connection while main's cursor is still open, which
  // needs a writer that a reader doesn't block.
  for (;;) {
    cursor->fetch(row);
    if (main->SQLCode != 0) break;
    ++fetched;
    // The key is turned to text to be spliced into the statement, and the source rows always hold
    // a non-NULL int there.
    second->execute_immediate("INSERT INTO copy VALUES (" + *rt::as_text(row.at(0)) + ")");
    ASSERT_EQ(second->SQLCode, 0) << second->SQLErrText;
  }
  EXPECT_EQ(main->SQLCode, 100);
  EXPECT_EQ(fetched, 3);
  // Disconnecting second commits its three inserts before main reads them.
  second->disconnect();
  EXPECT_EQ(second->SQLCode, 0) << second->SQLErrText;
  cursor->close();
  // The first connection sees the committed copy and can write on it.
  main->execute_immediate("INSERT INTO t SELECT k + 10, 'copied' FROM copy");
  ASSERT_EQ(main->SQLCode, 0) << main->SQLErrText;
  EXPECT_EQ(main->SQLNRows, 3);
  main->commit();
  EXPECT_EQ(main->SQLCode, 0) << main->SQLErrText;
  EXPECT_EQ(db.count("t"), 6);
}

TEST_P(TransactionTest, SelectIntoBindsValuesAndReportsNotFound) {
  db.exec("INSERT INTO t VALUES (1, 'it''s')");
  auto a = db.connect();
  // into starts with one stale value, and a successful select replaces the whole vector with the
  // three columns.
  std::vector<rt::Value> into{std::string("before")};
  a->select_into("SELECT k, v, NULL FROM t WHERE v = ? AND k = ?", {std::string("it's"), std::int64_t{1}}, into);
  ASSERT_EQ(a->SQLCode, 0) << a->SQLErrText;
  ASSERT_EQ(into.size(), 3u);
  EXPECT_EQ(into[0], rt::Value(std::int64_t{1}));
  EXPECT_EQ(into[1], rt::Value(std::string("it's")));
  EXPECT_TRUE(rt::is_null(into[2]));

  // When no row matches, SQLCode is 100 and the vector keeps its earlier contents.
  into = {std::string("kept")};
  a->select_into("SELECT k FROM t WHERE k = ?", {std::int64_t{99}}, into);
  EXPECT_EQ(a->SQLCode, 100);
  EXPECT_EQ(into, std::vector<rt::Value>{std::string("kept")});

  // A missing bind value fails the statement. The driver reports -1 there instead of SQLITE_RANGE.
  a->select_into("SELECT k FROM t WHERE k = ?", {}, into);
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_EQ(a->SQLDBCode, odbc() ? -1 : SQLITE_RANGE);
}

TEST_P(TransactionTest, CursorReportsRowsEndAndErrorsOnItsTransaction) {
  db.exec("CREATE TABLE d (s char(6))");
  // yymmdd_add makes the test fail on the second value, '240231', and the error text must name it.
  db.exec("INSERT INTO d VALUES ('240301')");
  db.exec("INSERT INTO d VALUES ('240231')");
  auto a = db.connect();
  auto c = a->open_cursor("SELECT yymmdd_add(s, 0) FROM d ORDER BY rowid");
  std::vector<rt::Value> row;
  if (odbc()) {
    // SQLite's driver reads the rows when the cursor opens: the bad one fails the OPEN.
    EXPECT_EQ(c, nullptr);
  } else {
    ASSERT_NE(c, nullptr) << a->SQLErrText;
    c->fetch(row);
    EXPECT_EQ(a->SQLCode, 0);
    EXPECT_EQ(row, std::vector<rt::Value>{std::string("240301")});
    c->fetch(row);
  }
  // Both backends end with a failure that names the bad value: at OPEN through the driver, and at
  // the second FETCH on the embedded backend.
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_NE(a->SQLErrText.find("240231"), std::string::npos);
  if (c) c->close();

  // A statement that fails on its first row does not open.
  EXPECT_EQ(a->open_cursor("SELECT yymmdd_add(s, 0) FROM d ORDER BY rowid DESC"), nullptr);
  EXPECT_EQ(a->SQLCode, -1);
  EXPECT_EQ(a->open_cursor("SELECT * FROM nowhere"), nullptr);
  EXPECT_EQ(a->SQLCode, -1);
  expect_message(*a, "no such table: nowhere");

  auto empty = a->open_cursor("SELECT s FROM d WHERE 0");
  ASSERT_NE(empty, nullptr);
  empty->fetch(row);
  EXPECT_EQ(a->SQLCode, 100);
  empty->fetch(row);  // stays at the end
  EXPECT_EQ(a->SQLCode, 100);
  empty->close();
  // Fetching on a closed cursor fails instead of repeating the end-of-rows code.
  empty->fetch(row);
  EXPECT_EQ(a->SQLCode, -1);
}

// disconnect commits pending work, and the cursor opened before it then fails on fetch because its
// connection is gone.
TEST_P(TransactionTest, DisconnectCommitsAndClosesEvenWithACursorOpen) {
  db.exec("INSERT INTO t VALUES (1, 'x')");
  auto a = db.connect();
  auto c = a->open_cursor("SELECT k FROM t");
  ASSERT_NE(c, nullptr);
  a->execute_immediate("INSERT INTO t VALUES (2, 'y')");
  ASSERT_EQ(a->SQLCode, 0) << a->SQLErrText;
  a->disconnect();
  EXPECT_EQ(a->SQLCode, 0) << a->SQLErrText;
  EXPECT_FALSE(a->connected());
  EXPECT_EQ(db.count("t"), 2);
  std::vector<rt::Value> row;
  c->fetch(row);
  EXPECT_EQ(a->SQLCode, -1);
  c.reset();

  // A disconnected transaction refuses new statements.
  a->execute_immediate("INSERT INTO t VALUES (3, 'z')");
  EXPECT_EQ(a->SQLCode, -1);
  // Destroying a connected transaction takes back what is pending.
  auto b = db.connect();
  b->execute_immediate("INSERT INTO t VALUES (4, 'w')");
  // Destruction without disconnect rolls back, so t still holds only the rows 1 and 2 committed
  // above.
  b.reset();
  EXPECT_EQ(db.count("t"), 2);
}

// Whether another connection gets the write lock at once (no busy wait).
bool write_lock_free(const std::string& path) {
  // The probe opens a fresh handle without a busy timeout, so BEGIN IMMEDIATE fails at once while
  // any other connection holds the write lock. Its own transaction is rolled back and the handle
  // is closed before the result is returned.
  sqlite3* h = nullptr;
  sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
  const int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(h);
  return rc == SQLITE_OK;
}

// A cursor that outlives its connection must not keep the connection's work or lock.
TEST_P(TransactionTest, ClosedConnectionHoldsNoLockWhileACursorLivesOn) {
  db.exec("INSERT INTO t VALUES (1, 'x')");
  // One pass destroys the connection and the other disconnects it. In both, a still-living cursor
  // must not keep the lock that the pending insert took.
  for (const bool destroy : {true, false}) {
    auto a = db.connect();
    auto c = a->open_cursor("SELECT k FROM t");
    ASSERT_NE(c, nullptr);
    a->execute_immediate("INSERT INTO t VALUES (2, 'y')");
    ASSERT_EQ(a->SQLCode, 0) << a->SQLErrText;
    EXPECT_FALSE(write_lock_free(db.path()));
    if (destroy) {
      a.reset();
      EXPECT_EQ(db.count("t"), 1);  // taken back
    } else {
      a->disconnect();
      EXPECT_EQ(db.count("t"), 2);  // committed
      // Row 2 is deleted so that the next pass starts from the same single row.
      db.exec("DELETE FROM t WHERE k = 2");
    }
    EXPECT_TRUE(write_lock_free(db.path())) << destroy;
    c.reset();
  }
}

// Connection failures are checked on a bare transaction. A missing file isn't created, an empty
// Database is refused, and a DBMS value other than sqlite fails even though the dialect then
// reports Transact-SQL.
TEST(TransactionConnect, FailuresAndTheInMemoryDatabase) {
  fx::TempDir dir;
  rt::Transaction t;
  t.Database = (dir.path() / "absent.db").string();
  t.connect();
  EXPECT_EQ(t.SQLCode, -1);
  EXPECT_EQ(t.SQLDBCode, SQLITE_CANTOPEN);
  EXPECT_FALSE(t.connected());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "absent.db"));

  t.Database = "";
  t.connect();
  EXPECT_EQ(t.SQLCode, -1);

  t.DBMS = "Oracle";
  t.Database = ":memory:";
  t.connect();
  EXPECT_EQ(t.SQLCode, -1);
  EXPECT_FALSE(t.connected());
  EXPECT_TRUE(t.dialect().is_transact_sql());

  t.DBMS = "sqlite";
  t.connect();
  ASSERT_EQ(t.SQLCode, 0) << t.SQLErrText;
  EXPECT_FALSE(t.dialect().is_transact_sql());
  // A second connect on a live transaction fails without dropping the existing connection, and the
  // following statement still runs.
  t.connect();
  EXPECT_EQ(t.SQLCode, -1);  // already connected
  t.execute_immediate("CREATE TABLE m (k int)");
  EXPECT_EQ(t.SQLCode, 0);
}

TEST(TransactionConnect, FileDatabasesUseWal) {
  TempDb db;
  EXPECT_EQ(db.scalar("PRAGMA journal_mode"), rt::Value(std::string("wal")));
}

// Declared limits hold on SQLite as on the server.
TEST_P(TransactionTest, DeclaredTypeLimitsFailTheStatement) {
  const rt::Dialect& d = rt::Dialect::sqlite();
  // Each column carries the dialect's type check. The char column also takes the dialect's
  // collation, and its width is given in the mixed case "Char(4)".
  db.exec("CREATE TABLE lim (s smallint NULL" + d.type_check("s", "smallint") + ", i int NULL" +
          d.type_check("i", "int") + ", c char(4) " + d.collate() + " NULL" + d.type_check("c", "Char(4)") + ")");
  auto a = db.connect();
  struct Case {
    std::string values;
    bool ok;
  };
  // The boundary rows hold the extreme smallint and 32-bit int values. One past either end, a
  // fifth byte in the char column, or text in the smallint column must fail with a CHECK
  // constraint.
  const Case cases[] = {
      {"32767, 2147483647, 'abcd'", true},
      {"-32768, -2147483648, 'ab  '", true},
      {"NULL, NULL, NULL", true},
      {"32768, 0, ''", false},
      {"0, 2147483648, ''", false},
      {"0, 0, 'abcde'", false},
      {"0, 0, '日本'", true},     // two double-byte characters are four bytes
      {"0, 0, '日本語'", false},  // six bytes
      {"0, 0, 'ｶﾀｶﾅ'", true},     // half-width katakana are one byte each
      {"'x', 0, ''", false},
      {"0, 0, 'abcd      '", true},  // blanks beyond the width are cut, not refused
  };
  for (const Case& c : cases) {
    a->execute_immediate("INSERT INTO lim VALUES (" + c.values + ")");
    EXPECT_EQ(a->SQLCode == 0, c.ok) << c.values << ": " << a->SQLErrText;
    if (!c.ok) {
      EXPECT_EQ(a->SQLDBCode, code(SQLITE_CONSTRAINT_CHECK)) << c.values;
    }
  }
  // The rollback empties lim. The two committed rows of 2000000000 then sum to 4000000000, which
  // is over 2147483647, so inserting the sum fails the int check.
  a->rollback();
  db.exec("INSERT INTO lim (i) VALUES (2000000000)");
  db.exec("INSERT INTO lim (i) VALUES (2000000000)");
  a->execute_immediate("INSERT INTO lim (i) SELECT SUM(i) FROM lim");
  EXPECT_EQ(a->SQLCode, -1);
}

TEST_P(TransactionTest, DoubleQuotedLiteralsAndTheCatalogue) {
  const rt::Dialect& d = rt::Dialect::sqlite();
  // A double-quoted literal joined with the dialect's concatenation operator must read back as a
  // text value.
  db.exec("INSERT INTO t VALUES (1, 'a' " + d.concat() + " " + d.dq_literal(" ") + " " + d.concat() + " 'b')");
  db.exec("INSERT INTO t VALUES (2, " + d.dq_empty() + ")");
  EXPECT_EQ(db.scalar("SELECT v FROM t WHERE k = 1"), rt::Value(std::string("a b")));
  EXPECT_EQ(db.scalar("SELECT v FROM t WHERE k = 2"), rt::Value(std::string("")));

  auto a = db.connect();
  // Lookups in the catalogue view go by name; the test expects "T" to match table t as well, and
  // the third name, of a table never created, to match nothing.
  for (const char* name : {"t", "T", "WK_NEBIKI_1"}) {
    std::vector<rt::Value> into;
    a->select_into("SELECT Count ( *) FROM " + d.catalogue(false) + " WHERE name = ?", {std::string(name)}, into);
    ASSERT_EQ(a->SQLCode, 0) << a->SQLErrText;
    EXPECT_EQ(rt::as_int(into.at(0)), std::string(name) == "WK_NEBIKI_1" ? 0 : 1) << name;
  }
}

}  // namespace
