#pragma once
// Test databases in temporary folders: the tables the system reads but never
// creates (journal, GLU links, store and register masters), builders for
// their rows, and a GoogleTest base with a host whose sqlca is connected.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "runtime/transaction.h"
#include "runtime/ui.h"
#include "tests/support/faulty_transaction.h"

namespace fx {

using Row = std::vector<rt::Value>;

// A fresh folder under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `content` into file `name` of the folder; returns its path.
  std::filesystem::path write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& p);

// How the transactions under test reach an SQLite database: the embedded
// backend, or SQLite's ODBC driver through the driver manager.
enum class Backend { Sqlite, SqliteOdbc };
std::string to_string(Backend b);
// Both, for parametrized tests.
inline constexpr Backend kBackends[] = {Backend::Sqlite, Backend::SqliteOdbc};
inline Backend other(Backend b) { return b == Backend::Sqlite ? Backend::SqliteOdbc : Backend::Sqlite; }
// Test name of a (backend, date basis 1 or 2) parameter.
std::string backend_and_date_basis_name(const ::testing::TestParamInfo<std::tuple<Backend, std::int16_t>>& info);

// The name of an ODBC data source of SQLite's driver that loads the dialect's
// SQL functions. It is registered once per process in a temporary
// odbcinst.ini/odbc.ini that ODBCSYSINI and ODBCINI point to; the database file
// is given in each connection string.
const std::string& odbc_dsn();
// The folder of those files, to register more drivers in tests.
const std::filesystem::path& odbc_ini_dir();

// An SQLite database file "test.db" in a temporary folder, with a connection of
// its own for setting up and checking (embedded backend, every exec committed).
// connect() reaches it through `backend`.
class TempDb {
 public:
  explicit TempDb(Backend backend = Backend::Sqlite);
  Backend backend() const { return backend_; }
  void set_backend(Backend b) { backend_ = b; }
  // The [database] keys of an INI file that connect to it through the backend
  // (an empty value: the key is not used), and the section they make.
  std::vector<std::pair<std::string, std::string>> ini_keys() const;
  std::string ini_section() const;
  const std::filesystem::path& dir() const { return dir_.path(); }
  std::string path() const { return (dir_.path() / "test.db").string(); }
  const TempDir& folder() const { return dir_; }

  // A new transaction connected to the file (a failed connect fails the test).
  std::unique_ptr<rt::Transaction> connect() const;
  void connect(rt::Transaction& t) const;

  // Runs one statement and commits it; a failure fails the test. Returns SQLCode.
  int exec(const std::string& sql) const;
  // Every row of a query (a failure fails the test and gives no rows).
  std::vector<Row> query(const std::string& sql) const;
  // The first column of the first row; NULL when there is none.
  rt::Value scalar(const std::string& sql) const;
  std::int64_t count(const std::string& table) const;
  bool table_exists(const std::string& name) const;

  // dRegUriage, dRegGluM, mTenpo and mReg, empty.
  void create_source_tables() const;
  // The stored time-band tables dTimeZoneBase, dTimeZoneUri, dTimeZoneHen and
  // dTimeZoneNbk, empty, each with a unique index over what tells its rows apart.
  void create_stored_timezone_tables() const;

 private:
  TempDir dir_;
  Backend backend_;
  std::unique_ptr<rt::Transaction> admin_;
};

// The statements that create dRegUriage, dRegGluM, mTenpo and mReg, and the
// stored time-band tables with their unique indexes, in dialect `d` (on
// Transact-SQL under dbo with the server's collation, as an installation has them).
std::vector<std::string> source_table_ddl(const rt::Dialect& d);
std::vector<std::string> stored_timezone_table_ddl(const rt::Dialect& d);

// One journal line of dRegUriage; the defaults make a settled normal sale.
struct JournalLine {
  std::string sUriageDate = "240301";
  std::string sUriageTime = "1000";
  std::int64_t iTenpoCd = 1;
  std::int64_t iRegNo = 1;
  std::int64_t ireceiptNo = 1;
  std::int64_t iMeisaiNo = 1;
  std::int64_t iToriKbn = 1;
  std::optional<std::int64_t> iDataKbn = 2;
  std::optional<std::int64_t> iDataKbn2 = 0;
  std::optional<std::int64_t> iTeiseiKbn = 1;
  std::optional<std::int64_t> iBumonCd = 1;
  std::optional<std::string> sCode = "4901234567894";
  std::optional<std::int64_t> iTanka = 100;
  std::optional<std::int64_t> iKingaku = 100;
  std::optional<std::int64_t> iSuryo = 1;
  std::optional<std::string> sSystemCd = "01";
  std::optional<std::int64_t> iSeisansyaCd = 1;
  std::optional<std::string> sSyouhinCd = "4901234567894";
  std::optional<std::string> sSeisanDate = "240301";
  std::optional<std::string> sSeisanTime = "1200";
  std::optional<std::string> sSysDate = "20240301";
  std::optional<std::int64_t> iToshiNo = 1;
};

// One row of dRegGluM: an own receipt linked under a GLU number to a linked receipt.
struct GluLink {
  std::string sUriageDate = "240301";
  std::string sUriageTime = "1000";
  std::int64_t iTenpoCd = 1;
  std::int64_t iRegNo = 1;
  std::int64_t ireceiptNo = 1;
  std::string sGluNo = "1";
  std::string sMeisaiUriageDate = "240301";
  std::string sMeisaiUriageTime = "1000";
  std::int64_t iMeisaiTenpoCd = 1;
  std::int64_t iMeisaiRegNo = 1;
  std::int64_t iMeisaireceiptNo = 2;
};

struct Store {
  std::int64_t iTenpoCd = 1;
  std::optional<std::string> sTenpoNm1 = "本店";
  std::optional<std::string> sTenpoNm2 = "";
  std::int64_t iDelFlg = 0;
};

struct Register {
  std::int64_t iTenpoCd = 1;
  std::int64_t iRegNo = 1;
  std::int64_t iDelFlg = 0;
};

// INSERT statements of the builders (SQLite and Transact-SQL alike).
std::string insert_sql(const JournalLine& l);
std::string insert_sql(const GluLink& g);
std::string insert_sql(const Store& s);
std::string insert_sql(const Register& r);

// Adds the rows through the database's own connection (committed at once).
void add(const TempDb& db, const JournalLine& l);
void add(const TempDb& db, const GluLink& g);
void add(const TempDb& db, const Store& s);
void add(const TempDb& db, const Register& r);

// An SQL literal of a value: NULL, a number, or a quoted text with quotes doubled.
std::string literal(const std::optional<std::string>& s);
std::string literal(const std::optional<std::int64_t>& n);

// Test base: a database with the source tables, a recording UI, and a host
// whose sqlca is a connected FaultyTransaction on `faults` (no faults at first)
// and whose new_transaction makes more of them on the same plan. The folder
// holds "tolvin.ini" with [database] DBMS=SQLite, Database=test.db; host.g_dbini
// names it, host.gs_currentdir is the folder with a trailing '/', and the
// host's profile looks bare file names up in the folder.
class DbTest : public ::testing::Test {
 protected:
  explicit DbTest(Backend backend = Backend::Sqlite);
  rt::Transaction& sqlca() { return *host.sqlca; }
  // Connects sqlca anew through `backend`, and points the INI's [database] at it
  // for the connections a run opens itself.
  void use_backend(Backend backend);
  FaultyTransaction& faulty_sqlca() { return static_cast<FaultyTransaction&>(*host.sqlca); }

  TempDb db;
  rt::RecordingUi ui;
  std::shared_ptr<FaultPlan> faults = std::make_shared<FaultPlan>();
  rt::Host host;
};

}  // namespace fx
