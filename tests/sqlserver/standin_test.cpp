// The comparison itself: it sees a changed row, and connection strings become
// the INI keys the program reads.
#include <gtest/gtest.h>

#include "tests/sqlserver/comparison.h"

namespace mssql {
namespace {

// A changed row is seen; preparing the target again drops every table the
// runs made there, and the same run matches again.
TEST_F(Comparison, AChangedRowIsADifferenceUntilTheTargetIsMadeAgain) {
  ASSERT_NO_FATAL_FAILURE(run_both(Report::OneStore, 1));
  EXPECT_EQ(target_side->host.sqlca->DBMS, "ODBC");
  ASSERT_EQ(target_side->execute({"UPDATE tb_base SET iKingaku1 = iKingaku1 + 1 WHERE iTimeNo = 1"}), "");
  const std::string diff = difference("tb_base");
  EXPECT_NE(diff.find(" rows only on SQLite, "), std::string::npos) << diff;
  EXPECT_EQ(difference("tb_uri"), "");

  ASSERT_EQ(target_side->prepare(reference->sqlite_tables()), "");
  ASSERT_EQ(target_side->run(Report::OneStore, 1), "");
  EXPECT_EQ(difference("tb_base"), "");
}

TEST(ConnectionString, BecomesTheKeysOfTheDatabaseSection) {
  setenv("TEMBRIX_TEST_MSSQL_PWD", "x", 1);
  struct Case {
    std::string connection;
    IniKeys keys;
    std::string error;
  };
  const Case cases[] = {
      {"Driver=FreeTDS;Server=db1;Port=1433;Database=scratch;uid=clerk",
       {{"DBMS", "ODBC"}, {"Driver", "FreeTDS"}, {"Server", "db1"}, {"Port", "1433"}, {"Database", "scratch"},
        {"UID", "clerk"}, {"PasswordEnv", "TEMBRIX_TEST_MSSQL_PWD"}},
       ""},
      {" DSN = shop ; Database={a;b}}c} ;",
       {{"DBMS", "ODBC"}, {"DSN", "shop"}, {"Database", "a;b}c"}, {"PasswordEnv", "TEMBRIX_TEST_MSSQL_PWD"}},
       ""},
      {"DSN=shop;PWD=secret",
       {},
       "the connection string must not hold the password; set TEMBRIX_TEST_MSSQL_PWD instead"},
      {"DSN=shop;Encrypt=yes", {}, "key Encrypt is not one the [database] section takes (DSN, Driver, Server, Port, "
                                   "Database, UID, TDS_Version)"},
      {"DSN=shop;Database={open", {}, "the value of Database has no closing brace"},
  };
  for (const Case& c : cases) {
    IniKeys keys;
    std::string error;
    EXPECT_EQ(keys_from_connection_string(c.connection, "TEMBRIX_TEST_MSSQL_PWD", keys, error), c.error.empty())
        << c.connection;
    EXPECT_EQ(error, c.error) << c.connection;
    if (c.error.empty()) {
      EXPECT_EQ(keys, c.keys) << c.connection;
    }
  }
  unsetenv("TEMBRIX_TEST_MSSQL_PWD");
}

}  // namespace
}  // namespace mssql
