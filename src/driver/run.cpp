// One run: start-up values, options, banner, the folder lock, the counting
// pass, the record loop, the attribute header, and the work file, which
// holds the answer, put in the exchange file's place.
// Every failure that ends the run goes through fail_run: a message on
// standard error and an exit status, with the exchange file left untouched.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "driver.h"

constexpr int kProgressEvery = 32;
// Every kProgressEvery records, the records written go on through the
// chain rewrite to the work file's stream once this many bytes wait: the
// record stream's buffer is only touched a few pages deep, the work file's
// stream holding the large one.
constexpr size_t kHandOnBytes = 4096;

// "he  要素数オーバー    MAX=" in Shift-JIS.
static const char kTooManyRecords[] =
    "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5b\x83\x6f\x81\x5b    MAX=";

// The one run of the process. It is large (its files' buffers, its line
// buffers, the region's tables), so it is never on the stack; start_run
// begins it afresh in place.
static Run the_run;

// A Run is begun afresh by value-initialising it in place: every table and
// count 0, every list empty, so that no table can be forgotten. One that
// has never been used is so already (static storage starts zeroed), which
// spares clearing its half megabyte of buffers in the usual run of one
// process.
void start_run(Run* run) {
  if (run->used) {
    run->~Run();
    new (run) Run();
  }
  run->used = true;
  run->settings.show_banner = run->settings.show_progress = true;
  Header* h = &run->header;
  h->first_lg = h->first_ly = h->first_lt = h->first_lc = h->first_cn = kNone;
  h->polygon_pending = kNone;
  run->io.lock = -1;
}

int fail_run(Io* io, int status, const char* what, const char* name) {
  flush_text_out(&io->con_out);
  put_text(&io->con_err, what);
  put_text(&io->con_err, ": ");
  put_text(&io->con_err, name);
  flush_text_out(&io->con_err);
  return status;
}

static char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// n from the third character on: blanks and tabs, a sign, digits; 0 without.
void read_pair(const char* text, int16_t* color, int16_t* linetype) {
  *color = *linetype = 0;
  if (*text == '\0') return;
  while (*text == ' ' || *text == '\t') text++;
  long long n = 0;
  bool digit_next = (*text >= '0' && *text <= '9') ||
                    ((*text == '+' || *text == '-') && text[1] >= '0' && text[1] <= '9');
  if (!digit_next || !scan_int(text, 10, &n)) n = 0;
  int16_t v = wrap_int16(n);
  *color = static_cast<int16_t>(v / 10);
  *linetype = static_cast<int16_t>(v % 10);
}

static void parse_option(Settings* s, Io* io, const char* arg) {
  switch (lower_ascii(arg[1])) {
    case 'u': s->show_banner = false; break;
    case 'c': s->show_progress = false; break;
    case 'e': read_pair(arg + 2, &s->exempt_color, &s->exempt_linetype); break;
    case 'r':
      s->boundary_drawn = true, s->boundary_picked = false;
      read_pair(arg + 2, &s->boundary_color, &s->boundary_linetype);
      break;
    case 'k': s->boundary_picked = true, s->boundary_drawn = false; break;
    case 'b': s->draw_outline = arg[2] != '1'; break;
    case 'o': s->keep_inside = true; break;
    default:
      put_text(&io->con_err, "\nIllegal Option.\n");
      flush_text_out(&io->con_err);
  }
}

// Counts the lines on from *count, no further than one past the limit: as
// whole lines skipped in the buffer where it can, or, with a drawn outline
// to gather or a picked circle to find, as records read one by one.
static int count_records(Run* run, uint32_t* count) {
  Io* io = &run->io;
  uint32_t n = *count;
  int r = kReadLine;
  if (run->settings.boundary_drawn || run->settings.boundary_picked) {
    boundary::prepare_boundary(&run->boundary);
    BoundaryScan scan = {0, 0, false};
    while (n <= kRecordLimit && (r = read_line(&io->in, &io->record)) == kReadLine) {
      if (run->settings.boundary_drawn) gather_boundary_line(run, &scan, &io->record);
      else find_picked_circle(run, &io->record);
      n++;
    }
    *count = n;
    return r;
  }
  while (n <= kRecordLimit) {
    n = uint32_t(n + skip_whole_lines(&io->in, kRecordLimit + 1u - n));
    if (n > kRecordLimit || (r = skip_line(&io->in)) != kReadLine) break;
    n++;
  }
  *count = n;
  return r;
}

// Right after a new file could not be made: the folder may not be written
// (no right to, or on a medium that is read-only).
static bool is_folder_unwritable() { return errno == EACCES || errno == EROFS; }

// The host writes "hq" as the first line of every exchange it starts, and
// the answer puts "hd" or "he" in its place. A file that does not begin with
// that line exactly, as a DOS text line (no byte-order mark, no blank line
// before it, nothing after it but the line end), is no new exchange: an
// answer read again, say, or a file in another encoding. It is left as it
// is, and nothing else is taken from it.
static bool is_new_exchange(const Line* first) {
  return first->len == 3 && first->text[0] == 'h' && first->text[1] == 'q' && first->text[2] == '\n';
}

// The first line is read before the work file is made: an exchange that is
// refused leaves no file behind.
static int check_first_line(Io* io, const char* source) {
  int r = read_line(&io->in, &io->record);
  if (r == kReadFailed) return fail_run(io, kStatusFailed, "Cannot read file", source);
  if (r == kReadLine && is_new_exchange(&io->record)) return 0;
  return fail_run(io, kStatusFailed, "Not a new exchange file (no hq)", source);
}

static int count_lines(Run* run, const char* source, const char* work, uint32_t* count) {
  Io* io = &run->io;
  if (!open_text_in(&io->in, source)) return fail_run(io, kStatusFailedEarly, "Cannot open file", source);
  int status = check_first_line(io, source);
  if (status != 0) {
    close_text_in(&io->in);
    return status;
  }
  if (!open_text_out(&io->work, work)) {
    const char* what = is_folder_unwritable() ? "Cannot write in this folder" : "Cannot open file";
    close_text_in(&io->in);
    return fail_run(io, kStatusFailedEarly, what, work);
  }
  uint32_t n = 1;   // the "hq" line
  int r = count_records(run, &n);
  close_text_in(&io->in);
  bool closed = close_text_out(&io->work);
  if (r == kReadTooLong) return fail_run(io, kStatusFailed, "Line too long", source);
  if (r == kReadFailed) return fail_run(io, kStatusFailed, "Cannot read file", source);
  if (!closed) return fail_run(io, kStatusFailed, "Cannot write file", work);
  *count = n;
  return 0;
}

static void show_progress_line(TextOut* con_out, unsigned i, unsigned count) {
  put_text(con_out, "  Now, processing......");
  put_int(con_out, i + 1);
  put_text(con_out, "/");
  put_int(con_out, count);
  put_text(con_out, "\r");
  flush_text_out(con_out);
}

// A failure while the work file is half written: it goes, and so does the run.
static int abandon_work_file(Io* io, const char* what, const char* name) {
  close_text_in(&io->in);
  close_text_out(&io->work);
  std::remove(kWorkFile);
  return fail_run(io, kStatusFailed, what, name);
}

static int run_record_loop(Run* run, uint32_t count) {
  Io* io = &run->io;
  for (uint32_t i = 0; i < kRecordLimit; i++) {
    int r = read_line(&io->in, &io->record);
    if (r == kReadEnd) break;
    if (r == kReadTooLong) return abandon_work_file(io, "Line too long", kExchangeFile);
    if (r == kReadFailed) return abandon_work_file(io, "Cannot read file", kExchangeFile);
    if (i % kProgressEvery == 0) {
      if (run->settings.show_progress) show_progress_line(&io->con_out, i, count);
      if (io->out.fill >= kHandOnBytes) flush_text_out(&io->out);
    }
    if (!dispatch_record(run, &io->record)) break;
  }
  return 0;
}

static int end_run(Run* run) {
  write_attribute_header(run);
  write_status_line(run);
  close_text_in(&run->io.in);
  return finish_output(&run->io);
}

// A table sized ahead is full: a fault of the program's own, met in the
// record loop, before the exchange file is replaced. The work file goes
// and the run stops with status 1; the drawing stays as it was.
void fail_on_full_table(const char* table) {
  Io* io = &the_run.io;
  abandon_work_file(io, "Table full", table);
  unlock_folder(io);
  flush_text_out(&io->con_out);
  flush_text_out(&io->con_err);
  std::exit(kStatusFailed);
}

static int refuse_too_many_records(Io* io) {
  put_text(&io->work, kTooManyRecords);
  put_int(&io->work, kRecordLimit);
  put_text(&io->work, "\n");
  if (close_text_out(&io->work)) return kStatusFailed;
  std::remove(kWorkFile);
  return fail_run(io, kStatusFailed, "Cannot write file", kWorkFile);
}

static int run_job(Run* run, int argc, char** argv) {
  Io* io = &run->io;
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] == '-' || argv[i][0] == '/') parse_option(&run->settings, io, argv[i]);
  }
  if (run->settings.show_banner) print_banner(&io->con_out);
  int status = lock_folder(io);
  if (status != 0) return status;
  uint32_t count = 0;
  status = count_lines(run, kExchangeFile, kWorkFile, &count);
  if (status != 0) return status;
  status = open_answer(io);
  if (status != 0) return status;
  if (count > kRecordLimit) return refuse_too_many_records(io);
  if (!open_text_in(&io->in, kExchangeFile)) {
    close_text_out(&io->work);
    return fail_run(io, kStatusFailed, "Cannot open file", kExchangeFile);
  }
  status = run_record_loop(run, count);
  return status != 0 ? status : end_run(run);
}

int run_zonecut(int argc, char** argv) {
  Run* run = &the_run;
  start_run(run);
  attach_text_out(&run->io.con_out, stdout);
  attach_text_out(&run->io.con_err, stderr);
  int status = run_job(run, argc, argv);
  unlock_folder(&run->io);
  flush_text_out(&run->io.con_out);
  flush_text_out(&run->io.con_err);
  return status;
}
