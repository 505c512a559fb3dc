// One run: start-up values, options, banner, the folder lock, the counting
// pass, the record loop, the attribute header, the final pass and the work
// file's removal.
// Every failure that ends the run goes through fail_run: a message on
// standard error and an exit status, with the exchange file left untouched.
#include <cmath>
#include <cstdio>

#include "driver.h"
#include "region/region.h"

constexpr int kProgressEvery = 32;

// "he  要素数オーバー    MAX=" in Shift-JIS.
static const char kTooManyRecords[] =
    "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5b\x83\x6f\x81\x5b    MAX=";

static Line record;   // the line buffer of the record loop

static void warn(const char* what, const char* name) {
  flush_text_out(&con_out);
  put_text(&con_err, what);
  put_text(&con_err, ": ");
  put_text(&con_err, name);
  flush_text_out(&con_err);
}

int fail_run(int status, const char* what, const char* name) {
  warn(what, name);
  return status;
}

static char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// n from the third character on: blanks and tabs, a sign, digits; 0 without.
static void read_exempt_pair(const char* text) {
  exempt_color = exempt_linetype = 0;
  if (*text == '\0') return;
  while (*text == ' ' || *text == '\t') text++;
  long long n = 0;
  bool digit_next = (*text >= '0' && *text <= '9') ||
                    ((*text == '+' || *text == '-') && text[1] >= '0' && text[1] <= '9');
  if (!digit_next || !scan_int(text, 10, &n)) n = 0;
  int16_t v = wrap_int16(n);
  exempt_color = static_cast<int16_t>(v / 10);
  exempt_linetype = static_cast<int16_t>(v % 10);
}

static void parse_option(const char* arg) {
  switch (lower_ascii(arg[1])) {
    case 'u': show_banner = 0; break;
    case 'c': show_progress = 0; break;
    case 'e': read_exempt_pair(arg + 2); break;
    case 'b': draw_outline = arg[2] == '1' ? 0 : 1; break;
    case 'o': keep_inside = 1; break;
    default:
      put_text(&con_err, "\nIllegal Option.\n");
      flush_text_out(&con_err);
  }
}

static int count_lines(const char* source, const char* work, uint32_t* count) {
  if (!open_text_in(&in_file, source)) return fail_run(kStatusFailedEarly, "Cannot open file", source);
  if (!open_text_out(&out_file, work)) {
    close_text_in(&in_file);
    return fail_run(kStatusFailedEarly, "Cannot open file", work);
  }
  uint32_t n = 0;
  int r = kReadLine;
  while (n <= kRecordLimit) {
    n = uint32_t(n + skip_whole_lines(&in_file, kRecordLimit + 1u - n));
    if (n > kRecordLimit || (r = skip_line(&in_file)) != kReadLine) break;
    n++;
  }
  close_text_in(&in_file);
  bool closed = close_text_out(&out_file);
  if (r == kReadTooLong) return fail_run(kStatusFailed, "Line too long", source);
  if (r == kReadFailed) return fail_run(kStatusFailed, "Cannot read file", source);
  if (!closed) return fail_run(kStatusFailed, "Cannot write file", work);
  *count = n;
  return 0;
}

static void show_progress_line(unsigned i, unsigned count) {
  put_text(&con_out, "  Now, processing......");
  put_int(&con_out, i + 1);
  put_text(&con_out, "/");
  put_int(&con_out, count);
  put_text(&con_out, "\r");
  flush_text_out(&con_out);
}

// A failure while the work file is half written: it goes, and so does the run.
static int abandon_work_file(const char* what, const char* name) {
  close_text_in(&in_file);
  close_text_out(&out_file);
  std::remove(kWorkFile);
  return fail_run(kStatusFailed, what, name);
}

static int run_record_loop(uint32_t count) {
  for (uint32_t i = 0; i < kRecordLimit; i++) {
    int r = read_line(&in_file, &record);
    if (r == kReadEnd) break;
    if (r == kReadTooLong) return abandon_work_file("Line too long", kExchangeFile);
    if (r == kReadFailed) return abandon_work_file("Cannot read file", kExchangeFile);
    if (i % kProgressEvery == 0 && show_progress == 1) show_progress_line(i, count);
    if (!dispatch_record(&record)) break;
  }
  return 0;
}

static int end_run() {
  write_attribute_header();
  write_status_line();
  close_text_in(&in_file);
  if (!close_text_out(&out_file)) {
    std::remove(kWorkFile);
    return fail_run(kStatusFailed, "Cannot write file", kWorkFile);
  }
  int status = finish_output();
  if (status != 0) return status;
  // The drawing is new and whole by now: a work file that another program
  // holds open only stays behind, and the run still succeeded.
  if (std::remove(kWorkFile) != 0) warn("Cannot remove file", kWorkFile);
  return 0;
}

static int refuse_too_many_records() {
  put_text(&out_file, kTooManyRecords);
  put_int(&out_file, kRecordLimit);
  put_text(&out_file, "\n");
  if (close_text_out(&out_file)) return kStatusFailed;
  std::remove(kWorkFile);
  return fail_run(kStatusFailed, "Cannot write file", kWorkFile);
}

static int run_job(int argc, char** argv) {
  vertex_count = 0;
  pi = kPi;
  base_tolerance = kBaseTolerance;
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] == '-' || argv[i][0] == '/') parse_option(argv[i]);
  }
  if (show_banner == 1) print_banner();
  int status = lock_folder();
  if (status != 0) return status;
  uint32_t count = 0;
  status = count_lines(kExchangeFile, kWorkFile, &count);
  if (status != 0) return status;
  if (!open_text_out(&out_file, kWorkFile)) return fail_run(kStatusFailed, "Cannot open file", kWorkFile);
  if (count > kRecordLimit) return refuse_too_many_records();
  if (!open_text_in(&in_file, kExchangeFile)) {
    close_text_out(&out_file);
    return fail_run(kStatusFailed, "Cannot open file", kExchangeFile);
  }
  status = run_record_loop(count);
  return status != 0 ? status : end_run();
}

int run_zonecut(int argc, char** argv) {
  reset_tables();
  reset_tally();
  attach_text_out(&con_out, stdout);
  attach_text_out(&con_err, stderr);
  int status = run_job(argc, argv);
  unlock_folder();
  flush_text_out(&con_out);
  flush_text_out(&con_err);
  return status;
}
