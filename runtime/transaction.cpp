/*
 * Forwards each database operation to the backend Connection in conn_, which connect() creates
 * from DBMS and disconnect() drops. Every operation that finds no backend records the
 * not-connected error instead of calling through. The run-lock methods and dialect() also serve a
 * transaction without a backend: the lock methods ask the overridable connected(), and dialect()
 * answers from the DBMS setting.
 */
#include "runtime/transaction.h"

#include "runtime/odbc_connection.h"
#include "runtime/sqlite_connection.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// Blanks around the setting and the case of its letters are ignored, so sqlite with surrounding
// blanks still matches.
bool is_sqlite(const std::string& dbms) { return iequal(trim(dbms), "SQLite"); }

constexpr const char* kNotConnected = "transaction is not connected";

}  // namespace

Transaction::Transaction() = default;
Transaction::~Transaction() = default;

// Clears all four outcome fields, SQLNRows included, so nothing of an earlier operation remains.
void Transaction::set_ok() {
  SQLCode = 0;
  SQLDBCode = 0;
  SQLErrText.clear();
  SQLNRows = 0;
}

void Transaction::set_error(std::int32_t dbcode, std::string text) {
  SQLCode = -1;
  SQLDBCode = dbcode;
  SQLErrText = std::move(text);
  SQLNRows = 0;
}

void Transaction::connect() {
  // A second connect() keeps the open backend and only reports the error.
  if (conn_) {
    set_error(-1, "transaction is already connected");
    return;
  }
  if (is_sqlite(DBMS)) {
    conn_ = connect_sqlite(*this, Database);
    return;
  }
  if (iequal(trim(DBMS), "ODBC")) {
    conn_ = connect_odbc(*this, DBParm, LoginTimeout);
    return;
  }
  // The failed-connection box names the DBMS above this text.
  set_error(-1, "対応していない DBMS です。SQLite か ODBC を指定してください。");
}

void Transaction::disconnect() {
  if (!conn_) {
    set_error(-1, kNotConnected);
    return;
  }
  // Pending work is committed before the backend is dropped, and the backend is released even when
  // that commit fails, leaving its error in SQLCode.
  conn_->commit(*this);
  conn_.reset();
}

bool Transaction::connected() const { return conn_ != nullptr; }

void Transaction::execute_immediate(const std::string& sql) {
  if (!conn_) return set_error(-1, kNotConnected);
  conn_->execute_immediate(*this, sql);
}

void Transaction::execute_using(const std::string& sql, const std::vector<Value>& params) {
  if (!conn_) return set_error(-1, kNotConnected);
  conn_->execute_using(*this, sql, params);
}

void Transaction::commit() {
  if (!conn_) return set_error(-1, kNotConnected);
  conn_->commit(*this);
}

void Transaction::rollback() {
  if (!conn_) return set_error(-1, kNotConnected);
  conn_->rollback(*this);
}

void Transaction::select_into(const std::string& sql, const std::vector<Value>& params, std::vector<Value>& into) {
  if (!conn_) return set_error(-1, kNotConnected);
  conn_->select_into(*this, sql, params, into);
}

std::unique_ptr<Cursor> Transaction::open_cursor(const std::string& sql) {
  if (!conn_) {
    set_error(-1, kNotConnected);
    return nullptr;
  }
  return conn_->open_cursor(*this, sql);
}

LockResult Transaction::acquire_run_lock(const std::string& name, std::chrono::milliseconds wait) {
  if (conn_) return conn_->acquire_run_lock(*this, name, wait);
  // connected() is virtual, so a subclass may report a connection without a backend; only a false
  // answer fails here.
  if (!connected()) {
    set_error(-1, kNotConnected);
    return LockResult::Failed;
  }
  // A transaction that serves its operations itself shares no backend with
  // another session: there is nothing to wait for.
  set_ok();
  return LockResult::Acquired;
}

void Transaction::release_run_lock(const std::string& name) {
  if (conn_) return conn_->release_run_lock(*this, name);
  if (!connected()) return set_error(-1, kNotConnected);
  set_ok();
}

const Dialect& Transaction::dialect() const {
  if (conn_) return conn_->dialect();
  // Any DBMS other than SQLite, ODBC and unsupported names alike, yields the Transact-SQL dialect.
  return is_sqlite(DBMS) ? Dialect::sqlite() : Dialect::transact_sql();
}

}  // namespace rt
