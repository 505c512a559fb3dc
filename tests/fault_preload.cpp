// Test-only fault injection, loaded with LD_PRELOAD by the golden runner:
// ZONECUT_FAULT names one file operation that fails, so the program's
// failure paths can be run for real; "syncs" fails nothing and tells each
// flush to the disk instead.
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

// "reopen-work": the second open of the work file for writing fails.
static bool should_fail_fopen(const char* name, const char* mode) {
  if (strcmp(name, "jwc_temp.$$$") == 0 && mode[0] == 'w') {
    return ++work_opens == 2 && strcmp(fault(), "reopen-work") == 0;
  }
  return false;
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

// The descriptor of the exchange file as the record loop reads it (its
// second open for reading), or -1.
static int loop_exchange_fd = -1;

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
  int fd = real(name, flags, mode);
  if (reading_exchange && exchange_opens == 2) loop_exchange_fd = fd;
  return fd;
}

// "read-exchange": the record loop's second read of the exchange file fails,
// as a disk may part-way: its descriptor is swapped for one open only for
// writing, so the read itself fails and the stream's error flag says so.
size_t fread(void* buf, size_t size, size_t n, FILE* stream) {
  using Fread = size_t (*)(void*, size_t, size_t, FILE*);
  static Fread real = reinterpret_cast<Fread>(dlsym(RTLD_NEXT, "fread"));
  static int loop_reads;
  if (strcmp(fault(), "read-exchange") == 0 && loop_exchange_fd >= 0 && fileno(stream) == loop_exchange_fd &&
      ++loop_reads == 2) {
    int unreadable = open("/dev/null", O_WRONLY);
    dup2(unreadable, loop_exchange_fd);
    close(unreadable);
  }
  return real(buf, size, n, stream);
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

static bool renamed;   // the work file has replaced the exchange file

// "syncs": each flush is told on standard error as "[fsync: file]" or
// "[fsync: folder]", with " after the rename" once the work file has
// replaced the exchange file.
static void tell_sync(bool is_folder) {
  const char* what = is_folder ? "[fsync: folder" : "[fsync: file";
  const char* when = renamed ? " after the rename]" : "]";
  if (write(2, what, strlen(what)) < 0 || write(2, when, strlen(when)) < 0) return;
}

// "sync-new": the new exchange file, the work file with the whole answer,
// cannot be flushed to the disk (the folder, flushed after the rename,
// still can).
int fsync(int fd) {
  using Fsync = int (*)(int);
  static Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  bool known = fstat(fd, &st) == 0;
  bool is_file = known && S_ISREG(st.st_mode);
  if (strcmp(fault(), "syncs") == 0) tell_sync(known && S_ISDIR(st.st_mode));
  if (strcmp(fault(), "sync-new") == 0 && is_file) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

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

// "remove-work": once the answer is in place, the work file cannot be
// removed (another program holds it open); a good run has none left to
// remove.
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
