/*
 * FaultPlan holds the faults, the statement and lock hooks, and the log of calls.
 * FaultyTransaction asks the plan's hit() before each operation. If a fault fires, it sets the
 * error from the fault, logs the call as injected and skips the real operation. Otherwise it runs
 * the rt::Transaction operation and logs that. Executes also run the plan's before and after hooks
 * around the real statement, and cursors are wrapped so that fetches can fail the same way.
 * install_faulty_transactions gives every transaction the host creates one shared plan, so
 * counters and the call log span all of them.
 */
#include "tests/support/faulty_transaction.h"

namespace fx {

// Resets seen so that nth counts from the moment the fault is added. faults_ is a deque, so the
// returned reference stays valid as more faults are added.
Fault& FaultPlan::add(Fault f) {
  f.seen = 0;
  faults_.push_back(std::move(f));
  return faults_.back();
}

Fault& FaultPlan::fail_statement(std::string match, std::int32_t code, std::string message, int nth) {
  return add(Fault{Op::Execute, std::move(match), nth, code, std::move(message), "", 0});
}

Fault& FaultPlan::fail(Op op, std::int32_t code, std::string message, int nth) {
  return add(Fault{op, "", nth, code, std::move(message), "", 0});
}

void FaultPlan::around_statement(std::string match, std::function<void()> before, std::function<void()> after) {
  arounds_.push_back({std::move(match), std::move(before), std::move(after)});
}

// Hooks run in the order they were added; a hook with an empty function on that side is skipped.
void FaultPlan::run_around(std::string_view text, bool after) const {
  for (const Around& a : arounds_)
    if (text.find(a.match) != std::string_view::npos && (after ? a.after : a.before)) (after ? a.after : a.before)();
}

void FaultPlan::before_lock(std::string match, std::function<void()> before) {
  lock_befores_.push_back({std::move(match), std::move(before), {}});
}

void FaultPlan::run_before_lock(std::string_view name) const {
  for (const Around& a : lock_befores_)
    if (name.find(a.match) != std::string_view::npos) a.before();
}

// Every matching fault counts the call, even after an earlier one has fired, so nth counters stay
// exact. The first fault to fire, in the order added, is returned. With A (nth 2) and B (nth 0):
// call 1 returns B; call 2 returns A.
const Fault* FaultPlan::hit(Op op, std::string_view on, std::string_view text) {
  const Fault* fired = nullptr;
  for (Fault& f : faults_) {
    if (f.op != op || (!f.on.empty() && f.on != on)) continue;
    if (!f.match.empty() && text.find(f.match) == std::string_view::npos) continue;
    ++f.seen;
    if (!fired && (f.nth == 0 || f.nth == f.seen)) fired = &f;
  }
  return fired;
}

// Injected executes are included, since they are logged as well.
std::vector<std::string> FaultPlan::statements(std::string_view on) const {
  std::vector<std::string> out;
  for (const Call& c : calls)
    if (c.op == Op::Execute && (on.empty() || c.on == on)) out.push_back(c.text);
  return out;
}

namespace {

class FaultyCursor : public rt::Cursor {
 public:
  FaultyCursor(std::unique_ptr<rt::Cursor> inner, FaultyTransaction& t, std::string sql)
      : inner_(std::move(inner)), t_(t), sql_(std::move(sql)) {}
  // An injected fetch leaves `row` untouched and never reaches the inner cursor.
  void fetch(std::vector<rt::Value>& row) override {
    if (const Fault* f = t_.plan().hit(Op::Fetch, t_.label(), sql_)) {
      t_.set_error(f->code, f->message);
      t_.plan().calls.push_back({t_.label(), Op::Fetch, sql_, t_.SQLCode, true});
      return;
    }
    inner_->fetch(row);
    t_.plan().calls.push_back({t_.label(), Op::Fetch, sql_, t_.SQLCode, false});
  }
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<rt::Cursor> inner_;
  FaultyTransaction& t_;
  std::string sql_;
};

}  // namespace

FaultyTransaction::FaultyTransaction(std::shared_ptr<FaultPlan> plan, std::string label)
    : plan_(std::move(plan)), label_(std::move(label)) {}

// True when a fault fired; the caller must then skip the real operation.
bool FaultyTransaction::inject(Op op, std::string_view text) {
  const Fault* f = plan_->hit(op, label_, text);
  if (!f) return false;
  set_error(f->code, f->message);
  record(op, text, true);
  return true;
}

void FaultyTransaction::record(Op op, std::string_view text, bool injected) {
  plan_->calls.push_back({label_, op, std::string(text), SQLCode, injected});
}

void FaultyTransaction::connect() {
  // Connect faults match their text against Database.
  if (inject(Op::Connect, Database)) return;
  Transaction::connect();
  record(Op::Connect, Database, false);
}

void FaultyTransaction::disconnect() {
  if (inject(Op::Disconnect, "")) {
    conn_.reset();  // closed without its COMMIT: the pending work is lost
    return;
  }
  Transaction::disconnect();
  record(Op::Disconnect, "", false);
}

void FaultyTransaction::execute_immediate(const std::string& sql) {
  if (inject(Op::Execute, sql)) return;
  // An injected execute runs neither hook. `after` runs only once the real statement has returned
  // and the call has been logged.
  plan_->run_around(sql, false);
  Transaction::execute_immediate(sql);
  record(Op::Execute, sql, false);
  plan_->run_around(sql, true);
}

void FaultyTransaction::execute_using(const std::string& sql, const std::vector<rt::Value>& params) {
  if (inject(Op::Execute, sql)) return;
  plan_->run_around(sql, false);
  Transaction::execute_using(sql, params);
  record(Op::Execute, sql, false);
  plan_->run_around(sql, true);
}

// Lock requests are never failed; they only run the plan's hooks first.
rt::LockResult FaultyTransaction::acquire_run_lock(const std::string& name, std::chrono::milliseconds wait) {
  plan_->run_before_lock(name);
  return Transaction::acquire_run_lock(name, wait);
}

void FaultyTransaction::commit() {
  if (inject(Op::Commit, "")) return;  // the work stays pending
  Transaction::commit();
  record(Op::Commit, "", false);
}

void FaultyTransaction::rollback() {
  if (inject(Op::Rollback, "")) return;
  Transaction::rollback();
  record(Op::Rollback, "", false);
}

void FaultyTransaction::select_into(const std::string& sql, const std::vector<rt::Value>& params,
                                    std::vector<rt::Value>& into) {
  if (inject(Op::SelectInto, sql)) return;
  Transaction::select_into(sql, params, into);
  record(Op::SelectInto, sql, false);
}

std::unique_ptr<rt::Cursor> FaultyTransaction::open_cursor(const std::string& sql) {
  // An injected failure returns nullptr, as a failed real open does.
  if (inject(Op::OpenCursor, sql)) return nullptr;
  auto inner = Transaction::open_cursor(sql);
  record(Op::OpenCursor, sql, false);
  if (!inner) return nullptr;
  return std::make_unique<FaultyCursor>(std::move(inner), *this, sql);
}

void install_faulty_transactions(rt::Host& host, std::shared_ptr<FaultPlan> plan) {
  // The lambda holds the plan, so the plan lives as long as host.new_transaction keeps this
  // function; labels come from the plan's shared counter.
  host.new_transaction = [plan]() -> std::unique_ptr<rt::Transaction> {
    ++plan->created;
    return std::make_unique<FaultyTransaction>(plan, "new" + std::to_string(plan->created));
  };
}

}  // namespace fx
