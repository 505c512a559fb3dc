/* The I/O floor of one run: exactly the file work ZONECUT does, and nothing
 * else, so that the program's own work is what its time exceeds this by.
 * It reads "jwc_temp.txt" to its end twice (the counting pass and the record
 * pass), writing a work file of the same size during the second; flushes
 * the work file to stable storage, renames it over "jwc_temp.txt" and syncs
 * the folder. 64 KiB buffers and unbuffered streams, as the program uses.
 * Usage: io_floor (in the folder of "jwc_temp.txt"); status 0 or 1. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#define BUFFER (1 << 16)

static char buf[BUFFER];

static FILE* open_unbuffered(const char* name, const char* mode) {
  FILE* fp = fopen(name, mode);
  if (fp) setvbuf(fp, NULL, _IONBF, 0);
  return fp;
}

/* Copies from to to (or, to null, only reads); 0 on success. */
static int pass(const char* from, FILE* to) {
  FILE* in = open_unbuffered(from, "rb");
  if (!in) return 1;
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
    if (to && fwrite(buf, 1, n, to) != n) return fclose(in), 1;
  }
  return fclose(in), 0;
}

int main(void) {
  if (pass("jwc_temp.txt", NULL) != 0) return 1;
  FILE* work = open_unbuffered("jwc_temp.$$$", "wb");
  if (!work || pass("jwc_temp.txt", work) != 0 || fflush(work) != 0) return 1;
  if (fsync(fileno(work)) != 0 || fclose(work) != 0) return 1;
  if (rename("jwc_temp.$$$", "jwc_temp.txt") != 0) return 1;
  int folder = open(".", O_RDONLY);
  if (folder >= 0) fsync(folder), close(folder);
  return 0;
}
