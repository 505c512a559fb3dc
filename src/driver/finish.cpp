// The final pass: the work file is copied line by line into a new exchange
// file, a "pl" line that holds a chain of a single line record becoming
// "#pl", and the new file, given the old one's mode, replaces "jwc_temp.txt"
// only once it is whole.
#include <cstdio>
#include <cstring>

#include "driver.h"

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
// other line is read as a DOS text line and written anew. The pass's state
// is the FinalPass among the run's files.

static void flush_run(Io* io) {
  FinalPass* pass = &io->final_pass;
  if (pass->run_len > 0) put_raw(&io->out, pass->run, pass->run_len);
  pass->run_len = 0;
}

// A plain line, CR LF and all, or (text null) pass->line.
static void write_line(Io* io, const char* text, size_t len) {
  FinalPass* pass = &io->final_pass;
  if (!text) return flush_run(io), put_line(&io->out, &pass->line);
  if (pass->run_len > 0 && pass->run + pass->run_len == text) {
    pass->run_len += len;
    return;
  }
  flush_run(io);
  pass->run = text, pass->run_len = len;
}

static void hold_line(Io* io, const char* text, size_t len) {
  FinalPass* pass = &io->final_pass;
  Line* to = &pass->held[pass->held_count++];
  if (!text) return copy_line(to, &pass->line);
  set_plain_line(to, text, len);
}

static void release_held(Io* io, bool single_line_chain) {
  FinalPass* pass = &io->final_pass;
  flush_run(io);
  for (int i = 0; i < pass->held_count; i++) {
    if (i == 0 && single_line_chain) put_text(&io->out, "#pl\n");
    else put_line(&io->out, &pass->held[i]);
  }
  pass->held_count = 0;
}

static void take_line(Io* io, const char* text, size_t len, int cls) {
  const FinalPass* pass = &io->final_pass;
  if (pass->held_count == 1 && cls == kLineRecord) return hold_line(io, text, len);
  if (pass->held_count > 0) release_held(io, pass->held_count == 2 && cls == kHash);
  if (cls == kPolyline) return flush_run(io), hold_line(io, text, len);
  write_line(io, text, len);
}

static int copy_with_single_line_chains(Io* io) {
  FinalPass* pass = &io->final_pass;
  pass->run_len = 0, pass->held_count = 0;
  for (;;) {
    const char* text = nullptr;
    size_t len = 0;
    if (!take_plain_line(&io->in, &text, &len)) {
      flush_run(io);
      int r = read_line(&io->in, &pass->line);
      if (r == kReadEnd) break;
      if (r != kReadLine) return r;
      text = nullptr;
    }
    take_line(io, text, len, classify(text ? text : pass->line.text));
  }
  release_held(io, false);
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

static int give_up(Io* io, const char* what, const char* name) {
  close_text_in(&io->in);
  close_text_out(&io->out);
  std::remove(kNewExchangeFile);
  return fail_run(io, kStatusFailed, what, name);
}

int finish_output(Io* io) {
  if (!open_text_out(&io->out, kNewExchangeFile)) {
    return fail_run(io, kStatusFailed, "Cannot open file", kNewExchangeFile);
  }
  if (!take_file_mode(&io->out, kExchangeFile)) return give_up(io, "Cannot write file", kNewExchangeFile);
  if (!open_text_in(&io->in, kWorkFile)) return give_up(io, "Cannot open file", kWorkFile);
  int r = copy_with_single_line_chains(io);
  if (r == kReadTooLong) return give_up(io, "Line too long", kWorkFile);
  if (r == kReadFailed) return give_up(io, "Cannot read file", kWorkFile);
  close_text_in(&io->in);
  if (!sync_text_out(&io->out) || !close_text_out(&io->out)) {
    return give_up(io, "Cannot write file", kNewExchangeFile);
  }
  if (!replace_file(kNewExchangeFile, kExchangeFile)) {
    return give_up(io, "Cannot write file", kExchangeFile);
  }
  return 0;
}
