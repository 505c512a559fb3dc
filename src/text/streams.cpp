// DOS text files through large buffers. Reading drops every carriage return,
// ends at a byte 26 and gives each line a line feed, also the last one;
// writing turns every line feed into carriage return and line feed.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

constexpr char kCtrlZ = 26;

// Only a regular file is read, after links are followed: a device or a pipe
// may never end, and a folder is no text. The open itself does not wait for
// a pipe's writer.
static FILE* open_regular_file(const char* name) {
#ifdef _WIN32
  FILE* fp = std::fopen(name, "rb");
  struct _stati64 st;   // a size past 2 GiB fits
  if (fp && (_fstati64(_fileno(fp), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)) {
    std::fclose(fp);
    fp = nullptr;
  }
  return fp;
#else
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* fp = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0) fp = fdopen(fd, "rb");
  if (!fp) close(fd);
  return fp;
#endif
}

bool open_text_in(TextIn* in, const char* name) {
  in->fp = open_regular_file(name);
  in->at_end = in->failed = false;
  in->pos = in->fill = 0;
  return in->fp != nullptr;
}

// A byte 26 ends the file: the buffer is cut there and nothing more is read.
static bool refill(TextIn* in) {
  if (in->at_end) return false;
  in->pos = 0;
  in->fill = std::fread(in->buf, 1, kIoBuffer, in->fp);
  if (in->fill == 0) {
    in->at_end = true;
    in->failed = std::ferror(in->fp) != 0;
    return false;
  }
  const char* ctrl_z = static_cast<const char*>(std::memchr(in->buf, kCtrlZ, in->fill));
  if (ctrl_z) in->fill = static_cast<size_t>(ctrl_z - in->buf), in->at_end = true;
  return in->fill > 0;
}

// Appends n bytes less their carriage returns to text (which may be null:
// then they are only counted); past kLineMax the line is marked too long and
// the rest is not kept.
static void append_without_cr(char* text, size_t* len, const char* p, size_t n, bool* too_long) {
  const char* end = p + n;
  while (p < end) {
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    size_t piece = static_cast<size_t>((cr ? cr : end) - p);
    size_t room = kLineMax - *len;
    if (piece > room) *too_long = true, piece = room;
    if (text) std::memcpy(text + *len, p, piece);
    *len += piece;
    p = cr ? cr + 1 : end;
  }
}

// Appends the bytes up to the next line feed; true once the line is whole.
static bool take_line_bytes(TextIn* in, char* text, size_t* len, bool* too_long) {
  const char* p = in->buf + in->pos;
  size_t avail = in->fill - in->pos;
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', avail));
  size_t seg = lf ? static_cast<size_t>(lf - p) : avail;
  // A whole line that is kept nowhere and fits with its carriage returns
  // fits without them: only its being there counts.
  bool counted_only = !text && lf && *len + seg <= kLineMax;
  if (counted_only) *len += seg;
  else append_without_cr(text, len, p, seg, too_long);
  in->pos += seg + (lf ? 1 : 0);
  return lf != nullptr;
}

// A line is too long as soon as it passes the limit: the rest of it is not
// read, however long, or endless, it is.
static int take_line(TextIn* in, char* text, size_t* len) {
  *len = 0;
  bool too_long = false, whole = false, any = false;
  while (!whole && !too_long) {
    if (in->pos == in->fill && !refill(in)) break;
    any = true;
    whole = take_line_bytes(in, text, len, &too_long);
  }
  if (in->failed) return kReadFailed;
  if (too_long) return kReadTooLong;
  if (!any || (!whole && *len == 0)) return kReadEnd;
  return kReadLine;
}

// The first CR or LF in p .. end, or end. With SSE2 (every x86 build has
// it) sixteen bytes are looked at a step; the buffer's room to read ahead
// holds what a step reads past end, and the bits for those bytes (which
// may never have been written) are cleared before anything is decided.
#ifdef __SSE2__
static unsigned line_breaks(const char* p) {   // a bit for each CR or LF in p .. p + 15
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\n')));
  return static_cast<unsigned>(_mm_movemask_epi8(breaks));
}

static const char* first_line_break(const char* p, const char* end) {
  for (; end - p >= 16; p += 16) {
    if (unsigned mask = line_breaks(p)) return p + __builtin_ctz(mask);
  }
  if (p == end) return end;
  unsigned mask = line_breaks(p) & ((1u << (end - p)) - 1);
  return mask ? p + __builtin_ctz(mask) : end;
}
#else
static const char* first_line_break(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n') p++;
  return p;
}
#endif
static_assert(16 <= kReadAhead, "first_line_break reads sixteen bytes a step");

// The plain line at the stream's position: its length with CR LF, or 0 when
// the buffer does not hold it whole or it is not plain. One search finds
// its end: the first CR or LF in it is the CR of its CR LF.
[[gnu::always_inline]] inline static size_t plain_line_length(const TextIn* in) {
  const char* p = in->buf + in->pos;
  const char* end = in->buf + in->fill;
  const char* cr = first_line_break(p, end);
  if (end - cr < 2 || cr[0] != '\r' || cr[1] != '\n' || cr + 1 - p > static_cast<ptrdiff_t>(kLineMax)) return 0;
  return static_cast<size_t>(cr + 2 - p);
}

// A plain line whole in the buffer is read where it stands: its CR becomes
// the '\n' and its LF the NUL.
int read_line(TextIn* in, Line* line) {
  if (size_t len = plain_line_length(in)) {
    char* text = in->buf + in->pos;
    text[len - 2] = '\n', text[len - 1] = '\0';
    line->text = text, line->len = len - 1;
    in->pos += len;
    return kReadLine;
  }
  line->text = line->own;
  int r = take_line(in, line->own, &line->len);
  if (r == kReadLine) line->own[line->len++] = '\n';
  line->own[line->len] = '\0';
  return r;
}

bool take_plain_line(TextIn* in, const char** text, size_t* len) {
  size_t n = plain_line_length(in);
  if (n == 0) return false;
  *text = in->buf + in->pos, *len = n;
  in->pos += n;
  return true;
}

void set_plain_line(Line* to, const char* text, size_t len) {
  std::memcpy(to->own, text, len - 2);
  to->own[len - 2] = '\n', to->own[len - 1] = '\0';
  to->text = to->own, to->len = len - 1;
}

void copy_line(Line* to, const Line* from) {
  std::memcpy(to->own, from->text, from->len + 1);
  to->text = to->own, to->len = from->len;
}

int skip_line(TextIn* in) {
  size_t len;
  return take_line(in, nullptr, &len);
}

// In blocks whose byte-wide counts cannot overflow, which compilers turn
// into vector compares.
static size_t count_feeds(const char* p, const char* end) {
  constexpr size_t kBlock = 128;
  size_t feeds = 0;
  for (; end - p >= static_cast<ptrdiff_t>(kBlock); p += kBlock) {
    uint8_t in_block = 0;
    for (size_t i = 0; i < kBlock; i++) in_block = uint8_t(in_block + (p[i] == '\n'));
    feeds += in_block;
  }
  for (; p < end; p++) feeds += *p == '\n';
  return feeds;
}

// A line that starts and ends in the buffer is no longer than the buffer, so
// never too long: such lines are only counted, all at once when no more than
// most of them are left in the buffer.
static_assert(kIoBuffer <= kLineMax, "a whole line in the buffer may be too long");

size_t skip_whole_lines(TextIn* in, size_t most) {
  const char* p = in->buf + in->pos;
  const char* end = in->buf + in->fill;
  size_t feeds = count_feeds(p, end);
  if (feeds == 0) return 0;
  if (feeds <= most) {
    while (end[-1] != '\n') end--;
    in->pos = static_cast<size_t>(end - in->buf);
    return feeds;
  }
  for (size_t n = 0; n < most; n++) p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))) + 1;
  in->pos = static_cast<size_t>(p - in->buf);
  return most;
}

void close_text_in(TextIn* in) {
  if (in->fp) std::fclose(in->fp);
  in->fp = nullptr;
}

// A file written is always a new file: whatever stands under its name (a
// stale file of an earlier run, or a link planted to another file) is
// removed, and the name is then created exclusively, so that no write can
// ever reach another file through it. A folder of that name is not removed,
// and the creation then fails.
static FILE* create_afresh(const char* name) {
#ifdef _WIN32
  _unlink(name);
  int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE* fp = _fdopen(fd, "wb");
  if (!fp) _close(fd);
  return fp;
#else
  unlink(name);
  return std::fopen(name, "wbx");
#endif
}

// The new file is given the old one's permission bits, and its owner and
// group as far as the runner may give them away (a runner who may not makes
// the new file its own, or gives it the group alone). An old file that is no
// longer there leaves the new one as it was made. On Windows the new file
// is made as any file in the folder is, with the rights the folder hands
// down, so the host that wrote the old one reads and writes the new one.
bool take_file_mode(TextOut* out, const char* from) {
#ifdef _WIN32
  (void)out, (void)from;
  return true;
#else
  struct stat old_st, new_st;
  if (stat(from, &old_st) != 0) return true;
  int fd = fileno(out->fp);
  if (fstat(fd, &new_st) != 0) return false;
  if (old_st.st_uid != new_st.st_uid || old_st.st_gid != new_st.st_gid) {
    bool given = fchown(fd, old_st.st_uid, old_st.st_gid) == 0 ||
                 (errno == EPERM && fchown(fd, static_cast<uid_t>(-1), old_st.st_gid) == 0);
    if (!given && errno != EPERM) return false;
  }
  constexpr mode_t kModeBits = 07777;
  if ((old_st.st_mode & kModeBits) == (new_st.st_mode & kModeBits)) return true;
  return fchmod(fd, old_st.st_mode & kModeBits) == 0;
#endif
}

// The stream's own buffer is the only one: each full buffer goes to the
// file in one write, not split at the C library's buffer size.
bool open_text_out(TextOut* out, const char* name) {
  out->fp = create_afresh(name);
  out->failed = false;
  out->fill = 0;
  out->sink = nullptr;
  if (out->fp) std::setvbuf(out->fp, nullptr, _IONBF, 0);
  return out->fp != nullptr;
}

void attach_text_out(TextOut* out, FILE* fp) {
  out->fp = fp;
  out->failed = false;
  out->fill = 0;
  out->sink = nullptr;
}

void attach_text_sink(TextOut* out, void (*sink)(void* to, const char* p, size_t n), void* to) {
  out->fp = nullptr;
  out->failed = false;
  out->fill = 0;
  out->sink = sink, out->sink_to = to;
}

// Hands the buffer to the file, or to the sink. Once a write has failed
// nothing more is written: the file is lost either way, and the failure is
// reported at close.
static void flush_buffer(TextOut* out) {
  if (out->fill > 0 && !out->failed) {
    if (out->sink) out->sink(out->sink_to, out->buf, out->fill);
    else out->failed = std::fwrite(out->buf, 1, out->fill, out->fp) != out->fill;
  }
  out->fill = 0;
}

bool flush_text_out(TextOut* out) {
  flush_buffer(out);
  if (!out->failed && out->fp) out->failed = std::fflush(out->fp) != 0;
  return !out->failed;
}

bool sync_text_out(TextOut* out) {
  if (!flush_text_out(out)) return false;
#ifdef _WIN32
  out->failed = _commit(_fileno(out->fp)) != 0;   // FlushFileBuffers on the file's handle
#else
  out->failed = fsync(fileno(out->fp)) != 0;
#endif
  return !out->failed;
}

// Copies n bytes as they are, emptying the buffer whenever it fills.
void put_raw(TextOut* out, const char* p, size_t n) {
  while (n > 0) {
    if (out->fill == sizeof out->buf) flush_buffer(out);
    size_t piece = std::min(n, sizeof out->buf - out->fill);
    std::memcpy(out->buf + out->fill, p, piece);
    out->fill += piece, p += piece, n -= piece;
  }
}

static void put_bytes(TextOut* out, const char* p, size_t n) {
  const char* end = p + n;
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!lf) return put_raw(out, p, static_cast<size_t>(end - p));
    put_raw(out, p, static_cast<size_t>(lf - p));
    put_raw(out, "\r\n", 2);
    p = lf + 1;
  }
}

// The program's own short texts: line feeds only where it ends a line.
void put_text(TextOut* out, const char* s) {
  for (; *s; s++) {
    if (out->fill + 2 > sizeof out->buf) flush_buffer(out);
    if (*s == '\n') out->buf[out->fill++] = '\r';
    out->buf[out->fill++] = *s;
  }
}

// The line's one LF is its last byte.
void put_line(TextOut* out, const Line* line) {
  size_t n = line->len;
  if (n == 0) return;
  if (line->text[n - 1] != '\n') return put_bytes(out, line->text, n);
  if (sizeof out->buf - out->fill > n) {
    char* to = out->buf + out->fill;
    std::memcpy(to, line->text, n - 1);
    to[n - 1] = '\r', to[n] = '\n';
    out->fill += n + 1;
    return;
  }
  put_raw(out, line->text, n - 1);
  put_raw(out, "\r\n", 2);
}

void put_int(TextOut* out, long long v) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, v);
  put_raw(out, digits, static_cast<size_t>(r.ptr - digits));
}

// "%x" takes a C int: a negative value prints as its 32-bit two's complement.
void put_hex(TextOut* out, long long v) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits,
                         static_cast<uint32_t>(v), 16);
  put_raw(out, digits, static_cast<size_t>(r.ptr - digits));
}

// Where read holds v among its numbers, looked for first in the same place
// (a figure written back), then among the others (a piece that keeps an
// end); count if nowhere.
static int place_read(const ReadTexts* read, int count, uint64_t bits, int k) {
  if (k < count && read->bits[k] == bits) return k;
  int j = 0;
  while (j < count && read->bits[j] != bits) j++;
  return j;
}

// A text read, copied in two pieces of kFormatRoom / 2 that may overlap:
// the line it stands in has kReadAhead bytes of room after it, and it is
// no longer than what format_g15 writes.
static_assert(kFormatRoom / 2 <= kReadAhead, "a text read is copied in pieces of kFormatRoom / 2");
static void copy_text_read(char* to, const char* from, size_t len) {
  constexpr size_t kPiece = kFormatRoom / 2;
  std::memcpy(to, from, kPiece);
  if (len > kPiece) std::memcpy(to + len - kPiece, from + len - kPiece, kPiece);
}

// Written straight into the buffer, which is emptied whenever it has not
// room left for the longest number (or the kind's next byte, or the line
// end); bytes past what is written are scratch.
void put_record(TextOut* out, const char* kind, const double* v, int n, const ReadTexts* read) {
  constexpr size_t kPadding = 16;
  constexpr size_t kNumberRoom = 1 + kFormatRoom + kPadding;
  char* o = out->buf + out->fill;
  char* const last = out->buf + sizeof out->buf - kNumberRoom;   // where a number may start
  for (; *kind; kind++) {
    if (o > last) out->fill = static_cast<size_t>(o - out->buf), flush_buffer(out), o = out->buf;
    *o++ = *kind;
  }
  int count = read ? read->count : 0;
  for (int k = 0; k < n; k++) {
    if (o > last) out->fill = static_cast<size_t>(o - out->buf), flush_buffer(out), o = out->buf;
    *o++ = ' ';
    uint64_t bits;
    std::memcpy(&bits, &v[k], sizeof bits);
    int j = place_read(read, count, bits, k);
    size_t len = j < count ? read->len[j] : 0;
    if (len > 0) copy_text_read(o, read->text[j], len);
    else len = format_g15(v[k], o);
    std::memcpy(o + len, "                ", kPadding);   // to 15 columns
    o += len < 15 ? 15 : len;
  }
  if (o > last) out->fill = static_cast<size_t>(o - out->buf), flush_buffer(out), o = out->buf;
  o[0] = '\r', o[1] = '\n';
  out->fill = static_cast<size_t>(o + 2 - out->buf);
}

bool close_text_out(TextOut* out) {
  if (!out->fp) return false;
  bool ok = flush_text_out(out);
  ok = std::fclose(out->fp) == 0 && ok;
  out->fp = nullptr;
  return ok;
}

// ---- Number helpers --------------------------------------------------------

int16_t wrap_int16(long long v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}
