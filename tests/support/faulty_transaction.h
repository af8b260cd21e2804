#pragma once
// A transaction that runs on a real database but fails chosen operations with
// a chosen code and message, for the failure paths SQLite cannot be made to reach.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host.h"
#include "runtime/transaction.h"

namespace fx {

enum class Op { Connect, Execute, Commit, Rollback, SelectInto, OpenCursor, Fetch, Disconnect };

struct Fault {
  Op op = Op::Execute;
  std::string match;        // Execute, SelectInto, OpenCursor, Fetch: part of the statement text; "" any
  int nth = 0;              // fail only the nth matching call (1-based); 0 every matching call
  std::int32_t code = -1;   // SQLDBCode of the failure
  std::string message = "injected failure";
  std::string on;           // label of the transaction it applies to; "" any
  int seen = 0;             // matching calls so far
};

// One operation as a faulty transaction saw it, with its outcome.
struct Call {
  std::string on;
  Op op;
  std::string text;
  std::int32_t sqlcode;
  bool injected;
};

// Faults and the record of calls, shared by the transactions made on it.
class FaultPlan {
 public:
  Fault& add(Fault f);
  Fault& fail_statement(std::string match, std::int32_t code, std::string message, int nth = 0);
  Fault& fail(Op op, std::int32_t code, std::string message, int nth = 0);
  // Runs `before` and `after` (either may be empty) around every EXECUTE whose
  // text holds `match`; the statement itself runs as usual.
  void around_statement(std::string match, std::function<void()> before, std::function<void()> after);
  // Runs `before` ahead of every request for a run lock whose name holds `match`.
  void before_lock(std::string match, std::function<void()> before);
  void clear() {
    faults_.clear();
    arounds_.clear();
    lock_befores_.clear();
  }

  // The fault that fires for this call, or nullptr; counts the call.
  const Fault* hit(Op op, std::string_view on, std::string_view text);
  // Runs the actions of `text` that come before it, or after it.
  void run_around(std::string_view text, bool after) const;
  void run_before_lock(std::string_view name) const;

  std::vector<Call> calls;
  // Texts of the statements executed (EXECUTE IMMEDIATE) on transaction `on` ("" every one).
  std::vector<std::string> statements(std::string_view on = "") const;
  int created = 0;  // transactions made by install_faulty_transactions

 private:
  std::deque<Fault> faults_;
  struct Around {
    std::string match;
    std::function<void()> before, after;
  };
  std::vector<Around> arounds_;
  std::vector<Around> lock_befores_;
};

class FaultyTransaction : public rt::Transaction {
 public:
  explicit FaultyTransaction(std::shared_ptr<FaultPlan> plan = std::make_shared<FaultPlan>(),
                             std::string label = "sqlca");

  FaultPlan& plan() { return *plan_; }
  const std::shared_ptr<FaultPlan>& shared_plan() const { return plan_; }
  const std::string& label() const { return label_; }

  void connect() override;
  void disconnect() override;
  void execute_immediate(const std::string& sql) override;
  // Seen and failed as an Execute of its text.
  void execute_using(const std::string& sql, const std::vector<rt::Value>& params) override;
  void commit() override;
  void rollback() override;
  void select_into(const std::string& sql, const std::vector<rt::Value>& params,
                   std::vector<rt::Value>& into) override;
  std::unique_ptr<rt::Cursor> open_cursor(const std::string& sql) override;
  rt::LockResult acquire_run_lock(const std::string& name, std::chrono::milliseconds wait) override;

 private:
  bool inject(Op op, std::string_view text);
  void record(Op op, std::string_view text, bool injected);

  std::shared_ptr<FaultPlan> plan_;
  std::string label_;
};

// From now on host.new_transaction makes FaultyTransactions on `plan`,
// labelled "new1", "new2", ... in the order they are made.
void install_faulty_transactions(rt::Host& host, std::shared_ptr<FaultPlan> plan);

}  // namespace fx
