#pragma once
// A database transaction object as the programs use it: connection settings,
// the outcome of the last operation (SQLCode, SQLDBCode, SQLErrText) and the
// operations EXECUTE IMMEDIATE, COMMIT, ROLLBACK, SELECT ... INTO and a
// dynamic cursor. Manual commit: statements stay pending until COMMIT or
// ROLLBACK. One statement per text: a text with a second statement is refused.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/dialect.h"
#include "runtime/file_lock.h"
#include "runtime/value.h"

namespace rt {

class Transaction;

// Backend of a connected transaction (one per DBMS).
class Connection {
 public:
  virtual ~Connection() = default;
  virtual const Dialect& dialect() const = 0;
  virtual void execute_immediate(Transaction& t, const std::string& sql) = 0;
  // One statement with '?' parameters bound to `params`, in their order.
  virtual void execute_using(Transaction& t, const std::string& sql, const std::vector<Value>& params) = 0;
  virtual void commit(Transaction& t) = 0;
  virtual void rollback(Transaction& t) = 0;
  virtual void select_into(Transaction& t, const std::string& sql, const std::vector<Value>& params,
                           std::vector<Value>& into) = 0;
  virtual std::unique_ptr<class Cursor> open_cursor(Transaction& t, const std::string& sql) = 0;
  // A named lock held by this connection's session until released or the session
  // ends (a killed process included); waits up to `wait` while another session holds it.
  virtual LockResult acquire_run_lock(Transaction& t, const std::string& name, std::chrono::milliseconds wait) = 0;
  virtual void release_run_lock(Transaction& t, const std::string& name) = 0;
};

// A dynamic cursor; FETCH sets SQLCode of its transaction: 0 a row, 100 the end, -1 an error.
// It may outlive its connection (FETCH then fails), not its transaction object:
// once that is destroyed the cursor may only be destroyed.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual void fetch(std::vector<Value>& row) = 0;
  virtual void close() = 0;
};

class Transaction {
 public:
  Transaction();
  virtual ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Connection settings, filled before connect().
  std::string DBMS = "SQLite";  // "SQLite" or "ODBC"
  std::string Database;         // SQLite: path of the database file
  std::string DBParm;           // ODBC: the connection string
  int LoginTimeout = 15;        // ODBC: seconds to wait for the server at connect

  // Outcome of the last operation: 0 success, 100 not found, -1 error.
  std::int32_t SQLCode = 0;
  std::int32_t SQLDBCode = 0;
  std::string SQLErrText;
  std::int32_t SQLNRows = 0;

  virtual void connect();
  virtual void disconnect();  // commits what is pending
  virtual bool connected() const;
  virtual void execute_immediate(const std::string& sql);
  // EXECUTE of a prepared statement USING values: they are bound, never spliced into the text.
  virtual void execute_using(const std::string& sql, const std::vector<Value>& params);
  virtual void commit();
  virtual void rollback();
  // Reads the first row of a fixed statement with '?' parameters into `into`;
  // SQLCode 100 when there is none.
  virtual void select_into(const std::string& sql, const std::vector<Value>& params, std::vector<Value>& into);
  // PREPARE and OPEN of a dynamic cursor; nullptr with SQLCode set when it does not open.
  virtual std::unique_ptr<Cursor> open_cursor(const std::string& sql);
  // The backend's named lock; Failed with SQLCode -1 when not connected.
  // A subclass that says it is connected without a backend takes it at once.
  // Busy sets SQLCode -1 as well. Taking a name this session holds already
  // nests: it is let go by as many releases.
  virtual LockResult acquire_run_lock(const std::string& name, std::chrono::milliseconds wait);
  virtual void release_run_lock(const std::string& name);
  // The dialect of the connected backend, or of DBMS when not connected.
  virtual const Dialect& dialect() const;

  void set_ok();
  void set_error(std::int32_t dbcode, std::string text);

 protected:
  std::unique_ptr<Connection> conn_;
};

}  // namespace rt
