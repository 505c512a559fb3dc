// Cutting one line record: the crossings with every polygon edge divide it,
// points closer than the tolerance merge, and each stretch between
// neighbouring points whose midpoint lies on the kept side becomes a piece.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "region/region.h"
#include "lines.h"

void collect_line_cuts() {
  intersect_polygon(make_segment(line_x1, line_y1, line_x2, line_y2, kCollect), kCollect);
}

static void remove_cut_point(int j) {
  for (int k = j; k < cut_count - 1; k++) cut_x[k] = cut_x[k + 1], cut_y[k] = cut_y[k + 1];
  cut_count--;
}

// Two points merge when they differ by less than the tolerance in x and in y
// (a square, not a distance); the one found first, in the lower slot, stays,
// so the line's start always survives and a crossing near an end becomes it.
static void merge_close_points() {
  double t2 = base_tolerance * base_tolerance;
  for (int i = 1; i < cut_count - 1; i++) {
    int j = i + 1;
    while (j < cut_count) {
      double dx = cut_x[i] - cut_x[j], dy = cut_y[i] - cut_y[j];
      if (dx * dx < t2 && dy * dy < t2) remove_cut_point(j);
      else j++;
    }
  }
}

static bool is_cut_point_above(int j, double x, double y) {
  return cut_x[j] > x || (cut_x[j] == x && cut_y[j] > y);
}

// Stable insertion sort by ascending x, then ascending y, exact comparisons.
static void order_cut_points() {
  merge_close_points();
  for (int i = 2; i < cut_count; i++) {
    double x = cut_x[i], y = cut_y[i];
    int j = i;
    for (; j > 1 && is_cut_point_above(j - 1, x, y); j--) {
      cut_x[j] = cut_x[j - 1], cut_y[j] = cut_y[j - 1];
    }
    cut_x[j] = x, cut_y[j] = y;
  }
}

// Values that print alike differ by at most a unit of their 15th digit, so
// 1e-14 of the larger; equal values print alike unless they are 0 and -0.
static bool texts_equal(double a, double b) {
  if (a == b) return std::signbit(a) == std::signbit(b);
  if (std::fabs(a - b) > 2e-14 * std::max(std::fabs(a), std::fabs(b))) return false;
  char ta[kFormatRoom], tb[kFormatRoom];
  size_t na = format_g15(a, ta), nb = format_g15(b, tb);
  return na == nb && std::memcmp(ta, tb, na) == 0;
}

// A stretch stays when it runs along the outline (in both modes), else when
// its midpoint lies on the kept side.
static bool is_stretch_kept(int k) {
  if (does_stretch_run_along_outline(cut_x[k], cut_y[k], cut_x[k + 1], cut_y[k + 1])) return true;
  return is_on_kept_side(is_piece_inside(k));
}

// Neighbouring stretches that both stay make one piece, so that a line of
// which nothing goes comes back whole, as it came; a piece whose ends print
// alike would be a line of no length and is left out. Returns the next free
// piece slot: the dividing points are distinct after merging, so there are
// fewer pieces than points and the list cannot fill.
static int keep_piece(int piece_count, int first, int last) {
  if (texts_equal(cut_x[first], cut_x[last]) && texts_equal(cut_y[first], cut_y[last])) return piece_count;
  assert(piece_count < kCutPoints);
  piece_x1[piece_count] = cut_x[first], piece_y1[piece_count] = cut_y[first];
  piece_x2[piece_count] = cut_x[last], piece_y2[piece_count] = cut_y[last];
  return piece_count + 1;
}

static int keep_stretches() {
  int piece_count = 1, first = 0;   // first: where the piece being kept begins, or 0
  for (int k = 1; k <= cut_count - 2; k++) {
    bool kept = is_stretch_kept(k);
    if (kept && first == 0) first = k;
    if (!kept && first != 0) piece_count = keep_piece(piece_count, first, k), first = 0;
  }
  if (first != 0) piece_count = keep_piece(piece_count, first, cut_count - 1);
  return piece_count;
}

static bool are_pieces_finite(int piece_count) {
  for (int d = 1; d < piece_count; d++) {
    double v[] = {piece_x1[d], piece_y1[d], piece_x2[d], piece_y2[d]};
    if (!all_finite(v, 4)) return false;
  }
  return true;
}

static void write_chain_start() { put_text(&out_file, "#\npl\n"); }

// In a polyline every piece after a line's first starts a new chain, and the
// first one does unless the previous line's last piece reached its end. The
// chain stays open when this line's last piece ends within a tenth of the
// tolerance of the line's end.
static void write_pieces(int piece_count, double end_x, double end_y) {
  if (polyline_mode == 1 && piece_count <= 1) chain_open = 0;
  for (int d = 1; d < piece_count; d++) {
    if (polyline_mode == 1 && (chain_open == 0 || d > 1)) write_chain_start();
    write_z_lines();
    write_line_record(piece_x1[d], piece_y1[d], piece_x2[d], piece_y2[d]);
  }
  if (polyline_mode != 1 || piece_count <= 1) return;
  chain_open = 0;
  double e = base_tolerance / kChainEndShare;
  double x = piece_x2[piece_count - 1], y = piece_y2[piece_count - 1];
  if (end_x - e < x && x < end_x + e && end_y - e < y && y < end_y + e) chain_open = 1;
}

// The pieces of the line in line_x1..line_y2, in piece slots 1 onward;
// returns the next free slot, or 0 when a piece could not be written.
static int cut_line() {
  cut_x[1] = line_x1, cut_y[1] = line_y1;
  cut_x[2] = line_x2, cut_y[2] = line_y2;
  cut_count = 3;
  collect_line_cuts();
  order_cut_points();
  int piece_count = keep_stretches();
  order_pieces(piece_count);
  return are_pieces_finite(piece_count) ? piece_count : 0;
}

// What the pieces made of the line: none, the whole line as it is written,
// or pieces of it.
static int outcome_of(int piece_count) {
  if (piece_count == 1) return kErased;
  bool whole = piece_count == 2 && texts_equal(piece_x1[1], line_x1) && texts_equal(piece_y1[1], line_y1) &&
               texts_equal(piece_x2[1], line_x2) && texts_equal(piece_y2[1], line_y2);
  return whole ? kKeptWhole : kCutUp;
}

int trim_line() {
  int piece_count = cut_line();
  if (piece_count == 0) return kPassedBack;
  write_pieces(piece_count, line_x2, line_y2);
  return outcome_of(piece_count);
}

// A line solid is cut as a line is, but it is no chain member: its pieces
// are "sl" records and the polyline state stays as it was.
int trim_line_solid() {
  int piece_count = cut_line();
  if (piece_count == 0) return kPassedBack;
  for (int d = 1; d < piece_count; d++) {
    double ends[] = {piece_x1[d], piece_y1[d], piece_x2[d], piece_y2[d]};
    write_z_lines();
    write_figure_record("sl", ends, 4);
  }
  return outcome_of(piece_count);
}

// A line written back whole is a chain member like a trimmed line whose one
// piece is the whole line, so a polyline of untouched lines stays one chain.
void write_line_unchanged(const Line* line) {
  if (polyline_mode == 1 && chain_open == 0) write_chain_start();
  write_record_unchanged(line);
  if (polyline_mode == 1) chain_open = 1;
}
