#pragma once
// An exclusive advisory lock on a file (flock). It belongs to the open file,
// so two holders in one process exclude each other as two processes do, and
// the system lets go of it when the holder's process ends, however it ends.
#include <chrono>
#include <filesystem>
#include <string>

namespace rt {

enum class LockResult { Acquired, Busy, Failed };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens `path` (a file, created when missing, or a folder) and locks it, waiting
  // up to `wait` while another holder has it. On Failed, error() tells why; Busy
  // leaves nothing open.
  LockResult acquire(const std::filesystem::path& path, std::chrono::milliseconds wait);
  void release();
  bool held() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// The file beside `database` that stands for the lock `name`: the database's
// own file name, "-lock-" and the name with every byte outside [A-Za-z0-9_]
// written as %XX; a name too long for a file ends in a hash of the whole instead.
std::filesystem::path lock_file_beside(const std::filesystem::path& database, const std::string& name);

}  // namespace rt
