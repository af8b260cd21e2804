#include "runtime/sqlite_connection.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "runtime/strings.h"

namespace rt {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned month_days(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// SQL: yymmdd_add(text, days). NULL in either gives NULL, as the server's
// expression does; anything that is not a date fails the statement.
void sql_yymmdd_add(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::int64_t days = 0;
  switch (sqlite3_value_numeric_type(argv[1])) {
    case SQLITE_INTEGER:
      days = sqlite3_value_int64(argv[1]);
      break;
    case SQLITE_FLOAT: {
      const double d = std::trunc(sqlite3_value_double(argv[1]));
      if (!(std::fabs(d) < 1e9)) {
        sqlite3_result_error(ctx, "date arithmetic overflow", -1);
        return;
      }
      days = static_cast<std::int64_t>(d);
      break;
    }
    default:
      sqlite3_result_error(ctx, "number of days is not a number", -1);
      return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string_view in(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
  if (auto out = yymmdd_add(in, days)) {
    sqlite3_result_text(ctx, out->c_str(), static_cast<int>(out->size()), SQLITE_TRANSIENT);
  } else {
    const std::string msg = "conversion failed: '" + std::string(in) + "' moved by " + std::to_string(days) +
                            " days is not a date";
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
  }
}

void sql_sjis_len(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  sqlite3_result_int64(
      ctx, sjis_length(std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0])))));
}

// What lies after the first statement of a text may only be blanks, semicolons and comments.
bool only_one_statement(const char* p) {
  while (*p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
      if (*p) p += 2;
    } else {
      return false;
    }
  }
  return true;
}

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

void set_db_error(Transaction& t, sqlite3* db) { t.set_error(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }

class SqliteCursor : public Cursor {
 public:
  SqliteCursor(Transaction& t, std::shared_ptr<Db> db, sqlite3_stmt* st) : t_(t), db_(std::move(db)), st_(st) {}
  ~SqliteCursor() override { sqlite3_finalize(st_); }

  // The first row is read when the cursor opens, so a statement that fails at once fails the OPEN.
  bool prime() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
      pending_ = row_values(st_);
      return true;
    }
    if (rc == SQLITE_DONE) {
      done_ = true;
      return true;
    }
    set_db_error(t_, db_->handle);
    return false;
  }

  void fetch(std::vector<Value>& row) override {
    if (!st_ || !db_->open) {
      t_.set_error(-1, "cursor is not open");
      return;
    }
    if (pending_) {
      row = std::move(*pending_);
      pending_.reset();
      t_.set_ok();
      return;
    }
    if (done_) {
      t_.set_ok();
      t_.SQLCode = 100;
      return;
    }
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
      row = row_values(st_);
      t_.set_ok();
    } else if (rc == SQLITE_DONE) {
      done_ = true;  // stepping again would start the statement over
      t_.set_ok();
      t_.SQLCode = 100;
    } else {
      done_ = true;
      set_db_error(t_, db_->handle);
    }
  }

  void close() override {
    sqlite3_finalize(st_);
    st_ = nullptr;
    pending_.reset();
    t_.set_ok();
  }

 private:
  Transaction& t_;
  std::shared_ptr<Db> db_;
  sqlite3_stmt* st_;
  std::optional<std::vector<Value>> pending_;
  bool done_ = false;
};

// A run lock of a connection: its file lock and how often it is taken.
struct HeldLock {
  FileLock file;
  int depth = 0;
};

class SqliteConnection : public Connection {
 public:
  // lock_base: the database file the run locks' files stand beside; empty for a
  // private in-memory database, whose locks no other session can want.
  SqliteConnection(std::shared_ptr<Db> db, std::filesystem::path lock_base)
      : db_(std::move(db)), lock_base_(std::move(lock_base)) {}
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
    sqlite3_stmt* st = prepare(t, sql);
    if (!st) return;
    // A text run without values leaves any '?' in it unbound (NULL), as it always did.
    if ((!params.empty() && !bind(t, st, params)) || !begin_if_writing(t, st)) {
      sqlite3_finalize(st);
      return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE) {
      t.set_ok();
      t.SQLNRows = sqlite3_stmt_readonly(st) ? 0 : sqlite3_changes(db());
    } else {
      set_db_error(t, db());
    }
    sqlite3_finalize(st);
  }

  void commit(Transaction& t) override { end_transaction(t, "COMMIT"); }
  void rollback(Transaction& t) override { end_transaction(t, "ROLLBACK"); }

  void select_into(Transaction& t, const std::string& sql, const std::vector<Value>& params,
                   std::vector<Value>& into) override {
    sqlite3_stmt* st = prepare(t, sql);
    if (!st) return;
    if (!bind(t, st, params) || !begin_if_writing(t, st)) {
      sqlite3_finalize(st);
      return;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      into = row_values(st);
      t.set_ok();
      t.SQLNRows = 1;
    } else if (rc == SQLITE_DONE) {
      t.set_ok();
      t.SQLCode = 100;
    } else {
      set_db_error(t, db());
    }
    sqlite3_finalize(st);
  }

  std::unique_ptr<Cursor> open_cursor(Transaction& t, const std::string& sql) override {
    sqlite3_stmt* st = prepare(t, sql);
    if (!st) return nullptr;
    if (!begin_if_writing(t, st)) {
      sqlite3_finalize(st);
      return nullptr;
    }
    auto cursor = std::make_unique<SqliteCursor>(t, db_, st);
    if (!cursor->prime()) return nullptr;
    t.set_ok();
    return cursor;
  }

  LockResult acquire_run_lock(Transaction& t, const std::string& name, std::chrono::milliseconds wait) override {
    auto it = locks_.find(name);
    if (it != locks_.end()) {
      ++it->second.depth;
      t.set_ok();
      return LockResult::Acquired;
    }
    HeldLock held;
    if (!lock_base_.empty()) {
      const LockResult r = held.file.acquire(lock_file_beside(lock_base_, name), wait);
      if (r == LockResult::Busy) t.set_error(SQLITE_BUSY, "run lock " + name + " is held by another session");
      if (r == LockResult::Failed) t.set_error(SQLITE_CANTOPEN, held.file.error());
      if (r != LockResult::Acquired) return r;
    }
    held.depth = 1;
    locks_.emplace(name, std::move(held));
    t.set_ok();
    return LockResult::Acquired;
  }

  void release_run_lock(Transaction& t, const std::string& name) override {
    auto it = locks_.find(name);
    if (it != locks_.end() && --it->second.depth == 0) locks_.erase(it);
    t.set_ok();
  }

 private:
  sqlite3* db() const { return db_->handle; }

  // Prepares the one statement of `sql`; nullptr with the outcome set otherwise.
  // An empty text succeeds and does nothing.
  sqlite3_stmt* prepare(Transaction& t, const std::string& sql) {
    if (sql.find('\0') != std::string::npos || sql.size() >= INT_MAX) {
      t.set_error(SQLITE_ERROR, "statement text holds a NUL character");
      return nullptr;
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db(), sql.c_str(), static_cast<int>(sql.size()) + 1, &st, &tail) != SQLITE_OK) {
      set_db_error(t, db());
      return nullptr;
    }
    if (!st) {
      t.set_ok();
      t.SQLNRows = 0;
      return nullptr;
    }
    if (tail && !only_one_statement(tail)) {
      sqlite3_finalize(st);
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
  std::filesystem::path lock_base_;
  std::map<std::string, HeldLock> locks_;  // let go after the handle closes, with the connection
};

bool is_memory(const std::string& path) { return path == ":memory:"; }

}  // namespace

std::optional<std::string> yymmdd_add(std::string_view s, std::int64_t days) {
  if (s.size() < 6) return std::nullopt;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i < 6 ? (c < '0' || c > '9') : c != ' ') return std::nullopt;  // blanks of a char column's width
  }
  auto two = [&](std::size_t at) { return static_cast<unsigned>((s[at] - '0') * 10 + (s[at + 1] - '0')); };
  const std::int64_t y = 2000 + two(0);
  const unsigned m = two(2), d = two(4);
  if (m < 1 || m > 12 || d < 1 || d > month_days(y, m)) return std::nullopt;
  if (days < -5'000'000 || days > 5'000'000) return std::nullopt;
  std::int64_t ry;
  unsigned rm, rd;
  civil_from_days(days_from_civil(y, m, d) + days, ry, rm, rd);
  if (ry < 1753 || ry > 9999) return std::nullopt;  // outside the server's datetime
  char out[7];
  const unsigned yy = static_cast<unsigned>(ry % 100);
  out[0] = static_cast<char>('0' + yy / 10);
  out[1] = static_cast<char>('0' + yy % 10);
  out[2] = static_cast<char>('0' + rm / 10);
  out[3] = static_cast<char>('0' + rm % 10);
  out[4] = static_cast<char>('0' + rd / 10);
  out[5] = static_cast<char>('0' + rd % 10);
  out[6] = '\0';
  return std::string(out, 6);
}

std::unique_ptr<Connection> connect_sqlite(Transaction& t, const std::string& path) {
  if (path.empty()) {
    t.set_error(SQLITE_CANTOPEN, "no database file given");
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
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  if (sqlite3_create_function_v2(h, "yymmdd_add", 2, flags, nullptr, sql_yymmdd_add, nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_create_function_v2(h, "sjis_len", 1, flags, nullptr, sql_sjis_len, nullptr, nullptr, nullptr) !=
          SQLITE_OK) {
    set_db_error(t, h);
    return nullptr;
  }
  // SQLite's automatic indexes probe through a Bloom filter that hashes texts
  // without their collation, so a text that differs only in trailing blanks
  // would be missed. Joins use the real indexes of the tables instead.
  if (sqlite3_exec(h, "PRAGMA automatic_index=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
    set_db_error(t, h);
    return nullptr;
  }
  if (!is_memory(path)) {
    // WAL lets the second connection write while the first reads through a cursor.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode=WAL", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW) {
      set_db_error(t, h);
      sqlite3_finalize(st);
      return nullptr;
    }
    sqlite3_finalize(st);
  }
  t.set_ok();
  return conn;
}

}  // namespace rt
