// The suite with SQLite's ODBC driver standing in for the server, so that its
// own machinery (connection string, DDL, drops, read-back and comparison) is
// checked where no SQL Server runs. One database for the process: each test
// drops and makes its tables again, as on the server.
#include <sqlite3.h>

#include <stdexcept>

#include "tests/sqlserver/comparison.h"

namespace mssql {

Target target() {
  static const fx::TempDir dir;
  static const std::string file = [] {
    const std::string path = (dir.path() / "server.db").string();
    sqlite3* h = nullptr;  // the data source opens existing files only
    const int rc = sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close(h);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot create " + path);
    return path;
  }();
  Target t;
  keys_from_connection_string("DSN=" + fx::odbc_dsn() + "; Database={" + file + "}", "TIMEBAND_MSSQL_PASSWORD",
                              t.keys, t.error);
  return t;
}

}  // namespace mssql
