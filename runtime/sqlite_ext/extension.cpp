// The SQL functions of the SQLite dialect as a loadable SQLite extension, for
// connections this program does not open itself (SQLite's ODBC driver loads it
// when its data source names it).
#include <sqlite3.h>

#include "runtime/sql_functions.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** /*err*/,
                                                                              const sqlite3_api_routines* /*api*/) {
  return rt::register_sql_functions(db);
}
