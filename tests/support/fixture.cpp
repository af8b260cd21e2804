/*
 * Builds test databases and their surroundings: self-removing temporary folders, one ODBC
 * configuration per process, SQLite files with a setup connection of their own, the DDL of the
 * source and time-band tables, and INSERT text for the row builders. TempDb first creates its file
 * through the sqlite3 library and then connects admin_, which exec, query, scalar, count and
 * table_exists all share; exec ends each statement with a commit or a rollback. odbc_dsn runs
 * odbc_ini_dir before it hands out the data source name, so the INI files and ODBCSYSINI/ODBCINI
 * are in place before any ODBC connect. DbTest strings these together into a host whose sqlca is
 * connected before a test body runs.
 */
#include "tests/support/fixture.h"

#include <odbcinst.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/dialect.h"

namespace fx {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tembrix-test-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX of the buffer in place, which is why the writable
  // std::string buffer is passed and then copied into path_.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left behind silently.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
  const auto p = path_ / name;
  // trunc replaces a file of the same name instead of appending to it.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  // A failed write is a non-fatal test failure; the path is still returned so the caller carries
  // on.
  if (!out) ADD_FAILURE() << "cannot write " << p;
  return p;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every value other than Sqlite is named SqliteOdbc.
std::string to_string(Backend b) { return b == Backend::Sqlite ? "Sqlite" : "SqliteOdbc"; }

const std::filesystem::path& odbc_ini_dir() {
  // Function-local statics: the folder is made once per process and lives until exit, when its
  // destructor removes the INI files.
  static const TempDir dir;
  // The lambda runs once, under the guarantee for static initialization; if it throws, `written`
  // stays uninitialized and the next call tries again in the same folder.
  static const bool written = [] {
    // SQLITE_ODBC_DRIVER and FREETDS_ODBC_DRIVER must expand to string literals, since they are
    // joined to the surrounding literals at compile time.
    dir.write("odbcinst.ini", "[SQLite3]\nDriver=" SQLITE_ODBC_DRIVER "\nDontDLClose=1\n\n[FreeTDS]\nDriver=" FREETDS_ODBC_DRIVER "\nDontDLClose=1\n");
    // WAL and a busy timeout as the embedded backend has them; LoadExt brings yymmdd_add and sjis_len.
    dir.write("odbc.ini", "[" + std::string("tembrix_sqlite") +
                              "]\nDriver=SQLite3\nTimeout=10000\nJournalMode=WAL\nNoCreat=1\nLoadExt=" SQL_FUNCTIONS_MODULE
                              "\n");
    // Both variables are overwritten (third argument 1) so the driver manager reads these files
    // and not the machine's own configuration.
    setenv("ODBCSYSINI", dir.path().c_str(), 1);
    setenv("ODBCINI", (dir.path() / "odbc.ini").c_str(), 1);
    char driver[64] = "";
    // Reads the DSN's Driver key back through the ODBC installer API; a missing section leaves the
    // "" default, up to 63 characters fit the buffer.
    SQLGetPrivateProfileString("tembrix_sqlite", "Driver", "", driver, sizeof driver, "odbc.ini");
    if (std::string(driver) != "SQLite3") throw std::runtime_error("the test data source is not seen by ODBC");
    return true;
  }();
  (void)written;
  return dir.path();
}

const std::string& odbc_dsn() {
  // The comma operator calls odbc_ini_dir only for its side effect, so the first caller of
  // odbc_dsn also gets the environment set up.
  static const std::string name = (odbc_ini_dir(), "tembrix_sqlite");
  return name;
}

TempDb::TempDb(Backend backend) : backend_(backend) {
  // Opening with SQLITE_OPEN_CREATE and closing at once leaves an empty database file;
  // sqlite3_close also frees the handle that a failed open still allocates, and accepts nullptr.
  sqlite3* h = nullptr;  // the backend opens existing files only
  const int rc = sqlite3_open_v2(path().c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_close(h);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot create " + path());
  // admin_ is given only Database and is connected whatever backend_ is, so setup and checks go
  // the same way for either backend under test.
  admin_ = std::make_unique<rt::Transaction>();
  admin_->Database = path();
  admin_->connect();
  if (admin_->SQLCode != 0) throw std::runtime_error("cannot open " + path() + ": " + admin_->SQLErrText);
}

std::vector<std::pair<std::string, std::string>> TempDb::ini_keys() const {
  // The embedded backend gets a bare "test.db" that the host's profile resolves in the folder;
  // ODBC gets the full path, because the driver opens it as given.
  if (backend_ == Backend::Sqlite) return {{"DBMS", "SQLite"}, {"DSN", ""}, {"Database", "test.db"}};
  return {{"DBMS", "ODBC"}, {"DSN", odbc_dsn()}, {"Database", path()}};
}

std::string TempDb::ini_section() const {
  std::string s = "[database]\n";
  // Empty values are skipped, so the Sqlite keys give
  // "[database]\nDBMS=SQLite\nDatabase=test.db\n" with no DSN line.
  for (const auto& [key, value] : ini_keys())
    if (!value.empty()) s += key + "=" + value + "\n";
  return s;
}

void TempDb::connect(rt::Transaction& t) const {
  if (backend_ == Backend::Sqlite) {
    t.DBMS = "SQLite";
    t.Database = path();
  } else {
    t.DBMS = "ODBC";
    // For example "DSN=tembrix_sqlite;Database=/tmp/tembrix-test-ab12cd/test.db;"; calling
    // odbc_dsn here also makes sure the DSN is registered before the connect.
    t.DBParm = "DSN=" + odbc_dsn() + ";Database=" + path() + ";";
  }
  t.connect();
  // A failed connect is only an EXPECT failure, so the caller still gets back the unconnected
  // transaction.
  EXPECT_EQ(t.SQLCode, 0) << "connect: " << t.SQLErrText;
}

std::unique_ptr<rt::Transaction> TempDb::connect() const {
  // The caller owns the new transaction; it shares nothing with admin_.
  auto t = std::make_unique<rt::Transaction>();
  connect(*t);
  return t;
}

int TempDb::exec(const std::string& sql) const {
  admin_->execute_immediate(sql);
  if (admin_->SQLCode != 0) {
    ADD_FAILURE() << "statement failed: [" << admin_->SQLDBCode << "]" << admin_->SQLErrText << "\n" << sql;
    // The code is saved before the rollback, which can overwrite SQLCode.
    const int code = admin_->SQLCode;
    admin_->rollback();
    return code;
  }
  admin_->commit();
  EXPECT_EQ(admin_->SQLCode, 0) << "commit: " << admin_->SQLErrText;
  // After a successful statement this is the commit's SQLCode, so 0 unless the commit failed.
  return admin_->SQLCode;
}

std::vector<Row> TempDb::query(const std::string& sql) const {
  std::vector<Row> rows;
  auto cursor = admin_->open_cursor(sql);
  if (!cursor) {
    ADD_FAILURE() << "query failed: [" << admin_->SQLDBCode << "]" << admin_->SQLErrText << "\n" << sql;
    return rows;
  }
  // Rows are fetched until SQLCode turns nonzero; the row that hit that code is dropped.
  for (;;) {
    Row row;
    cursor->fetch(row);
    if (admin_->SQLCode != 0) break;
    rows.push_back(std::move(row));
  }
  // SQLCode 100 is the normal end of data; any other stop is reported, but the rows fetched before
  // it are still returned.
  if (admin_->SQLCode != 100) ADD_FAILURE() << "fetch failed: " << admin_->SQLErrText << "\n" << sql;
  cursor->close();
  return rows;
}

rt::Value TempDb::scalar(const std::string& sql) const {
  auto rows = query(sql);
  // std::monostate is the NULL of rt::Value, so a failed query, no rows and no columns all give
  // NULL.
  if (rows.empty() || rows.front().empty()) return std::monostate{};
  return rows.front().front();
}

std::int64_t TempDb::count(const std::string& table) const {
  // The table name is pasted in unquoted; -1 comes back when the count is not an integer, such as
  // when the query failed.
  return rt::as_int(scalar("SELECT COUNT(*) FROM " + table)).value_or(-1);
}

bool TempDb::table_exists(const std::string& name) const {
  std::vector<rt::Value> into;
  // sqlite_master ties this check to SQLite; the name is bound as a parameter and compared
  // case-insensitively, so "MTENPO" finds mTenpo.
  admin_->select_into("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {name},
                      into);
  EXPECT_EQ(admin_->SQLCode, 0) << admin_->SQLErrText;
  // An empty result counts as "no such table".
  return !into.empty() && rt::as_int(into[0]).value_or(0) > 0;
}

namespace {

// "name type [COLLATE ..] NULL|NOT NULL [CHECK ..]" as dialect `d` declares it.
std::string column(const rt::Dialect& d, const std::string& name, const std::string& type, bool not_null) {
  std::string s = "    " + name + " " + type;
  // Only types spelled with lowercase "char" get the dialect's collation; type_check is appended
  // as is, so it must bring its own leading space or be empty.
  if (type.find("char") != std::string::npos) s += " " + d.collate();
  s += not_null ? " NOT NULL" : " NULL";
  // For example, column(d, "sCode", "char(13)", false) gives "    sCode char(13) " + d.collate() +
  // " NULL" + d.type_check(...).
  s += d.type_check(name, type);
  return s;
}

std::string table(const rt::Dialect& d, const std::string& name, const std::vector<std::string>& columns) {
  std::string s = "CREATE TABLE " + d.owner() + name + " (\n";
  // The last column gets no trailing comma, so two columns give "CREATE TABLE " + owner + "t (\n
  // a ...,\n    b ...\n)".
  for (std::size_t i = 0; i < columns.size(); ++i) s += columns[i] + (i + 1 < columns.size() ? ",\n" : "\n");
  return s + ")";
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  // Items are separated by ", "; an empty vector gives "".
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
  return s;
}

// These plain overloads let a builder's non-optional fields go through the same rendering as the
// optional ones; the text one forwards to the quoting overload.
std::string literal(std::int64_t n) { return std::to_string(n); }
std::string literal(const std::string& s) { return fx::literal(std::optional<std::string>(s)); }
using fx::literal;

}  // namespace

std::vector<std::string> source_table_ddl(const rt::Dialect& d) {
  std::vector<std::string> out;
  // No key on the journal: the system must cope with lines that repeat one.
  out.push_back(table(d, "dRegUriage", {
                               column(d, "sUriageDate", "char(6)", true),
                               column(d, "sUriageTime", "char(4)", true),
                               column(d, "iTenpoCd", "smallint", true),
                               column(d, "iRegNo", "smallint", true),
                               column(d, "ireceiptNo", "smallint", true),
                               column(d, "iMeisaiNo", "smallint", true),
                               column(d, "iToriKbn", "int", true),
                               column(d, "iDataKbn", "smallint", false),
                               column(d, "iDataKbn2", "smallint", false),
                               column(d, "iTeiseiKbn", "smallint", false),
                               column(d, "iBumonCd", "smallint", false),
                               column(d, "sCode", "char(13)", false),
                               column(d, "iTanka", "int", false),
                               column(d, "iKingaku", "int", false),
                               column(d, "iSuryo", "smallint", false),
                               column(d, "sSystemCd", "char(2)", false),
                               column(d, "iSeisansyaCd", "smallint", false),
                               column(d, "sSyouhinCd", "char(13)", false),
                               column(d, "sSeisanDate", "char(6)", false),
                               column(d, "sSeisanTime", "char(4)", false),
                               column(d, "sSysDate", "char(10)", false),
                               column(d, "iToshiNo", "int", false),
                           }));
  // A plain, non-unique index over the receipt columns, so repeated journal lines still insert.
  out.push_back("CREATE INDEX IX_dRegUriage ON " + d.owner() +
                "dRegUriage (iTenpoCd, iRegNo, sUriageDate, sUriageTime, ireceiptNo)");
  // No iKingaku here: the unpaid-amount source names that column without a table.
  out.push_back(table(d, "dRegGluM", {
                             column(d, "sUriageDate", "char(6)", true),
                             column(d, "sUriageTime", "char(4)", true),
                             column(d, "iTenpoCd", "smallint", true),
                             column(d, "iRegNo", "smallint", true),
                             column(d, "ireceiptNo", "smallint", true),
                             column(d, "sGluNo", "char(10)", true),
                             column(d, "sMeisaiUriageDate", "char(6)", true),
                             column(d, "sMeisaiUriageTime", "char(4)", true),
                             column(d, "iMeisaiTenpoCd", "smallint", true),
                             column(d, "iMeisaiRegNo", "smallint", true),
                             column(d, "iMeisaireceiptNo", "smallint", true),
                         }));
  // Primary keys are passed as raw entries after the columns, since column() only makes column
  // definitions.
  out.push_back(table(d, "mTenpo", {
                           column(d, "iTenpoCd", "smallint", true),
                           column(d, "sTenpoNm1", "char(40)", false),
                           column(d, "sTenpoNm2", "char(40)", false),
                           column(d, "iDelFlg", "smallint", true),
                           "    PRIMARY KEY (iTenpoCd)",
                       }));
  out.push_back(table(d, "mReg", {
                         column(d, "iTenpoCd", "smallint", true),
                         column(d, "iRegNo", "smallint", true),
                         column(d, "iDelFlg", "smallint", true),
                         "    PRIMARY KEY (iTenpoCd, iRegNo)",
                     }));
  return out;
}

std::vector<std::string> stored_timezone_table_ddl(const rt::Dialect& d) {
  std::vector<std::string> out;
  // The base columns shared by dTimeZoneBase; 18 NOT NULL int totals and sTmDate are then appended
  // after them.
  std::vector<std::string> base = {
      column(d, "iTenpoCd", "smallint", true),   column(d, "iRegNo", "smallint", true),
      column(d, "sUriageDate", "char(6)", true), column(d, "iTimeNo", "smallint", true),
      column(d, "sSeisanDate", "char(6)", false), column(d, "sSeisanTime", "char(4)", false),
  };
  for (const char* total : {"iKyakuSu1", "iToriKenSu1", "iUchiZei1", "iSotoZei1", "iUchiZeiSyoukei1",
                            "iSotoZeiSyoukei1", "iHikaZeiSyoukei1", "iKyakuSu2", "iToriKenSu2", "iUchiZei2",
                            "iSotoZei2", "iUchiZeiSyoukei2", "iSotoZeiSyoukei2", "iHikaZeiSyoukei2", "iSuryo1",
                            "iSuryo2", "iKingaku1", "iKingaku2"})
    base.push_back(column(d, total, "int", true));
  base.push_back(column(d, "sTmDate", "char(6)", true));
  out.push_back(table(d, "dTimeZoneBase", base));
  // Each table is pushed before its index, which needs it; in all the function returns eight
  // statements: four tables, each followed by its unique index.
  out.push_back("CREATE UNIQUE INDEX UX_dTimeZoneBase ON " + d.owner() + "dTimeZoneBase "
       "(iTenpoCd, iRegNo, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, sTmDate)");

  // The true pass makes dTimeZoneUri and dTimeZoneHen with iTanka; the false pass makes
  // dTimeZoneNbk without it, in both its columns and its key.
  for (const bool with_tanka : {true, false}) {
    std::vector<std::string> cols = {
        column(d, "iTenpoCd", "smallint", true),    column(d, "iRegNo", "smallint", true),
        column(d, "iTeiseiKbn", "smallint", false), column(d, "sUriageDate", "char(6)", true),
        column(d, "iTimeNo", "smallint", true),     column(d, "sSeisanDate", "char(6)", false),
        column(d, "sSeisanTime", "char(4)", false), column(d, "iDataKbn", "smallint", false),
        column(d, "iDataKbn2", "smallint", false),  column(d, "iBumonCd", "smallint", false),
        column(d, "sCode", "char(13)", false),      column(d, "iSuryo", "int", false),
    };
    // iTanka goes between iSuryo and iKingaku, so the column order differs between the tables with
    // and without it.
    if (with_tanka) cols.push_back(column(d, "iTanka", "int", false));
    cols.push_back(column(d, "iKingaku", "int", false));
    cols.push_back(column(d, "sSystemCd", "char(2)", false));
    cols.push_back(column(d, "iSeisansyaCd", "smallint", false));
    cols.push_back(column(d, "sSyouhinCd", "char(13)", false));
    cols.push_back(column(d, "sTmDate", "char(6)", true));
    // Led by the key columns of every stored row, so that a batch's delete
    // finds its sales dates without reading the register's other rows.
    const std::string key = std::string("iTenpoCd, iRegNo, sUriageDate, iTimeNo, sSeisanDate, sSeisanTime, sTmDate, "
                                        "iTeiseiKbn, iDataKbn, iDataKbn2, iBumonCd, sCode, ") +
                            (with_tanka ? "iTanka, " : "") + "sSystemCd, iSeisansyaCd, sSyouhinCd";
    for (const char* name : with_tanka ? std::vector<const char*>{"dTimeZoneUri", "dTimeZoneHen"}
                                       : std::vector<const char*>{"dTimeZoneNbk"}) {
      out.push_back(table(d, name, cols));
      out.push_back("CREATE UNIQUE INDEX UX_" + std::string(name) + " ON " + d.owner() + name + " (" + key + ")");
    }
  }
  return out;
}

void TempDb::create_source_tables() const {
  // Always the SQLite dialect; each statement is committed on its own, and a failed one fails the
  // test while the rest still run.
  for (const std::string& sql : source_table_ddl(rt::Dialect::sqlite())) exec(sql);
}

void TempDb::create_stored_timezone_tables() const {
  for (const std::string& sql : stored_timezone_table_ddl(rt::Dialect::sqlite())) exec(sql);
}

std::string literal(const std::optional<std::string>& s) {
  if (!s) return "NULL";
  std::string out = "'";
  for (char c : *s) {
    // Only single quotes are escaped, by doubling: O'Neil becomes 'O''Neil'.
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string literal(const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : "NULL"; }

std::string insert_sql(const JournalLine& l) {
  // The column list and the value list must keep the same order, 22 entries each; NULL optionals
  // become unquoted NULL.
  return "INSERT INTO dRegUriage (sUriageDate, sUriageTime, iTenpoCd, iRegNo, ireceiptNo, iMeisaiNo, iToriKbn, "
         "iDataKbn, iDataKbn2, iTeiseiKbn, iBumonCd, sCode, iTanka, iKingaku, iSuryo, sSystemCd, iSeisansyaCd, "
         "sSyouhinCd, sSeisanDate, sSeisanTime, sSysDate, iToshiNo) VALUES (" +
         join({literal(l.sUriageDate), literal(l.sUriageTime), literal(l.iTenpoCd), literal(l.iRegNo),
               literal(l.ireceiptNo), literal(l.iMeisaiNo), literal(l.iToriKbn), literal(l.iDataKbn),
               literal(l.iDataKbn2), literal(l.iTeiseiKbn), literal(l.iBumonCd), literal(l.sCode), literal(l.iTanka),
               literal(l.iKingaku), literal(l.iSuryo), literal(l.sSystemCd), literal(l.iSeisansyaCd),
               literal(l.sSyouhinCd), literal(l.sSeisanDate), literal(l.sSeisanTime), literal(l.sSysDate),
               literal(l.iToshiNo)}) +
         ")";
}

std::string insert_sql(const GluLink& g) {
  return "INSERT INTO dRegGluM (sUriageDate, sUriageTime, iTenpoCd, iRegNo, ireceiptNo, sGluNo, sMeisaiUriageDate, "
         "sMeisaiUriageTime, iMeisaiTenpoCd, iMeisaiRegNo, iMeisaireceiptNo) VALUES (" +
         join({literal(g.sUriageDate), literal(g.sUriageTime), literal(g.iTenpoCd), literal(g.iRegNo),
               literal(g.ireceiptNo), literal(g.sGluNo), literal(g.sMeisaiUriageDate), literal(g.sMeisaiUriageTime),
               literal(g.iMeisaiTenpoCd), literal(g.iMeisaiRegNo), literal(g.iMeisaireceiptNo)}) +
         ")";
}

std::string insert_sql(const Store& s) {
  return "INSERT INTO mTenpo (iTenpoCd, sTenpoNm1, sTenpoNm2, iDelFlg) VALUES (" +
         join({literal(s.iTenpoCd), literal(s.sTenpoNm1), literal(s.sTenpoNm2), literal(s.iDelFlg)}) + ")";
}

std::string insert_sql(const Register& r) {
  return "INSERT INTO mReg (iTenpoCd, iRegNo, iDelFlg) VALUES (" +
         join({literal(r.iTenpoCd), literal(r.iRegNo), literal(r.iDelFlg)}) + ")";
}

// exec's return value is dropped; a failed insert shows up as a test failure.
void add(const TempDb& db, const JournalLine& l) { db.exec(insert_sql(l)); }
void add(const TempDb& db, const GluLink& g) { db.exec(insert_sql(g)); }
void add(const TempDb& db, const Store& s) { db.exec(insert_sql(s)); }
void add(const TempDb& db, const Register& r) { db.exec(insert_sql(r)); }

std::string backend_and_date_basis_name(const ::testing::TestParamInfo<std::tuple<Backend, std::int16_t>>& info) {
  // Date basis 1 gives "_SalesDate" and any other value "_SettlementDate", so (SqliteOdbc, 2) is
  // named "SqliteOdbc_SettlementDate".
  return to_string(std::get<0>(info.param)) + (std::get<1>(info.param) == 1 ? "_SalesDate" : "_SettlementDate");
}

void DbTest::use_backend(Backend backend) {
  // The backend is switched first so that ini_keys and connect below both follow the new one.
  db.set_backend(backend);
  // Unlike ini_section, empty values are written too, so switching back to Sqlite sets DSN to an
  // empty value instead of leaving the old one.
  for (const auto& [key, value] : db.ini_keys()) host.profile.SetProfileString(host.g_dbini, "database", key, value);
  // A fresh transaction on the same fault plan replaces sqlca; the old one is destroyed by the
  // move assignment.
  auto t = std::make_unique<FaultyTransaction>(faults, "sqlca");
  db.connect(*t);
  host.sqlca = std::move(t);
}

// Members initialize in declaration order, db before ui, faults and host, so db.dir() already
// exists when the host's profile is made.
DbTest::DbTest(Backend backend) : db(backend), host(ui, rt::Profile(db.dir())) {
  // The source tables exist before any connection of the host is opened.
  db.create_source_tables();
  db.folder().write("tolvin.ini", db.ini_section());
  host.g_dbini = "tolvin.ini";
  host.g_csvini = "tolvin_csv.ini";
  host.gs_currentdir = db.dir().string() + "/";
  // The host always sees the computer name "TESTPC", on every machine.
  host.computer_name = [] { return std::string("TESTPC"); };
  auto t = std::make_unique<FaultyTransaction>(faults, "sqlca");
  db.connect(*t);
  host.sqlca = std::move(t);
  host.message = std::make_unique<rt::Message>();
  host.sqlsa = std::make_unique<rt::DynamicStagingArea>();
  // Runs last, once sqlca and the other host members exist.
  install_faulty_transactions(host, faults);
}

}  // namespace fx
