#pragma once
// The run locks one session holds, by name; a name taken again nests and is
// let go by as many releases. On SQLite each lock is a file lock beside the
// database; where a server holds the locks itself only the count is kept here.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "runtime/file_lock.h"

namespace rt {

class RunLocks {
 public:
  // beside: the database file the lock files stand beside; empty for no files
  // (a private in-memory database, or a server that holds the locks).
  explicit RunLocks(std::filesystem::path beside = {}) : beside_(std::move(beside)) {}

  bool holds(const std::string& name) const { return held_.count(name) != 0; }
  // Takes `name` (once more when held). On Busy or Failed, `error` says why.
  LockResult acquire(const std::string& name, std::chrono::milliseconds wait, std::string& error);
  // Lets go once; true when that let go of the lock itself. A name not held does nothing.
  bool release(const std::string& name);

 private:
  struct Held {
    FileLock file;
    int depth = 0;
  };
  std::filesystem::path beside_;
  std::map<std::string, Held> held_;
};

}  // namespace rt
