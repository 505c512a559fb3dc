// ZONECUT's entry point. Standard input, output and error are made sure of
// before any file is opened: one the caller closed is opened on the null
// device, so that no file the program opens can take its number and receive
// the console text. They are written in binary mode everywhere, so the
// program's own CR LF line ends are the only ones. A file-size limit makes
// a write fail, as a full disk does, instead of ending the process, and so
// does a console pipe whose reader has gone: console text that cannot be
// written is lost, and the exit status still tells what became of the
// drawing.
#include <cstdio>

#include "driver.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

static void open_standard_streams() {
#ifdef _WIN32
  if (_get_osfhandle(0) == -1) std::freopen("NUL", "rb", stdin);
  if (_get_osfhandle(1) == -1) std::freopen("NUL", "wb", stdout);
  if (_get_osfhandle(2) == -1) std::freopen("NUL", "wb", stderr);
#else
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) dup2(null_fd, fd), close(null_fd);
  }
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
#endif
}

int main(int argc, char** argv) {
  open_standard_streams();
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  return run_zonecut(argc, argv);
}
