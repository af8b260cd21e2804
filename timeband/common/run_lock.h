#pragma once
// Runs that build the same per-computer band tables never overlap: each holds
// the backend's run lock named after its time-band table while it runs. That
// one name stands for both band tables of a run, since two runs whose
// settlement tables share a name share their time-band table's name as well.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/host.h"

namespace tb {

// A run lock: its name, and the first sentence of the text of a failure to take it.
struct LockTarget {
  std::string name;
  std::string step_text;
};

// The lock of the band tables whose time-band table is `band_table`.
LockTarget band_table_lock(const std::string& band_table);

class RunLock {
 public:
  RunLock(rt::Transaction& t, LockTarget target, std::chrono::milliseconds wait);
  RunLock(rt::Transaction& t, const std::string& band_table, std::chrono::milliseconds wait)
      : RunLock(t, band_table_lock(band_table), wait) {}
  // Lets go of the lock; the transaction's outcome stays that of the run's last operation.
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  bool held() const { return held_; }
  // Why it is not held: the step text of the failure.
  const std::string& error() const { return error_; }

 private:
  rt::Transaction& t_;
  std::string name_;
  bool held_ = false;
  std::string error_;
};

// Takes the run lock `target` on the host's transaction into `lock`, waiting up
// to host.run_lock_wait; -1 with the failure text in errmsg when it is not held.
// Throws when the host has no transaction.
[[nodiscard]] std::int16_t take_run_lock(rt::Host& host, std::optional<RunLock>& lock, LockTarget target,
                                         std::string& errmsg);
[[nodiscard]] inline std::int16_t take_run_lock(rt::Host& host, std::optional<RunLock>& lock,
                                                const std::string& band_table, std::string& errmsg) {
  return take_run_lock(host, lock, band_table_lock(band_table), errmsg);
}

}  // namespace tb
