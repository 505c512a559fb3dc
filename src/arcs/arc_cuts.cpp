// The cut angles of one circle: where each polygon edge's line meets the
// circle, kept when the point lies on the edge and inside the arc's range,
// as polar angles about the centre in degrees, 0 to 360.
#include <algorithm>
#include <cmath>

#include "region/region.h"
#include "arcs.h"

void collect_arc_cuts() {
  for (int k = 1; k < vertex_count; k++) intersect_arc_edge(k, k + 1);
  intersect_arc_edge(vertex_count, 1);
}

// A vertical edge (exact comparison) is x = xa; any other is y = m x + k and
// its meeting points solve x^2 + 2 p x + q = 0. A touching line offers its
// one point twice; the merge of the ordered cuts makes it one.
void intersect_arc_edge(int a, int b) {
  double xa = vertex_x[a], ya = vertex_y[a], xb = vertex_x[b], yb = vertex_y[b];
  double cx = arc_cx, cy = arc_cy, r = arc_r;
  if (xa == xb) {
    double x = xa;
    double D = ((-x * x - cx * cx) + r * r) + (2 * x) * cx;
    if (D < 0) return;
    accept_arc_crossing(a, b, x, cy + std::sqrt(D));
    accept_arc_crossing(a, b, x, cy - std::sqrt(D));
    return;
  }
  double m = (ya - yb) / (xa - xb);
  double k = ya - m * xa;
  double A = 1 + m * m;
  double p = ((m * k - cx) - m * cy) / A;
  double q = ((((cy * cy + k * k) + cx * cx) - r * r) - (2 * k) * cy) / A;
  if (p * p < q) return;
  double w = std::sqrt(p * p - q);
  double x1 = -p + w, x2 = -p - w;
  accept_arc_crossing(a, b, x1, m * x1 + k);
  accept_arc_crossing(a, b, x2, m * x2 + k);
}

// An arc runs anticlockwise from s to e; when s >= e it passes 0 degrees.
// The bounds are strict: s and e stand in the list already.
bool is_angle_on_arc(double angle, double s, double e) {
  if (s < e) return s < angle && angle < e;
  return (0 <= angle && angle < e) || (s < angle && angle <= 360);
}

void accept_arc_crossing(int a, int b, double x, double y) {
  double t = base_tolerance;
  bool on_edge = std::min(vertex_x[a], vertex_x[b]) - t < x &&
                 x < std::max(vertex_x[a], vertex_x[b]) + t &&
                 std::min(vertex_y[a], vertex_y[b]) - t < y &&
                 y < std::max(vertex_y[a], vertex_y[b]) + t;
  if (!on_edge) return;
  double dy = y - arc_cy, dx = x - arc_cx;
  if (dx == 0 && dy == 0) return;
  double angle = (std::atan2(dy, dx) * 180) / pi;
  if (angle < 0) angle = 360 + angle;
  if (!is_angle_on_arc(angle, arc_angle[1], arc_angle[2])) return;
  arc_angle[angle_count] = angle;
  angle_count++;
}
