/*
 * Checks tb::run_statement, which runs one statement on the host's transaction and commits it. On
 * success it returns true and leaves the caller's error text alone. If the statement or its commit
 * fails, it writes the step text followed by SQL=[code] and the driver message, rolls back, and
 * returns false. SetUp gives each case the table w, and tb::sql_literal is checked to quote values
 * so they come back unchanged.
 */
#include "timeband/common/statement_rule.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/fixture.h"

namespace {

class StatementRule : public fx::DbTest {
 protected:
  // k is the key that the duplicate insert in the rollback case breaks.
  void SetUp() override { db.exec("CREATE TABLE w (k int PRIMARY KEY, v char(20) COLLATE RTRIM NULL)"); }
  const std::string step = "ワークテーブルの作成(w)に失敗しました。";
};

TEST_F(StatementRule, SuccessCommitsAndLeavesTheErrorTextAlone) {
  std::string errmsg = "from the caller";
  EXPECT_TRUE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (1, 'a')", step, errmsg));
  EXPECT_EQ(errmsg, "from the caller");
  EXPECT_EQ(db.count("w"), 1);  // seen from another connection: committed
}

TEST_F(StatementRule, FailureWritesTheErrorTextAndRollsBack) {
  std::string errmsg = "from the caller";
  ASSERT_TRUE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (1, 'a')", step, errmsg));
  // Pending work of the transaction goes with the ROLLBACK too.
  sqlca().execute_immediate("INSERT INTO w VALUES (2, 'pending')");
  EXPECT_FALSE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (3, 'b'), (1, 'dup')", step, errmsg));
  // Row 1 is already stored, so the text is the step, then SQLite's extended primary-key code in
  // brackets, then the driver message.
  EXPECT_EQ(errmsg, step + "SQL=[" + std::to_string(SQLITE_CONSTRAINT_PRIMARYKEY) + "]UNIQUE constraint failed: w.k");
  // Only the committed row 1 stays, because the pending row 2 and the failed row 3 both went with
  // the rollback.
  EXPECT_EQ(db.count("w"), 1);
  EXPECT_EQ(sqlca().SQLCode, 0);  // the ROLLBACK ran after the text was taken
  const auto& calls = faults->calls;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.back().op, fx::Op::Rollback);
}

TEST_F(StatementRule, FailedCommitIsTheFailureOfItsStatement) {
  faults->fail(fx::Op::Commit, -1205, "deadlock victim");
  std::string errmsg;
  EXPECT_FALSE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (1, 'a')", step, errmsg));
  EXPECT_EQ(errmsg, step + "SQL=[-1205]deadlock victim");
  // The commit failed, so the insert was rolled back and another connection sees nothing.
  EXPECT_EQ(db.count("w"), 0);
  EXPECT_EQ(faults->calls.back().op, fx::Op::Rollback);
}

TEST_F(StatementRule, InjectedStatementFailureCarriesItsNegativeCode) {
  // Written as -2147483647 - 1 so the expression stays an int; the lowest 32-bit code is still
  // printed whole.
  faults->fail_statement("INSERT INTO w", -2147483647 - 1, "メッセージ");
  std::string errmsg;
  EXPECT_FALSE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (1, 'a')", step, errmsg));
  EXPECT_EQ(errmsg, step + "SQL=[-2147483648]メッセージ");
}

TEST_F(StatementRule, EarlierStatementOfAStepStaysCommittedAfterALaterFailure) {
  std::string errmsg;
  ASSERT_TRUE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (1, 'a')", step, errmsg));
  ASSERT_FALSE(tb::run_statement(sqlca(), "INSERT INTO nowhere VALUES (2)", "[x]の作成(INSERT)に失敗しました。", errmsg));
  EXPECT_EQ(errmsg, "[x]の作成(INSERT)に失敗しました。SQL=[1]no such table: nowhere");
  // Each call commits on its own, so row 1 outlives the later failure.
  EXPECT_EQ(db.count("w"), 1);
}

TEST_F(StatementRule, QuotedValuesAreStoredUnchanged) {
  for (const std::string v : {"it's", "''", "a'); DROP TABLE w; --", "店'舗"}) {
    // Values with embedded or doubled quotes are each stored and read back exactly.
    EXPECT_EQ(tb::sql_literal(v).front(), '\'');
    db.exec("DELETE FROM w");
    std::string errmsg;
    ASSERT_TRUE(tb::run_statement(sqlca(), "INSERT INTO w VALUES (1, " + tb::sql_literal(v) + ")", step, errmsg))
        << errmsg;
    EXPECT_EQ(db.scalar("SELECT v FROM w"), rt::Value(v));
  }
  EXPECT_EQ(tb::sql_literal("it's"), "'it''s'");
}

}  // namespace
