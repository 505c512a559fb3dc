// The answer's way to the exchange file: the record loop's records pass
// through the chain rewrite into the work file, which, given the exchange
// file's mode and synced to the disk, replaces "jwc_temp.txt" only once it
// is whole.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "driver.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// ---- The chain rewrite ---------------------------------------------------
// A "pl" line directly followed by one line record (a line that begins with
// a blank) and a line that begins with "#" is written as "#pl"; only that
// line changes. The bytes come in pieces of any size, so the rewrite keeps
// where the next byte stands:
enum RewriteState {
  kLineStart,       // a line begins, nothing held
  kInLine,          // within a line that goes on as it is
  kHeldP,           // a line began with "p", held
  kInPolyline,      // within a held "pl" line
  kAfterPolyline,   // a line begins after a whole held "pl" line
  kInRecord,        // within the held line record after it
  kAfterRecord      // a line begins after the "pl" line and the line record
};

static void hold(ChainRewrite* w, const char* p, size_t n) {
  // A "pl" line and a line record fit, neither longer than a line read;
  // more would be a fault of the program's own, and fails the answer.
  if (n > sizeof w->held - w->held_len) {
    w->to->failed = true;
    return;
  }
  std::memcpy(w->held + w->held_len, p, n);
  w->held_len += n;
}

static void release_held(ChainRewrite* w, bool single_line_chain) {
  if (single_line_chain) {
    put_raw(w->to, "#pl\r\n", 5);
    put_raw(w->to, w->held + w->record_at, w->held_len - w->record_at);
  } else {
    put_raw(w->to, w->held, w->held_len);
  }
  w->held_len = 0;
}

// Holds the bytes from *p to the end of the line; true once its LF is held.
static bool hold_to_line_end(ChainRewrite* w, const char** p, const char* end) {
  const char* lf = static_cast<const char*>(std::memchr(*p, '\n', static_cast<size_t>(end - *p)));
  const char* stop = lf ? lf + 1 : end;
  hold(w, *p, static_cast<size_t>(stop - *p));
  *p = stop;
  return lf != nullptr;
}

// Whether the "p" at q begins a line that may be a "pl" line: its next byte
// is "l" or not yet there. A "p" at begin, the piece's first byte, begins
// no line: the state would be kLineStart there.
static bool is_polyline_start(const char* q, const char* begin, const char* end) {
  return q > begin && q[-1] == '\n' && (q + 1 == end || q[1] == 'l');
}

// Passes the bytes on up to the next line that may be a "pl" line.
static void pass_to_polyline_start(ChainRewrite* w, const char** p, const char* begin, const char* end) {
  const char* q = *p;
  while ((q = static_cast<const char*>(std::memchr(q, 'p', static_cast<size_t>(end - q)))) &&
         !is_polyline_start(q, begin, end)) {
    q++;
  }
  const char* stop = q ? q : end;
  put_raw(w->to, *p, static_cast<size_t>(stop - *p));
  *p = stop;
  w->state = q || end[-1] == '\n' ? kLineStart : kInLine;
}

// The sink of the record loop's stream: each piece of the answer, in order.
static void rewrite_chains(void* to, const char* p, size_t n) {
  ChainRewrite* w = static_cast<ChainRewrite*>(to);
  const char* begin = p;
  const char* end = p + n;
  while (p < end) {
    switch (w->state) {
      case kLineStart:
        if (*p == 'p') hold(w, p++, 1), w->state = kHeldP;
        else w->state = kInLine;
        break;
      case kInLine: pass_to_polyline_start(w, &p, begin, end); break;
      case kHeldP:
        if (*p == 'l') w->state = kInPolyline;
        else release_held(w, false), w->state = kInLine;
        break;
      case kInPolyline:
        if (hold_to_line_end(w, &p, end)) w->state = kAfterPolyline;
        break;
      case kAfterPolyline:
        if (*p == ' ') w->record_at = w->held_len, w->state = kInRecord;
        else release_held(w, false), w->state = *p == 'p' ? kLineStart : kInLine;
        break;
      case kInRecord:
        if (hold_to_line_end(w, &p, end)) w->state = kAfterRecord;
        break;
      case kAfterRecord:
        release_held(w, *p == '#');
        w->state = *p == 'p' ? kLineStart : kInLine;
        break;
    }
  }
}

// ---- The work file -------------------------------------------------------

int open_answer(Io* io) {
  if (!open_text_out(&io->work, kWorkFile)) return fail_run(io, kStatusFailed, "Cannot open file", kWorkFile);
  if (!take_file_mode(&io->work, kExchangeFile)) {
    close_text_out(&io->work);
    std::remove(kWorkFile);
    return fail_run(io, kStatusFailed, "Cannot write file", kWorkFile);
  }
  ChainRewrite* w = &io->rewrite;
  w->to = &io->work;
  w->state = kLineStart;
  w->held_len = 0;
  attach_text_sink(&io->out, rewrite_chains, w);
  return 0;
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
  close_text_out(&io->work);
  std::remove(kWorkFile);
  return fail_run(io, kStatusFailed, what, name);
}

int finish_output(Io* io) {
  flush_text_out(&io->out);
  release_held(&io->rewrite, false);
  if (!sync_text_out(&io->work) || !close_text_out(&io->work)) return give_up(io, "Cannot write file", kWorkFile);
  if (!replace_file(kWorkFile, kExchangeFile)) return give_up(io, "Cannot write file", kExchangeFile);
  return 0;
}
