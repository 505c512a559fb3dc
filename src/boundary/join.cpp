// Joining the boundary's segments into rings: their ends merged into corners
// through a grid, the corners' ends counted, and the segments walked into
// closed rings that never pass a corner twice.
//
// Merging. An end joins the nearest corner already made whose coordinates
// lie closer than the tolerance (the lowest corner number on a tie), or
// makes a new corner at its own coordinates; ends are taken in input order,
// so a corner stands where its first end was seen and corners are numbered
// in the order first seen. Corners therefore lie at least the tolerance
// apart. To find the corners near an end without trying them all, every
// end's grid cell (squares of side twice the tolerance) is worked out and
// the ends sorted by cell; a corner is listed in the cell of the end that
// made it. An end within the tolerance of a corner lies in that corner's
// cell or in one of its eight neighbours (the cell numbers of two points
// less than half a cell apart differ by at most one, rounding included), and
// a cell holds at most nine corners, so each end tries at most 81 corners
// after three binary searches (one a column of three cells, which stand
// side by side in the table of cells): n log n in all, however the ends
// lie. Sorting by x alone would try every end of a vertical run of corners.
//
// Walking. Every corner must gather an even number of ends. Starting from
// the earliest segment not yet walked, at its start, the walk goes on along
// the earliest unwalked segment at each corner it reaches. When it comes
// back to a corner already on its path, the stretch of path from there is a
// ring and is taken off; the walk goes on from that corner. So no ring
// passes a corner twice: two outlines touching at a corner come out as two
// rings, whichever way their ends pair there. How the ends at a corner pair
// up changes only which edges form which ring, never the region, as the
// inside test counts the crossings of all rings' edges together.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "boundary.h"
#include "text/text.h"

namespace boundary {

// Cell numbers are clamped to +-2^40, where the rounding of x / side stays
// far below a cell; clamping keeps neighbours neighbours.
constexpr double kCellClamp = 0x1p40;
constexpr double kCellsPerTolerance = 0.5;   // cells of side twice the tolerance

using EndCell = Boundary::EndCell;

void prepare_boundary(Boundary* b) {
  b->edge.clear();
  b->edge.reserve(kBoundaryEdgesAtFirst);
  b->edge_total = 0;
  b->ring_x.clear();
  b->ring_y.clear();
  b->ring_first.clear();
  b->ring_edge.clear();
  b->ring_count = 0;
  b->dropped_short = b->dropped_pairs = 0;
  b->open_x = b->open_y = 0;
}

bool add_boundary_edge(Boundary* b, double x1, double y1, double x2, double y2) {
  assert(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2));
  if (++b->edge_total > kMostBoundaryEdges) return false;
  b->edge.push_back({x1, y1, x2, y2, -1});
  return true;
}

bool add_boundary_arc(Boundary* b, double x1, double y1, double x2, double y2, int32_t arc) {
  assert(arc >= 0);
  if (!add_boundary_edge(b, x1, y1, x2, y2)) return false;
  b->edge.back().arc = arc;
  return true;
}

static double end_x(const Boundary& b, int32_t end) {
  const Edge& e = b.edge[end / 2];
  return end % 2 == 0 ? e.x1 : e.x2;
}

static double end_y(const Boundary& b, int32_t end) {
  const Edge& e = b.edge[end / 2];
  return end % 2 == 0 ? e.y1 : e.y2;
}

static int64_t cell_of(double v, double per_unit) {
  double c = std::floor(v * per_unit);
  if (!(c > -kCellClamp)) c = -kCellClamp;   // also -inf
  if (c > kCellClamp) c = kCellClamp;
  return static_cast<int64_t>(c);
}

static bool is_cell_before(const EndCell& a, const EndCell& b) {
  if (a.cx != b.cx) return a.cx < b.cx;
  if (a.cy != b.cy) return a.cy < b.cy;
  return a.end < b.end;
}

// The ends sorted by cell, each end's cell numbered by first place in that
// order; then the table is cut down to the first end of each cell, so that
// entry c is cell c.
static int32_t sort_ends_by_cell(Boundary* b, double tolerance) {
  const int32_t ends = static_cast<int32_t>(2 * b->edge.size());
  const double per_unit = kCellsPerTolerance / tolerance;
  for (int32_t e = 0; e < ends; e++) {
    b->sorted_end[e] = {cell_of(end_x(*b, e), per_unit), cell_of(end_y(*b, e), per_unit), e};
  }
  std::sort(b->sorted_end.begin(), b->sorted_end.begin() + ends, is_cell_before);
  int32_t cells = 0;
  for (int32_t i = 0; i < ends; i++) {
    const EndCell s = b->sorted_end[i];
    const EndCell* last = cells > 0 ? &b->sorted_end[cells - 1] : nullptr;
    if (!last || s.cx != last->cx || s.cy != last->cy) b->sorted_end[cells++] = s;
    b->end_cell[s.end] = cells - 1;
  }
  return cells;
}

// The first cell, among those holding an end, at or after (cx, cy) in the
// order by column, then row: cells of one column are neighbours there.
static int32_t first_cell_from(const Boundary& b, int32_t cells, int64_t cx, int64_t cy) {
  const EndCell key = {cx, cy, -1};
  auto at = std::lower_bound(b.sorted_end.begin(), b.sorted_end.begin() + cells, key, is_cell_before);
  return static_cast<int32_t>(at - b.sorted_end.begin());
}

// (dx / t)^2 + (dy / t)^2 when both offsets are below t, else -1: the
// squared distance in tolerances, free of overflow and underflow.
static double distance2_in_tolerances(double dx, double dy, double t) {
  dx = std::fabs(dx) / t;
  dy = std::fabs(dy) / t;
  if (dx >= 1 || dy >= 1) return -1;
  return dx * dx + dy * dy;
}

// The nearest corner closer than the tolerance to end e, or -1: the corners
// of the cells in the three columns about its own, from the row below its
// own to the row above, one search a column.
static int32_t find_near_corner(const Boundary& b, int32_t cells, int32_t e, double tolerance) {
  const double x = end_x(b, e), y = end_y(b, e);
  const double per_unit = kCellsPerTolerance / tolerance;
  const int64_t cx = cell_of(x, per_unit), cy = cell_of(y, per_unit);
  int32_t best = -1;
  double best_d2 = 0;
  for (int64_t column = cx - 1; column <= cx + 1; column++) {
    for (int32_t cell = first_cell_from(b, cells, column, cy - 1);
         cell < cells && b.sorted_end[cell].cx == column && b.sorted_end[cell].cy <= cy + 1; cell++) {
      for (int32_t k = b.cell_corner[cell]; k >= 0; k = b.next_in_cell[k]) {
        double d2 = distance2_in_tolerances(x - b.corner_x[k], y - b.corner_y[k], tolerance);
        if (d2 < 0 || d2 >= 1) continue;
        if (best < 0 || d2 < best_d2 || (d2 == best_d2 && k < best)) best = k, best_d2 = d2;
      }
    }
  }
  return best;
}

// Every end onto its corner; the number of corners.
static int32_t merge_ends(Boundary* b, double tolerance) {
  const int32_t ends = static_cast<int32_t>(2 * b->edge.size());
  const int32_t cells = sort_ends_by_cell(b, tolerance);
  std::fill(b->cell_corner.begin(), b->cell_corner.begin() + cells, -1);
  int32_t corners = 0;
  for (int32_t e = 0; e < ends; e++) {
    int32_t k = find_near_corner(*b, cells, e, tolerance);
    if (k < 0) {
      k = corners++;
      b->corner_x[k] = end_x(*b, e);
      b->corner_y[k] = end_y(*b, e);
      int32_t cell = b->end_cell[e];
      b->next_in_cell[k] = b->cell_corner[cell];
      b->cell_corner[cell] = k;
    }
    b->end_corner[e] = k;
  }
  return corners;
}

// Lines between the same two corners cancel in pairs, the later ones
// first: a line drawn twice bounds nothing by the even-odd rule, wherever
// it stands in a loop. Arcs never cancel: an arc and a line, or two arcs,
// between the same corners bound the area between them. The ends' table,
// free once the ends are merged, holds the lines sorted by their corners.
static void cancel_doubled_segments(Boundary* b) {
  const int32_t n = static_cast<int32_t>(b->edge.size());
  int32_t count = 0;
  for (int32_t s = 0; s < n; s++) {
    if (b->edge_walked[s] || b->edge[s].arc >= 0) continue;
    int32_t a = b->end_corner[2 * s], c = b->end_corner[2 * s + 1];
    b->sorted_end[count++] = {std::min(a, c), std::max(a, c), s};
  }
  std::sort(b->sorted_end.begin(), b->sorted_end.begin() + count, is_cell_before);
  for (int32_t i = 0; i < count;) {
    int32_t j = i;
    while (j < count && b->sorted_end[j].cx == b->sorted_end[i].cx && b->sorted_end[j].cy == b->sorted_end[i].cy) j++;
    for (int32_t k = i + (j - i) % 2; k < j; k++) b->edge_walked[b->sorted_end[k].end] = 1;
    b->dropped_pairs += (j - i) / 2;
    i = j;
  }
}

// Each corner's ends counted and its segments listed in input order;
// segments whose ends share a corner are dropped (marked walked), and so
// are segments drawn twice.
static void list_incidences(Boundary* b, int32_t corners) {
  const int32_t n = static_cast<int32_t>(b->edge.size());
  std::fill(b->corner_degree.begin(), b->corner_degree.begin() + corners, 0);
  for (int32_t s = 0; s < n; s++) {
    int32_t a = b->end_corner[2 * s], c = b->end_corner[2 * s + 1];
    b->edge_walked[s] = a == c;
    if (a == c) b->dropped_short++;
  }
  cancel_doubled_segments(b);
  for (int32_t s = 0; s < n; s++) {
    if (b->edge_walked[s]) continue;
    b->corner_degree[b->end_corner[2 * s]]++;
    b->corner_degree[b->end_corner[2 * s + 1]]++;
  }
  b->incidence_first[0] = 0;
  for (int32_t k = 0; k < corners; k++) {
    b->incidence_first[k + 1] = b->incidence_first[k] + b->corner_degree[k];
    b->incidence_cursor[k] = b->incidence_first[k];
  }
  for (int32_t s = 0; s < n; s++) {
    if (b->edge_walked[s]) continue;
    b->incidence[b->incidence_cursor[b->end_corner[2 * s]]++] = s;
    b->incidence[b->incidence_cursor[b->end_corner[2 * s + 1]]++] = s;
  }
  for (int32_t k = 0; k < corners; k++) b->incidence_cursor[k] = b->incidence_first[k];
}

// The first corner numbered with an odd number of ends, or -1.
static int32_t find_odd_corner(const Boundary& b, int32_t corners) {
  for (int32_t k = 0; k < corners; k++) {
    if (b.corner_degree[k] % 2 != 0) return k;
  }
  return -1;
}

// The earliest segment at corner k not yet walked, or -1.
static int32_t take_unwalked_segment(Boundary* b, int32_t k) {
  int32_t& at = b->incidence_cursor[k];
  while (at < b->incidence_first[k + 1] && b->edge_walked[b->incidence[at]]) at++;
  return at < b->incidence_first[k + 1] ? b->incidence[at] : -1;
}

// The path's corners from place p on as a ring, closed by segment closing,
// or dropped when there are only two of them and both edges are lines.
static void emit_ring(Boundary* b, int32_t p, int32_t closing) {
  const int32_t count = static_cast<int32_t>(b->path.size()) - p;
  assert(count >= 2);   // no segment joins a corner to itself
  bool has_arc = b->edge[closing].arc >= 0 || b->edge[b->path_edge[p + 1]].arc >= 0;
  if (count < kMinRingCorners && !(count == 2 && has_arc)) {
    b->dropped_pairs++;
    return;
  }
  for (int32_t i = p; i < p + count; i++) {
    b->ring_x.push_back(b->corner_x[b->path[i]]);
    b->ring_y.push_back(b->corner_y[b->path[i]]);
    b->ring_edge.push_back(i + 1 < p + count ? b->path_edge[i + 1] : closing);
  }
  b->ring_count++;
  b->ring_first.push_back(static_cast<int32_t>(b->ring_x.size()));
}

// Walks from the start of segment s until every segment at the corners it
// reaches is walked, taking each closed stretch off as a ring.
static void walk_rings_from(Boundary* b, int32_t s) {
  int32_t at = b->end_corner[2 * s];
  b->path.clear();
  b->path_edge.clear();
  b->path.push_back(at);
  b->path_edge.push_back(-1);
  b->path_place[at] = 0;
  for (;;) {
    int32_t next = take_unwalked_segment(b, at);
    if (next < 0) break;   // back at the start: every corner's ends are even
    b->edge_walked[next] = 1;
    int32_t a = b->end_corner[2 * next];
    int32_t to = a == at ? b->end_corner[2 * next + 1] : a;
    int32_t p = b->path_place[to];
    if (p < 0) {
      b->path_place[to] = static_cast<int32_t>(b->path.size());
      b->path.push_back(to);
      b->path_edge.push_back(next);
    } else {
      emit_ring(b, p, next);
      for (size_t i = static_cast<size_t>(p) + 1; i < b->path.size(); i++) b->path_place[b->path[i]] = -1;
      b->path.resize(static_cast<size_t>(p) + 1);
      b->path_edge.resize(static_cast<size_t>(p) + 1);
    }
    at = to;
  }
  assert(b->path.size() == 1);
  for (int32_t k : b->path) b->path_place[k] = -1;
}

// Every table for n segments, once a run.
static void size_tables(Boundary* b, size_t n) {
  b->sorted_end.resize(2 * n);
  b->end_cell.resize(2 * n);
  b->cell_corner.resize(2 * n);
  b->next_in_cell.resize(2 * n);
  b->end_corner.resize(2 * n);
  b->corner_x.resize(2 * n);
  b->corner_y.resize(2 * n);
  b->corner_degree.resize(2 * n);
  b->incidence_first.resize(2 * n + 1);
  b->incidence.resize(2 * n);
  b->incidence_cursor.resize(2 * n);
  b->edge_walked.resize(n);
  b->path.reserve(2 * n);
  b->path_edge.reserve(2 * n);
  b->path_place.assign(2 * n, -1);
  b->ring_x.reserve(n);
  b->ring_y.reserve(n);
  b->ring_edge.reserve(n);
  b->ring_first.reserve(n / kMinRingCorners + 1);
}

int join_boundary(Boundary* b, double tolerance) {
  assert(tolerance > 0 && std::isfinite(tolerance));
  assert(b->edge.size() <= static_cast<size_t>(kMostBoundaryEdges));
  b->ring_x.clear();
  b->ring_y.clear();
  b->ring_edge.clear();
  b->ring_count = 0;
  b->dropped_short = b->dropped_pairs = 0;
  b->ring_first.clear();
  if (b->edge_total > kMostBoundaryEdges || b->edge.empty()) {
    b->ring_first.push_back(0);
    return b->edge_total > kMostBoundaryEdges ? kTooMany : kEmpty;
  }
  size_tables(b, b->edge.size());
  b->ring_first.push_back(0);
  const int32_t corners = merge_ends(b, tolerance);
  list_incidences(b, corners);
  int32_t odd = find_odd_corner(*b, corners);
  if (odd >= 0) {
    b->open_x = b->corner_x[odd];
    b->open_y = b->corner_y[odd];
    return kOpen;
  }
  const int32_t n = static_cast<int32_t>(b->edge.size());
  for (int32_t s = 0; s < n; s++) {
    if (!b->edge_walked[s]) walk_rings_from(b, s);
  }
  return b->ring_count > 0 ? kJoined : kEmpty;
}

static size_t append_number(double v, char* out) {
  char text[kFormatRoom];
  size_t len = format_g15(v, text);
  std::memcpy(out, text, len);
  return len;
}

size_t format_open_message(double x, double y, char out[kOpenMessageBytes]) {
  size_t len = std::strlen(kOpenText);
  std::memcpy(out, kOpenText, len);
  len += append_number(x, out + len);
  out[len++] = ',';
  out[len++] = ' ';
  len += append_number(y, out + len);
  out[len++] = ')';
  out[len++] = '\n';
  out[len] = '\0';
  assert(len < kOpenMessageBytes);
  return len;
}

}  // namespace boundary
