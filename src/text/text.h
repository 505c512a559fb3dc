// The ground every other layer stands on: DOS text files read and written
// through large buffers, and the number texts of the record formats with
// scanf's and printf's rules. Depends on nothing but the C library.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "exact/exact.h"

constexpr size_t kLineMax = 65536;   // longest line, CR and LF not counted
constexpr size_t kIoBuffer = 1 << 16;
constexpr int kMostFloats = 16;      // scan_floats reads at most this many
// Bytes past the end of a line that the number routines may read (never
// use): every line buffer has this much room after its longest line.
constexpr size_t kReadAhead = 32;

// ---- Text streams ---------------------------------------------------------
// DOS text files: reading drops every CR and stops at a byte 26; writing turns
// every LF into CR LF. Lines are byte strings: `text` always ends in '\n' and
// a NUL (which the parsers see as the end) and holds no other '\n', `len`
// counts up to and with '\n'. A line read is left where it stands in the
// stream's buffer when it stands there whole and plain (its CR made the
// '\n' and its LF the NUL); any other is put together in the Line's own
// room. Either way it is good until the next read from that stream; a line
// copied or set is in the Line's own room.

struct Line {
  const char* text;   // the line, in the stream's buffer or in own; null until one is read
  size_t len;
  char own[kLineMax + 2 + kReadAhead];   // room for a line that is not read in place
};

struct TextIn {
  FILE* fp;
  bool at_end;   // end of file or a byte 26 seen
  bool failed;   // a read error
  size_t pos, fill;
  char buf[kIoBuffer + kReadAhead];   // bytes 0 .. fill - 1 read, the rest room to read ahead into
};

// A stream with a sink writes no file of its own: each time its buffer is
// emptied, the bytes are handed to sink(sink_to, p, n), which passes them on.
struct TextOut {
  FILE* fp;
  bool failed;   // a write has failed; everything after it is lost
  size_t fill;
  void (*sink)(void* to, const char* p, size_t n);   // null: the bytes go to fp
  void* sink_to;
  char buf[kIoBuffer];
};

enum ReadResult { kReadLine, kReadEnd, kReadTooLong, kReadFailed };

bool open_text_in(TextIn* in, const char* name);  // a regular file only
int read_line(TextIn* in, Line* line);            // a ReadResult
int skip_line(TextIn* in);                        // the same, keeping nothing
// Moves past up to most lines that stand whole in the buffer, fewer when the
// buffer holds fewer; returns how many. A line the buffer holds only in part
// is left for skip_line.
size_t skip_whole_lines(TextIn* in, size_t most);
// The next line as it stands in the buffer, when the buffer holds it whole
// and it is plain: it ends in CR LF and has no other CR. text points to it,
// len counts its CR LF; the stream moves past it. False leaves the stream as
// it was, for read_line.
bool take_plain_line(TextIn* in, const char** text, size_t* len);
// The line read_line gives for a plain line text .. text + len (CR LF
// included).
void set_plain_line(Line* to, const char* text, size_t len);
void copy_line(Line* to, const Line* from);
void close_text_in(TextIn* in);
bool open_text_out(TextOut* out, const char* name);   // a new file, in place of any
bool take_file_mode(TextOut* out, const char* from);  // from's mode, owner and group
void attach_text_out(TextOut* out, FILE* fp);     // standard output, error
void attach_text_sink(TextOut* out, void (*sink)(void* to, const char* p, size_t n), void* to);
void put_raw(TextOut* out, const char* p, size_t n);   // no LF turned into CR LF
void put_text(TextOut* out, const char* s);
void put_int(TextOut* out, long long v);          // "%d" / "%u"
void put_hex(TextOut* out, long long v);          // "%x" of a C int
struct ReadTexts;
// A record: kind (no LF in it), then each number after a blank as
// "%-15.15lg", then the line's end. A number that read holds in printf's
// form is copied from the text it was read from (read may be null).
void put_record(TextOut* out, const char* kind, const double* v, int n, const ReadTexts* read);
void put_line(TextOut* out, const Line* line);    // echo, "%s"
bool flush_text_out(TextOut* out);
bool sync_text_out(TextOut* out);                 // flushed to stable storage too
bool close_text_out(TextOut* out);                // false when any write failed

// ---- Number texts ---------------------------------------------------------
// The record formats are scanf's "%d", "%x", "%lg" and "%g": each skips white
// space and reads the longest text that fits the number's form.

// The numbers one record's scan read, for writing them back as they came:
// a number whose text is exactly what "%.15g" prints of its value (a plain
// decimal of at most 15 digits in printf's own form, no smaller than 10^-4,
// or a zero)
// keeps where that text stands, and is written from it. Filled by
// scan_doubles when handed one, read by put_record; the texts are the
// scanned line's own, so a ReadTexts is good only while that line is.
constexpr int kReadTexts = 8;   // the most numbers of a record kept so
struct ReadTexts {
  int count;                      // numbers read, at most kReadTexts
  uint64_t bits[kReadTexts];      // each one's value, as its bits
  const char* text[kReadTexts];   // where its text starts
  uint32_t len[kReadTexts];       // that text's length; 0: printed otherwise
};

// Items read; read, when not null, gets the texts of the first kReadTexts.
// s is read up to kReadAhead bytes past its NUL, which a line's room holds.
int scan_doubles(const char* s, double* const fields[], int n, ReadTexts* read = nullptr);
int scan_floats(const char* s, float* fields, int n);            // n <= kMostFloats
bool scan_int(const char* s, int base, long long* v);  // base 10 or 16
int16_t wrap_int16(long long v);                       // stored as a C int16
constexpr size_t kFormatRoom = 32;                     // bytes format_g15 may write
size_t format_g15(double v, char* out);                // "%.15g", no NUL
double printed_value(double v);   // what "%.15g" of v reads back as, by "%lg"
inline bool all_finite(const double* v, int n) {   // inline: asked of every field
  for (int k = 0; k < n; k++) {
    if (!std::isfinite(v[k])) return false;
  }
  return true;
}
