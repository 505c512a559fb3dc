// Test-only fault injection, loaded with LD_PRELOAD by the golden runner:
// ZONECUT_FAULT names one file operation that fails, so the program's
// failure paths can be run for real.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" {

static const char* fault() {
  const char* f = getenv("ZONECUT_FAULT");
  return f ? f : "";
}

// "reopen-work": the second open of the work file for writing fails;
// "reopen-exchange": the second open of the exchange file for reading fails;
// "open-new": the new exchange file cannot be created.
static bool should_fail_open(const char* name, const char* mode) {
  static int work_opens, exchange_opens;
  if (strcmp(name, "jwc_temp.$$$") == 0 && mode[0] == 'w') {
    return ++work_opens == 2 && strcmp(fault(), "reopen-work") == 0;
  }
  if (strcmp(name, "jwc_temp.txt") == 0 && mode[0] == 'r') {
    return ++exchange_opens == 2 && strcmp(fault(), "reopen-exchange") == 0;
  }
  return strcmp(name, "jwc_temp.new") == 0 && strcmp(fault(), "open-new") == 0;
}

FILE* fopen(const char* name, const char* mode) {
  using Open = FILE* (*)(const char*, const char*);
  static Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
  if (should_fail_open(name, mode)) {
    errno = EACCES;
    return nullptr;
  }
  return real(name, mode);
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
