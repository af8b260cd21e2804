/*
 * Wraps SQLite's default VFS in a pass-through VFS that the constructor makes the default, so
 * files opened while it is installed send each file method through the x_ functions below. While
 * the one shared flag `dropped` is set, reads, writes, truncates, syncs, size queries, locks,
 * reserved-lock checks, shared-memory maps and shared-memory lock requests fail with the matching
 * SQLITE_IOERR code, and new opens fail with SQLITE_CANTOPEN. Closing, unlocking and unmapping
 * still pass through. The flag belongs to no instance: drop and mend act on every file on the
 * link, and the destructor makes the saved VFS the default again.
 */
#include "tests/support/dropped_link.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace fx {

namespace {

std::atomic<bool> dropped{false};
// The default VFS found the first time link_vfs runs; every forwarding function uses it, and the
// destructor reinstalls it.
sqlite3_vfs* real = nullptr;

// A file of the link: its methods, then the real file.
struct LinkFile {
  // Must stay the only member. SQLite hands the x_ functions a pointer to this struct, and the
  // real VFS's file object sits directly behind it in the bytes that link_vfs asks for.
  sqlite3_file base;
  // this + 1 is the first byte past the LinkFile, where x_open has the real VFS build its file.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<LinkFile*>(f)->real(); }
bool cut() { return dropped.load(); }

int x_close(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
int x_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return cut() ? SQLITE_IOERR_READ : inner(f)->pMethods->xRead(inner(f), buf, n, at);
}
int x_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  return cut() ? SQLITE_IOERR_WRITE : inner(f)->pMethods->xWrite(inner(f), buf, n, at);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
  return cut() ? SQLITE_IOERR_TRUNCATE : inner(f)->pMethods->xTruncate(inner(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
  return cut() ? SQLITE_IOERR_FSYNC : inner(f)->pMethods->xSync(inner(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
  return cut() ? SQLITE_IOERR_FSTAT : inner(f)->pMethods->xFileSize(inner(f), size);
}
int x_lock(sqlite3_file* f, int level) {
  return cut() ? SQLITE_IOERR_LOCK : inner(f)->pMethods->xLock(inner(f), level);
}
// Unlock is never failed, so a connection can still release its locks after the drop.
int x_unlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
int x_check_reserved(sqlite3_file* f, int* out) {
  return cut() ? SQLITE_IOERR_CHECKRESERVEDLOCK : inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int x_device(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  return cut() ? SQLITE_IOERR_SHMMAP : inner(f)->pMethods->xShmMap(inner(f), page, size, extend, p);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  // Letting go always works, so that a failed connection can still be closed.
  if (cut() && (flags & SQLITE_SHM_LOCK)) return SQLITE_IOERR_SHMLOCK;
  return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int x_shm_unmap(sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); }

// Version 2: no memory-mapped reads, which would bypass the link.
const sqlite3_io_methods kMethods = {
    2,           x_close,   x_read,           x_write,        x_truncate,    x_sync,
    x_file_size, x_lock,    x_unlock,         x_check_reserved, x_file_control, x_sector_size,
    x_device,    x_shm_map, x_shm_lock,       x_shm_barrier,  x_shm_unmap,   nullptr,
    nullptr,
};

// Clears the real file and the link's method pointer before anything else. On any failure,
// including a refused open while the link is cut, SQLite then sees a file with no methods and does
// not call close on it.
int x_open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
  LinkFile* lf = reinterpret_cast<LinkFile*>(f);
  std::memset(lf->real(), 0, static_cast<std::size_t>(real->szOsFile));
  lf->base.pMethods = nullptr;
  if (cut()) return SQLITE_CANTOPEN;
  const int rc = real->xOpen(real, name, lf->real(), flags, out_flags);
  // Without methods the file is not open and SQLite does not close it.
  lf->base.pMethods = lf->real()->pMethods ? &kMethods : nullptr;
  return rc;
}
// Calls that need no open file go unchanged to the real VFS, and a drop does not fail them.
int x_delete(sqlite3_vfs*, const char* name, int sync) { return real->xDelete(real, name, sync); }
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return real->xFullPathname(real, name, n, out);
}
void* x_dl_open(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void x_dl_error(sqlite3_vfs*, int n, char* msg) { real->xDlError(real, n, msg); }
void (*x_dl_sym(sqlite3_vfs*, void* h, const char* sym))(void) { return real->xDlSym(real, h, sym); }
void x_dl_close(sqlite3_vfs*, void* h) { real->xDlClose(real, h); }
int x_randomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
int x_sleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
int x_current_time(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
int x_last_error(sqlite3_vfs*, int n, char* msg) { return real->xGetLastError(real, n, msg); }
int x_current_time64(sqlite3_vfs*, sqlite3_int64* t) { return real->xCurrentTimeInt64(real, t); }

// Builds the wrapping VFS once per process; later calls return the same object, so `real` is set
// only once. Version 2 covers the fields set here, and the version-3 system-call hooks stay null.
sqlite3_vfs* link_vfs() {
  static sqlite3_vfs vfs = [] {
    real = sqlite3_vfs_find(nullptr);
    if (!real) throw std::runtime_error("SQLite has no default file system");
    sqlite3_vfs v{};
    v.iVersion = 2;
    // If the real VFS needs N bytes per file, each link file gets sizeof(LinkFile) + N bytes: the
    // link's header, then the real file.
    v.szOsFile = static_cast<int>(sizeof(LinkFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    v.zName = "tembrix-dropped-link";
    v.xOpen = x_open;
    v.xDelete = x_delete;
    v.xAccess = x_access;
    v.xFullPathname = x_full_pathname;
    v.xDlOpen = x_dl_open;
    v.xDlError = x_dl_error;
    v.xDlSym = x_dl_sym;
    v.xDlClose = x_dl_close;
    v.xRandomness = x_randomness;
    v.xSleep = x_sleep;
    v.xCurrentTime = x_current_time;
    v.xGetLastError = x_last_error;
    v.xCurrentTimeInt64 = x_current_time64;
    return v;
  }();
  return &vfs;
}

}  // namespace

// Clears any earlier drop and registers the link as the default (makeDflt 1). Registering an
// already registered VFS again is accepted by SQLite, so a second DroppedLink installs too.
DroppedLink::DroppedLink() {
  dropped = false;
  sqlite3_vfs* vfs = link_vfs();
  if (sqlite3_vfs_register(vfs, 1) != SQLITE_OK) throw std::runtime_error("cannot install the link");
}

DroppedLink::~DroppedLink() {
  dropped = false;
  // The link stays registered, so files already opened through it keep using it and keep obeying
  // the flag.
  sqlite3_vfs_register(real, 1);
}

void DroppedLink::drop() { dropped = true; }
void DroppedLink::mend() { dropped = false; }

}  // namespace fx
