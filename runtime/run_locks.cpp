/*
 * Each name in held_ keeps a depth count. Only the first take, when beside_ names a database, also
 * takes a file lock beside it, and only the release that brings depth to zero erases the entry
 * with its FileLock.
 */
#include "runtime/run_locks.h"

namespace rt {

LockResult RunLocks::acquire(const std::string& name, std::chrono::milliseconds wait, std::string& error) {
  if (auto it = held_.find(name); it != held_.end()) {
    ++it->second.depth;
    return LockResult::Acquired;
  }
  Held held;
  if (!beside_.empty()) {
    const LockResult r = held.file.acquire(lock_file_beside(beside_, name), wait);
    if (r == LockResult::Busy) error = "run lock " + name + " is held by another session";
    if (r == LockResult::Failed) error = held.file.error();
    if (r != LockResult::Acquired) return r;
  }
  held.depth = 1;
  held_.emplace(name, std::move(held));
  return LockResult::Acquired;
}

bool RunLocks::release(const std::string& name) {
  auto it = held_.find(name);
  if (it == held_.end() || --it->second.depth > 0) return false;
  held_.erase(it);
  return true;
}

}  // namespace rt
