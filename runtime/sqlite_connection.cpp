#include "runtime/sqlite_connection.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/read_ahead_cursor.h"
#include "runtime/run_locks.h"
#include "runtime/statement_text.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr int kBusyTimeoutMs = 10000;

Value column_value(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, i);
    case SQLITE_NULL:
      return std::monostate{};
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    }
  }
}

std::vector<Value> row_values(sqlite3_stmt* st) {
  std::vector<Value> row;
  const int n = sqlite3_column_count(st);
  row.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) row.push_back(column_value(st, i));
  return row;
}

// The handle outlives its connection while cursors still hold statements of it.
struct Db {
  sqlite3* handle = nullptr;
  bool open = false;
};

// A prepared statement, finalized on every path out of its owner's scope.
struct Finalize {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

void set_db_error(Transaction& t, sqlite3* db) { t.set_error(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }

class SqliteCursor : public ReadAheadCursor {
 public:
  SqliteCursor(Transaction& t, std::shared_ptr<Db> db, Statement st)
      : ReadAheadCursor(t), db_(std::move(db)), st_(std::move(st)) {}

  void close() override {
    st_.reset();
    forget_rows();
    t_.set_ok();
  }

 private:
  bool is_open() const override { return st_ && db_->open; }

  Step step(std::vector<Value>& row) override {
    const int rc = sqlite3_step(st_.get());
    if (rc == SQLITE_ROW) {
      row = row_values(st_.get());
      return Step::Row;
    }
    if (rc == SQLITE_DONE) return Step::End;
    set_db_error(t_, db_->handle);
    return Step::Error;
  }

  std::shared_ptr<Db> db_;
  Statement st_;
};

class SqliteConnection : public Connection {
 public:
  // lock_base: the database file the run locks' files stand beside; empty for a
  // private in-memory database, whose locks no other session can want.
  SqliteConnection(std::shared_ptr<Db> db, std::filesystem::path lock_base)
      : db_(std::move(db)), locks_(std::move(lock_base)) {}
  ~SqliteConnection() override {
    // Statements still held by cursors keep the handle alive until they are
    // finalized, and with it their read and any pending write: reset them and
    // take back what is pending now, so no lock outlives the connection.
    db_->open = false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db(), nullptr); st; st = sqlite3_next_stmt(db(), st)) sqlite3_reset(st);
    if (!sqlite3_get_autocommit(db())) sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_->handle);
  }

  const Dialect& dialect() const override { return Dialect::sqlite(); }

  void execute_immediate(Transaction& t, const std::string& sql) override { execute_using(t, sql, {}); }

  void execute_using(Transaction& t, const std::string& sql, const std::vector<Value>& params) override {
    const Statement st = prepare(t, sql);
    if (!st) return;
    // A text run without values leaves any '?' in it unbound (NULL), as it always did.
    if ((!params.empty() && !bind(t, st.get(), params)) || !begin_if_writing(t, st.get())) return;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE) {
      t.set_ok();
      t.SQLNRows = sqlite3_stmt_readonly(st.get()) ? 0 : sqlite3_changes(db());
    } else {
      set_db_error(t, db());
    }
  }

  void commit(Transaction& t) override { end_transaction(t, "COMMIT"); }
  void rollback(Transaction& t) override { end_transaction(t, "ROLLBACK"); }

  void select_into(Transaction& t, const std::string& sql, const std::vector<Value>& params,
                   std::vector<Value>& into) override {
    const Statement st = prepare(t, sql);
    if (!st || !bind(t, st.get(), params) || !begin_if_writing(t, st.get())) return;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
      into = row_values(st.get());
      t.set_ok();
      t.SQLNRows = 1;
    } else if (rc == SQLITE_DONE) {
      t.set_ok();
      t.SQLCode = 100;
    } else {
      set_db_error(t, db());
    }
  }

  std::unique_ptr<Cursor> open_cursor(Transaction& t, const std::string& sql) override {
    Statement st = prepare(t, sql);
    if (!st || !begin_if_writing(t, st.get())) return nullptr;
    auto cursor = std::make_unique<SqliteCursor>(t, db_, std::move(st));
    if (!cursor->prime()) return nullptr;
    t.set_ok();
    return cursor;
  }

  LockResult acquire_run_lock(Transaction& t, const std::string& name, std::chrono::milliseconds wait) override {
    std::string error;
    const LockResult r = locks_.acquire(name, wait, error);
    if (r == LockResult::Busy) t.set_error(SQLITE_BUSY, error);
    else if (r == LockResult::Failed) t.set_error(SQLITE_CANTOPEN, error);
    else t.set_ok();
    return r;
  }

  void release_run_lock(Transaction& t, const std::string& name) override {
    locks_.release(name);
    t.set_ok();
  }

 private:
  sqlite3* db() const { return db_->handle; }

  // Prepares the one statement of `sql`; nullptr with the outcome set otherwise.
  // An empty text succeeds and does nothing.
  Statement prepare(Transaction& t, const std::string& sql) {
    if (sql.find('\0') != std::string::npos || sql.size() >= INT_MAX) {
      t.set_error(SQLITE_ERROR, "statement text holds a NUL character");
      return nullptr;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db(), sql.c_str(), static_cast<int>(sql.size()) + 1, &raw, &tail);
    Statement st(raw);
    if (rc != SQLITE_OK) {
      set_db_error(t, db());
      return nullptr;
    }
    if (!st) {
      t.set_ok();
      t.SQLNRows = 0;
      return nullptr;
    }
    if (tail && !only_blanks_and_comments(tail)) {
      t.set_error(SQLITE_ERROR, "statement text holds more than one statement");
      return nullptr;
    }
    return st;
  }

  // Manual commit: a statement that writes opens a transaction when none is
  // pending. Reads outside one see what others have committed, so a reader
  // holds no snapshot across another connection's commit.
  bool begin_if_writing(Transaction& t, sqlite3_stmt* st) {
    if (sqlite3_stmt_readonly(st) || !sqlite3_get_autocommit(db())) return true;
    if (sqlite3_exec(db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      set_db_error(t, db());
      return false;
    }
    return true;
  }

  void end_transaction(Transaction& t, const char* sql) {
    if (sqlite3_get_autocommit(db())) {  // nothing pending
      t.set_ok();
      return;
    }
    if (sqlite3_exec(db(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      set_db_error(t, db());
      return;
    }
    t.set_ok();
  }

  bool bind(Transaction& t, sqlite3_stmt* st, const std::vector<Value>& params) {
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st)) {
      t.set_error(SQLITE_RANGE, "statement takes " + std::to_string(sqlite3_bind_parameter_count(st)) +
                                    " values, " + std::to_string(params.size()) + " given");
      return false;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      const Value& v = params[i];
      int rc;
      if (const auto* n = std::get_if<std::int64_t>(&v)) rc = sqlite3_bind_int64(st, at, *n);
      else if (const auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(st, at, *d);
      else if (const auto* s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text64(st, at, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      else rc = sqlite3_bind_null(st, at);
      if (rc != SQLITE_OK) {
        set_db_error(t, db());
        return false;
      }
    }
    return true;
  }

  std::shared_ptr<Db> db_;
  RunLocks locks_;  // let go after the handle closes, with the connection
};

bool is_memory(const std::string& path) { return path == ":memory:"; }

}  // namespace

std::unique_ptr<Connection> connect_sqlite(Transaction& t, const std::string& path) {
  if (path.empty()) {
    t.set_error(SQLITE_CANTOPEN, "データベースファイル名が空です。");
    return nullptr;
  }
  auto db = std::make_shared<Db>();
  // No SQLITE_OPEN_CREATE: a database that is not there is a failed connection, as on a server.
  const int rc = sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (db->handle) {
      set_db_error(t, db->handle);
      sqlite3_close_v2(db->handle);
    } else {
      t.set_error(rc, sqlite3_errstr(rc));
    }
    return nullptr;
  }
  db->open = true;
  std::filesystem::path lock_base;
  if (!is_memory(path)) {
    // Every path to the file names the same locks.
    std::error_code ec;
    lock_base = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec) lock_base = path;
  }
  auto conn = std::make_unique<SqliteConnection>(db, lock_base);
  sqlite3* h = db->handle;
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, kBusyTimeoutMs);
  if (register_sql_functions(h) != SQLITE_OK) {
    set_db_error(t, h);
    return nullptr;
  }
  for (const std::string& sql : Dialect::sqlite().session_setup()) {
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      set_db_error(t, h);
      return nullptr;
    }
  }
  if (!is_memory(path)) {
    // WAL lets the second connection write while the first reads through a cursor.
    sqlite3_stmt* raw = nullptr;
    const int wal = sqlite3_prepare_v2(h, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
    const Statement st(raw);
    if (wal != SQLITE_OK || sqlite3_step(st.get()) != SQLITE_ROW) {
      set_db_error(t, h);
      return nullptr;
    }
  }
  t.set_ok();
  return conn;
}

}  // namespace rt
