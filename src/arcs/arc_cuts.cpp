// The cut angles of one circle or ellipse: where each polygon edge's line
// meets it, kept when the point lies on the edge and inside the arc's range,
// as angles about the centre in degrees, 0 to 360. An ellipse is cut in its
// own frame (centre at the origin, x along its tilted axis, y divided by its
// flatness), where it is the circle of its radius and the polygon is still a
// polygon, so the angles found there are its parameter angles.
#include <algorithm>
#include <cmath>

#include "region/region.h"
#include "trig/trig.h"
#include "arcs.h"

// The vertices as the cut sees them: the drawn ones for a circle, those of
// the ellipse's frame (frame units, filled for each ellipse) for an
// ellipse; with the circle's centre among them and the largest coordinate.
static double frame_x[kVertexSlots], frame_y[kVertexSlots];
static const double *seen_x = vertex_x, *seen_y = vertex_y;
static double seen_cx, seen_cy, seen_most;

static void see_polygon_as_drawn() {
  seen_x = vertex_x, seen_y = vertex_y;
  seen_cx = arc_cx, seen_cy = arc_cy;
  const double* box = edge_box[0];
  seen_most = std::max({std::fabs(box[0]), std::fabs(box[1]), std::fabs(box[2]), std::fabs(box[3])});
}

static void see_polygon_in_ellipse_frame() {
  double ct = arc_tilt_cos, st = arc_tilt_sin;
  seen_most = 0;
  for (int k = 1; k <= vertex_count; k++) {
    double dx = vertex_x[k] - arc_cx, dy = vertex_y[k] - arc_cy;
    frame_x[k] = dx * ct + dy * st;
    frame_y[k] = (dy * ct - dx * st) / arc_flatness;
    seen_most = std::max({seen_most, std::fabs(frame_x[k]), std::fabs(frame_y[k])});
  }
  seen_x = frame_x, seen_y = frame_y;
  seen_cx = 0, seen_cy = 0;
}

// Whether edge (a, b) can offer a crossing, without working one out. Every
// crossing lies on its edge's box widened by the tolerance, and near the
// circle: off it by a rounding error that grows with the coordinates and, for
// an edge of slope m, with 1 + m^2, to at most 2e-5 of the coordinates for a
// slope up to kSteepest; the slack is fifty times that. A steeper edge is
// always worked out; a vertical one's crossings lie nearer still.
static bool may_meet_circle(int a, int b, double slack) {
  double xa = seen_x[a], ya = seen_y[a], xb = seen_x[b], yb = seen_y[b];
  double t = base_tolerance, r = arc_r + slack;
  double run = std::fabs(xa - xb), rise = std::fabs(ya - yb);
  if (run != 0 && rise > kSteepest * run) return true;
  if (std::max(xa, xb) + t < seen_cx - r || std::min(xa, xb) - t > seen_cx + r) return false;
  return !(std::max(ya, yb) + t < seen_cy - r || std::min(ya, yb) - t > seen_cy + r);
}

static void intersect_arc_edge(int a, int b);
static void accept_arc_crossing(int a, int b, double x, double y);

// The edges are taken in their order, as the cut angles are found in it
// (equal angles keep their order when sorted, and 0 and -0 are equal). A
// circle's edges come from the polygon's grid; an ellipse's frame has none.
void collect_arc_cuts() {
  if (is_ellipse()) see_polygon_in_ellipse_frame();
  else see_polygon_as_drawn();
  double slack = 1e-3 * (std::fabs(seen_cx) + std::fabs(seen_cy) + arc_r + 2 * seen_most + 1);
  int16_t edges[kVertexSlots];
  int n = 0;
  if (is_ellipse()) {
    for (int k = 1; k <= vertex_count; k++) edges[n++] = int16_t(k);
  } else {
    double reach = arc_r + slack;
    double box[] = {arc_cx - reach, arc_cy - reach, arc_cx + reach, arc_cy + reach};
    n = gather_edges_near(box, edges);
    std::sort(edges, edges + n);
  }
  for (int i = 0; i < n; i++) {
    int k = edges[i], next = k < vertex_count ? k + 1 : 1;
    if (may_meet_circle(k, next, slack)) intersect_arc_edge(k, next);
  }
}

// A vertical edge (exact comparison) is x = xa; any other is y = m x + k and
// its meeting points solve x^2 + 2 p x + q = 0. A touching line offers its
// one point twice; the merge of the ordered cuts makes it one.
static void intersect_arc_edge(int a, int b) {
  double xa = seen_x[a], ya = seen_y[a], xb = seen_x[b], yb = seen_y[b];
  double cx = seen_cx, cy = seen_cy, r = arc_r;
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

static void accept_arc_crossing(int a, int b, double x, double y) {
  double t = base_tolerance;
  bool on_edge = std::min(seen_x[a], seen_x[b]) - t < x &&
                 x < std::max(seen_x[a], seen_x[b]) + t &&
                 std::min(seen_y[a], seen_y[b]) - t < y &&
                 y < std::max(seen_y[a], seen_y[b]) + t;
  if (!on_edge) return;
  double dy = y - seen_cy, dx = x - seen_cx;
  if (dx == 0 && dy == 0) return;
  double angle = (portable_atan2(dy, dx) * 180) / pi;
  if (angle < 0) angle = 360 + angle;
  if (!is_angle_on_arc(angle, arc_angle[1], arc_angle[2])) return;
  arc_angle[angle_count] = angle;
  angle_count++;
}
