/*
 * Wraps the backend's named run lock in an object that takes it when built and lets it go when
 * destroyed, with lock names folded to lower case.
 */
#include "timeband/common/run_lock.h"

#include <utility>

#include "timeband/common/sqlca.h"
#include "timeband/common/statement_rule.h"

namespace tb {

namespace {

// Table names differ only in letter case name one table, so they name one lock.
std::string lock_name(const std::string& table) {
  // ASCII only: "mTime_PC01" becomes "mtime_pc01".
  std::string s = table;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

LockTarget band_table_lock(const std::string& band_table) {
  return {lock_name(band_table), "ワークテーブルの確保(" + band_table + ")に失敗しました。"};
}

RunLock::RunLock(rt::Transaction& t, LockTarget target, std::chrono::milliseconds wait)
    : t_(t), name_(std::move(target.name)) {
  const std::string& step_text = target.step_text;
  // Only Acquired sets held_. Busy and Failed leave it false with error_ set, and a held lock has
  // an empty error_.
  switch (t_.acquire_run_lock(name_, wait)) {
    case rt::LockResult::Acquired:
      held_ = true;
      break;
    case rt::LockResult::Busy:
      error_ = step_text + "他の処理が使用中です。";
      break;
    case rt::LockResult::Failed:
      error_ = error_text(step_text, t_);
      break;
  }
}

RunLock::~RunLock() {
  if (!held_) return;
  // The four status fields are saved and restored around the release. A release that throws is
  // ignored, since the destructor must not throw.
  const auto code = t_.SQLCode;
  const auto dbcode = t_.SQLDBCode;
  const auto rows = t_.SQLNRows;
  std::string text = t_.SQLErrText;
  try {
    t_.release_run_lock(name_);
  } catch (...) {
  }
  t_.SQLCode = code;
  t_.SQLDBCode = dbcode;
  t_.SQLNRows = rows;
  t_.SQLErrText = std::move(text);
}

std::int16_t take_run_lock(rt::Host& host, std::optional<RunLock>& lock, LockTarget target, std::string& errmsg) {
  // emplace first destroys any lock already in the optional, which releases it.
  lock.emplace(sqlca_of(host), std::move(target), host.run_lock_wait);
  if (lock->held()) return 0;
  errmsg = lock->error();
  return -1;
}

}  // namespace tb
