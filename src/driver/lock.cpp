// The folder lock: one run at a time works in a folder. Before a run reads
// anything it takes an exclusive lock on the lock file "zonecut.lck" there,
// and it keeps the lock to its end. The lock is the operating system's
// advisory lock on that file (flock on Linux, LockFileEx on Windows), so it
// goes with the process: a run that is killed leaves no stale lock behind.
// The lock file is created by the first run and never removed, so every run
// locks the same file. A run that finds the folder locked tries again for a
// while, then gives up with nothing read.
#include "driver.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

// How long a run waits for another run in the folder to end; a test build
// makes it short, to show the refusal without waiting for minutes.
#ifndef ZONECUT_LOCK_WAIT_MS
#define ZONECUT_LOCK_WAIT_MS 120000
#endif
constexpr long kLockWaitMs = ZONECUT_LOCK_WAIT_MS;
constexpr long kLockRetryMs = 50;   // between two tries
constexpr long kLockTries = kLockWaitMs / kLockRetryMs + 1;

enum TryResult { kLocked, kBusy, kLockFailed };

#ifdef _WIN32

static HANDLE handle_of(const Io* io) { return reinterpret_cast<HANDLE>(io->lock); }

// Other runs open the file alike; nobody may delete it while it is open.
static bool open_lock_file(Io* io) {
  HANDLE h = CreateFileA(kLockFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  io->lock = reinterpret_cast<intptr_t>(h);
  return h != INVALID_HANDLE_VALUE;
}

// The lock covers the file's first byte, which need not exist.
static int try_lock(Io* io) {
  OVERLAPPED at = {};
  if (LockFileEx(handle_of(io), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return kLocked;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? kBusy : kLockFailed;
}

// Right after open_lock_file has failed: the lock file is not there and
// could not be made, as in a folder that may not be written.
static bool is_folder_unwritable() {
  DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT) return false;
  return GetFileAttributesA(kLockFile) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
}

static void pause_before_retry() { Sleep(DWORD(kLockRetryMs)); }

// Unlocked before the close: Windows may release a lock some time after
// the close alone.
static void close_lock_file(Io* io) {
  if (handle_of(io) == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at = {};
  if (io->lock_held) UnlockFileEx(handle_of(io), 0, 1, 0, &at);
  CloseHandle(handle_of(io));
  io->lock = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
}

#else

// Read-only is enough for the lock. A link under the name is not followed
// (a link to nowhere would make a file somewhere else), and anything but a
// regular file is refused.
static bool open_lock_file(Io* io) {
  int fd = open(kLockFile, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  io->lock = fd;
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
  close(fd);
  io->lock = -1;
  return false;
}

// Right after open_lock_file has failed: the lock file is not there and
// could not be made, as in a folder that may not be written.
static bool is_folder_unwritable() {
  if (errno != EACCES && errno != EROFS && errno != EPERM) return false;
  struct stat st;
  return lstat(kLockFile, &st) != 0 && errno == ENOENT;
}

static int try_lock(Io* io) {
  if (flock(int(io->lock), LOCK_EX | LOCK_NB) == 0) return kLocked;
  if (errno == EWOULDBLOCK) return kBusy;
  return errno == EINTR ? kBusy : kLockFailed;
}

static void pause_before_retry() {
  struct timespec pause = {0, kLockRetryMs * 1000000L};
  nanosleep(&pause, nullptr);
}

static void close_lock_file(Io* io) {
  if (io->lock >= 0) close(int(io->lock));
  io->lock = -1;
}

#endif

int lock_folder(Io* io) {
  if (!open_lock_file(io)) {
    const char* what = is_folder_unwritable() ? "Cannot write in this folder" : "Cannot open file";
    return fail_run(io, kStatusFailedEarly, what, kLockFile);
  }
  int r = try_lock(io);
  for (long k = 1; k < kLockTries && r == kBusy; k++) {
    pause_before_retry();
    r = try_lock(io);
  }
  if (r == kLocked) return io->lock_held = true, 0;
  close_lock_file(io);
  const char* what = r == kBusy ? "Folder in use by another run" : "Cannot lock file";
  return fail_run(io, kStatusFailedEarly, what, kLockFile);
}

void unlock_folder(Io* io) {
  close_lock_file(io);
  io->lock_held = false;
}
