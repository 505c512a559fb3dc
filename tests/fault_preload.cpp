// Test-only fault injection, loaded with LD_PRELOAD by the golden runner:
// ZONECUT_FAULT names one file operation that fails, so the program's
// failure paths can be run for real.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

static const char* fault() {
  const char* f = getenv("ZONECUT_FAULT");
  return f ? f : "";
}

static int work_opens, exchange_opens;

// "reopen-work": the second open of the work file for writing fails;
// "open-new": the new exchange file cannot be created.
static bool should_fail_fopen(const char* name, const char* mode) {
  if (strcmp(name, "jwc_temp.$$$") == 0 && mode[0] == 'w') {
    return ++work_opens == 2 && strcmp(fault(), "reopen-work") == 0;
  }
  return strcmp(name, "jwc_temp.new") == 0 && strcmp(fault(), "open-new") == 0;
}

FILE* fopen(const char* name, const char* mode) {
  using Open = FILE* (*)(const char*, const char*);
  static Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
  if (should_fail_fopen(name, mode)) {
    errno = EACCES;
    return nullptr;
  }
  return real(name, mode);
}

// "reopen-exchange": the second open of the exchange file for reading fails.
int open(const char* name, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  bool reading_exchange = strcmp(name, "jwc_temp.txt") == 0 && (flags & O_ACCMODE) == O_RDONLY;
  if (reading_exchange && ++exchange_opens == 2 && strcmp(fault(), "reopen-exchange") == 0) {
    errno = EACCES;
    return -1;
  }
  return real(name, flags, mode);
}

// "lock": the folder cannot be locked (a file system without locks).
int flock(int fd, int operation) {
  using Flock = int (*)(int, int);
  static Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
  if (strcmp(fault(), "lock") == 0) {
    errno = ENOLCK;
    return -1;
  }
  return real(fd, operation);
}

// "sync-new": the new exchange file cannot be flushed to the disk (the
// folder, flushed after the rename, still can).
int fsync(int fd) {
  using Fsync = int (*)(int);
  static Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  if (strcmp(fault(), "sync-new") == 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

static bool renamed;   // the new exchange file has replaced the old one

int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  if (strcmp(fault(), "rename") == 0) {
    errno = EACCES;
    return -1;
  }
  int r = real(from, to);
  renamed = renamed || r == 0;
  return r;
}

// "remove-work": once the new exchange file is in place, the work file
// cannot be removed (another program holds it open).
int remove(const char* name) {
  using Remove = int (*)(const char*);
  static Remove real = reinterpret_cast<Remove>(dlsym(RTLD_NEXT, "remove"));
  if (renamed && strcmp(name, "jwc_temp.$$$") == 0 && strcmp(fault(), "remove-work") == 0) {
    errno = EBUSY;
    return -1;
  }
  return real(name);
}

}
