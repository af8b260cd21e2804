/*
 * Takes and lets go of an exclusive flock on a file or folder, trying again with growing pauses
 * until a deadline, and builds the path of a lock file beside a database from a lock name. A
 * FileLock owns at most one descriptor, moves it between objects and closes it on release or
 * destruction.
 */
#include "runtime/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

namespace rt {

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Any lock this object already holds is let go first, so its descriptor is not lost.
    release();
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::move(other.error_);
  }
  return *this;
}

LockResult FileLock::acquire(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  release();
  error_.clear();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    // A folder cannot be opened for writing, so it is opened read-only instead; flock needs only a
    // descriptor.
    if (fd < 0 && errno == EISDIR) fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error_ = "cannot open lock file " + path.string() + ": " + std::strerror(errno);
    return LockResult::Failed;
  }
  // flock has no time limit of its own: try, and sleep a little longer each time.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Pauses run 2, 4, 8, 16, 32, 64, then 100 ms each time, and each is cut short by the deadline.
  std::chrono::milliseconds pause{2};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return LockResult::Acquired;
    }
    // EINTR means the try was interrupted, not refused, so it is tried again like a held lock.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = "cannot lock " + path.string() + ": " + std::strerror(errno);
      ::close(fd);
      return LockResult::Failed;
    }
    const auto now = std::chrono::steady_clock::now();
    // With a wait of zero, the first refusal returns Busy at once.
    if (now >= deadline) {
      ::close(fd);
      return LockResult::Busy;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{100});
  }
}

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file lets go of its lock
  fd_ = -1;
}

std::filesystem::path lock_file_beside(const std::filesystem::path& database, const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // For example, a space (0x20) becomes %20, and '%' itself is encoded, so two different names
      // never encode alike.
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  std::string file = database.filename().string() + "-lock-" + encoded;
  if (file.size() > 200) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a: the same in every process and build
    for (unsigned char c : file) h = (h ^ c) * 1099511628211ull;
    // The 184 kept characters plus 16 hex digits of the hash make exactly 200.
    file.resize(184);
    for (int shift = 60; shift >= 0; shift -= 4) file += kHex[(h >> shift) & 15];
  }
  return database.parent_path() / file;
}

}  // namespace rt
