// ZONECUT's entry point. Standard output and error are written in binary
// mode everywhere, so the program's own CR LF line ends are the only ones.
#include <cstdio>

#include "driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  return run_zonecut(argc, argv);
}
