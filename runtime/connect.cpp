#include <filesystem>

#include "runtime/host.h"

namespace rt {

int f_openconndb(Host& host, Transaction& trans, const std::string& ini, const std::string& section,
                 const std::string& text) {
  trans.DBMS = host.profile.ProfileString(ini, section, "DBMS", "SQLite");
  std::string database = host.profile.ProfileString(ini, section, "Database", "");
  if (!database.empty() && database != ":memory:") {
    // A relative database path belongs with the INI file that names it.
    const std::filesystem::path p(database);
    if (p.is_relative()) database = (host.profile.resolve(ini).parent_path() / p).string();
  }
  trans.Database = database;
  trans.connect();
  if (trans.SQLCode != 0) {
    host.ui.MessageBox(text, trans.SQLErrText);
    return -1;
  }
  return 0;
}

}  // namespace rt
