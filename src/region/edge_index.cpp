// The region's edges made ready, once at set-up, for the many segments the
// run tests against them: each edge's box and carrier line, and for a
// region of many edges a grid and three fans that name the edges near a
// segment or a ray, so that a test costs what the segment passes, not what
// the region holds.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "region.h"

static void place_edge_box(Edge* e) {
  e->box[0] = std::min(e->xa, e->xb);
  e->box[1] = std::min(e->ya, e->yb);
  e->box[2] = std::max(e->xa, e->xb);
  e->box[3] = std::max(e->ya, e->yb);
}

static void take_into_box(Region* r, const double b[4], bool first) {
  for (int i = 0; i < 2; i++) {
    r->box[i] = first ? b[i] : std::min(r->box[i], b[i]);
    r->box[i + 2] = first ? b[i + 2] : std::max(r->box[i + 2], b[i + 2]);
  }
}

static void place_region_box(Region* r) {
  for (size_t k = 0; k < r->edges.size(); k++) take_into_box(r, r->edges[k].box, k == 0);
  for (size_t k = 0; k < r->arcs.size(); k++) take_into_box(r, r->arcs[k].box, k == 0 && r->edges.empty());
}

// The line through (ua, va) and (ub, vb) as v = slope u + offset; true when
// it is taken as u = ua instead: ua == ub, or too large for doubles.
static bool place_slope_form(double ua, double va, double ub, double vb, double* slope, double* offset) {
  *slope = *offset = 0;
  if (ua == ub) return true;
  *slope = (va - vb) / (ua - ub);
  *offset = va - *slope * ua;
  return !std::isfinite(*offset);
}

// The carrier line in both forms, y = m x + b and x = n y + c, as the
// crossings are worked out in either (see intersect_edge). An edge whose
// line in one form cannot be held in doubles (the slope or the offset
// overflows: it runs along the other axis within a few units of 2^-1074)
// is taken as running along that axis from its start, so that every ray
// across its span still counts it.
void place_edge_line(Edge* e) {
  e->steep = std::fabs(e->yb - e->ya) > std::fabs(e->xb - e->xa);
  e->vertical = place_slope_form(e->xa, e->ya, e->xb, e->yb, &e->slope, &e->offset);
  e->level = place_slope_form(e->ya, e->xa, e->yb, e->xb, &e->x_slope, &e->x_offset);
}

static void widen(const double box[4], double tol, double reach[4]) {
  reach[0] = box[0] - tol, reach[1] = box[1] - tol, reach[2] = box[2] + tol, reach[3] = box[3] + tol;
}

// Count mode compares with a hundredth of the tolerance, collect mode with
// all of it.
static void place_reaches(Region* r) {
  r->mode_tolerance[kCount] = r->tolerance / kCountShare;
  r->mode_tolerance[kCollect] = r->tolerance;
  for (int mode : {kCount, kCollect}) {
    double tol = r->mode_tolerance[mode];
    widen(r->box, tol, r->reach[mode]);
    for (Edge& e : r->edges) widen(e.box, tol, e.reach[mode]);
    for (ArcEdge& a : r->arcs) widen(a.box, tol, a.reach[mode]);
  }
  for (ArcEdge& a : r->arcs) {
    double slack = kArcLookupSlack * ((std::fabs(a.cx) + std::fabs(a.cy)) + a.r * std::max(1.0, a.flatness));
    widen(a.reach[kCollect], slack, a.lookup);
  }
}

// ---- The grid ---------------------------------------------------------------
// An accepted crossing lies strictly inside its edge's box widened by the
// tolerance, so it lies in a cell that lists the edge. Cells are found by
// one monotone function of each coordinate, clamped to the grid, so a point
// between two bounds lies in a cell between theirs.

static int column_of(const EdgeIndex& g, double x) { return cell_of(x, g.x0, g.per_w, g.cols); }
static int row_of(const EdgeIndex& g, double y) { return cell_of(y, g.y0, g.per_h, g.rows); }

// The cells of an edge's box widened for collect mode, whose tolerance is
// the larger of the two modes'.
static void widened_cells(const EdgeIndex& g, const Edge& e, int cells[4]) { box_cells(g, e.reach[kCollect], cells); }

static bool is_grid_usable(const EdgeIndex& g) {
  return std::isfinite(g.x0) && std::isfinite(g.y0) && g.cell_w > 0 && g.cell_h > 0 &&
         std::isfinite(1 / g.cell_w) && std::isfinite(1 / g.cell_h);
}

static void fill_grid(const std::vector<Edge>& edges, EdgeIndex* g) {
  auto cells_of = [&](uint32_t k, int cells[4]) {
    if (edges[k].arc >= 0) return false;
    widened_cells(*g, edges[k], cells);
    return true;
  };
  fill_cells(g->cols, g->rows, static_cast<uint32_t>(edges.size()), cells_of, &g->first, &g->edge);
  auto cells_by_column = [&](uint32_t k, int cells[4]) {
    if (!cells_of(k, cells)) return false;
    std::swap(cells[0], cells[1]), std::swap(cells[2], cells[3]);
    return true;
  };
  fill_cells(g->rows, g->cols, static_cast<uint32_t>(edges.size()), cells_by_column, &g->column_first,
             &g->column_edge);
}

// About one cell a side for each edge's worth of the outline.
static void place_grid(Region* r) {
  EdgeIndex* g = &r->index;
  g->cols = g->rows = 0;
  int n = static_cast<int>(r->edges.size());
  if (n <= kGridFromEdges) return;
  int side = std::min(kGridMaxSide, static_cast<int>(std::ceil(std::sqrt(double(n)))));
  const double* reach = r->reach[kCollect];
  g->x0 = reach[0], g->y0 = reach[1];
  g->cell_w = (reach[2] - g->x0) / side;
  g->cell_h = (reach[3] - g->y0) / side;
  if (!is_grid_usable(*g)) return;
  g->per_w = 1 / g->cell_w, g->per_h = 1 / g->cell_h;
  g->cols = g->rows = side;
  fill_grid(r->edges, g);
}

// ---- The fans ----------------------------------------------------------------
// An accepted crossing C on a ray from the probe P to target T stands inside
// an edge's widened box and within the ray's hair h of its carrier line,
// which passes within a thousandth of h of P and T (the rounding of its slope
// and offset). On the true line through T and P every point right of T has
// P's direction u; a point e above or below it, at a + b = (x - tx) +
// (y - ty) from T, has u off by e / ((a + b)(1 + slope)): with the slope
// positive, at most 2 h / fan_near. Inside a box right of and above T, u
// grows with y and falls with x, so the box's directions run from its lower
// right corner to its upper left one. kFanSlack covers the rounding of each
// u, a few units of 2^-53.

// Monotone in u, clamped to the fan: a direction between two bounds lies in a
// bucket between theirs.
static int bucket_of(const EdgeIndex& g, int t, double u) {
  double v = (u - g.fan_u0[t]) * g.fan_per_u[t];
  if (!(v >= 0)) return 0;
  if (v >= kFanBuckets) return kFanBuckets - 1;
  return static_cast<int>(v);
}

static void edge_buckets(const Region& r, int t, const Edge& e, int range[2]) {
  const double* reach = e.reach[kCount];
  range[0] = bucket_of(r.index, t, direction_from(r, t, reach[2], reach[1]) - kFanSlack);
  range[1] = bucket_of(r.index, t, direction_from(r, t, reach[0], reach[3]) + kFanSlack);
}

// The fan needs the whole widened region box right of and above the target,
// and directions that doubles tell apart.
static bool place_fan_span(Region* r, int t) {
  const double* reach = r->reach[kCount];
  double dx = reach[0] - r->ray_x[t], dy = reach[1] - r->ray_y[t];
  if (!(dx > 0 && dy > 0 && std::isfinite(dx + dy))) return false;
  r->index.fan_near[t] = (dx + dy) * (1 - 1e-9);
  double u0 = direction_from(*r, t, reach[2], reach[1]), u1 = direction_from(*r, t, reach[0], reach[3]);
  if (!(std::isfinite(u0) && std::isfinite(u1) && u1 > u0)) return false;
  r->index.fan_u0[t] = u0;
  r->index.fan_per_u[t] = kFanBuckets / (u1 - u0);
  return std::isfinite(r->index.fan_per_u[t]);
}

// Counts each bucket's edges first, then fills the buckets in edge order.
static void fill_fan(Region* r, int t) {
  std::vector<uint32_t>& first = r->index.fan_first[t];
  first.assign(kFanBuckets + 1, 0);
  int range[2];
  for (const Edge& e : r->edges) {
    if (e.arc >= 0) continue;
    edge_buckets(*r, t, e, range);
    for (int b = range[0]; b <= range[1]; b++) first[b + 1]++;
  }
  for (int b = 0; b < kFanBuckets; b++) first[b + 1] += first[b];
  std::vector<uint32_t> fill(first.begin(), first.end() - 1);
  r->index.fan_edge[t].assign(first[kFanBuckets], 0);
  for (uint32_t k = 0; k < r->edges.size(); k++) {
    if (r->edges[k].arc >= 0) continue;
    edge_buckets(*r, t, r->edges[k], range);
    for (int b = range[0]; b <= range[1]; b++) r->index.fan_edge[t][fill[b]++] = k;
  }
}

static void place_fans(Region* r) {
  r->index.fans_ready = false;
  for (int t = 0; t < kRayTargets; t++) {
    if (!place_fan_span(r, t)) return;
  }
  for (int t = 0; t < kRayTargets; t++) fill_fan(r, t);
  r->index.fans_ready = true;
}

// ---- The arcs' grid -----------------------------------------------------------

static void arc_cells(const EdgeIndex& g, const ArcEdge& a, int cells[4]) {
  cells[0] = cell_of(a.lookup[0], g.arc_x0, g.arc_per_w, g.arc_cols);
  cells[1] = cell_of(a.lookup[1], g.arc_y0, g.arc_per_h, g.arc_rows);
  cells[2] = cell_of(a.lookup[2], g.arc_x0, g.arc_per_w, g.arc_cols);
  cells[3] = cell_of(a.lookup[3], g.arc_y0, g.arc_per_h, g.arc_rows);
}

static void fill_arc_grid(const std::vector<ArcEdge>& arcs, EdgeIndex* g) {
  auto cells_of = [&](uint32_t k, int cells[4]) {
    arc_cells(*g, arcs[k], cells);
    return true;
  };
  fill_cells(g->arc_cols, g->arc_rows, static_cast<uint32_t>(arcs.size()), cells_of, &g->arc_first, &g->arc);
}

static void place_arc_grid(Region* r) {
  EdgeIndex* g = &r->index;
  g->open_arcs.clear();
  for (uint32_t k = 0; k < r->arcs.size(); k++) {
    if (!r->arcs[k].whole) g->open_arcs.push_back(k);
  }
  g->arc_cols = g->arc_rows = 0;
  int n = static_cast<int>(r->arcs.size());
  if (n <= kArcGridFromArcs) return;
  int side = std::min(kGridMaxSide, static_cast<int>(std::ceil(std::sqrt(double(n)))));
  const double* reach = r->reach[kCollect];
  double cell_w = (reach[2] - reach[0]) / side, cell_h = (reach[3] - reach[1]) / side;
  g->arc_x0 = reach[0], g->arc_y0 = reach[1];
  g->arc_per_w = 1 / cell_w, g->arc_per_h = 1 / cell_h;
  bool usable = std::isfinite(g->arc_x0) && std::isfinite(g->arc_y0) && cell_w > 0 && cell_h > 0 &&
                std::isfinite(g->arc_per_w) && std::isfinite(g->arc_per_h);
  if (!usable) return;
  g->arc_cols = g->arc_rows = side;
  fill_arc_grid(r->arcs, g);
}

void place_edge_index(Region* r) {
  for (Edge& e : r->edges) place_edge_box(&e), place_edge_line(&e);
  for (Edge& e : r->edges) {
    if (e.arc >= 0) e.box[0] = e.box[1] = HUGE_VAL, e.box[2] = e.box[3] = -HUGE_VAL;   // meets nothing
  }
  place_region_box(r);
  place_reaches(r);
  place_grid(r);
  place_fans(r);
  place_arc_grid(r);
}

// ---- Looking edges up -------------------------------------------------------

static int all_edges(const Region& r, uint32_t* edges) {
  uint32_t n = static_cast<uint32_t>(r.edges.size());
  for (uint32_t k = 0; k < n; k++) edges[k] = k;
  return static_cast<int>(n);
}

// Appends list[from] .. list[to - 1] that this look-up has not named yet.
static int take_listed(const uint32_t* list, uint32_t from, uint32_t to, int n, EdgeMarks* marks,
                       uint32_t* edges) {
  for (uint32_t i = from; i < to; i++) {
    uint32_t k = list[i];
    if (marks->seen[k] == marks->count) continue;
    marks->seen[k] = marks->count;
    edges[n++] = k;
  }
  return n;
}

static int take_cell(const EdgeIndex& g, size_t c, int n, EdgeMarks* marks, uint32_t* edges) {
  return take_listed(g.edge.data(), g.first[c], g.first[c + 1], n, marks, edges);
}

// A new look-up: no edge is named yet. When the count comes round to 0
// again, every mark is cleared, so no old mark can pass for a new one.
static void begin_look_up(EdgeMarks* marks) {
  assert(!marks->seen.empty());
  if (++marks->count != 0) return;
  std::fill(marks->seen.begin(), marks->seen.end(), 0u);
  marks->count = 1;
}

// The cells along one column (or, for a steep segment, one row) c in which a
// crossing on the segment can lie: within the hair of its carrier line over
// the column's x (the row's y), and within its box. A vertical segment's
// line is x = x1.
static void cells_across(const EdgeIndex& g, const Segment& s, int c, int cells[2]) {
  int along = s.steep ? 1 : 0, across = 1 - along;
  double origin = s.steep ? g.y0 : g.x0, size = s.steep ? g.cell_h : g.cell_w;
  int count = s.steep ? g.rows : g.cols;
  double low = s.reach[across], high = s.reach[across + 2];
  if (!s.vertical) {
    double margin = kHairSlack * (std::fabs(origin) + size * count);
    double t_low = std::max(s.reach[along], origin + c * size - margin);
    double t_high = std::min(s.reach[along + 2], origin + (c + 1) * size + margin);
    double v1 = s.slope * t_low + s.offset, v2 = s.slope * t_high + s.offset;
    low = std::max(low, std::min(v1, v2) - s.hair);
    high = std::min(high, std::max(v1, v2) + s.hair);
  }
  cells[0] = s.steep ? column_of(g, low) : row_of(g, low);
  cells[1] = s.steep ? column_of(g, high) : row_of(g, high);
}

static bool is_segment_finite(const Segment& s) {
  return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) &&
         std::isfinite(s.y2) && std::isfinite(s.slope) && std::isfinite(s.offset);
}

// The grid holds each edge for the larger, collect tolerance, so it serves
// segments of both modes.
int gather_edges(const Region& r, const Segment& s, EdgeMarks* marks, uint32_t* edges) {
  const EdgeIndex& g = r.index;
  if (g.cols == 0 || !is_segment_finite(s)) return all_edges(r, edges);
  begin_look_up(marks);
  int n = 0;
  int first = s.steep ? row_of(g, s.reach[1]) : column_of(g, s.reach[0]);
  int last = s.steep ? row_of(g, s.reach[3]) : column_of(g, s.reach[2]);
  for (int c = first; c <= last; c++) {
    int cells[2];
    cells_across(g, s, c, cells);
    // Along row c (steep) or down column c, whose cells list their edges
    // one after another.
    const uint32_t* list = s.steep ? g.edge.data() : g.column_edge.data();
    const uint32_t* line = s.steep ? g.first.data() + size_t(c) * g.cols : g.column_first.data() + size_t(c) * g.rows;
    n = take_listed(list, line[cells[0]], line[cells[1] + 1], n, marks, edges);
  }
  return n;
}

// The edges whose box widened by the tolerance may meet the given box (min
// x, min y, max x, max y), in no particular order.
int gather_edges_near(const Region& r, const double box[4], EdgeMarks* marks, uint32_t* edges) {
  const EdgeIndex& g = r.index;
  if (g.cols == 0) return all_edges(r, edges);
  begin_look_up(marks);
  int n = 0;
  int cells[4];
  box_cells(g, box, cells);
  for (int row = cells[1]; row <= cells[3]; row++) {   // the row's cells list their edges one after another
    size_t first = size_t(row) * g.cols;
    n = take_listed(g.edge.data(), g.first[first + cells[0]], g.first[first + cells[2] + 1], n, marks, edges);
  }
  return n;
}

// A cell lies wholly inside the circle when its farthest corner does, and
// wholly outside when its nearest point does not reach it. A cell whose
// corners doubles cannot hold (a grid over numbers near the largest double)
// is always taken: every comparison with a NaN is false.
static bool does_cell_meet_ring(const EdgeIndex& g, int row, int c, double cx, double cy, double inner,
                                double outer) {
  double x0 = g.x0 + c * g.cell_w, x1 = x0 + g.cell_w, y0 = g.y0 + row * g.cell_h, y1 = y0 + g.cell_h;
  double far_x = std::max(std::fabs(cx - x0), std::fabs(cx - x1)), far_y = std::max(std::fabs(cy - y0), std::fabs(cy - y1));
  if (inner > 0 && far_x * far_x + far_y * far_y < inner * inner) return false;
  double near_x = std::max(x0 - cx, cx - x1), near_y = std::max(y0 - cy, cy - y1);
  near_x = near_x > 0 ? near_x : 0, near_y = near_y > 0 ? near_y : 0;
  return !(near_x * near_x + near_y * near_y > outer * outer);
}

// The columns of row `row` whose cells may meet the ring: within the outer
// circle's half-width over the row, less those wholly inside the inner
// circle's (the cells are then asked one by one). The caller has widened
// the ring by a thousandth of a cell either side, far above the rounding
// of the half-widths and of cell_of, so the cells that hold the ends of
// the half-widths bound the runs. Two runs, [c[0], c[1]] and [c[2], c[3]]; false when
// the row's numbers are not finite, and every cell must be asked.
static bool ring_columns(const EdgeIndex& g, int row, double cx, double cy, double inner, double outer, int c[4]) {
  double y0 = g.y0 + row * g.cell_h, y1 = y0 + g.cell_h;
  double near_y = std::max({y0 - cy, cy - y1, 0.0}), far_y = std::max(std::fabs(cy - y0), std::fabs(cy - y1));
  double wo2 = outer * outer - near_y * near_y;
  if (!std::isfinite(wo2) || !std::isfinite(cx)) return false;
  if (wo2 < 0) {
    c[0] = c[2] = 1, c[1] = c[3] = 0;   // no cell of the row
    return true;
  }
  double wo = std::sqrt(wo2);
  int lo = column_of(g, cx - wo), hi = column_of(g, cx + wo);
  c[0] = lo, c[1] = hi, c[2] = 1, c[3] = 0;
  double wi2 = inner > 0 ? inner * inner - far_y * far_y : -1;
  if (!(wi2 > 0)) return true;
  double wi = std::sqrt(wi2);
  int in_lo = column_of(g, cx - wi) + 1, in_hi = column_of(g, cx + wi) - 1;
  if (in_lo > in_hi) return true;
  c[1] = std::min(hi, in_lo - 1), c[2] = std::max(lo, in_hi + 1), c[3] = hi;
  return true;
}

int gather_edges_near_ring(const Region& r, double cx, double cy, double inner, double outer,
                           const double* within, EdgeMarks* marks, uint32_t* edges) {
  const EdgeIndex& g = r.index;
  if (g.cols == 0) return all_edges(r, edges);
  double margin = 1e-3 * (g.cell_w + g.cell_h);   // far above the rounding of a cell's corners
  inner -= margin, outer += margin;
  double box[4] = {cx - outer, cy - outer, cx + outer, cy + outer};
  if (within) {
    box[0] = std::max(box[0], within[0]), box[1] = std::max(box[1], within[1]);
    box[2] = std::min(box[2], within[2]), box[3] = std::min(box[3], within[3]);
    if (!(box[0] <= box[2] && box[1] <= box[3])) return 0;
  }
  begin_look_up(marks);
  int n = 0;
  int c0 = column_of(g, box[0]), c1 = column_of(g, box[2]), r0 = row_of(g, box[1]), r1 = row_of(g, box[3]);
  for (int row = r0; row <= r1; row++) {
    int runs[4] = {c0, c1, 1, 0};
    if (ring_columns(g, row, cx, cy, inner, outer, runs)) {
      runs[0] = std::max(runs[0], c0), runs[1] = std::min(runs[1], c1);
      runs[2] = std::max(runs[2], c0), runs[3] = std::min(runs[3], c1);
    }
    for (int k = 0; k < 4; k += 2)
      for (int c = runs[k]; c <= runs[k + 1]; c++) {
        size_t cell = size_t(row) * g.cols + c;
        if (g.first[cell + 1] == g.first[cell]) continue;   // no edge to take
        if (does_cell_meet_ring(g, row, c, cx, cy, inner, outer)) n = take_cell(g, cell, n, marks, edges);
      }
  }
  return n;
}

// A ray in one bucket takes its list as it stands; over several, each edge
// once.
int gather_fan_edges(const Region& r, const Segment& ray, int t, EdgeMarks* marks, const uint32_t** edges) {
  const EdgeIndex& g = r.index;
  if (!g.fans_ready) return -1;
  double dx = ray.x1 - r.ray_x[t], dy = ray.y1 - r.ray_y[t];
  if (!(dx > 0 && dy > 0 && std::isfinite(dx + dy))) return -1;
  double spread = 2 * ray.hair / g.fan_near[t] + kFanSlack;
  if (!std::isfinite(spread)) return -1;
  double u = dy / (dx + dy);
  int b0 = bucket_of(g, t, u - spread), b1 = bucket_of(g, t, u + spread);
  const uint32_t* first = g.fan_first[t].data();
  if (b0 == b1) {
    *edges = g.fan_edge[t].data() + first[b0];
    return static_cast<int>(first[b0 + 1] - first[b0]);
  }
  begin_look_up(marks);
  int n = 0;
  for (int b = b0; b <= b1; b++) n = take_listed(g.fan_edge[t].data(), first[b], first[b + 1], n, marks, marks->list.data());
  *edges = marks->list.data();
  return n;
}

// ---- Looking arcs up ----------------------------------------------------------

static bool does_lookup_meet(const ArcEdge& a, const double box[4]) {
  return a.lookup[0] <= box[2] && box[0] <= a.lookup[2] && a.lookup[1] <= box[3] && box[1] <= a.lookup[3];
}

static void begin_arc_look_up(EdgeMarks* marks) {
  assert(marks->arc_seen.size() >= 1);
  if (++marks->arc_count != 0) return;
  std::fill(marks->arc_seen.begin(), marks->arc_seen.end(), 0u);
  marks->arc_count = 1;
}

int gather_arcs_near(const Region& r, const double box[4], EdgeMarks* marks, const uint32_t** arcs) {
  const EdgeIndex& g = r.index;
  uint32_t* list = marks->arc_list.data();
  *arcs = list;
  int n = 0;
  if (g.arc_cols == 0) {
    for (uint32_t k = 0; k < r.arcs.size(); k++) {
      if (does_lookup_meet(r.arcs[k], box)) list[n++] = k;
    }
    return n;
  }
  begin_arc_look_up(marks);
  int c0 = cell_of(box[0], g.arc_x0, g.arc_per_w, g.arc_cols), c1 = cell_of(box[2], g.arc_x0, g.arc_per_w, g.arc_cols);
  int r0 = cell_of(box[1], g.arc_y0, g.arc_per_h, g.arc_rows), r1 = cell_of(box[3], g.arc_y0, g.arc_per_h, g.arc_rows);
  for (int row = r0; row <= r1; row++) {
    for (int c = c0; c <= c1; c++) {
      size_t cell = size_t(row) * g.arc_cols + c;
      for (uint32_t i = g.arc_first[cell]; i < g.arc_first[cell + 1]; i++) {
        uint32_t k = g.arc[i];
        if (marks->arc_seen[k] == marks->arc_count) continue;
        marks->arc_seen[k] = marks->arc_count;
        if (does_lookup_meet(r.arcs[k], box)) list[n++] = k;
      }
    }
  }
  std::sort(list, list + n);
  return n;
}
