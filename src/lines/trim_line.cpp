// Cutting one line record: the crossings with every edge of the region
// divide it, points closer than the tolerance merge, and each run of
// stretches between neighbouring points that stay (along the outline, or
// with the midpoint on the kept side) becomes a piece.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "lines.h"

void size_line_cut(LineCut* cut, const Region& region) {
  size_cut_points(&cut->points, region.edges.size() + region.arcs.size());
  size_t slots = cut->points.x.size();
  for (std::vector<double>* v : {&cut->x1, &cut->y1, &cut->x2, &cut->y2, &cut->key}) v->assign(slots, 0);
}

// A line whose box, widened by the tolerance, stays clear of the region's
// (widened as well) meets no edge: its segment is never worked out.
static bool is_clear_of_region(const Region& r, const LineRecord& line) {
  const double* reach = r.reach[kCollect];
  double t = r.tolerance;
  return std::max(line.x1, line.x2) + t <= reach[0] || std::min(line.x1, line.x2) - t >= reach[2] ||
         std::max(line.y1, line.y2) + t <= reach[1] || std::min(line.y1, line.y2) - t >= reach[3];
}

// A line that no edge can offer a point to: clear of the region's box, or
// with its box, widened by kClearReach tolerances, in cells of the point
// grid that no edge passes (an edge point that near would lie in one of
// them, and make it mixed). Whatever an edge offers lies within the
// tolerance of the line's box and of the edge's carrier inside the edge's
// box widened by the tolerance, so within 1 + sqrt(2) tolerances of the
// box; a corner taken onto the line moves at most sqrt(2) tolerances.
// Boxes over more than kMostCellsAsked cells are not asked. Such a line has
// no crossing, no corner near it and no stretch along the outline: it is one
// stretch, kept or erased whole.
constexpr double kClearReach = 3;
constexpr int kMostCellsAsked = 64;
static bool is_clear_of_edges(const Region& r, const LineRecord& line) {
  if (is_clear_of_region(r, line)) return true;
  const PointGrid& g = r.located;
  if (g.cols == 0) return false;
  double t = kClearReach * r.tolerance;
  int c0 = cell_of(std::min(line.x1, line.x2) - t, g.x0, g.per_w, g.cols);
  int c1 = cell_of(std::max(line.x1, line.x2) + t, g.x0, g.per_w, g.cols);
  int r0 = cell_of(std::min(line.y1, line.y2) - t, g.y0, g.per_h, g.rows);
  int r1 = cell_of(std::max(line.y1, line.y2) + t, g.y0, g.per_h, g.rows);
  if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCellsAsked) return false;
  for (int row = r0; row <= r1; row++)
    for (int c = c0; c <= c1; c++)
      if (g.state[size_t(row) * g.cols + c] == kCellMixed) return false;
  return true;
}

void collect_line_cuts(const Region& r, const LineRecord& line, LineCut* cut, EdgeMarks* marks) {
  CutPoints* p = &cut->points;
  p->x[1] = line.x1, p->y[1] = line.y1;
  p->x[2] = line.x2, p->y[2] = line.y2;
  p->count = 3;
  collect_crossings(r, make_segment(r, line.x1, line.y1, line.x2, line.y2, kCollect), marks, p);
}

static void remove_cut_point(CutPoints* p, int j) {
  for (int k = j; k < p->count - 1; k++) p->x[k] = p->x[k + 1], p->y[k] = p->y[k + 1];
  p->count--;
}

// Two points merge when they differ by less than the tolerance in x and in y
// (a square, not a distance); the one found first, in the lower slot, stays,
// so the line's start always survives and a crossing near an end becomes it.
// The line's two ends never merge into each other: a line shorter than the
// tolerance keeps its end, so that no piece of it reaches past that end to
// a crossing beyond (every point offered lies within the tolerance of the
// line's box, and so merges into the end it lies beyond), and a line is
// never lost for being short.
static void merge_close_points(CutPoints* p, double tolerance) {
  double t2 = tolerance * tolerance;
  for (int i = 1; i < p->count - 1; i++) {
    int j = i + 1;
    while (j < p->count) {
      double dx = p->x[i] - p->x[j], dy = p->y[i] - p->y[j];
      if (dx * dx < t2 && dy * dy < t2 && !(i == 1 && j == 2)) remove_cut_point(p, j);
      else j++;
    }
  }
}

static bool is_cut_point_above(const CutPoints& p, int j, double x, double y) {
  return p.x[j] > x || (p.x[j] == x && p.y[j] > y);
}

// Stable insertion sort by ascending x, then ascending y, exact comparisons.
static void order_cut_points(CutPoints* p, double tolerance) {
  merge_close_points(p, tolerance);
  for (int i = 2; i < p->count; i++) {
    double x = p->x[i], y = p->y[i];
    int j = i;
    for (; j > 1 && is_cut_point_above(*p, j - 1, x, y); j--) p->x[j] = p->x[j - 1], p->y[j] = p->y[j - 1];
    p->x[j] = x, p->y[j] = y;
  }
}

static bool is_point_clear_of_edges(const Region& r, const CutPoints& p, int k) {
  return is_clear_of_edges(r, {p.x[k], p.y[k], p.x[k], p.y[k]});
}

// A stretch stays when it runs along the outline (in both modes), else when
// its midpoint lies on the kept side. One with an end where no edge comes
// near (as a line clear of the edges, at one point) runs along no edge:
// both its ends would lie within the tolerance of one. That is asked of the
// first stretch's start and the last one's end only, the ends of the line,
// often far from the outline; the other ends are crossings.
static bool is_stretch_kept(const Region& r, const CutPoints& p, int k, EdgeMarks* marks) {
  bool clear = (k == 1 && is_point_clear_of_edges(r, p, k)) ||
               (k + 2 == p.count && is_point_clear_of_edges(r, p, k + 1));
  if (!clear && does_stretch_run_along_outline(r, p.x[k], p.y[k], p.x[k + 1], p.y[k + 1], marks)) return true;
  return is_on_kept_side(r, is_midpoint_inside(r, p.x[k], p.y[k], p.x[k + 1], p.y[k + 1], marks));
}

static int keep_piece(LineCut* cut, int piece_count, int first, int last) {
  const CutPoints& p = cut->points;
  if (print_alike(p.x[first], p.x[last]) && print_alike(p.y[first], p.y[last])) return piece_count;
  check_room(piece_count < static_cast<int>(cut->x1.size()), "line pieces");
  cut->x1[piece_count] = p.x[first], cut->y1[piece_count] = p.y[first];
  cut->x2[piece_count] = p.x[last], cut->y2[piece_count] = p.y[last];
  return piece_count + 1;
}

// Neighbouring stretches that both stay make one piece, so that a line of
// which nothing goes comes back whole, as it came; a piece whose ends print
// alike would be a line of no length and is left out. Returns the next free
// piece slot: the dividing points are distinct after merging, so there are
// fewer pieces than points and the list cannot fill.
static int keep_stretches(const Region& r, LineCut* cut, EdgeMarks* marks) {
  int piece_count = 1, first = 0;   // first: where the piece being kept begins, or 0
  int last_point = cut->points.count - 1;
  for (int k = 1; k < last_point; k++) {
    bool kept = is_stretch_kept(r, cut->points, k, marks);
    if (kept && first == 0) first = k;
    if (!kept && first != 0) piece_count = keep_piece(cut, piece_count, first, k), first = 0;
  }
  if (first != 0) piece_count = keep_piece(cut, piece_count, first, last_point);
  return piece_count;
}

static bool are_pieces_finite(const LineCut& cut, int piece_count) {
  for (int d = 1; d < piece_count; d++) {
    double v[] = {cut.x1[d], cut.y1[d], cut.x2[d], cut.y2[d]};
    if (!all_finite(v, 4)) return false;
  }
  return true;
}

static void write_chain_start(const Output& o) { put_text(o.out, "#\npl\n"); }

// In a polyline every piece after a line's first starts a new chain, and the
// first one does unless the previous line's last piece reached its end. The
// chain stays open when this line's last piece ends within a tenth of the
// tolerance of the line's end.
static void write_pieces(const Region& r, const LineCut& cut, int piece_count, const LineRecord& line,
                         Chain* chain, const Output& o) {
  if (chain->polyline_mode && piece_count <= 1) chain->chain_open = false;
  for (int d = 1; d < piece_count; d++) {
    if (chain->polyline_mode && (!chain->chain_open || d > 1)) write_chain_start(o);
    write_z_lines(o);
    write_line_record(o, cut.x1[d], cut.y1[d], cut.x2[d], cut.y2[d]);
  }
  if (!chain->polyline_mode || piece_count <= 1) return;
  chain->chain_open = false;
  double e = r.tolerance / kChainEndShare;
  double x = cut.x2[piece_count - 1], y = cut.y2[piece_count - 1];
  if (line.x2 - e < x && x < line.x2 + e && line.y2 - e < y && y < line.y2 + e) chain->chain_open = true;
}

static bool are_all_finite(const LineRecord& line) {
  return std::isfinite(line.x1) && std::isfinite(line.y1) && std::isfinite(line.x2) && std::isfinite(line.y2);
}

// A line clear of every edge is one stretch (however short: its ends never
// merge), and the stretch stays when its midpoint lies on the kept side and
// its ends do not print alike; a piece kept is the whole line, as it runs.
static int keep_whole_or_none(const Region& r, const LineRecord& line, LineCut* cut, EdgeMarks* marks) {
  if (!is_on_kept_side(r, is_midpoint_inside(r, line.x1, line.y1, line.x2, line.y2, marks))) return 1;
  if (print_alike(line.x1, line.x2) && print_alike(line.y1, line.y2)) return 1;
  cut->x1[1] = line.x1, cut->y1[1] = line.y1, cut->x2[1] = line.x2, cut->y2[1] = line.y2;
  return 2;
}

// The pieces of the line, in piece slots 1 onward; returns the next free
// slot, or 0 when a piece could not be written.
static int cut_line(const Region& r, const LineRecord& line, LineCut* cut, EdgeMarks* marks) {
  if (is_clear_of_edges(r, line) && are_all_finite(line)) return keep_whole_or_none(r, line, cut, marks);
  collect_line_cuts(r, line, cut, marks);
  order_cut_points(&cut->points, r.tolerance);
  int piece_count = keep_stretches(r, cut, marks);
  order_pieces(line, cut, piece_count);
  return are_pieces_finite(*cut, piece_count) ? piece_count : 0;
}

// What the pieces made of the line: none, the whole line as it is written,
// or pieces of it.
static int outcome_of(const LineRecord& line, const LineCut& cut, int piece_count) {
  if (piece_count == 1) return kErased;
  bool whole = piece_count == 2 && print_alike(cut.x1[1], line.x1) && print_alike(cut.y1[1], line.y1) &&
               print_alike(cut.x2[1], line.x2) && print_alike(cut.y2[1], line.y2);
  return whole ? kKeptWhole : kCutUp;
}

int trim_line(const Region& r, const LineRecord& line, Chain* chain, const Output& o, LineCut* cut,
              EdgeMarks* marks) {
  int piece_count = cut_line(r, line, cut, marks);
  if (piece_count == 0) return kPassedBack;
  write_pieces(r, *cut, piece_count, line, chain, o);
  return outcome_of(line, *cut, piece_count);
}

// A line solid is cut as a line is, but it is no chain member: its pieces
// are "sl" records and the polyline state stays as it was.
int trim_line_solid(const Region& r, const LineRecord& line, const Output& o, LineCut* cut, EdgeMarks* marks) {
  int piece_count = cut_line(r, line, cut, marks);
  if (piece_count == 0) return kPassedBack;
  for (int d = 1; d < piece_count; d++) {
    double ends[] = {cut->x1[d], cut->y1[d], cut->x2[d], cut->y2[d]};
    write_z_lines(o);
    write_figure_record(o, "sl", ends, 4);
  }
  return outcome_of(line, *cut, piece_count);
}

// A line written back whole is a chain member like a trimmed line whose one
// piece is the whole line, so a polyline of untouched lines stays one chain.
void write_line_unchanged(const Line* record, Chain* chain, const Output& o) {
  if (chain->polyline_mode && !chain->chain_open) write_chain_start(o);
  write_record_unchanged(o, record);
  if (chain->polyline_mode) chain->chain_open = true;
}
