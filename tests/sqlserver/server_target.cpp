// The target of the suite: the SQL Server that TIMEBAND_MSSQL names (an ODBC
// connection string without the password) with the password in
// TIMEBAND_MSSQL_PASSWORD. Its database is a scratch one: the suite drops and
// makes the tables of its runs there, under dbo.
#include <cstdlib>

#include "tests/sqlserver/comparison.h"

namespace mssql {

Target target() {
  Target t;
  const char* connection = std::getenv("TIMEBAND_MSSQL");
  if (!connection || !*connection) {
    t.skip = "TIMEBAND_MSSQL is not set: no SQL Server to compare with (see the README)";
    return t;
  }
  keys_from_connection_string(connection, "TIMEBAND_MSSQL_PASSWORD", t.keys, t.error);
  return t;
}

}  // namespace mssql
