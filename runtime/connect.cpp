#include <cstdlib>
#include <filesystem>

#include "runtime/host.h"
#include "runtime/odbc_connection.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// The ODBC connection string of an INI section; false with `error` set when the
// section cannot give one.
bool odbc_connection_string(Host& host, const std::string& ini, const std::string& section, std::string& out,
                            std::string& error) {
  auto key = [&](const char* name) { return host.profile.ProfileString(ini, section, name, ""); };
  for (const char* forbidden : {"PWD", "Password"}) {
    if (!key(forbidden).empty()) {
      error = std::string("INI ファイルのパスワード(キー ") + forbidden +
              ")は読み込みません。パスワードを入れた環境変数の名前を PasswordEnv に指定してください。";
      return false;
    }
  }
  out.clear();
  auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) out += std::string(name) + "=" + odbc_attribute_value(value) + ";";
  };
  add("DSN", key("DSN"));
  if (out.empty()) {
    if (key("Driver").empty()) {
      error = "[" + section + "] に DSN も Driver も指定されていません。";
      return false;
    }
    add("Driver", key("Driver"));
    add("Server", key("Server"));
    add("Port", key("Port"));
  }
  add("Database", key("Database"));
  add("UID", key("UID"));
  if (const std::string var = key("PasswordEnv"); !var.empty()) {
    const char* pwd = std::getenv(var.c_str());
    if (!pwd) {
      error = "PasswordEnv に指定した環境変数 " + var + " が設定されていません。";
      return false;
    }
    add("PWD", pwd);
  }
  // Keys of the SQL Server driver (other drivers ignore them): texts and
  // messages in UTF-8, and a fixed protocol version, since trying older ones
  // one after another on a server that does not answer never ends.
  out += "ClientCharset=UTF-8;";
  const std::string tds = key("TDS_Version");
  add("TDS_Version", tds.empty() ? "7.4" : tds);
  return true;
}

// The data source or server (and database) an ODBC section names, for the failure box.
std::string odbc_target(const Host& host, const std::string& ini, const std::string& section) {
  auto key = [&](const char* name) { return host.profile.ProfileString(ini, section, name, ""); };
  const std::string dsn = key("DSN");
  std::string target = dsn.empty() ? "Server=" + key("Server") : "DSN=" + dsn;
  if (dsn.empty() && !key("Port").empty()) target += " Port=" + key("Port");
  if (!key("Database").empty()) target += " Database=" + key("Database");
  return target;
}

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
  if (iequal(trim(trans.DBMS), "ODBC")) {
    what = "データベースに接続できませんでした。\n接続先: " + odbc_target(host, ini, section) + "\n" + setting;
  } else if (!iequal(trim(trans.DBMS), "SQLite")) {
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
  if (iequal(trim(trans.DBMS), "ODBC")) {
    std::string error;
    if (!odbc_connection_string(host, ini, section, trans.DBParm, error)) {
      trans.set_error(-1, error);
      host.ui.MessageBox(text, connection_failure_text(host, trans, ini, section));
      return -1;
    }
    trans.LoginTimeout = host.profile.ProfileInt(ini, section, "LoginTimeout", trans.LoginTimeout);
    trans.Database.clear();
  } else {
    std::string database = host.profile.ProfileString(ini, section, "Database", "");
    if (!database.empty() && database != ":memory:") {
      // A relative database path belongs with the INI file that names it.
      const std::filesystem::path p(database);
      if (p.is_relative()) database = (host.profile.resolve(ini).parent_path() / p).string();
    }
    trans.Database = database;
  }
  trans.connect();
  if (trans.SQLCode != 0) {
    host.ui.MessageBox(text, connection_failure_text(host, trans, ini, section));
    return -1;
  }
  return 0;
}

}  // namespace rt
