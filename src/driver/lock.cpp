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

static HANDLE lock_handle = INVALID_HANDLE_VALUE;

// Other runs open the file alike; nobody may delete it while it is open.
static bool open_lock_file() {
  lock_handle = CreateFileA(kLockFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return lock_handle != INVALID_HANDLE_VALUE;
}

// The lock covers the file's first byte, which need not exist.
static int try_lock() {
  OVERLAPPED at = {};
  if (LockFileEx(lock_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return kLocked;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? kBusy : kLockFailed;
}

static void pause_before_retry() { Sleep(DWORD(kLockRetryMs)); }

// Unlocked before the close: Windows may release a lock some time after
// the close alone.
static void close_lock_file(bool locked) {
  if (lock_handle == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at = {};
  if (locked) UnlockFileEx(lock_handle, 0, 1, 0, &at);
  CloseHandle(lock_handle);
  lock_handle = INVALID_HANDLE_VALUE;
}

#else

static int lock_fd = -1;

// Read-only is enough for the lock. A link under the name is not followed
// (a link to nowhere would make a file somewhere else), and anything but a
// regular file is refused.
static bool open_lock_file() {
  lock_fd = open(kLockFile, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (lock_fd < 0) return false;
  struct stat st;
  if (fstat(lock_fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
  close(lock_fd);
  lock_fd = -1;
  return false;
}

static int try_lock() {
  if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) return kLocked;
  if (errno == EWOULDBLOCK) return kBusy;
  return errno == EINTR ? kBusy : kLockFailed;
}

static void pause_before_retry() {
  struct timespec pause = {0, kLockRetryMs * 1000000L};
  nanosleep(&pause, nullptr);
}

static void close_lock_file(bool) {
  if (lock_fd >= 0) close(lock_fd);
  lock_fd = -1;
}

#endif

static bool holding;   // this run holds the lock

int lock_folder() {
  if (!open_lock_file()) return fail_run(kStatusFailedEarly, "Cannot open file", kLockFile);
  int r = try_lock();
  for (long k = 1; k < kLockTries && r == kBusy; k++) {
    pause_before_retry();
    r = try_lock();
  }
  if (r == kLocked) return holding = true, 0;
  close_lock_file(false);
  const char* what = r == kBusy ? "Folder in use by another run" : "Cannot lock file";
  return fail_run(kStatusFailedEarly, what, kLockFile);
}

void unlock_folder() {
  close_lock_file(holding);
  holding = false;
}
