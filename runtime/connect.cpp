#include <filesystem>

#include "runtime/host.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// A path as the user can find it, whatever the current directory.
std::string full_path(const std::filesystem::path& p) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(p, ec);
  return (ec ? p : full).string();
}

// What the failed-connection box says: in Japanese what failed and where, then
// the database engine's own message.
std::string connection_failure_text(const Host& host, const Transaction& trans, const std::string& ini,
                                    const std::string& section) {
  const std::string setting = "(" + full_path(host.profile.resolve(ini)) + " の [" + section + "])";
  std::string what;
  if (!iequal(trim(trans.DBMS), "SQLite")) {
    what = "データベースの種類 DBMS=" + trans.DBMS + " には接続できません。\n" + setting;
  } else if (trans.Database.empty()) {
    what = "データベースファイルが指定されていません。\n" + setting + " の Database にファイルを指定してください。";
  } else {
    what = "データベースファイルに接続できませんでした。\nファイル: " + full_path(trans.Database);
  }
  return what + "\n\n" + trans.SQLErrText;
}

}  // namespace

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
    host.ui.MessageBox(text, connection_failure_text(host, trans, ini, section));
    return -1;
  }
  return 0;
}

}  // namespace rt
