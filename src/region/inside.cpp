// Where a polygon edge meets a segment, and whether a point lies inside the
// erase polygon. Edge k runs from vertex k to the next one (vertex 1 after
// the last).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "region.h"

// How far from the segment's carrier line a crossing may stand: every
// crossing is worked out on that line (or is the end of an edge lying on
// it), off it by no more than the rounding of a few operations on numbers no
// larger than the segment's and the polygon's coordinates.
static double hair_of(const Segment& s) {
  const double* p = edge_reach[kCollect][0];
  double x = std::max({std::fabs(s.reach[0]), std::fabs(s.reach[2]), std::fabs(p[0]), std::fabs(p[2])});
  double y = std::max({std::fabs(s.reach[1]), std::fabs(s.reach[3]), std::fabs(p[1]), std::fabs(p[3])});
  return kHairSlack * (std::fabs(s.slope) * x + std::fabs(s.offset) + y) + 1e-300;
}

static void place_box(double x1, double y1, double x2, double y2, double tol, double box[4],
                      double reach[4]) {
  box[0] = std::min(x1, x2), box[1] = std::min(y1, y2);
  box[2] = std::max(x1, x2), box[3] = std::max(y1, y2);
  reach[0] = box[0] - tol, reach[1] = box[1] - tol;
  reach[2] = box[2] + tol, reach[3] = box[3] + tol;
}

// The square of the tolerance times the length of a segment of squared
// length len2: a point whose twice_area with the segment's ends has a
// smaller square lies within the tolerance of its carrier line. Where the
// squares overflow, nothing counts as near.
static double nearness_bound(double len2) {
  double bound = base_tolerance * base_tolerance * len2;
  return std::isfinite(bound) ? bound : -1.0;
}

// The carrier line of the segment is worked out once, with the formulas
// every edge test used to repeat: the same doubles, so the same crossings.
Segment make_segment(double x1, double y1, double x2, double y2, int mode) {
  Segment s;
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  place_box(x1, y1, x2, y2, mode_tolerance[mode], s.box, s.reach);
  s.vertical = x1 == x2;
  s.slope = s.vertical ? 0 : (y1 - y2) / (x1 - x2);
  s.offset = s.vertical ? 0 : y1 - s.slope * x1;
  s.hair = hair_of(s);
  s.near_bound = mode == kCollect ? nearness_bound((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) : -1.0;
  return s;
}

static bool is_within(const double reach[4], double x, double y) {
  return reach[0] < x && x < reach[2] && reach[1] < y && y < reach[3];
}

// Candidates lie on both carrier lines, so a point inside both segments'
// boxes, widened by the tolerance and compared strictly, lies on both
// segments.
static void accept_crossing(int k, const Segment& s, double x, double y, int mode) {
  if (!is_within(s.reach, x, y) || !is_within(edge_reach[mode][k], x, y)) return;
  if (mode == kCount) {
    crossing_count++;
    return;
  }
  assert(cut_count <= kCutPoints);
  cut_x[cut_count] = x, cut_y[cut_count] = y;
  cut_count++;
}

// ---- What lies on the boundary -----------------------------------------------
// A point within the tolerance (a distance, compared strictly) of an edge lies
// on the boundary. The user snaps the polygon to corners and edges already
// drawn, so what lies there is neither inside nor outside: it stays in both
// modes. The cut of a line decides it in two places:
// - where an edge lies along the line within the tolerance (both its ends
//   within it of the line's carrier, or the line's ends within it of the
//   edge's), the edge divides the line where it begins and ends, taken onto
//   the line, never where the two nearly parallel carriers cross; an edge
//   end within the tolerance of the line divides it there too, ahead of the
//   crossing it is near, so that the merge of close points keeps the
//   corner;
// - a stretch between neighbouring dividing points that lies within the
//   tolerance of one edge along its whole length (both its ends do, as the
//   stretch and the edge are straight) runs along the boundary and stays.
// The inside test's rays know nothing of this: they judge the rest.

// Twice the area of the triangle a, b, c: the distance of c from the line
// through a and b, times the length from a to b.
static double twice_area(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

static bool is_near_carrier(double ax, double ay, double bx, double by, double bound, double x, double y) {
  double area = twice_area(ax, ay, bx, by, x, y);
  return area * area < bound;
}

double distance2_to_edge(int k, double x, double y) {
  int next = k < vertex_count ? k + 1 : 1;
  double ax = vertex_x[k], ay = vertex_y[k], dx = vertex_x[next] - ax, dy = vertex_y[next] - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return ex * ex + ey * ey;
}

// A point within the tolerance of the edge lies in its box widened by it,
// which is quicker to ask first.
static bool is_near_edge(int k, double x, double y) {
  return is_within(edge_reach[kCollect][k], x, y) && distance2_to_edge(k, x, y) < base_tolerance * base_tolerance;
}

static int gather_edges_around(double x1, double y1, double x2, double y2, int16_t* edges) {
  double box[4] = {std::min(x1, x2) - base_tolerance, std::min(y1, y2) - base_tolerance,
                   std::max(x1, x2) + base_tolerance, std::max(y1, y2) + base_tolerance};
  return gather_edges_near(box, edges);
}

bool is_on_outline(double x, double y) { return does_stretch_run_along_outline(x, y, x, y); }

bool does_stretch_run_along_outline(double x1, double y1, double x2, double y2) {
  const double* reach = edge_reach[kCollect][0];
  if (!is_within(reach, x1, y1) || !is_within(reach, x2, y2)) return false;
  int16_t edges[kVertexSlots];
  int n = gather_edges_around(x1, y1, x2, y2, edges);
  for (int i = 0; i < n; i++) {
    if (is_near_edge(edges[i], x1, y1) && is_near_edge(edges[i], x2, y2)) return true;
  }
  return false;
}

// A vertex taken onto the segment's carrier: itself when it lies exactly on
// it, else moved across the segment, along the axis the segment runs less
// along, so that the coordinate it runs along stays as the vertex has it (a
// corner 0.0001 beside a horizontal line keeps its x).
static void take_onto(const Segment& s, double x, double y, double* ox, double* oy) {
  if (clip::orient({s.x1, s.y1}, {s.x2, s.y2}, {x, y}) == 0) {
    *ox = x, *oy = y;
    return;
  }
  double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  if (std::fabs(dx) >= std::fabs(dy)) *ox = x, *oy = s.y1 + (x - s.x1) * (dy / dx);
  else *ox = s.x1 + (y - s.y1) * (dx / dy), *oy = y;
}

// A dividing point the edge offers on the segment's carrier itself: only
// the segment's own range, widened by the tolerance, decides it.
static void offer_on_segment(const Segment& s, double x, double y) {
  double ox, oy;
  take_onto(s, x, y, &ox, &oy);
  if (!is_within(s.reach, ox, oy)) return;
  assert(cut_count <= kCutPoints);
  cut_x[cut_count] = ox, cut_y[cut_count] = oy;
  cut_count++;
}

// In collect mode, the points the boundary rule above adds: true when the
// edge lies along the segment and has offered all it offers.
static bool offer_edge_on_segment(const Segment& s, double xa, double ya, double xb, double yb) {
  bool a_near = is_near_carrier(s.x1, s.y1, s.x2, s.y2, s.near_bound, xa, ya);
  bool b_near = is_near_carrier(s.x1, s.y1, s.x2, s.y2, s.near_bound, xb, yb);
  bool along = a_near && b_near;
  if (!along) {
    double bound = nearness_bound((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
    along = is_near_carrier(xa, ya, xb, yb, bound, s.x1, s.y1) && is_near_carrier(xa, ya, xb, yb, bound, s.x2, s.y2);
  }
  if (along || a_near) offer_on_segment(s, xa, ya);
  if (along || b_near) offer_on_segment(s, xb, yb);
  return along;
}

// Vertical segments and equal slopes are told apart by exact comparison before
// any division they would spoil. An edge lying on the segment's line offers
// its own two ends, its start first. An edge too steep for its carrier line
// to be held in doubles (its slope or offset overflows) is taken as the
// vertical edge at its start's x, so that every ray across its span still
// counts it.
static void intersect_edge(int k, const Segment& s, int mode) {
  int next = k < vertex_count ? k + 1 : 1;
  double xa = vertex_x[k], ya = vertex_y[k], xb = vertex_x[next], yb = vertex_y[next];
  if (mode == kCollect && offer_edge_on_segment(s, xa, ya, xb, yb)) return;
  double m1 = edge_slope[k], b1 = edge_offset[k];
  bool edge_vertical = xa == xb || !std::isfinite(b1);
  if (s.vertical) {
    double x = s.x1;
    if (edge_vertical) {
      if (xa != x) return;
      accept_crossing(k, s, x, ya, mode);
      accept_crossing(k, s, x, yb, mode);
      return;
    }
    accept_crossing(k, s, x, m1 * x + b1, mode);
    return;
  }
  double m2 = s.slope, b2 = s.offset;
  if (edge_vertical) {
    double x = xa;
    accept_crossing(k, s, x, m2 * x + b2, mode);
    return;
  }
  if (m1 == m2) {
    if (b1 != b2) return;
    accept_crossing(k, s, xa, ya, mode);
    accept_crossing(k, s, xb, yb, mode);
    return;
  }
  double x = (-b1 + b2) / (m1 - m2);
  double y = m2 * x + b2;
  accept_crossing(k, s, x, y, mode);
}

// True when some point could lie strictly inside both widened boxes: when
// they do not meet, no candidate can pass the range tests of
// accept_crossing, and none needs to be worked out. Widening each box before
// taking the larger minimum gives the same bound as widening after.
static bool do_reaches_meet(const double a[4], const double b[4]) {
  return std::max(a[0], b[0]) < std::min(a[2], b[2]) && std::max(a[1], b[1]) < std::min(a[3], b[3]);
}

// Whether a crossing on the segment can lie strictly inside the widened box
// of an edge: on a vertical segment it has the segment's own x; on any other
// it lies within the hair of the carrier line, over the x both boxes share.
// A carrier line too steep for doubles (an infinite hair) proves nothing.
static bool may_segment_reach(const double reach[4], const Segment& s) {
  if (s.vertical) return reach[0] < s.x1 && s.x1 < reach[2];
  if (!std::isfinite(s.hair)) return true;
  double x1 = std::max(reach[0], s.reach[0]), x2 = std::min(reach[2], s.reach[2]);
  double y1 = s.slope * x1 + s.offset, y2 = s.slope * x2 + s.offset;
  return std::min(y1, y2) - s.hair <= reach[3] && reach[1] <= std::max(y1, y2) + s.hair;
}

static bool may_edge_offer(int k, const Segment& s, int mode) {
  const double* reach = edge_reach[mode][k];
  return do_reaches_meet(reach, s.reach) && may_segment_reach(reach, s);
}

static void try_edges(const int16_t* edges, int n, const Segment& s, int mode) {
  for (int i = 0; i < n; i++) {
    if (may_edge_offer(edges[i], s, mode)) intersect_edge(edges[i], s, mode);
  }
}

// In collect mode the crossings are appended edge by edge, in edge order,
// since the merge of close points keeps the one found first.
void intersect_polygon(const Segment& s, int mode) {
  if (!do_reaches_meet(edge_reach[mode][0], s.reach)) return;   // every edge lies in the polygon's box
  if (grid_cols == 0) {
    for (int k = 1; k <= vertex_count; k++) {
      if (may_edge_offer(k, s, mode)) intersect_edge(k, s, mode);
    }
    return;
  }
  int16_t edges[kVertexSlots];
  try_edges(edges, gather_edges(s, mode == kCollect, edges), s, mode);
}

// A ray takes its edges from its target's fan when the fan can tell them;
// a ray whose box misses the polygon's is passed by before it is worked out.
int count_ray_crossings(int t) {
  crossing_count = 0;
  double box[4], reach[4];
  place_box(probe_x, probe_y, ray_target_x[t], ray_target_y[t], mode_tolerance[kCount], box, reach);
  if (!do_reaches_meet(edge_reach[kCount][0], reach)) return 0;
  Segment ray = make_segment(probe_x, probe_y, ray_target_x[t], ray_target_y[t], kCount);
  int16_t scratch[kVertexSlots];
  const int16_t* edges;
  int n = gather_fan_edges(ray, t, &edges, scratch);
  if (n < 0) intersect_polygon(ray, kCount);
  else try_edges(edges, n, ray, kCount);
  return crossing_count;
}

// Three rays from the probe point to the targets outside the polygon; an
// odd number of crossings on a ray votes inside, and two votes decide. A ray
// through a vertex meets both its edges and counts two there, which the
// other two rays, aimed 0.5 s apart, outvote. When the first two rays agree
// the third cannot change the outcome and is not cast.
int is_probe_inside() {
  int votes = 0;
  for (int t = 0; t < kRayTargets; t++) {
    if (t == kRayTargets - 1 && votes != 1) break;
    votes += count_ray_crossings(t) % 2;
  }
  return votes >= 2 ? 1 : 0;
}

int is_midpoint_inside(double x1, double y1, double x2, double y2) {
  probe_y = (y1 + y2) / 2.0;
  probe_x = (x1 + x2) / 2.0;
  return is_probe_inside();
}

int is_piece_inside(int i) {
  return is_midpoint_inside(cut_x[i], cut_y[i], cut_x[i + 1], cut_y[i + 1]);
}

// "-o" turns every decision round: what lies inside stays.
bool is_on_kept_side(int inside) { return inside == keep_inside; }
