// Where a polygon edge meets a segment, and whether a point lies inside the
// erase polygon. An edge is named by its vertex slots: it runs from vertex a
// to vertex b.
#include <algorithm>

#include "region.h"

// Candidates lie on both carrier lines, so a point inside both segments'
// boxes, widened by tol and compared strictly, lies on both segments.
void accept_crossing(int a, int b, const Segment& s, double x, double y, int mode) {
  double tol = base_tolerance;
  if (mode == kCount) tol = base_tolerance / 100.0;
  bool on_segment = std::min(s.x1, s.x2) - tol < x && x < std::max(s.x1, s.x2) + tol &&
                    std::min(s.y1, s.y2) - tol < y && y < std::max(s.y1, s.y2) + tol;
  bool on_edge = std::min(vertex_x[a], vertex_x[b]) - tol < x &&
                 x < std::max(vertex_x[a], vertex_x[b]) + tol &&
                 std::min(vertex_y[a], vertex_y[b]) - tol < y &&
                 y < std::max(vertex_y[a], vertex_y[b]) + tol;
  if (!on_segment || !on_edge) return;
  if (mode == kCount) {
    crossing_count++;
    return;
  }
  cut_x[cut_count] = x, cut_y[cut_count] = y;
  cut_count++;
}

// True when some point could lie in both boxes (min x, min y, max x, max y)
// widened by tol, with the strict comparisons of accept_crossing: when the
// boxes of an edge and a ray do not meet, no candidate can pass its four
// range tests, and none needs to be worked out.
static bool do_boxes_meet(const double box1[4], const double box2[4], double tol) {
  return std::max(box1[0], box2[0]) - tol < std::min(box1[2], box2[2]) + tol &&
         std::max(box1[1], box2[1]) - tol < std::min(box1[3], box2[3]) + tol;
}

// Vertical segments and equal slopes are told apart by exact comparison before
// any division they would spoil. An edge lying on the segment's line offers
// its own two ends, its start first.
void intersect_edge(int a, int b, const Segment& s, int mode) {
  double xa = vertex_x[a], ya = vertex_y[a], xb = vertex_x[b], yb = vertex_y[b];
  double xc = s.x1, yc = s.y1, xd = s.x2, yd = s.y2;
  if (xc == xd) {
    double x = xc;
    if (xa == xb) {
      if (xa != xc) return;
      accept_crossing(a, b, s, x, ya, mode);
      accept_crossing(a, b, s, x, yb, mode);
      return;
    }
    double m1 = (ya - yb) / (xa - xb);
    double b1 = ya - m1 * xa;
    accept_crossing(a, b, s, x, m1 * x + b1, mode);
    return;
  }
  double m2 = (yc - yd) / (xc - xd);
  double b2 = yc - m2 * xc;
  if (xa == xb) {
    double x = xa;
    accept_crossing(a, b, s, x, m2 * x + b2, mode);
    return;
  }
  double m1 = (ya - yb) / (xa - xb);
  double b1 = ya - m1 * xa;
  if (m1 == m2) {
    if (b1 != b2) return;
    accept_crossing(a, b, s, xa, ya, mode);
    accept_crossing(a, b, s, xb, yb, mode);
    return;
  }
  double x = (-b1 + b2) / (m1 - m2);
  double y = m2 * x + b2;
  accept_crossing(a, b, s, x, y, mode);
}

static void segment_box(const Segment& s, double box[4]) {
  box[0] = std::min(s.x1, s.x2), box[1] = std::min(s.y1, s.y2);
  box[2] = std::max(s.x1, s.x2), box[3] = std::max(s.y1, s.y2);
}

static Segment edge_segment(int k) {
  int next = k < vertex_count ? k + 1 : 1;
  return Segment{vertex_x[k], vertex_y[k], vertex_x[next], vertex_y[next]};
}

void place_edge_boxes() {
  int n = vertex_count;
  double* polygon = edge_box[0];
  for (int k = 1; k <= n; k++) {
    segment_box(edge_segment(k), edge_box[k]);
    for (int i = 0; i < 2; i++) {
      polygon[i] = k == 1 ? edge_box[k][i] : std::min(polygon[i], edge_box[k][i]);
      polygon[i + 2] = k == 1 ? edge_box[k][i + 2] : std::max(polygon[i + 2], edge_box[k][i + 2]);
    }
  }
}

void intersect_polygon(const Segment& s, int mode) {
  double tol = mode == kCount ? base_tolerance / 100.0 : base_tolerance;
  double box[4];
  segment_box(s, box);
  if (!do_boxes_meet(edge_box[0], box, tol)) return;   // every edge lies in the polygon's box
  int n = vertex_count;
  for (int k = 1; k <= n; k++) {
    if (do_boxes_meet(edge_box[k], box, tol)) intersect_edge(k, k < n ? k + 1 : 1, s, mode);
  }
}

// Three rays from the probe point to the targets outside the
// polygon; an odd number of crossings on a ray votes inside, and two votes
// decide. A ray through a vertex meets both its edges and counts two there,
// which the other two rays, aimed 0.5 s apart, outvote. When the first two
// rays agree the third cannot change the outcome and is not cast.
int is_probe_inside() {
  int votes = 0;
  for (int t = 0; t < kRayTargets; t++) {
    if (t == kRayTargets - 1 && votes != 1) break;
    crossing_count = 0;
    intersect_polygon(Segment{probe_x, probe_y, ray_target_x[t], ray_target_y[t]}, kCount);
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
