// The final pass: the work file is copied line by line into a new exchange
// file, a "pl" line that holds a chain of a single line record becoming
// "#pl", and the new file replaces "jwc_temp.txt" only once it is whole.
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "region/region.h"

#ifdef _WIN32
#include <windows.h>
#endif

enum LineClass { kOther = 0, kHash = 1, kLineRecord = 2, kPolyline = 3 };

static Line window[3];   // oldest, middle and newest line, in turns

static int classify(const Line* line) {
  if (line->text[0] == '#') return kHash;
  if (line->text[0] == ' ') return kLineRecord;
  if (line->text[0] == 'p' && line->text[1] == 'l') return kPolyline;
  return kOther;
}

static void set_line(Line* line, const char* text) {
  line->len = std::strlen(text);
  std::memcpy(line->text, text, line->len + 1);
}

// Every line reaches the new file once and in order; a "pl" line directly
// followed by one line record and a "#" line is written as "#pl".
static int copy_with_single_line_chains() {
  int cls[3] = {kOther, kOther, kOther};
  int oldest = 0, middle = 1, newest = 2;
  for (int i = 0; i < 3; i++) window[i].len = 0;
  for (unsigned long n = 1;; n++) {
    int r = read_line(&in_file, &window[newest]);
    if (r == kReadEnd) break;
    if (r != kReadLine) return r;
    cls[newest] = classify(&window[newest]);
    if (cls[oldest] == kPolyline && cls[middle] == kLineRecord && cls[newest] == kHash) {
      set_line(&window[oldest], "#pl\n");
    }
    if (n >= 3) put_line(&out_file, &window[oldest]);
    int spare = oldest;
    oldest = middle, middle = newest, newest = spare;
  }
  put_line(&out_file, &window[oldest]);
  put_line(&out_file, &window[middle]);
  return kReadEnd;
}

static bool replace_file(const char* from, const char* to) {
#ifdef _WIN32
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from, to) == 0;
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
  if (!open_text_in(&in_file, kWorkFile)) return give_up("Cannot open file", kWorkFile);
  int r = copy_with_single_line_chains();
  if (r == kReadTooLong) return give_up("Line too long", kWorkFile);
  if (r == kReadFailed) return give_up("Cannot read file", kWorkFile);
  close_text_in(&in_file);
  if (!close_text_out(&out_file)) return give_up("Cannot write file", kNewExchangeFile);
  if (!replace_file(kNewExchangeFile, kExchangeFile)) {
    return give_up("Cannot write file", kExchangeFile);
  }
  return 0;
}
