/*
 * Runs the same report on a SQLite reference and on a target reached over ODBC, then compares the
 * result tables row by row. Each Side writes a [database] section into its own folder, connects
 * through f_openconndb, and keeps the error if connecting fails. prepare drops old tables, creates
 * the source tables, remakes the masters and loads the sample. run fills the report's four result
 * tables. Comparison::SetUp builds both sides, and run_both prepares and runs the reference first
 * so that the target drops exactly the tables SQLite ended up with. difference turns each table
 * into sorted text rows and lists those found on only one side.
 */
#include "tests/sqlserver/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <tuple>

#include "runtime/strings.h"
#include "tests/support/sample_store.h"
#include "timeband/common/master_tables.h"
#include "timeband/register_totals/uo_timezome.h"
#include "timeband/report_store/uo_timezome_prt.h"
#include "timeband/report_stores/uo_timezome_prt2.h"

namespace mssql {

namespace sample = fx::sample;

namespace {

// The connection string keys the [database] section takes, as it spells them.
constexpr const char* kKeys[] = {"DSN", "Driver", "Server", "Port", "Database", "UID", "TDS_Version"};

// "key=value" pieces of a connection string; a value in braces may hold ';'
// and writes '}' as "}}".
bool split_connection_string(const std::string& s, IniKeys& out, std::string& error) {
  // "Server=h;Database={a;b}}c}" yields Server=h and Database=a;b}c. Empty pieces such as "; ;"
  // are skipped, but a piece without '=' such as "abc;" is an error.
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t eq = s.find('=', i);
    const std::size_t semi = s.find(';', i);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
      const std::string rest = rt::trim(s.substr(i, semi == std::string::npos ? std::string::npos : semi - i));
      if (!rest.empty()) {
        error = "\"" + rest + "\" is not key=value";
        return false;
      }
      if (semi == std::string::npos) break;
      i = semi + 1;
      continue;
    }
    const std::string key = rt::trim(s.substr(i, eq - i));
    std::string value;
    i = eq + 1;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && s[i] == '{') {
      for (++i;; ++i) {
        if (i >= s.size()) {
          error = "the value of " + key + " has no closing brace";
          return false;
        }
        // A '}' ends the value unless another '}' follows it. For the pair, i skips the first
        // brace and the second is added.
        if (s[i] == '}' && !(i + 1 < s.size() && s[i + 1] == '}')) break;
        if (s[i] == '}') ++i;
        value += s[i];
      }
      // Anything between the closing brace and the next ';' is dropped.
      i = s.find(';', i);
      i = i == std::string::npos ? s.size() : i + 1;
    } else {
      const std::size_t end = s.find(';', i);
      value = rt::trim(s.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? s.size() : end + 1;
    }
    out.emplace_back(key, value);
  }
  return true;
}

// A value as both sides can be compared by: numbers by value whatever their
// type, texts without trailing blanks (the server pads char columns).
std::string cell(const rt::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "NULL";
  if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  if (const auto* d = std::get_if<double>(&v)) {
    // Whole doubles under 9e15 print as integers, so 12.0 and an int column holding 12 both give
    // "12", while 0.1 gives "0.1" through %.12g.
    if (std::nearbyint(*d) == *d && std::fabs(*d) < 9e15) return std::to_string(static_cast<std::int64_t>(*d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", *d);
    return buf;
  }
  // Text is right-trimmed and quoted, so "ab  " becomes 'ab' and can't be mistaken for a number or
  // NULL.
  return "'" + rt::righttrim(std::get<std::string>(v)) + "'";
}

// The drop of a table when it exists, in the dialect.
std::string drop_if_exists(const rt::Dialect& d, const std::string& table) {
  if (!d.is_transact_sql()) return "DROP TABLE IF EXISTS " + table;
  // The Transact-SQL form checks for a user table under the dialect's owner prefix before dropping
  // it.
  return "IF OBJECT_ID('" + d.owner() + table + "', 'U') IS NOT NULL DROP TABLE " + d.owner() + table;
}

struct Batch {
  std::int16_t store, reg;
  std::string sysdate;
  std::int32_t toshino;
  // The ordering compares store, register, date and number in that order, and the set below uses
  // it to remove duplicates.
  auto key() const { return std::tie(store, reg, sysdate, toshino); }
  bool operator<(const Batch& o) const { return key() < o.key(); }
};

// The register batches of the sample journal, each once.
std::vector<Batch> batches() {
  // A missing date becomes "" and a missing number becomes 0 in the batch key.
  std::set<Batch> all;
  for (const fx::JournalLine& l : sample::journal())
    all.insert({static_cast<std::int16_t>(l.iTenpoCd), static_cast<std::int16_t>(l.iRegNo), l.sSysDate.value_or(""),
                static_cast<std::int32_t>(l.iToshiNo.value_or(0))});
  return {all.begin(), all.end()};
}

}  // namespace

// The result starts with DBMS=ODBC. Any password key is refused, so that a password is named only
// through an environment variable. Each other key must be one of kKeys and is stored under that
// list's spelling, whatever its case in the string.
bool keys_from_connection_string(const std::string& connection, const std::string& password_env, IniKeys& keys,
                                 std::string& error) {
  IniKeys pieces;
  if (!split_connection_string(connection, pieces, error)) return false;
  keys = {{"DBMS", "ODBC"}};
  for (const auto& [key, value] : pieces) {
    if (rt::iequal(key, "PWD") || rt::iequal(key, "Password")) {
      error = "the connection string must not hold the password; set " + password_env + " instead";
      return false;
    }
    const auto known =
        std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return rt::iequal(k, key); });
    if (known == std::end(kKeys)) {
      error = "key " + key + " is not one the [database] section takes (DSN, Driver, Server, Port, Database, UID, "
              "TDS_Version)";
      return false;
    }
    keys.emplace_back(*known, value);
  }
  // PasswordEnv names the variable, not its value, and is added only when the variable is set and
  // non-empty.
  if (const char* pwd = std::getenv(password_env.c_str()); pwd && *pwd) keys.emplace_back("PasswordEnv", password_env);
  return true;
}

std::vector<std::string> result_tables(Report report) {
  switch (report) {
    case Report::OneStore: return {"tb_base", "tb_uri", "tb_hen", "tb_nbk"};
    case Report::StoreList: return {"tl_base", "tl_uri", "tl_hen", "tl_nbk"};
    case Report::RegisterBatches: return {"dTimeZoneBase", "dTimeZoneUri", "dTimeZoneHen", "dTimeZoneNbk"};
  }
  return {};
}

// Keys with empty values are left out of the INI file. The host gets fixed INI names, the folder
// as current directory and a fixed computer name, so both sides see the same environment.
Side::Side(const fx::TempDir& dir, const IniKeys& keys) : host(ui, rt::Profile(dir.path())) {
  std::string ini = "[database]\n";
  for (const auto& [key, value] : keys)
    if (!value.empty()) ini += key + "=" + value + "\n";
  dir.write("tolvin.ini", ini);
  host.g_dbini = "tolvin.ini";
  host.g_csvini = "tolvin_csv.ini";
  host.gs_currentdir = dir.path().string() + "/";
  host.computer_name = [] { return std::string("TBSUITE"); };
  host.message = std::make_unique<rt::Message>();
  host.sqlsa = std::make_unique<rt::DynamicStagingArea>();
  host.sqlca = std::make_unique<rt::Transaction>();
  if (rt::f_openconndb(host, *host.sqlca, host.g_dbini, "database", "DBｺﾈｸﾄｴﾗｰ") != 0)
    connect_error_ = ui.boxes.empty() ? host.sqlca->SQLErrText : ui.boxes.back().text;
}

// Stops at the first failing statement and rolls back all earlier ones of the batch. It returns
// "[code]text" and the statement, or "" after a successful commit.
std::string Side::execute(const std::vector<std::string>& statements) {
  rt::Transaction& t = *host.sqlca;
  for (const std::string& sql : statements) {
    t.execute_immediate(sql);
    if (t.SQLCode != 0) {
      const std::string error = "[" + std::to_string(t.SQLDBCode) + "]" + t.SQLErrText + "\n" + sql;
      t.rollback();
      return error;
    }
  }
  t.commit();
  return t.SQLCode == 0 ? "" : "COMMIT: " + t.SQLErrText;
}

std::string Side::prepare(const std::vector<std::string>& drop) {
  const rt::Dialect& d = dialect();
  std::vector<std::string> statements;
  for (const std::string& table : drop) statements.push_back(drop_if_exists(d, table));
  for (auto&& ddl : {fx::source_table_ddl(d), fx::stored_timezone_table_ddl(d)})
    statements.insert(statements.end(), ddl.begin(), ddl.end());
  // The drops and the DDL are one batch, so a failure leaves none of them committed.
  if (std::string error = execute(statements); !error.empty()) return error;
  // The report object makes the masters the sample's bands go into, as on a
  // first run: the INI must not say they were made already.
  for (const auto table : {tb::MasterTable::mTime, tb::MasterTable::mPrtBumonH, tb::MasterTable::mPrtBumonM,
                           tb::MasterTable::mTimeSeisan})
    host.profile.SetProfileString(host.g_dbini, "TBL_Append", tb::master_table_name(table), "0");
  { tb::uo_timezome_prt masters(host); }
  if (!ui.boxes.empty()) return "creating the masters: " + ui.boxes.back().text;
  std::string error;
  if (!sample::build(*host.sqlca, error)) return error;
  return "";
}

std::string Side::run(Report report, std::int16_t basis) {
  std::string errmsg;
  const auto failed = [&](const std::string& what) { return what + ": " + (errmsg.empty() ? "failed" : errmsg); };
  // Every report writes to four result tables, and their names depend on the report.
  const std::vector<std::string> t = result_tables(report);
  switch (report) {
    case Report::OneStore: {
      tb::uo_timezome_prt obj(host);
      if (obj.uf_timedata_main(tb::str_tm_parm{basis, sample::first_day, sample::last_day, sample::store}, t[0], t[1],
                               t[2], t[3], errmsg) != 0)
        return failed("one store");
      break;
    }
    case Report::StoreList: {
      tb::uo_timezome_prt2 obj(host);
      if (obj.uf_timedata_main(
              tb::str_tm_parm2{basis, sample::first_day, sample::last_day, {sample::store, sample::other_store}},
              t[0], t[1], t[2], t[3], errmsg) != 0)
        return failed("store list");
      break;
    }
    case Report::RegisterBatches: {
      tb::uo_timezome obj(host);
      // The register report runs once per distinct batch in key order and stops at the first
      // failure, naming the batch.
      for (const Batch& b : batches())
        if (obj.uf_timedata_main(b.store, b.reg, b.sysdate, b.toshino, errmsg) != 0)
          return failed("register batch " + std::to_string(b.store) + "/" + std::to_string(b.reg) + "/" + b.sysdate +
                        "/" + std::to_string(b.toshino));
      break;
    }
  }
  return "";
}

std::vector<fx::Row> Side::query(const std::string& sql, std::string& error) {
  rt::Transaction& t = *host.sqlca;
  std::vector<fx::Row> out;
  error.clear();
  auto cursor = t.open_cursor(sql);
  if (!cursor) {
    error = t.SQLErrText + "\n" + sql;
    return out;
  }
  for (;;) {
    fx::Row row;
    cursor->fetch(row);
    // A non-zero code ends the loop. Only 100, end of rows, counts as success.
    if (t.SQLCode != 0) break;
    out.push_back(std::move(row));
  }
  if (t.SQLCode != 100) error = t.SQLErrText + "\n" + sql;
  cursor->close();
  // The commit ends the read transaction even when only rows were read.
  t.commit();
  return out;
}

std::vector<std::string> Side::rows(const std::string& table, std::string& error) {
  std::vector<std::string> out;
  for (const fx::Row& row : query("SELECT * FROM " + dialect().owner() + table, error)) {
    std::string s;
    for (std::size_t i = 0; i < row.size(); ++i) s += (i ? "|" : "") + cell(row[i]);
    out.push_back(std::move(s));
  }
  // Sorting is needed because differences() uses std::set_difference, which requires sorted input.
  // Equal rows remain as duplicates and are compared by count.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Side::sqlite_tables() {
  std::vector<std::string> names;
  std::string error;
  // Names starting with "sqlite" are SQLite's own tables and are left out.
  const std::string sql = "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'";
  for (const fx::Row& row : query(sql, error))
    names.push_back(rt::as_text(row.at(0)).value_or(""));
  EXPECT_EQ(error, "");
  return names;
}

std::string differences(const std::vector<std::string>& sqlite, const std::vector<std::string>& target) {
  std::vector<std::string> only_sqlite, only_target;
  std::set_difference(sqlite.begin(), sqlite.end(), target.begin(), target.end(), std::back_inserter(only_sqlite));
  std::set_difference(target.begin(), target.end(), sqlite.begin(), sqlite.end(), std::back_inserter(only_target));
  if (only_sqlite.empty() && only_target.empty()) return "";
  std::string s = std::to_string(only_sqlite.size()) + " rows only on SQLite, " + std::to_string(only_target.size()) +
                  " only on the target (of " + std::to_string(sqlite.size()) + " / " + std::to_string(target.size()) +
                  ")";
  for (const auto& [side, list] : {std::pair{"SQLite", &only_sqlite}, std::pair{"target", &only_target}})
    for (std::size_t i = 0; i < list->size() && i < 5; ++i) s += std::string("\n  ") + side + ": " + (*list)[i];
  return s;
}

void Comparison::SetUp() {
  target_ = target();
  // target() supplies either a reason to skip or the keys for connecting. A non-empty error fails
  // the set-up.
  if (!target_.skip.empty()) GTEST_SKIP() << target_.skip;
  ASSERT_EQ(target_.error, "");
  reference = std::make_unique<Side>(reference_db.folder(), reference_db.ini_keys());
  ASSERT_EQ(reference->connect_error(), "");
  target_side = std::make_unique<Side>(target_dir, target_.keys);
  ASSERT_EQ(target_side->connect_error(), "");
}

void Comparison::run_both(Report report, std::int16_t basis) {
  ASSERT_EQ(reference->prepare({}), "");
  ASSERT_EQ(reference->run(report, basis), "");
  // The target drops no table but those the same runs made on SQLite.
  ASSERT_EQ(target_side->prepare(reference->sqlite_tables()), "");
  ASSERT_EQ(target_side->run(report, basis), "");
}

std::string Comparison::difference(const std::string& table) {
  std::string error;
  const std::vector<std::string> sqlite = reference->rows(table, error);
  EXPECT_EQ(error, "");
  // An empty reference table would make the comparison pass trivially, so it is reported.
  EXPECT_FALSE(sqlite.empty()) << table << " is empty on SQLite";
  const std::vector<std::string> other = target_side->rows(table, error);
  EXPECT_EQ(error, "");
  return differences(sqlite, other);
}

}  // namespace mssql
