// The record dispatch: each line of the exchange file is echoed, replaced,
// dropped, taken into the attribute state, or handed on as a figure. A figure
// that cannot be judged (before the polygon exists, exempt, with a number
// missing or not finite) is written back unchanged with its z line.

#include "arcs/arcs.h"
#include "driver.h"
#include "fills/fills.h"
#include "lines/lines.h"
#include "region/region.h"

constexpr int kSolidNumbers = 8;   // "sl": two, three or four corners

// The run's tally for the status line, by Outcome: what became of each
// figure record read; a record passed back counts as kept whole.
static int tally[kKeptWhole + 1];
static bool error_record_written;   // an "he" record stands in the answer

// "he  範囲エラー\n" in Shift-JIS.
static const char kRangeError[] = "he  \x94\xcd\x88\xcd\x83\x47\x83\x89\x81\x5b\n";

// The line from its position pos (counted from 1) on; empty past its end.
static const char* field_at(const Line* line, size_t pos) {
  return pos - 1 <= line->len ? line->text + pos - 1 : line->text + line->len;
}

static void count_figure(int outcome) { tally[outcome == kPassedBack ? kKeptWhole : outcome]++; }

// A figure written back as it came.
static void pass_back(const Line* line) {
  write_record_unchanged(line);
  count_figure(kKeptWhole);
}

// What a figure routine made of the record: it wrote the pieces itself, or
// it passes the record back to be written as it came.
static void settle(const Line* line, int outcome) {
  if (outcome == kPassedBack) write_record_unchanged(line);
  count_figure(outcome);
}

static bool is_before_polygon() { return polygon_pending == kNone; }
static bool is_exempt() { return exempt_color == cur_lc && exempt_linetype == cur_lt; }

static void read_int(const Line* line, size_t pos, int base, int16_t* field) {
  long long v;
  if (scan_int(field_at(line, pos), base, &v)) *field = wrap_int16(v);
}

// Reads n numbers into fields; true when all n are there and finite.
static bool read_figure(const Line* line, size_t pos, double* const fields[], int n) {
  int got = scan_doubles(field_at(line, pos), fields, n);
  for (int k = 0; k < got; k++) {
    if (!all_finite(fields[k], 1)) return false;
  }
  return got == n;
}

// Every z line read since the last figure belongs to the next one, in order.
static void take_z_value(const Line* line) {
  long long v;
  if (z_pending_count == kZValues || !scan_int(field_at(line, 2), 10, &v)) return;
  z_pending[z_pending_count++] = wrap_int16(v);
}

static void begin_figure() {
  for (int k = 0; k < z_pending_count; k++) z_current[k] = z_pending[k];
  z_current_count = z_pending_count;
  z_pending_count = 0;
}

static void keep_first(int16_t* first, int16_t value) {
  if (*first == kNone) *first = value;
}

static void take_attribute(const Line* line) {
  switch (line->text[1]) {
    case 'g': read_int(line, 3, 16, &cur_lg), keep_first(&first_lg, cur_lg); break;
    case 'y': read_int(line, 3, 16, &cur_ly), keep_first(&first_ly, cur_ly); break;
    case 't': read_int(line, 3, 10, &cur_lt), keep_first(&first_lt, cur_lt); break;
    case 'c': read_int(line, 3, 10, &cur_lc), keep_first(&first_lc, cur_lc); break;
  }
  put_line(&out_file, line);
}

// A point is judged by its first two numbers; a third makes it a marker.
static void take_point(const Line* line) {
  double x, y, scale;
  double* const fields[] = {&x, &y, &scale};
  int got = scan_doubles(field_at(line, 3), fields, 3);
  double xy[] = {x, y};
  if (got < 2 || !all_finite(xy, 2) || is_before_polygon()) return pass_back(line);
  count_figure(erase_point(line, x, y, got == 3));
}

static void take_p_record(const Line* line) {
  begin_figure();
  if (line->text[1] == 'n') put_line(&out_file, line);
  else if (line->text[1] == 't') take_point(line);
  else if (line->text[1] == 'l') polyline_mode = 1;
}

// The header at the end gives the host its first text kind back: the first
// "cn" record, whole when it is a free size (kind 0), and the first font line
// ("cn\"...") after it.
static void take_text_kind(const Line* line) {
  bool is_first = first_cn == kNone;
  read_int(line, 3, 10, &cur_cn);
  keep_first(&first_cn, cur_cn);
  if (is_first && first_cn == 0) copy_line(&cn_text, line);
  if (!is_first && line->text[2] == '"' && cn_font.len == 0) copy_line(&cn_font, line);
  put_line(&out_file, line);
}

static void take_circle(const Line* line) {
  if (is_exempt() || is_before_polygon()) return pass_back(line);
  arc_angle[1] = 0.0, arc_angle[2] = 360.0, arc_flatness = 1.0, arc_tilt = 0.0;
  double* const fields[] = {&arc_cx, &arc_cy, &arc_r, &arc_angle[1],
                            &arc_angle[2], &arc_flatness, &arc_tilt};
  int got = scan_doubles(field_at(line, 3), fields, 7);
  double seven[] = {arc_cx, arc_cy, arc_r, arc_angle[1], arc_angle[2], arc_flatness, arc_tilt};
  if (got < 3 || !all_finite(seven, 7)) return pass_back(line);
  settle(line, trim_arc());
}

// A text goes whole or stays whole; the record itself is written back.
static void take_text(const Line* line) {
  double x, y, dx, dy;
  double* const fields[] = {&x, &y, &dx, &dy};
  bool judged = read_figure(line, 3, fields, 4) && !is_before_polygon();
  if (judged && keep_text(x, y, dx, dy) == 0) return count_figure(kErased);
  pass_back(line);
}

static void take_c_record(const Line* line) {
  begin_figure();
  if (line->text[1] == 'n') take_text_kind(line);
  else if (line->text[1] == 'i') take_circle(line);
  else if (line->text[1] == 'c') write_record_unchanged(line);   // "cc": where texts stand, no figure
  else take_text(line);
}

// Solids: a line solid ("sl" with two ends) is cut as a line, a triangle or
// quadrilateral is cut as a region, a round fill goes or stays whole; any
// other solid passes. The exempt pair does not apply to them.
static void take_round_solid(const Line* line) {
  double v[kRoundSolidNumbers];
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]};
  if (!read_figure(line, 3, fields, kRoundSolidNumbers)) return pass_back(line);
  settle(line, judge_round_solid(v));
}

static int cut_line_solid(const double* v) {
  line_x1 = v[0], line_y1 = v[1], line_x2 = v[2], line_y2 = v[3];
  if (line_x1 == line_x2 && line_y1 == line_y2) return kPassedBack;   // a dot
  return trim_line_solid();
}

static void take_solid(const Line* line) {
  begin_figure();
  if (is_before_polygon() || (line->text[1] != 'l' && line->text[1] != 'c')) return pass_back(line);
  if (line->text[1] == 'c') return take_round_solid(line);
  double v[kSolidNumbers];
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]};
  int got = scan_doubles(field_at(line, 3), fields, kSolidNumbers);
  if ((got != 4 && got != 6 && got != 8) || !all_finite(v, got)) return pass_back(line);
  settle(line, got == 4 ? cut_line_solid(v) : trim_solid(v, got / 2));
}

static void pass_line_back(const Line* line) {
  write_line_unchanged(line);
  count_figure(kKeptWhole);
}

static void take_line(const Line* line) {
  begin_figure();
  if (is_exempt() || is_before_polygon()) return pass_line_back(line);
  double* const fields[] = {&line_x1, &line_y1, &line_x2, &line_y2};
  if (!read_figure(line, 2, fields, 4)) return pass_line_back(line);
  if (line_x1 == line_x2 && line_y1 == line_y2) return count_figure(kErased);
  int outcome = trim_line();
  if (outcome == kPassedBack) write_line_unchanged(line);
  count_figure(outcome);
}

// Vertices are taken only before the polygon is set up, and only for slots
// of the vertex table; an unreadable number names the current count. The
// host writes "hp", the number, a blank or "-", then x and y: from position 5
// after one digit, from position 6 after two.
static void take_vertex(const Line* line) {
  if (!is_before_polygon()) return;
  long long k = vertex_count;
  bool numbered = scan_int(field_at(line, 3), 10, &k);
  if (numbered && (k < 0 || k >= kVertexSlots)) return;
  vertex_count = static_cast<int16_t>(k);
  double* const fields[] = {&vertex_x[k], &vertex_y[k]};
  scan_doubles(field_at(line, numbered && k >= 10 ? 6 : 5), fields, 2);
}

static void take_h_record(const Line* line) {
  if (line->text[1] == 'q') put_text(&out_file, "hd\n");
  else if (line->text[1] == 'p') take_vertex(line);
  else if (line->text[1] == 's') scan_floats(field_at(line, 4), group_scale, kScaleGroups);
}

// The first "#" record closes the header: the erase polygon is set up from
// the "hp" records read so far. Every "#" ends a polyline.
static int take_hash(const Line* line) {
  put_line(&out_file, line);
  int go_on = 1;
  if (polygon_pending == kNone) {
    if (setup_erase_polygon() == kPolygonUnusable) {
      put_text(&out_file, kRangeError);
      error_record_written = true;
      go_on = 0;
    }
    polygon_pending = 0;
  }
  polyline_mode = 0;
  chain_open = 0;
  return go_on;
}

int dispatch_record(const Line* line) {
  switch (line->text[0]) {
    case 'l': take_attribute(line); break;
    case 'p': take_p_record(line); break;
    case 'c': take_c_record(line); break;
    case 'z': take_z_value(line); break;
    case 's': take_solid(line); break;
    case ' ': take_line(line); break;
    case '#': return take_hash(line);
    case 'B': case 'm': put_line(&out_file, line); break;
    case 'h': take_h_record(line); break;
  }
  return 1;
}

static void put_first_values() {
  put_text(&out_file, "lg"), put_hex(&out_file, first_lg), put_text(&out_file, "\n");
  put_text(&out_file, "ly"), put_hex(&out_file, first_ly), put_text(&out_file, "\n");
  put_text(&out_file, "lt"), put_int(&out_file, first_lt), put_text(&out_file, "\n");
  put_text(&out_file, "lc"), put_int(&out_file, first_lc), put_text(&out_file, "\n");
}

// "h#範囲内を消去: 消去 " and "h#範囲外を消去: 消去 " ("-o"), "・切断 " and
// "・そのまま " in Shift-JIS.
static const char kStatusErase[] = "h#\x94\xcd\x88\xcd\x93\xe0\x82\xf0\x8f\xc1\x8b\x8e: \x8f\xc1\x8b\x8e ";
static const char kStatusKeep[] = "h#\x94\xcd\x88\xcd\x8aO\x82\xf0\x8f\xc1\x8b\x8e: \x8f\xc1\x8b\x8e ";
static const char kStatusCut[] = "\x81\x45\x90\xd8\x92\x66 ";
static const char kStatusWhole[] = "\x81\x45\x82\xbb\x82\xcc\x82\xdc\x82\xdc ";

void write_status_line() {
  if (error_record_written) return;
  put_text(&out_file, keep_inside ? kStatusKeep : kStatusErase);
  put_int(&out_file, tally[kErased]);
  put_text(&out_file, kStatusCut);
  put_int(&out_file, tally[kCutUp]);
  put_text(&out_file, kStatusWhole);
  put_int(&out_file, tally[kKeptWhole]);
  put_text(&out_file, "\n");
}

void reset_tally() {
  for (int& n : tally) n = 0;
  error_record_written = false;
}

void write_attribute_header() {
  if (first_cn > 0) {
    put_text(&out_file, "cn"), put_int(&out_file, first_cn), put_text(&out_file, "\n");
  } else {
    put_line(&out_file, &cn_text);
  }
  put_line(&out_file, &cn_font);
  put_first_values();
}
