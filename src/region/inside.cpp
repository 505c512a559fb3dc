// Where a polygon edge meets a probe segment, and whether a point lies inside
// the erase polygon. Points are named by their slots in ref_x/ref_y: the edge
// runs from slot a to b, the probe segment from slot c to d.
#include <algorithm>

#include "region.h"

// Candidates lie on both carrier lines, so a point inside both segments'
// boxes, widened by tol and compared strictly, lies on both segments.
void accept_crossing(int a, int b, int c, int d, double x, double y, int mode) {
  double tol = base_tolerance;
  if (mode == kCount) tol = base_tolerance / 100.0;
  bool on_probe = std::min(ref_x[c], ref_x[d]) - tol < x &&
                  x < std::max(ref_x[c], ref_x[d]) + tol &&
                  std::min(ref_y[c], ref_y[d]) - tol < y &&
                  y < std::max(ref_y[c], ref_y[d]) + tol;
  bool on_edge = std::min(ref_x[a], ref_x[b]) - tol < x &&
                 x < std::max(ref_x[a], ref_x[b]) + tol &&
                 std::min(ref_y[a], ref_y[b]) - tol < y &&
                 y < std::max(ref_y[a], ref_y[b]) + tol;
  if (!on_probe || !on_edge) return;
  if (mode == kCollect) cut_x[cut_count] = x, cut_y[cut_count] = y;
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
// any division they would spoil. An edge lying on the probe's line offers its
// own two ends, its start first.
void intersect_edge(int a, int b, int c, int d, int mode) {
  double xa = ref_x[a], ya = ref_y[a], xb = ref_x[b], yb = ref_y[b];
  double xc = ref_x[c], yc = ref_y[c], xd = ref_x[d], yd = ref_y[d];
  if (xc == xd) {
    double x = xc;
    if (xa == xb) {
      if (xa != xc) return;
      accept_crossing(a, b, c, d, x, ya, mode);
      accept_crossing(a, b, c, d, x, yb, mode);
      return;
    }
    double m1 = (ya - yb) / (xa - xb);
    double b1 = ya - m1 * xa;
    accept_crossing(a, b, c, d, x, m1 * x + b1, mode);
    return;
  }
  double m2 = (yc - yd) / (xc - xd);
  double b2 = yc - m2 * xc;
  if (xa == xb) {
    double x = xa;
    accept_crossing(a, b, c, d, x, m2 * x + b2, mode);
    return;
  }
  double m1 = (ya - yb) / (xa - xb);
  double b1 = ya - m1 * xa;
  if (m1 == m2) {
    if (b1 != b2) return;
    accept_crossing(a, b, c, d, xa, ya, mode);
    accept_crossing(a, b, c, d, xb, yb, mode);
    return;
  }
  double x = (-b1 + b2) / (m1 - m2);
  double y = m2 * x + b2;
  accept_crossing(a, b, c, d, x, y, mode);
}

static void segment_box(int c, int d, double box[4]) {
  box[0] = std::min(ref_x[c], ref_x[d]), box[1] = std::min(ref_y[c], ref_y[d]);
  box[2] = std::max(ref_x[c], ref_x[d]), box[3] = std::max(ref_y[c], ref_y[d]);
}

void place_edge_boxes() {
  int n = vertex_count;
  double* polygon = edge_box[0];
  for (int k = 1; k <= n; k++) {
    segment_box(k, k < n ? k + 1 : 1, edge_box[k]);
    for (int i = 0; i < 2; i++) {
      polygon[i] = k == 1 ? edge_box[k][i] : std::min(polygon[i], edge_box[k][i]);
      polygon[i + 2] = k == 1 ? edge_box[k][i + 2] : std::max(polygon[i + 2], edge_box[k][i + 2]);
    }
  }
}

void intersect_polygon(int c, int d, int mode) {
  double tol = mode == kCount ? base_tolerance / 100.0 : base_tolerance;
  double probe[4];
  segment_box(c, d, probe);
  if (!do_boxes_meet(edge_box[0], probe, tol)) return;   // every edge lies in the polygon's box
  int n = vertex_count;
  for (int k = 1; k <= n; k++) {
    if (do_boxes_meet(edge_box[k], probe, tol)) intersect_edge(k, k < n ? k + 1 : 1, c, d, mode);
  }
}

// Three rays from the probe point (slot 15) to the targets outside the
// polygon; an odd number of crossings on a ray votes inside, and two votes
// decide. A ray through a vertex meets both its edges and counts two there,
// which the other two rays, aimed 0.5 s apart, outvote. When the first two
// rays agree the third cannot change the outcome and is not cast.
int is_probe_inside() {
  int votes = 0;
  for (int t = kSlotTarget1; t <= kSlotTarget3; t++) {
    if (t == kSlotTarget3 && votes != 1) break;
    cut_count = 3;
    intersect_polygon(kSlotProbe, t, kCount);
    votes += (cut_count - 1) % 2;
  }
  return votes >= 2 ? 1 : 0;
}

int is_piece_inside(int i) {
  ref_y[kSlotProbe] = (cut_y[i] + cut_y[i + 1]) / 2.0;
  ref_x[kSlotProbe] = (cut_x[i] + cut_x[i + 1]) / 2.0;
  return is_probe_inside();
}
