// Where a polygon edge meets a segment, and whether a point lies inside the
// erase polygon. Edge k runs from vertex k to the next one (vertex 1 after
// the last).
#include <algorithm>

#include "region.h"

// The carrier line of the segment is worked out once, with the formulas
// every edge test used to repeat: the same doubles, so the same crossings.
Segment make_segment(double x1, double y1, double x2, double y2) {
  Segment s;
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  s.box[0] = std::min(x1, x2), s.box[1] = std::min(y1, y2);
  s.box[2] = std::max(x1, x2), s.box[3] = std::max(y1, y2);
  s.vertical = x1 == x2;
  s.slope = s.vertical ? 0 : (y1 - y2) / (x1 - x2);
  s.offset = s.vertical ? 0 : y1 - s.slope * x1;
  return s;
}

static bool is_in_box(const double box[4], double tol, double x, double y) {
  return box[0] - tol < x && x < box[2] + tol && box[1] - tol < y && y < box[3] + tol;
}

// Candidates lie on both carrier lines, so a point inside both segments'
// boxes, widened by tol and compared strictly, lies on both segments.
void accept_crossing(int k, const Segment& s, double x, double y, int mode) {
  double tol = base_tolerance;
  if (mode == kCount) tol = base_tolerance / 100.0;
  if (!is_in_box(s.box, tol, x, y) || !is_in_box(edge_box[k], tol, x, y)) return;
  if (mode == kCount) {
    crossing_count++;
    return;
  }
  cut_x[cut_count] = x, cut_y[cut_count] = y;
  cut_count++;
}

// Vertical segments and equal slopes are told apart by exact comparison before
// any division they would spoil. An edge lying on the segment's line offers
// its own two ends, its start first.
void intersect_edge(int k, const Segment& s, int mode) {
  int next = k < vertex_count ? k + 1 : 1;
  double xa = vertex_x[k], ya = vertex_y[k], xb = vertex_x[next], yb = vertex_y[next];
  double m1 = edge_slope[k], b1 = edge_offset[k];
  if (s.vertical) {
    double x = s.x1;
    if (xa == xb) {
      if (xa != x) return;
      accept_crossing(k, s, x, ya, mode);
      accept_crossing(k, s, x, yb, mode);
      return;
    }
    accept_crossing(k, s, x, m1 * x + b1, mode);
    return;
  }
  double m2 = s.slope, b2 = s.offset;
  if (xa == xb) {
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

// True when some point could lie in both boxes widened by tol, with the
// strict comparisons of accept_crossing: when the boxes of an edge and a
// segment do not meet, no candidate can pass its four range tests, and none
// needs to be worked out.
static bool do_boxes_meet(const double box1[4], const double box2[4], double tol) {
  return std::max(box1[0], box2[0]) - tol < std::min(box1[2], box2[2]) + tol &&
         std::max(box1[1], box2[1]) - tol < std::min(box1[3], box2[3]) + tol;
}

// In collect mode the crossings are appended edge by edge, in edge order,
// since the merge of close points keeps the one found first.
void intersect_polygon(const Segment& s, int mode) {
  double tol = mode == kCount ? base_tolerance / 100.0 : base_tolerance;
  if (!do_boxes_meet(edge_box[0], s.box, tol)) return;   // every edge lies in the polygon's box
  int16_t edges[kVertexSlots];
  int n = gather_edges(s, tol, mode == kCollect, edges);
  for (int i = 0; i < n; i++) {
    if (do_boxes_meet(edge_box[edges[i]], s.box, tol)) intersect_edge(edges[i], s, mode);
  }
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
    crossing_count = 0;
    intersect_polygon(make_segment(probe_x, probe_y, ray_target_x[t], ray_target_y[t]), kCount);
    votes += crossing_count % 2;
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
