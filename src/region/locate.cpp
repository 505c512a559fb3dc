// Point location: the inside test answered ahead for most points, from a
// grid whose cells are known to lie inside or outside the region.
//
// Why a cell's answer is the rays' answer. Each ray runs from the point to a
// target below and to the left of the region, and counts the edges it
// crosses within a hundredth of the tolerance (the count tolerance). If the
// point lies farther than that from every edge, and the ray passes farther
// than that from every corner, every crossing the ray counts is a true
// crossing away from the ends of its edge, and every true crossing is
// counted once: the count's parity is the point's even-odd parity. A ray
// that passes near a corner may count wrong (two edges meet there), which
// is why there are three rays and a vote: with at most one of them near a
// corner, the other two are right and decide. So a cell far from every edge
// (by margin, which covers the count tolerance in x and in y and the
// rounding of the crossings) from whose points at most one target's rays
// can pass near a corner has one answer, the parity, which the rays give at
// its centre; and neighbouring such cells in a row share it, since no edge
// passes between them. Corners near a ray are found by direction: seen from
// a target, a corner within margin of a ray lies within graze_u of the
// ray's direction, and the corners' directions are kept sorted. Whether the
// rays pass clear is asked of each point, not of its cell: a cell spans far
// more directions than a ray grazes.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "region.h"

constexpr int kCellsPerEdgeSide = 16;   // cells a side: this times the square root of the edges
constexpr int kFewestCellsSide = 64;
constexpr int kMostCellsSide = 256;
constexpr double kRoundingShare = 1e-9;   // of the coordinates' size, far above a crossing's rounding
// Coordinates beyond this are left to the rays: their products and slopes
// could overflow, and the rays' answer there is their own.
constexpr double kMostLocated = 1e100;
// The corners' directions from each target are split into this many
// buckets a corner, at most kMostCornerBuckets.
constexpr int kCornerBucketsPerCorner = 8;
constexpr int kMostCornerBuckets = 1 << 16;

// Whether some corner's direction from target t lies within graze_u of u.
// A direction off every flagged bucket has none near it; the others are
// told by the sorted directions themselves.
static int corner_bucket_of(const PointGrid& g, int t, double u) {
  double b = (u - g.corner_u0[t]) * g.corner_per_u[t];
  int last = static_cast<int>(g.corner_near[t].size()) - 1;
  if (!(b >= 0)) return 0;
  if (b >= last) return last;
  return static_cast<int>(b);
}

static bool may_pass_corner(const PointGrid& g, int t, double u) {
  const std::vector<double>& c = g.corner_u[t];
  double lo = u - g.graze_u[t], hi = u + g.graze_u[t];
  if (c.empty() || hi < c.front() || lo > c.back()) return false;
  if (!g.corner_near[t].empty() && !g.corner_near[t][size_t(corner_bucket_of(g, t, u))]) return false;
  auto at = std::lower_bound(c.begin(), c.end(), lo);
  return at != c.end() && *at <= hi;
}

// Liang and Barsky's clip: whether the segment from (ax, ay) to (bx, by)
// meets the box x0..x1, y0..y1.
static bool does_segment_meet_box(double ax, double ay, double bx, double by, double x0, double y0, double x1,
                                  double y1) {
  double t0 = 0, t1 = 1, d[2] = {bx - ax, by - ay};
  const double lows[2] = {x0 - ax, y0 - ay}, highs[2] = {x1 - ax, y1 - ay};
  for (int axis = 0; axis < 2; axis++) {
    if (d[axis] == 0) {
      if (lows[axis] > 0 || highs[axis] < 0) return false;
      continue;
    }
    double ta = lows[axis] / d[axis], tb = highs[axis] / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Every cell that the segment passes within margin of is mixed.
static void mark_segment(PointGrid* g, double ax, double ay, double bx, double by) {
  double m = g->margin;
  int c0 = cell_of(std::min(ax, bx) - m, g->x0, g->per_w, g->cols);
  int c1 = cell_of(std::max(ax, bx) + m, g->x0, g->per_w, g->cols);
  int r0 = cell_of(std::min(ay, by) - m, g->y0, g->per_h, g->rows);
  int r1 = cell_of(std::max(ay, by) + m, g->y0, g->per_h, g->rows);
  for (int row = r0; row <= r1; row++) {
    for (int c = c0; c <= c1; c++) {
      double x0 = g->x0 + c * g->cell_w, y0 = g->y0 + row * g->cell_h;
      if (does_segment_meet_box(ax, ay, bx, by, x0 - m, y0 - m, x0 + g->cell_w + m, y0 + g->cell_h + m)) {
        g->state[size_t(row) * g->cols + c] = kCellMixed;
      }
    }
  }
}

// An edge taken as vertical or level is marked where the rays see it too.
static void mark_edges(const Region& r, PointGrid* g) {
  for (const Edge& e : r.edges) {
    if (e.arc >= 0) continue;   // the arc is marked with the arcs
    mark_segment(g, e.xa, e.ya, e.xb, e.yb);
    if (e.vertical && e.xa != e.xb) mark_segment(g, e.xa, e.ya, e.xa, e.yb);
    if (e.level && e.ya != e.yb) mark_segment(g, e.xa, e.ya, e.xb, e.ya);
  }
}

// Every cell whose box, widened by margin, meets an arc edge's circle is
// mixed: the circle passes through the widened box when the box's nearest
// point to the centre lies no farther than the radius and its farthest
// corner no nearer. An ellipse lies in the ring between the circles of its
// two radii, and every cell that meets that ring is mixed.
static void mark_arcs(const Region& r, PointGrid* g) {
  double m = g->margin;
  for (const ArcEdge& a : r.arcs) {
    double inner = a.r * std::min(1.0, a.flatness), outer = a.r * std::max(1.0, a.flatness);
    int c0 = cell_of(a.box[0] - m, g->x0, g->per_w, g->cols), c1 = cell_of(a.box[2] + m, g->x0, g->per_w, g->cols);
    int r0 = cell_of(a.box[1] - m, g->y0, g->per_h, g->rows), r1 = cell_of(a.box[3] + m, g->y0, g->per_h, g->rows);
    for (int row = r0; row <= r1; row++) {
      for (int c = c0; c <= c1; c++) {
        double x0 = g->x0 + c * g->cell_w - m, y0 = g->y0 + row * g->cell_h - m;
        double x1 = x0 + g->cell_w + 2 * m, y1 = y0 + g->cell_h + 2 * m;
        double near_x = std::max({x0 - a.cx, a.cx - x1, 0.0}), near_y = std::max({y0 - a.cy, a.cy - y1, 0.0});
        double far_x = std::max(std::fabs(a.cx - x0), std::fabs(a.cx - x1));
        double far_y = std::max(std::fabs(a.cy - y0), std::fabs(a.cy - y1));
        if (near_x * near_x + near_y * near_y <= outer * outer && far_x * far_x + far_y * far_y >= inner * inner) {
          g->state[size_t(row) * g->cols + c] = kCellMixed;
        }
      }
    }
  }
}

// Whether the rays from the point pass clear of every corner but for at
// most one target's: once two pass clear, the third cannot matter.
static bool are_rays_clear(const Region& r, double x, double y) {
  int grazing = 0;
  for (int t = 0; t < kRayTargets; t++) {
    if (t == kRayTargets - 1 && grazing == 0) return true;
    double u = direction_from(r, t, x, y);
    if (!(u == u) || may_pass_corner(r.located, t, u)) grazing++;
  }
  return grazing < 2;
}

// The parity of a cell far from every edge: the rays' vote at a point of it
// from which they pass clear (its centre, or else one of four more);
// kCellMixed when there is none.
static uint8_t parity_of_cell(const Region& r, const PointGrid& g, int row, int c, EdgeMarks* marks) {
  const double at[][2] = {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.75, 0.25}};
  for (const auto& a : at) {
    double x = g.x0 + (c + a[0]) * g.cell_w, y = g.y0 + (row + a[1]) * g.cell_h;
    if (are_rays_clear(r, x, y)) return vote_of_rays(r, x, y, marks) == 1 ? kCellInside : kCellOutside;
  }
  return kCellMixed;
}

// Each run of cells far from every edge in a row takes the parity of its
// first cell.
static void settle_clean_cells(const Region& r, PointGrid* g, EdgeMarks* marks) {
  for (int row = 0; row < g->rows; row++) {
    uint8_t run_state = kCellMixed;
    for (int c = 0; c < g->cols; c++) {
      uint8_t* s = &g->state[size_t(row) * g->cols + c];
      if (*s == kCellMixed) {
        run_state = kCellMixed;
        continue;
      }
      if (run_state == kCellMixed) run_state = parity_of_cell(r, *g, row, c, marks);
      *s = run_state;
    }
  }
}

// Buckets over the corners' directions from target t: bucket b is flagged
// when a corner lies within graze_u, and kFanSlack more for the rounding of
// the buckets' bounds, of a direction in it (one monotone function,
// corner_bucket_of, places both). None when the directions span nothing
// doubles can split.
static void flag_corner_buckets(PointGrid* g, int t) {
  const std::vector<double>& u = g->corner_u[t];
  std::vector<uint8_t>& near = g->corner_near[t];
  near.clear();
  if (u.empty()) return;
  int n = std::min(kMostCornerBuckets, kCornerBucketsPerCorner * static_cast<int>(u.size()));
  g->corner_u0[t] = u.front();
  g->corner_per_u[t] = n / (u.back() - u.front());
  if (!std::isfinite(g->corner_per_u[t]) || !(g->corner_per_u[t] > 0)) return;
  near.assign(size_t(n), 0);
  double reach = g->graze_u[t] + kFanSlack;
  for (double c : u) {
    for (int b = corner_bucket_of(*g, t, c - reach), last = corner_bucket_of(*g, t, c + reach); b <= last; b++) {
      near[size_t(b)] = 1;
    }
  }
}

static void sort_corner_directions(const Region& r, PointGrid* g) {
  for (int t = 0; t < kRayTargets; t++) {
    std::vector<double>& u = g->corner_u[t];
    u.clear();
    for (const clip::Point& p : r.corner) u.push_back(direction_from(r, t, p.x, p.y));
    std::sort(u.begin(), u.end());
    g->graze_u[t] = 2 * g->margin / r.index.fan_near[t] + kFanSlack;
    flag_corner_buckets(g, t);
  }
}

static bool is_grid_usable(const PointGrid& g) {
  return std::isfinite(g.x0) && std::isfinite(g.y0) && g.cell_w > 0 && g.cell_h > 0 &&
         std::isfinite(g.x0 + g.cols * g.cell_w) && std::isfinite(g.y0 + g.rows * g.cell_h) &&
         std::isfinite(g.per_w) && std::isfinite(g.per_h) && std::isfinite(g.margin);
}

void place_point_grid(Region* r, EdgeMarks* marks) {
  PointGrid* g = &r->located;
  g->cols = g->rows = 0;
  if (!r->index.fans_ready) return;   // the rays' directions are not told apart
  int n = static_cast<int>(r->edges.size());
  int side = kCellsPerEdgeSide * static_cast<int>(std::ceil(std::sqrt(double(n))));
  side = std::max(kFewestCellsSide, std::min(kMostCellsSide, side));
  const double* reach = r->reach[kCollect];
  double size = std::max({std::fabs(reach[0]), std::fabs(reach[1]), std::fabs(reach[2]), std::fabs(reach[3]),
                          std::fabs(r->ray_x[2]), std::fabs(r->ray_y[2])});
  g->margin = 2 * r->mode_tolerance[kCount] + kRoundingShare * size;
  g->x0 = reach[0], g->y0 = reach[1];
  g->cell_w = (reach[2] - reach[0]) / side, g->cell_h = (reach[3] - reach[1]) / side;
  g->per_w = 1 / g->cell_w, g->per_h = 1 / g->cell_h;
  g->cols = g->rows = side;
  if (!is_grid_usable(*g) || !(g->margin < r->tolerance) || !(size <= kMostLocated)) {
    g->cols = g->rows = 0;
    return;
  }
  g->state.assign(size_t(side) * side, kCellOutside);
  sort_corner_directions(*r, g);
  mark_edges(*r, g);
  mark_arcs(*r, g);
  settle_clean_cells(*r, g, marks);
}

// A point inside the grid takes its cell's parity; one outside it lies
// farther than the tolerance, and so than margin, from every edge, and
// outside the region. Either is the rays' answer when at most one target's
// ray from the point may pass near a corner.
int locate_point(const Region& r, double x, double y) {
  const PointGrid& g = r.located;
  if (g.cols == 0) return kCellMixed;
  const double* reach = r.reach[kCollect];
  int known = kCellOutside;
  if (reach[0] < x && x < reach[2] && reach[1] < y && y < reach[3]) {
    int c = cell_of(x, g.x0, g.per_w, g.cols), row = cell_of(y, g.y0, g.per_h, g.rows);
    known = g.state[size_t(row) * g.cols + c];
    if (known == kCellMixed) return kCellMixed;
  } else {
    for (int t = 0; t < kRayTargets; t++) {
      if (!(x > r.ray_x[t] && y > r.ray_y[t])) return kCellMixed;
    }
    if (!(std::fabs(x) <= kMostLocated && std::fabs(y) <= kMostLocated)) return kCellMixed;
  }
  return are_rays_clear(r, x, y) ? known : kCellMixed;
}
