// A link that drops under an open connection: every call after it fails with
// the engine's message, pending work is not committed, and the transaction
// can still be let go.
#include <gtest/gtest.h>

#include "runtime/transaction.h"
#include "tests/support/dropped_link.h"
#include "tests/support/fixture.h"

namespace {

class DroppedLinkTest : public ::testing::TestWithParam<fx::Backend> {
 protected:
  void SetUp() override {
    db.exec("CREATE TABLE t (k int PRIMARY KEY, v text)");
    db.exec("INSERT INTO t VALUES (1, 'kept')");
    db.connect(t);
  }
  void expect_dropped(const char* what) {
    EXPECT_EQ(t.SQLCode, -1) << what;
    EXPECT_NE(t.SQLErrText.find("disk I/O error"), std::string::npos) << what << ": " << t.SQLErrText;
  }
  fx::TempDb db{GetParam()};  // its own connection opens before the link
  fx::DroppedLink link;
  rt::Transaction t;
};

INSTANTIATE_TEST_SUITE_P(Backends, DroppedLinkTest, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

TEST_P(DroppedLinkTest, PendingWorkIsNotCommittedAndEveryCallFails) {
  t.execute_immediate("INSERT INTO t VALUES (2, 'pending')");
  ASSERT_EQ(t.SQLCode, 0) << t.SQLErrText;
  link.drop();
  t.commit();
  expect_dropped("COMMIT");
  t.execute_immediate("INSERT INTO t VALUES (3, 'after')");
  expect_dropped("EXECUTE");
  std::vector<rt::Value> into;
  t.select_into("SELECT COUNT(*) FROM t", {}, into);
  expect_dropped("SELECT INTO");
  EXPECT_EQ(t.open_cursor("SELECT k FROM t"), nullptr);
  expect_dropped("OPEN");
  t.disconnect();
  EXPECT_FALSE(t.connected());
  link.mend();
  EXPECT_EQ(db.count("t"), 1);
}

}  // namespace
