// DOS text files through large buffers. Reading drops every carriage return,
// ends at a byte 26 and gives each line a line feed, also the last one;
// writing turns every line feed into carriage return and line feed.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "region.h"

constexpr char kCtrlZ = 26;

bool open_text_in(TextIn* in, const char* name) {
  in->fp = std::fopen(name, "rb");
  in->at_end = in->failed = false;
  in->pos = in->fill = 0;
  return in->fp != nullptr;
}

static bool refill(TextIn* in) {
  if (in->at_end) return false;
  in->pos = 0;
  in->fill = std::fread(in->buf, 1, sizeof in->buf, in->fp);
  if (in->fill > 0) return true;
  in->at_end = true;
  in->failed = std::ferror(in->fp) != 0;
  return false;
}

// Appends n bytes less their carriage returns; past kLineMax the line is
// marked too long and the rest is not kept.
static void append_without_cr(Line* line, const char* p, size_t n, bool* too_long) {
  const char* end = p + n;
  while (p < end) {
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    size_t piece = static_cast<size_t>((cr ? cr : end) - p);
    size_t room = kLineMax - line->len;
    if (piece > room) *too_long = true, piece = room;
    std::memcpy(line->text + line->len, p, piece);
    line->len += piece;
    p = cr ? cr + 1 : end;
  }
}

// Appends the bytes up to the next line feed; true once the line is whole.
// A byte 26 ends the file, whatever follows it.
static bool take_line_bytes(TextIn* in, Line* line, bool* too_long) {
  const char* p = in->buf + in->pos;
  size_t avail = in->fill - in->pos;
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', avail));
  size_t seg = lf ? static_cast<size_t>(lf - p) : avail;
  const char* ctrl_z = static_cast<const char*>(std::memchr(p, kCtrlZ, seg));
  if (ctrl_z) seg = static_cast<size_t>(ctrl_z - p);
  append_without_cr(line, p, seg, too_long);
  if (ctrl_z) {
    in->at_end = true;
    in->pos = in->fill;
    return false;
  }
  in->pos += seg + (lf ? 1 : 0);
  return lf != nullptr;
}

int read_line(TextIn* in, Line* line) {
  line->len = 0;
  bool too_long = false, whole = false, any = false;
  while (!whole) {
    if (in->pos == in->fill && !refill(in)) break;
    any = true;
    whole = take_line_bytes(in, line, &too_long);
  }
  if (in->failed) return kReadFailed;
  if (too_long) return kReadTooLong;
  if (!any || (!whole && line->len == 0)) return kReadEnd;
  line->text[line->len++] = '\n';
  line->text[line->len] = '\0';
  return kReadLine;
}

void close_text_in(TextIn* in) {
  if (in->fp) std::fclose(in->fp);
  in->fp = nullptr;
}

bool open_text_out(TextOut* out, const char* name) {
  out->fp = std::fopen(name, "wb");
  out->failed = false;
  out->fill = 0;
  return out->fp != nullptr;
}

void attach_text_out(TextOut* out, FILE* fp) {
  out->fp = fp;
  out->failed = false;
  out->fill = 0;
}

bool flush_text_out(TextOut* out) {
  if (out->fill > 0 && !out->failed) {
    out->failed = std::fwrite(out->buf, 1, out->fill, out->fp) != out->fill;
  }
  out->fill = 0;
  if (!out->failed) out->failed = std::fflush(out->fp) != 0;
  return !out->failed;
}

// Copies n bytes as they are, emptying the buffer whenever it fills.
static void put_raw(TextOut* out, const char* p, size_t n) {
  while (n > 0) {
    if (out->fill == sizeof out->buf) {
      if (!out->failed) {
        out->failed = std::fwrite(out->buf, 1, out->fill, out->fp) != out->fill;
      }
      out->fill = 0;
    }
    size_t piece = std::min(n, sizeof out->buf - out->fill);
    std::memcpy(out->buf + out->fill, p, piece);
    out->fill += piece, p += piece, n -= piece;
  }
}

void put_bytes(TextOut* out, const char* p, size_t n) {
  const char* end = p + n;
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!lf) return put_raw(out, p, static_cast<size_t>(end - p));
    put_raw(out, p, static_cast<size_t>(lf - p));
    put_raw(out, "\r\n", 2);
    p = lf + 1;
  }
}

void put_text(TextOut* out, const char* s) { put_bytes(out, s, std::strlen(s)); }

void put_line(TextOut* out, const Line* line) {
  put_bytes(out, line->text, line->len);
}

void put_int(TextOut* out, long long v) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, v);
  put_bytes(out, digits, static_cast<size_t>(r.ptr - digits));
}

// "%x" takes a C int: a negative value prints as its 32-bit two's complement.
void put_hex(TextOut* out, long long v) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits,
                         static_cast<uint32_t>(v), 16);
  put_bytes(out, digits, static_cast<size_t>(r.ptr - digits));
}

void put_coord(TextOut* out, double v) {
  char text[40];
  size_t n = format_g15(v, text);
  while (n < 15) text[n++] = ' ';
  put_bytes(out, text, n);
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

bool all_finite(const double* v, int n) {
  for (int k = 0; k < n; k++) {
    if (!std::isfinite(v[k])) return false;
  }
  return true;
}

// ---- Record writers shared by every figure routine -------------------------

void write_z_line() {
  if (z_current <= 0) return;
  put_text(&out_file, "z");
  put_int(&out_file, z_current);
  put_text(&out_file, "\n");
}

void write_record_unchanged(const Line* line) {
  write_z_line();
  put_line(&out_file, line);
}

void write_line_record(double x1, double y1, double x2, double y2) {
  for (double v : {x1, y1, x2, y2}) {
    put_text(&out_file, " ");
    put_coord(&out_file, v);
  }
  put_text(&out_file, "\n");
}
