/*
 * Tests named run locks taken through rt::Transaction. One session holds a name at a time, and
 * taking it again in that session nests. The lock is let go on disconnect, on destruction and when
 * the holding process dies, and every path to one database file reaches the same lock. Each
 * parameterised case runs on every backend in fx::kBackends, with sessions a and b on one
 * temporary database. The last cases cover rt::FileLock directly and the lock file name that
 * rt::lock_file_beside gives each name.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "runtime/file_lock.h"
#include "runtime/transaction.h"
#include "tests/support/fixture.h"

namespace {

using namespace std::chrono_literals;
using rt::LockResult;

// On the embedded backend and through SQLite's ODBC driver: both take the same lock files.
class RunLock : public ::testing::TestWithParam<fx::Backend> {
 protected:
  // Declaration order matters: db must exist before a and b connect to it.
  fx::TempDb db{GetParam()};
  std::unique_ptr<rt::Transaction> a = db.connect();
  std::unique_ptr<rt::Transaction> b = db.connect();
};

TEST_P(RunLock, OneSessionAtATimePerNameAndOtherNamesAreFree) {
  ASSERT_EQ(a->acquire_run_lock("mTime_PC1", 0ms), LockResult::Acquired);
  EXPECT_EQ(a->SQLCode, 0);

  // After a 50 ms wait the answer is Busy, with SQLCode -1 and some message; b can still take a
  // different name.
  EXPECT_EQ(b->acquire_run_lock("mTime_PC1", 50ms), LockResult::Busy);
  EXPECT_EQ(b->SQLCode, -1);
  EXPECT_NE(b->SQLErrText, "");
  EXPECT_EQ(b->acquire_run_lock("mTime_PC2", 0ms), LockResult::Acquired);

  a->release_run_lock("mTime_PC1");
  EXPECT_EQ(b->acquire_run_lock("mTime_PC1", 0ms), LockResult::Acquired);
  // b now holds mTime_PC2, so a is turned away from it.
  EXPECT_EQ(a->acquire_run_lock("mTime_PC2", 0ms), LockResult::Busy);
}

// Two acquires need two releases: after one, b is still Busy. Releasing a name never taken leaves
// SQLCode at 0.
TEST_P(RunLock, TakingANameTwiceNestsUntilAsManyReleases) {
  ASSERT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Acquired);
  ASSERT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Acquired);
  a->release_run_lock("x");
  EXPECT_EQ(b->acquire_run_lock("x", 0ms), LockResult::Busy);
  a->release_run_lock("x");
  EXPECT_EQ(b->acquire_run_lock("x", 0ms), LockResult::Acquired);
  a->release_run_lock("never taken");  // does nothing
  EXPECT_EQ(a->SQLCode, 0);
}

TEST_P(RunLock, AWaiterGetsTheLockWhenTheHolderLetsGo) {
  ASSERT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Acquired);
  // b waits in another thread for up to 30 s. It must still be waiting at 100 ms, and it returns
  // Acquired once a releases.
  auto waiter = std::async(std::launch::async, [&] { return b->acquire_run_lock("x", 30s); });
  EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
  a->release_run_lock("x");
  EXPECT_EQ(waiter.get(), LockResult::Acquired);
}

// Disconnecting frees a's lock, and destroying b while it is connected frees b's, so a fresh
// session c can take x.
TEST_P(RunLock, TheSessionsEndLetsGoOfItsLocks) {
  ASSERT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Acquired);
  a->disconnect();
  EXPECT_EQ(b->acquire_run_lock("x", 0ms), LockResult::Acquired);
  b.reset();  // destroyed while connected
  auto c = db.connect();
  EXPECT_EQ(c->acquire_run_lock("x", 0ms), LockResult::Acquired);
}

TEST_P(RunLock, AKilledProcessLetsGoOfItsLocks) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child connects on its own, takes x, reports y or n through the pipe, then sleeps until it
  // is killed, with no chance to release.
  if (child == 0) {
    rt::Transaction t;
    t.Database = db.path();
    t.connect();
    const char ok = t.SQLCode == 0 && t.acquire_run_lock("x", 0ms) == LockResult::Acquired ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  // With the parent's write end closed, read returns 0 instead of hanging if the child dies before
  // writing.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 'y');
  EXPECT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Busy);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // After SIGKILL and waitpid, the lock the dead child held must be free.
  EXPECT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Acquired);
}

// A symlink and a "./" in the path still reach the x held by a, so the lock must be keyed on the
// resolved file.
TEST_P(RunLock, EveryPathToTheDatabaseNamesTheSameLock) {
  std::filesystem::create_symlink(db.path(), db.dir() / "alias.db");
  rt::Transaction c;
  c.Database = (db.dir() / "." / "alias.db").string();
  c.connect();
  ASSERT_EQ(c.SQLCode, 0) << c.SQLErrText;
  ASSERT_EQ(a->acquire_run_lock("x", 0ms), LockResult::Acquired);
  EXPECT_EQ(c.acquire_run_lock("x", 0ms), LockResult::Busy);
}

INSTANTIATE_TEST_SUITE_P(Backends, RunLock, ::testing::ValuesIn(fx::kBackends),
                         [](const auto& info) { return fx::to_string(info.param); });

// Without a connection, acquire returns Failed, and release also sets SQLCode to -1.
TEST(RunLockWithout, AConnectionFailsIt) {
  rt::Transaction t;
  EXPECT_EQ(t.acquire_run_lock("x", 0ms), LockResult::Failed);
  EXPECT_EQ(t.SQLCode, -1);
  t.release_run_lock("x");
  EXPECT_EQ(t.SQLCode, -1);
}

TEST(RunLockWithout, ALockFileThatCannotBeMadeFails) {
  rt::FileLock lock;
  EXPECT_EQ(lock.acquire("/nonexistent-folder/x-lock", 0ms), LockResult::Failed);
  EXPECT_FALSE(lock.held());
  EXPECT_NE(lock.error(), "");
}

TEST(LockFileBeside, NamesAFileOfTheDatabasesFolderForEachName) {
  const std::filesystem::path dbf = "/data/shop.db";
  EXPECT_EQ(rt::lock_file_beside(dbf, "mTime_PC_1"), "/data/shop.db-lock-mTime_PC_1");
  EXPECT_EQ(rt::lock_file_beside(dbf, "a/b.c"), "/data/shop.db-lock-a%2Fb%2Ec");
  EXPECT_EQ(rt::lock_file_beside(dbf, "東"), "/data/shop.db-lock-%E6%9D%B1");
  const auto long1 = rt::lock_file_beside(dbf, std::string(300, 'x') + "1");
  const auto long2 = rt::lock_file_beside(dbf, std::string(300, 'x') + "2");
  EXPECT_LE(long1.filename().string().size(), 200u);
  EXPECT_EQ(long1.parent_path(), "/data");
  EXPECT_NE(long1, long2);
}

}  // namespace
