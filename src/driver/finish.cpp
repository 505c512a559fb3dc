// The final pass: the work file is copied line by line into a new exchange
// file, a "pl" line that holds a chain of a single line record becoming
// "#pl", and the new file, given the old one's mode, replaces "jwc_temp.txt"
// only once it is whole.
#include <cstddef>
#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// ---- Runs of plain lines -------------------------------------------------
// Between the "pl" lines the work file is copied as it stands: a run of
// whole plain lines with no "pl" line among them goes out as one block. The
// run is found kScanBlock bytes at a time, as a mask of the marked byte
// pairs in the block: a pair is marked when it is not plain (a CR where no
// LF follows, or an LF after no CR) or is an LF followed by "pl". With SSE2
// (every x86 build has it) sixteen pairs are compared at once; elsewhere the
// same mask is made byte by byte.
constexpr ptrdiff_t kScanBlock = 64;   // one bit of a uint64_t mask a pair

#ifdef __SSE2__
static uint64_t marked_pairs(const char* p) {   // p .. p + kScanBlock + 2 readable
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i letter_p = _mm_set1_epi8('p'), letter_l = _mm_set1_epi8('l');
  uint64_t mask = 0;
  for (int i = 0; i < kScanBlock; i += 16) {
    __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
    __m128i feed_at_0 = _mm_cmpeq_epi8(b0, lf), feed_at_1 = _mm_cmpeq_epi8(b1, lf);
    __m128i unpaired = _mm_xor_si128(_mm_cmpeq_epi8(b0, cr), feed_at_1);
    __m128i pl = _mm_and_si128(_mm_and_si128(feed_at_0, _mm_cmpeq_epi8(b1, letter_p)),
                               _mm_cmpeq_epi8(b2, letter_l));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(unpaired, pl)));
    mask |= static_cast<uint64_t>(bits) << i;
  }
  return mask;
}
#else
static uint64_t marked_pairs(const char* p) {   // p .. p + kScanBlock + 2 readable
  uint64_t mask = 0;
  for (int i = 0; i < kScanBlock; i++) {
    bool unpaired = (p[i] == '\r') != (p[i + 1] == '\n');
    bool pl = p[i] == '\n' && p[i + 1] == 'p' && p[i + 2] == 'l';
    if (unpaired || pl) mask |= uint64_t{1} << i;
  }
  return mask;
}
#endif

static int lowest_bit(uint64_t mask) {   // mask != 0
  int k = 0;
  for (; (mask & 0xFFFF) == 0; mask >>= 16) k += 16;
  while ((mask & 1) == 0) mask >>= 1, k++;
  return k;
}

// The end of the line at p when it stands whole in p .. end, is plain and
// no "pl" line; null otherwise.
static const char* plain_line_end(const char* p, const char* end) {
  if (end - p >= 2 && p[0] == 'p' && p[1] == 'l') return nullptr;
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  if (!lf || lf == p || lf[-1] != '\r') return nullptr;
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
  return cr == lf - 1 ? lf + 1 : nullptr;
}

// The start of the line holding at, found back from it; from is a line
// start at or before at.
static const char* line_start(const char* from, const char* at) {
  while (at > from && at[-1] != '\n') at--;
  return at;
}

// Where the run of whole plain non-"pl" lines from p ends. The first line
// is judged on its own; from its LF on, every line whose pairs, from the LF
// before it to its own, are all unmarked is in the run. A marked LF ends the
// run right after it (the next line is a "pl" line or not plain); any other
// mark ends it at the start of the line that holds it. In the last bytes,
// too few for a block, lines are judged one by one.
static const char* end_of_plain_run(const char* p, const char* end) {
  const char* q = plain_line_end(p, end);
  if (!q) return p;
  const char* b = q - 1;
  for (; end - b >= kScanBlock + 2; b += kScanBlock) {
    if (uint64_t mask = marked_pairs(b)) {
      const char* at = b + lowest_bit(mask);
      return *at == '\n' ? at + 1 : line_start(q, at);
    }
  }
  if (b > q) q = line_start(q, b);
  while (const char* next = plain_line_end(q, end)) q = next;
  return q;
}

// With nothing held, the run of plain lines at the stream's position goes
// out as a block; false when there is none there.
static bool copy_plain_run(Io* io) {
  TextIn* in = &io->in;
  const char* p = in->buf + in->pos;
  const char* q = end_of_plain_run(p, in->buf + in->fill);
  if (q == p) return false;
  write_line(io, p, static_cast<size_t>(q - p));
  in->pos += static_cast<size_t>(q - p);
  return true;
}

static int copy_with_single_line_chains(Io* io) {
  FinalPass* pass = &io->final_pass;
  pass->run_len = 0, pass->held_count = 0;
  for (;;) {
    if (pass->held_count == 0 && copy_plain_run(io)) continue;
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
