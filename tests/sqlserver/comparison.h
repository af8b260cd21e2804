#pragma once
// The three report objects run on a target database and on SQLite from the
// same sample store, and their result tables compared row for row. The target
// is reached as the program reaches its database: f_openconndb on the
// [database] section of an INI file, the dialect following the DBMS the
// driver reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/host.h"
#include "runtime/ui.h"
#include "tests/support/fixture.h"

namespace mssql {

using IniKeys = std::vector<std::pair<std::string, std::string>>;

// The [database] keys of ODBC connection string `connection` ("key=value;..."
// with values in braces where they hold ';'), DBMS=ODBC first. It must not hold
// the password: when environment variable `password_env` is set, PasswordEnv
// names it. False with `error` set for a key the section does not take.
bool keys_from_connection_string(const std::string& connection, const std::string& password_env, IniKeys& keys,
                                 std::string& error);

// What the suite compares SQLite with. Each test executable defines target().
struct Target {
  IniKeys keys;
  std::string skip;   // when not empty: there is no target, and why
  std::string error;  // when not empty: the target is named but wrongly
};
Target target();

enum class Report { OneStore, StoreList, RegisterBatches };

// The tables a report leaves its results in.
std::vector<std::string> result_tables(Report report);

// A database the report objects run on: a host whose sqlca is connected by
// f_openconndb to the [database] section `keys` of "tolvin.ini" in `dir`.
class Side {
 public:
  Side(const fx::TempDir& dir, const IniKeys& keys);
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;

  // "" when connected; otherwise the text of the failure box.
  const std::string& connect_error() const { return connect_error_; }
  const rt::Dialect& dialect() const { return host.sqlca->dialect(); }

  // Drops those tables of `drop` that exist, creates the journal, the masters
  // and the stored time-band tables, and writes the sample store; "" or what failed.
  std::string prepare(const std::vector<std::string>& drop);
  // Runs the report (every register batch of the sample for RegisterBatches)
  // under date basis `basis`; "" or the error text of the failed run.
  std::string run(Report report, std::int16_t basis);
  // Every row of `table`, each as one text, sorted; "" in `error` or what failed.
  std::vector<std::string> rows(const std::string& table, std::string& error);
  // Runs statements and commits them; "" or the failure with its statement.
  std::string execute(const std::vector<std::string>& statements);
  // The tables of an SQLite database, by name.
  std::vector<std::string> sqlite_tables();

  rt::RecordingUi ui;
  rt::Host host;

 private:
  std::vector<fx::Row> query(const std::string& sql, std::string& error);
  std::string connect_error_;
};

// The rows only one side holds ("" when the sides hold the same rows), with at
// most a few of each side named.
std::string differences(const std::vector<std::string>& sqlite, const std::vector<std::string>& target);

// A reference database on SQLite (direct) and the target, each prepared for
// one comparison; skips when there is no target.
class Comparison : public ::testing::Test {
 protected:
  void SetUp() override;
  // Runs `report` on both sides; a failure fails the test.
  void run_both(Report report, std::int16_t basis);
  // Row differences of `table` after run_both; fails the test when the
  // reference holds no rows (a comparison of nothing proves nothing).
  std::string difference(const std::string& table);

  fx::TempDb reference_db;
  fx::TempDir target_dir;
  std::unique_ptr<Side> reference;
  std::unique_ptr<Side> target_side;
  Target target_;
};

}  // namespace mssql
