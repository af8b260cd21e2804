// The shared test support itself: the source tables take the builders' rows,
// and injected faults fire where they are aimed and nowhere else.
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

namespace {

class FixtureTest : public fx::DbTest {};

TEST_F(FixtureTest, SourceTablesTakeTheBuildersRows) {
  fx::JournalLine line;
  line.sCode = "it's";
  line.sSeisanDate = std::nullopt;
  fx::add(db, line);
  fx::add(db, fx::GluLink{});
  fx::add(db, fx::Store{});
  fx::add(db, fx::Register{});
  EXPECT_EQ(db.count("dRegUriage"), 1);
  EXPECT_EQ(db.scalar("SELECT sCode FROM dRegUriage"), rt::Value(std::string("it's")));
  EXPECT_TRUE(rt::is_null(db.scalar("SELECT sSeisanDate FROM dRegUriage")));
  EXPECT_EQ(db.count("dRegGluM"), 1);
  EXPECT_EQ(db.scalar("SELECT sTenpoNm1 FROM mTenpo"), rt::Value(std::string("本店")));
  EXPECT_EQ(db.count("mReg"), 1);
  EXPECT_TRUE(sqlca().connected());
}

TEST_F(FixtureTest, FaultsFireOnTheChosenCallOnly) {
  faults->fail_statement("INSERT INTO mReg", 547, "injected", 2);
  faults->fail(fx::Op::Commit, -3, "commit lost").on = "new1";
  for (int r = 1; r <= 3; ++r) {
    sqlca().execute_immediate(fx::insert_sql(fx::Register{1, r, 0}));
    EXPECT_EQ(sqlca().SQLCode, r == 2 ? -1 : 0) << r;
  }
  EXPECT_EQ(sqlca().SQLCode, 0);
  sqlca().commit();
  EXPECT_EQ(sqlca().SQLCode, 0);
  EXPECT_EQ(db.count("mReg"), 2);

  auto second = host.new_transaction();
  db.connect(*second);
  second->execute_immediate(fx::insert_sql(fx::Register{1, 9, 0}));
  second->commit();
  EXPECT_EQ(second->SQLCode, -1);
  EXPECT_EQ(second->SQLDBCode, -3);
  EXPECT_EQ(second->SQLErrText, "commit lost");
  second->rollback();
  EXPECT_EQ(db.count("mReg"), 2);
  EXPECT_EQ(faults->statements("sqlca").size(), 3u);
  EXPECT_EQ(faults->statements("new1").size(), 1u);

  faults->add({fx::Op::Fetch, "FROM mReg", 2, 1, "fetch failed", "", 0});
  auto c = sqlca().open_cursor("SELECT iRegNo FROM mReg ORDER BY iRegNo");
  ASSERT_NE(c, nullptr);
  std::vector<rt::Value> row;
  c->fetch(row);
  EXPECT_EQ(sqlca().SQLCode, 0);
  c->fetch(row);
  EXPECT_EQ(sqlca().SQLCode, -1);
  EXPECT_EQ(sqlca().SQLErrText, "fetch failed");
  c->close();
}

}  // namespace
