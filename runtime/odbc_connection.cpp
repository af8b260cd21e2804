#include "runtime/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "runtime/read_ahead_cursor.h"
#include "runtime/run_locks.h"
#include "runtime/statement_text.h"

namespace rt {

namespace {

// Outcome codes of our own refusals; the driver's native numbers are never negative.
constexpr std::int32_t kOwnError = -1;

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The first diagnostic record of a handle: the driver's native number and message.
void set_diag_error(Transaction& t, SQLSMALLINT type, SQLHANDLE h, const char* fallback) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  std::vector<SQLCHAR> msg(1024);
  SQLSMALLINT len = 0;
  SQLRETURN rc = SQLGetDiagRec(type, h, 1, state, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
  if (rc == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
    msg.resize(static_cast<std::size_t>(len) + 1);
    rc = SQLGetDiagRec(type, h, 1, state, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()), &len);
  }
  if (!ok(rc)) {
    t.set_error(kOwnError, fallback);
    return;
  }
  t.set_error(native, std::string(reinterpret_cast<const char*>(msg.data()), static_cast<std::size_t>(len)));
}

// Handles shared by a connection and its cursors: the statements of a cursor
// die with the connection, and the cursor must not free them afterwards.
struct Link {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool open = false;

  // Takes back whatever is pending (a transaction is committed only on
  // request) and disconnects, which frees the statements of open cursors.
  void close() {
    if (!open) return;
    open = false;
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    SQLDisconnect(dbc);
  }

  ~Link() {
    close();
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

// A statement handle freed on every path.
class Statement {
 public:
  Statement() = default;
  explicit Statement(SQLHSTMT h) : h_(h) {}
  Statement(Statement&& o) noexcept : h_(o.h_) { o.h_ = SQL_NULL_HSTMT; }
  Statement& operator=(Statement&&) = delete;
  ~Statement() { reset(); }
  SQLHSTMT get() const { return h_; }
  explicit operator bool() const { return h_ != SQL_NULL_HSTMT; }
  void reset() {
    if (h_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h_);
    h_ = SQL_NULL_HSTMT;
  }
  // Forgets the handle without freeing it: the connection has freed it.
  void release() { h_ = SQL_NULL_HSTMT; }

 private:
  SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// How a result column is read.
enum class Read { Integer, Real, Text };

struct Column {
  Read read = Read::Text;
};

std::vector<Column> describe(SQLHSTMT st, SQLSMALLINT n) {
  std::vector<Column> cols(static_cast<std::size_t>(n));
  for (SQLSMALLINT i = 0; i < n; ++i) {
    SQLSMALLINT type = SQL_VARCHAR, digits = 0, nullable = 0, name_len = 0;
    SQLULEN size = 0;
    SQLCHAR name[1];
    if (!ok(SQLDescribeCol(st, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name, &name_len, &type, &size, &digits,
                           &nullable)))
      continue;  // read as text
    switch (type) {
      case SQL_BIT:
      case SQL_TINYINT:
      case SQL_SMALLINT:
      case SQL_INTEGER:
      case SQL_BIGINT:
        cols[static_cast<std::size_t>(i)].read = Read::Integer;
        break;
      case SQL_DECIMAL:
      case SQL_NUMERIC:
        cols[static_cast<std::size_t>(i)].read = digits == 0 ? Read::Integer : Read::Real;
        break;
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE:
        cols[static_cast<std::size_t>(i)].read = Read::Real;
        break;
      default:
        break;
    }
  }
  return cols;
}

// The values of the current row; nullopt with the outcome set when one cannot be read.
std::optional<std::vector<Value>> row_values(Transaction& t, SQLHSTMT st, const std::vector<Column>& cols) {
  std::vector<Value> row;
  row.reserve(cols.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const auto col = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN ind = 0;
    SQLRETURN rc;
    if (cols[i].read == Read::Integer) {
      SQLBIGINT n = 0;
      rc = SQLGetData(st, col, SQL_C_SBIGINT, &n, sizeof n, &ind);
      if (ok(rc) && ind == SQL_NULL_DATA) row.emplace_back();
      else if (ok(rc)) row.emplace_back(static_cast<std::int64_t>(n));
    } else if (cols[i].read == Read::Real) {
      double d = 0;
      rc = SQLGetData(st, col, SQL_C_DOUBLE, &d, sizeof d, &ind);
      if (ok(rc) && ind == SQL_NULL_DATA) row.emplace_back();
      else if (ok(rc)) row.emplace_back(d);
    } else {
      // Texts arrive in pieces when they are longer than the buffer.
      std::string s;
      char buf[4096];
      bool null = false;
      while (ok(rc = SQLGetData(st, col, SQL_C_CHAR, buf, sizeof buf, &ind))) {
        if (ind == SQL_NULL_DATA) {
          null = true;
          break;
        }
        const bool more = ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf);
        s.append(buf, more ? sizeof buf - 1 : static_cast<std::size_t>(ind));
        if (!more) break;
      }
      if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;  // the last piece was read whole
      if (ok(rc) && null) row.emplace_back();
      else if (ok(rc)) row.emplace_back(std::move(s));
    }
    if (!ok(rc)) {
      set_diag_error(t, SQL_HANDLE_STMT, st, "a column cannot be read");
      return std::nullopt;
    }
  }
  return row;
}

class OdbcCursor : public ReadAheadCursor {
 public:
  OdbcCursor(Transaction& t, std::shared_ptr<Link> link, Statement st, std::vector<Column> cols)
      : ReadAheadCursor(t), link_(std::move(link)), st_(std::move(st)), cols_(std::move(cols)) {}
  ~OdbcCursor() override {
    if (!link_->open) st_.release();
  }

  void close() override {
    if (!link_->open) st_.release();
    st_.reset();
    forget_rows();
    t_.set_ok();
  }

 private:
  bool is_open() const override { return st_ && link_->open; }

  Step step(std::vector<Value>& row) override {
    const SQLRETURN rc = SQLFetch(st_.get());
    if (rc == SQL_NO_DATA) return Step::End;
    if (!ok(rc)) {
      set_diag_error(t_, SQL_HANDLE_STMT, st_.get(), "FETCH failed");
      return Step::Error;
    }
    auto values = row_values(t_, st_.get(), cols_);
    if (!values) return Step::Error;
    row = std::move(*values);
    return Step::Row;
  }

  std::shared_ptr<Link> link_;
  Statement st_;
  std::vector<Column> cols_;
};

// Storage of bound '?' values; it must stay in place until the statement has run.
struct Bound {
  SQLBIGINT n = 0;
  double d = 0;
  std::string s;
  SQLLEN ind = 0;
};

class OdbcConnection : public Connection {
 public:
  OdbcConnection(std::shared_ptr<Link> link, const Dialect& dialect) : link_(std::move(link)), dialect_(dialect) {}
  ~OdbcConnection() override { link_->close(); }

  const Dialect& dialect() const override { return dialect_; }

  void execute_immediate(Transaction& t, const std::string& sql) override { execute_using(t, sql, {}); }

  void execute_using(Transaction& t, const std::string& sql, const std::vector<Value>& params) override {
    if (nothing_to_run(t, sql)) return;
    Statement st = run(t, sql, params, false);
    if (!st) return;
    pending_ = true;
    SQLLEN n = 0;
    t.set_ok();
    if (ok(SQLRowCount(st.get(), &n)) && n > 0) t.SQLNRows = static_cast<std::int32_t>(n);
  }

  void commit(Transaction& t) override { end_transaction(t, SQL_COMMIT); }
  void rollback(Transaction& t) override { end_transaction(t, SQL_ROLLBACK); }

  void select_into(Transaction& t, const std::string& sql, const std::vector<Value>& params,
                   std::vector<Value>& into) override {
    if (nothing_to_run(t, sql)) return;
    Statement st = run(t, sql, params, false);
    if (!st) return;
    SQLSMALLINT n = 0;
    if (!ok(SQLNumResultCols(st.get(), &n))) return set_diag_error(t, SQL_HANDLE_STMT, st.get(), "no result");
    const SQLRETURN rc = n > 0 ? SQLFetch(st.get()) : SQL_NO_DATA;
    if (rc == SQL_NO_DATA) {
      t.set_ok();
      t.SQLCode = 100;
    } else if (!ok(rc)) {
      return set_diag_error(t, SQL_HANDLE_STMT, st.get(), "FETCH failed");
    } else {
      auto row = row_values(t, st.get(), describe(st.get(), n));
      if (!row) return;
      into = std::move(*row);
      t.set_ok();
      t.SQLNRows = 1;
    }
    st.reset();
    end_read(t);
  }

  std::unique_ptr<Cursor> open_cursor(Transaction& t, const std::string& sql) override {
    if (!holds_one_statement(sql)) {
      refuse_second_statement(t);
      return nullptr;
    }
    Statement st = run(t, sql, {}, true);
    if (!st) return nullptr;
    SQLSMALLINT n = 0;
    if (!ok(SQLNumResultCols(st.get(), &n))) {
      set_diag_error(t, SQL_HANDLE_STMT, st.get(), "no result");
      return nullptr;
    }
    std::vector<Column> cols = describe(st.get(), n);
    auto cursor = std::make_unique<OdbcCursor>(t, link_, std::move(st), std::move(cols));
    if (!cursor->prime()) return nullptr;
    t.set_ok();
    end_read(t);
    return cursor;
  }

  LockResult acquire_run_lock(Transaction& t, const std::string& name, std::chrono::milliseconds wait) override {
    if (dialect_.is_transact_sql() && !locks_.holds(name)) {
      const LockResult r = server_lock(t, name, wait);
      if (r != LockResult::Acquired) return r;
    }
    std::string error;
    const LockResult r = locks_.acquire(name, wait, error);
    if (r == LockResult::Acquired) t.set_ok();
    else t.set_error(kOwnError, error);
    return r;
  }

  void release_run_lock(Transaction& t, const std::string& name) override {
    t.set_ok();
    if (!locks_.release(name) || !dialect_.is_transact_sql()) return;
    run(t, "EXEC sp_releaseapplock @Resource = ?, @LockOwner = 'Session'", {name}, false);
    if (t.SQLCode == 0) t.set_ok();
  }

  // Run locks as files beside `database` (SQLite); a server holds them itself.
  void lock_files_beside(const std::filesystem::path& database) { locks_ = RunLocks(database); }

  // The file of the SQLite database this session is on; empty in memory.
  std::filesystem::path sqlite_file(Transaction& t) {
    t.set_ok();
    Statement st = run(t, "PRAGMA database_list", {}, false);
    std::filesystem::path file;
    SQLSMALLINT n = 0;
    if (!st || !ok(SQLNumResultCols(st.get(), &n)) || n < 3) return file;
    const std::vector<Column> cols = describe(st.get(), n);
    while (ok(SQLFetch(st.get()))) {
      const auto row = row_values(t, st.get(), cols);
      if (!row || as_text((*row)[1]) != "main") continue;
      file = as_text((*row)[2]).value_or("");
      break;
    }
    return file;
  }

 private:
  // An application lock of the session on the server: it ends with the session,
  // however the session ends.
  LockResult server_lock(Transaction& t, const std::string& name, std::chrono::milliseconds wait) {
    const std::int64_t ms = std::min<std::int64_t>(wait.count(), std::numeric_limits<std::int32_t>::max());
    Statement st = run(t,
                       "SET NOCOUNT ON; DECLARE @r int; EXEC @r = sp_getapplock @Resource = ?, @LockMode = "
                       "'Exclusive', @LockOwner = 'Session', @LockTimeout = ?; SELECT @r",
                       {name, std::max<std::int64_t>(ms, 0)}, false);
    if (!st) return LockResult::Failed;
    SQLSMALLINT n = 0;
    SQLRETURN rc = SQL_SUCCESS;
    while (ok(SQLNumResultCols(st.get(), &n)) && n == 0 && ok(rc = SQLMoreResults(st.get()))) {
    }
    if (n == 0 || !ok(rc = SQLFetch(st.get()))) {
      set_diag_error(t, SQL_HANDLE_STMT, st.get(), "the run lock cannot be taken");
      return LockResult::Failed;
    }
    const auto row = row_values(t, st.get(), describe(st.get(), n));
    if (!row) return LockResult::Failed;
    const std::int64_t result = as_int(row->at(0)).value_or(-999);
    if (result >= 0) return LockResult::Acquired;
    t.set_error(static_cast<std::int32_t>(result), result == -1 ? "run lock " + name + " is held by another session"
                                                                : "the run lock " + name + " cannot be taken");
    return result == -1 ? LockResult::Busy : LockResult::Failed;
  }

  // The D2 check, and the empty text that succeeds doing nothing; true when the text is not to be run.
  bool nothing_to_run(Transaction& t, const std::string& sql) {
    if (!holds_one_statement(sql)) {
      refuse_second_statement(t);
      return true;
    }
    if (only_blanks_and_comments(sql)) {
      t.set_ok();
      return true;
    }
    return false;
  }

  static void refuse_second_statement(Transaction& t) {
    t.set_error(kOwnError, "statement text holds more than one statement");
  }

  // Runs `sql` with `params` bound; the statement, or an empty one with the outcome set.
  Statement run(Transaction& t, const std::string& sql, const std::vector<Value>& params, bool cursor) {
    if (sql.find('\0') != std::string::npos) {
      t.set_error(kOwnError, "statement text holds a NUL character");
      return {};
    }
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, link_->dbc, &h))) {
      set_diag_error(t, SQL_HANDLE_DBC, link_->dbc, "no statement handle");
      return {};
    }
    Statement st(h);
    if (cursor && dialect_.is_transact_sql()) {
      // A server cursor: the connection stays free for other statements while it is open.
      SQLSetStmtAttr(h, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
    }
    std::vector<Bound> bound(params.size());
    if (!params.empty() && !bind(t, h, params, bound)) return {};
    const SQLRETURN rc =
        SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), static_cast<SQLINTEGER>(sql.size()));
    if (!ok(rc) && rc != SQL_NO_DATA) {
      set_diag_error(t, SQL_HANDLE_STMT, h, "statement failed");
      return {};
    }
    return st;
  }

  bool bind(Transaction& t, SQLHSTMT h, const std::vector<Value>& params, std::vector<Bound>& bound) {
    SQLSMALLINT expected = 0;
    if (ok(SQLNumParams(h, &expected)) && expected != static_cast<SQLSMALLINT>(params.size())) {
      t.set_error(kOwnError, "statement takes " + std::to_string(expected) + " values, " +
                                 std::to_string(params.size()) + " given");
      return false;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      Bound& b = bound[i];
      const auto at = static_cast<SQLUSMALLINT>(i + 1);
      SQLRETURN rc;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        b.n = *n;
        rc = SQLBindParameter(h, at, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.n, 0, &b.ind);
      } else if (const auto* d = std::get_if<double>(&params[i])) {
        b.d = *d;
        rc = SQLBindParameter(h, at, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.d, 0, &b.ind);
      } else {
        const auto* s = std::get_if<std::string>(&params[i]);
        if (s) b.s = *s;
        b.ind = s ? static_cast<SQLLEN>(b.s.size()) : SQL_NULL_DATA;
        rc = SQLBindParameter(h, at, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, b.s.empty() ? 1 : b.s.size(), 0,
                              b.s.data(), static_cast<SQLLEN>(b.s.size()), &b.ind);
      }
      if (!ok(rc)) {
        set_diag_error(t, SQL_HANDLE_STMT, h, "a value cannot be bound");
        return false;
      }
    }
    return true;
  }

  // SQLite's driver begins a transaction with every statement, reads included,
  // and a read transaction would hide what others commit later. With no work
  // of ours pending it is ended at once, so reads see what is committed, as on
  // the server and on the embedded backend.
  void end_read(Transaction& t) {
    if (pending_ || dialect_.is_transact_sql()) return;
    if (!ok(SQLEndTran(SQL_HANDLE_DBC, link_->dbc, SQL_COMMIT))) set_diag_error(t, SQL_HANDLE_DBC, link_->dbc, "COMMIT failed");
  }

  void end_transaction(Transaction& t, SQLSMALLINT how) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, link_->dbc, how);
    if (!ok(rc)) {
      set_diag_error(t, SQL_HANDLE_DBC, link_->dbc, how == SQL_COMMIT ? "COMMIT failed" : "ROLLBACK failed");
      return;
    }
    pending_ = false;
    t.set_ok();
  }

  std::shared_ptr<Link> link_;
  const Dialect& dialect_;
  bool pending_ = false;  // a statement that may have written since the last COMMIT or ROLLBACK
  RunLocks locks_;        // let go with the connection, after the session has ended
};

std::string dbms_name(SQLHDBC dbc) {
  SQLCHAR name[256] = {};
  SQLSMALLINT len = 0;
  if (!ok(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &len))) return "";
  return reinterpret_cast<const char*>(name);
}

const Dialect* dialect_of(const std::string& dbms) {
  if (dbms.find("SQL Server") != std::string::npos) return &Dialect::transact_sql();
  if (dbms.rfind("SQLite", 0) == 0) return &Dialect::sqlite();
  return nullptr;
}

}  // namespace

std::string odbc_attribute_value(std::string_view value) {
  const bool plain = value.find_first_of(";{}=") == std::string_view::npos && !value.empty() &&
                     value.front() != ' ' && value.back() != ' ';
  if (plain) return std::string(value);
  std::string s = "{";
  for (char c : value) {
    s += c;
    if (c == '}') s += '}';
  }
  return s + "}";
}

std::unique_ptr<Connection> connect_odbc(Transaction& t, const std::string& connection, int login_timeout_s) {
  auto link = std::make_shared<Link>();
  if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &link->env))) {
    t.set_error(kOwnError, "the ODBC driver manager cannot be used");
    return nullptr;
  }
  SQLSetEnvAttr(link->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, link->env, &link->dbc))) {
    set_diag_error(t, SQL_HANDLE_ENV, link->env, "no connection handle");
    return nullptr;
  }
  // The login timeout bounds the connect; the connection timeout bounds the
  // login's requests to a server that took the connection and does not answer.
  // The latter is lifted again once connected: reports may run long.
  const auto timeout = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(login_timeout_s > 0 ? login_timeout_s : 1));
  SQLSetConnectAttr(link->dbc, SQL_ATTR_LOGIN_TIMEOUT, timeout, 0);
  SQLSetConnectAttr(link->dbc, SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0);
  const SQLRETURN rc =
      SQLDriverConnect(link->dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())),
                       static_cast<SQLSMALLINT>(connection.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!ok(rc)) {
    set_diag_error(t, SQL_HANDLE_DBC, link->dbc, "the database does not connect");
    return nullptr;
  }
  link->open = true;
  SQLSetConnectAttr(link->dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{0}), 0);
  const std::string dbms = dbms_name(link->dbc);
  const Dialect* dialect = dialect_of(dbms);
  if (!dialect) {
    t.set_error(kOwnError, (dbms.empty() ? std::string("接続先のデータベースの種類がわかりません。")
                                         : "接続先のデータベース " + dbms + " には対応していません。") +
                               "対応しているのは SQL Server と SQLite です。");
    return nullptr;
  }
  if (!ok(SQLSetConnectAttr(link->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
    set_diag_error(t, SQL_HANDLE_DBC, link->dbc, "manual commit cannot be set");
    return nullptr;
  }
  auto conn = std::make_unique<OdbcConnection>(link, *dialect);
  if (!dialect->is_transact_sql()) {
    // The run locks are files beside the database file, as on the embedded backend.
    std::filesystem::path file = conn->sqlite_file(t);
    if (t.SQLCode != 0) return nullptr;
    if (!file.empty()) {
      std::error_code ec;
      const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
      conn->lock_files_beside(ec ? file : canonical);
    }
  }
  for (const std::string& sql : dialect->session_setup()) {
    conn->execute_immediate(t, sql);
    if (t.SQLCode != 0) return nullptr;
  }
  conn->commit(t);
  if (t.SQLCode != 0) return nullptr;
  t.set_ok();
  return conn;
}

}  // namespace rt
