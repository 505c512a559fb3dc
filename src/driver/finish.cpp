// The final pass: the work file is copied line by line into a new exchange
// file, a "pl" line that holds a chain of a single line record becoming
// "#pl", and the new file, given the old one's mode, replaces "jwc_temp.txt"
// only once it is whole.
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "region/region.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

enum LineClass { kOther = 0, kHash = 1, kLineRecord = 2, kPolyline = 3 };

static int classify(const char* text) {
  if (text[0] == '#') return kHash;
  if (text[0] == ' ') return kLineRecord;
  if (text[0] == 'p' && text[1] == 'l') return kPolyline;
  return kOther;
}

// Every line reaches the new file once and in order; a "pl" line directly
// followed by one line record and a "#" line is written as "#pl". Only a
// "pl" line and a line record after it wait for what follows; every other
// line is written at once. Plain lines, as the record loop writes them, are
// copied as they stand, in runs of neighbours straight from the buffer; any
// other line is read as a DOS text line and written anew.
struct FinalPass {
  const char* run;    // plain lines not yet written, in the input buffer
  size_t run_len;
  Line held[2];       // a "pl" line and the line record after it
  int held_count;
  Line line;          // the line being passed, when it is not plain
};

static FinalPass pass;

static void flush_run() {
  if (pass.run_len > 0) put_raw(&out_file, pass.run, pass.run_len);
  pass.run_len = 0;
}

// A plain line, CR LF and all, or (text null) pass.line.
static void write_line(const char* text, size_t len) {
  if (!text) return flush_run(), put_line(&out_file, &pass.line);
  if (pass.run_len > 0 && pass.run + pass.run_len == text) {
    pass.run_len += len;
    return;
  }
  flush_run();
  pass.run = text, pass.run_len = len;
}

static void hold_line(const char* text, size_t len) {
  Line* to = &pass.held[pass.held_count++];
  if (!text) return copy_line(to, &pass.line);
  set_plain_line(to, text, len);
}

static void release_held(bool single_line_chain) {
  flush_run();
  for (int i = 0; i < pass.held_count; i++) {
    if (i == 0 && single_line_chain) put_text(&out_file, "#pl\n");
    else put_line(&out_file, &pass.held[i]);
  }
  pass.held_count = 0;
}

static void take_line(const char* text, size_t len, int cls) {
  if (pass.held_count == 1 && cls == kLineRecord) return hold_line(text, len);
  if (pass.held_count > 0) release_held(pass.held_count == 2 && cls == kHash);
  if (cls == kPolyline) return flush_run(), hold_line(text, len);
  write_line(text, len);
}

static int copy_with_single_line_chains() {
  pass.run_len = 0, pass.held_count = 0;
  for (;;) {
    const char* text = nullptr;
    size_t len = 0;
    if (!take_plain_line(&in_file, &text, &len)) {
      flush_run();
      int r = read_line(&in_file, &pass.line);
      if (r == kReadEnd) break;
      if (r != kReadLine) return r;
      text = nullptr;
    }
    take_line(text, len, classify(text ? text : pass.line.text));
  }
  release_held(false);
  return kReadEnd;
}

// The new file is on stable storage before it takes the exchange file's
// name, and the name is on it before the run reports success: a power cut
// at any moment leaves the old drawing or the whole new one. On Windows the
// move itself waits for the disk.
static bool replace_file(const char* from, const char* to) {
#ifdef _WIN32
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  if (std::rename(from, to) != 0) return false;
  int folder = open(".", O_RDONLY);
  if (folder >= 0) fsync(folder), close(folder);   // a folder that cannot be synced holds the name anyway
  return true;
#endif
}

static int give_up(const char* what, const char* name) {
  close_text_in(&in_file);
  close_text_out(&out_file);
  std::remove(kNewExchangeFile);
  return fail_run(kStatusFailed, what, name);
}

int finish_output() {
  if (!open_text_out(&out_file, kNewExchangeFile)) {
    return fail_run(kStatusFailed, "Cannot open file", kNewExchangeFile);
  }
  if (!take_file_mode(&out_file, kExchangeFile)) return give_up("Cannot write file", kNewExchangeFile);
  if (!open_text_in(&in_file, kWorkFile)) return give_up("Cannot open file", kWorkFile);
  int r = copy_with_single_line_chains();
  if (r == kReadTooLong) return give_up("Line too long", kWorkFile);
  if (r == kReadFailed) return give_up("Cannot read file", kWorkFile);
  close_text_in(&in_file);
  if (!sync_text_out(&out_file) || !close_text_out(&out_file)) {
    return give_up("Cannot write file", kNewExchangeFile);
  }
  if (!replace_file(kNewExchangeFile, kExchangeFile)) {
    return give_up("Cannot write file", kExchangeFile);
  }
  return 0;
}
