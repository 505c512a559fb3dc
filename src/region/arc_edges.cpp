// The region's arc edges: where a straight segment (a line being cut, or a
// ray of the inside test) meets one, how far a point lies from one, and
// what lies along one within the tolerance. An arc edge is a whole circle
// or ellipse, every point of which belongs to it, or an open arc of one, of
// which only the points on its side of its chord do. An ellipse is
// the circle of its radius in its own frame, where each question about
// crossings is asked; distances are the drawing's own.
#include <algorithm>
#include <cmath>

#include "region.h"
#include "trig/trig.h"

static bool is_within(const double reach[4], double x, double y) {
  return reach[0] < x && x < reach[2] && reach[1] < y && y < reach[3];
}

static double length_of(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The power of two that brings the largest of the sizes near 1, so that the
// squares and products of numbers up to the largest double do not
// overflow. Multiplying by it is exact (short of numbers 2^-1000 times the
// largest), and every formula here is then worked out with the same bits
// as unscaled, scaled: the answers that do not overflow do not change.
static double unit_scale(double big) {
  if (!(big > 0) || !std::isfinite(big)) return 1;
  return std::ldexp(1.0, -std::ilogb(big));
}

// ---- Where a segment meets a circle ----------------------------------------
// In the circle's frame (its centre the origin; an ellipse's frame also
// turned back and squashed, where it is the circle of its radius) the
// segment's carrier is taken in slope form along the axis it runs more
// along there, v = m u + b with |m| <= 1, b worked out from the segment's
// start. Its crossings with u^2 + v^2 = r^2 are
//   u = (-m b -+ sqrt(A r^2 - b^2)) / A,  A = 1 + m^2,
// with A r^2 - b^2 taken as (r sqrt(A) - |b|)(r sqrt(A) + |b|): a
// difference of two quantities each worked out to a few roundings, never
// of two large squares. The roots are found about the centre, so their
// accuracy follows the circle's size and place, not the segment's length
// (a wall far longer than the circle is cut as precisely as a short one),
// and no slope above 1 multiplies an error, so every direction (a wall a
// hair off upright, a ray at any angle) is cut alike; near a tangency the
// two roots come together, as the geometry makes them, and the merge of
// close points makes them one. A line that passes outside the circle (|b| >
// r sqrt(A)) has none.
//
// The crossing is taken back into the drawing, and of its coordinates the
// one the segment runs more along (x, or y when steep) is kept, the other
// read off the segment's carrier line in its slope form (a vertical
// segment's x is its own), as every straight edge's crossing is, so that the
// dividing points of a line lie on it alike whatever cut them. The sizes
// are first brought near 1 by a power of two, so that no square overflows.
// Whether the point (u, v) of an arc edge's circle, in its frame, belongs
// to the edge: any point of a whole one; of an open one, a point on the
// right of its chord from start to end, or on the chord's line.
bool is_on_arc_side(const ArcEdge& a, double u, double v) {
  if (a.whole) return true;
  return clip::orient({a.start[0], a.start[1]}, {a.end[0], a.end[1]}, {u, v}) <= 0;
}

static int place_circle_crossings(const Segment& s, const ArcEdge& a, double x[2], double y[2]) {
  double fu, fv, du, dv;
  place_in_arc_frame(a, s.x1, s.y1, &fu, &fv);
  turn_into_arc_frame(a, s.x2 - s.x1, s.y2 - s.y1, &du, &dv);
  bool across = std::fabs(dv) > std::fabs(du);   // the frame's v is the axis it runs more along
  if (across) std::swap(fu, fv), std::swap(du, dv);
  if (!(du != 0)) return 0;
  double m = dv / du, b = fv - m * fu;
  double k = unit_scale(std::max(std::fabs(b), a.r));
  b *= k;
  double r = a.r * k, root_a = std::sqrt(1 + m * m), ra = r * root_a;
  if (!(ra >= std::fabs(b))) return 0;
  double half = std::sqrt((ra - std::fabs(b)) * (ra + std::fabs(b)));
  double aa = 1 + m * m;
  double u[2] = {((-m * b) - half) / aa / k, ((-m * b) + half) / aa / k};
  int count = 0;
  for (int i = 0; i < 2; i++) {
    double v = m * u[i] + b / k;
    double pu = across ? v : u[i], pv = across ? u[i] : v;   // back to the frame's own axes
    if (!is_on_arc_side(a, pu, pv)) continue;   // on the rest of an open arc's circle
    double wv = pv * a.flatness;
    double px = a.cx + (pu * a.tilt_cos - wv * a.tilt_sin), py = a.cy + (pu * a.tilt_sin + wv * a.tilt_cos);
    if (s.steep) {
      y[count] = py;
      x[count] = s.vertical ? s.x1 : s.slope * y[count] + s.offset;
    } else {
      x[count] = px;
      y[count] = s.slope * x[count] + s.offset;
    }
    count++;
  }
  return count;
}

static void append_point(CutPoints* cuts, double x, double y) {
  check_room(cuts->count < static_cast<int>(cuts->x.size()), "cut points");
  cuts->x[cuts->count] = x, cuts->y[cuts->count] = y;
  cuts->count++;
}

static bool do_reaches_meet(const double a[4], const double b[4]) {
  return std::max(a[0], b[0]) < std::min(a[2], b[2]) && std::max(a[1], b[1]) < std::min(a[3], b[3]);
}

// A crossing counts when it lies within the segment's box widened by its
// mode's tolerance, as a straight edge's does.
void collect_arc_edge_crossings(const Region& r, const Segment& s, EdgeMarks* marks, CutPoints* cuts) {
  const uint32_t* arcs;
  int n_arcs = gather_arcs_near(r, s.reach, marks, &arcs);
  for (int i = 0; i < n_arcs; i++) {
    const ArcEdge& a = r.arcs[arcs[i]];
    if (!do_reaches_meet(a.reach[kCollect], s.reach)) continue;
    double x[2], y[2];
    int n = place_circle_crossings(s, a, x, y);
    for (int k = 0; k < n; k++) {
      if (is_within(s.reach, x[k], y[k])) append_point(cuts, x[k], y[k]);
    }
  }
}

// A ray from a point inside a whole circle to a target outside it crosses
// the circle once; from outside, twice or not at all: its share of the
// count's parity is the side of the ray's start, which is asked of the
// circle itself (the squared distance from the centre against the squared
// radius, in the frame for an ellipse) rather than of crossings worked out
// near the start, where a point a hair outside would count the crossing
// just behind it as the straight edges' count tolerance lets them.
//
// An open arc's share is the side of the ray's start by the circle's
// segment the chord between its corners cuts off (inside the circle and on
// the arc's side of the chord), and one more when the ray crosses the
// chord: both ask the
// same exact sign of the start against the chord, so a start a hair to
// either side of the chord, far from the arc, counts alike. A ray through
// an end of the chord passes a corner of the ring, where the other two
// rays decide.
static bool is_inside_circle(const ArcEdge& a, double u, double v) {
  double k = unit_scale(std::max({std::fabs(u), std::fabs(v), a.r}));
  u *= k, v *= k;
  return u * u + v * v < (a.r * k) * (a.r * k);
}

static int open_arc_share(const ArcEdge& a, const Segment& ray) {
  clip::Point p, q, s = {a.chord_start[0], a.chord_start[1]}, e = {a.chord_end[0], a.chord_end[1]};
  place_in_arc_frame(a, ray.x1, ray.y1, &p.x, &p.y);
  place_in_arc_frame(a, ray.x2, ray.y2, &q.x, &q.y);
  bool start_right = clip::orient(s, e, p) < 0, target_right = clip::orient(s, e, q) < 0;
  int in_segment = start_right && is_inside_circle(a, p.x, p.y) ? 1 : 0;
  int crosses = start_right != target_right && clip::orient(p, q, s) * clip::orient(p, q, e) < 0 ? 1 : 0;
  return in_segment + crosses;
}

// A whole one whose look-up box misses the ray's start holds no start.
int count_arc_edge_crossings(const Region& r, const Segment& ray, EdgeMarks* marks) {
  int count = 0;
  for (uint32_t k : r.index.open_arcs) count += open_arc_share(r.arcs[k], ray);
  const double start[4] = {ray.x1, ray.y1, ray.x1, ray.y1};
  const uint32_t* arcs;
  int n = gather_arcs_near(r, start, marks, &arcs);
  for (int i = 0; i < n; i++) {
    const ArcEdge& a = r.arcs[arcs[i]];
    if (!a.whole) continue;
    double u, v;
    place_in_arc_frame(a, ray.x1, ray.y1, &u, &v);
    count += is_inside_circle(a, u, v) ? 1 : 0;
  }
  return count;
}

// ---- What lies along an arc -------------------------------------------------

// ---- The distance to an ellipse ---------------------------------------------
// In the ellipse's axes (not squashed), with radii e0 >= e1 and the point
// (y0, y1) mirrored into the first quadrant, the nearest point is found as
// Eberly describes (Distance from a Point to an Ellipse, 2011): it is
// (r0 y0 / (s + r0), y1 / (s + 1)) times (e1, e1), r0 = (e0 / e1)^2, where s
// is the root of (r0 z0 / (s + r0))^2 + (z1 / (s + 1))^2 = 1 (z = y / e),
// monotone in s on the bracket [z1 - 1, sqrt((r0 z0)^2 + z1^2) - 1], found
// by bisection to the last bit; the axes themselves are cases of their own.
// Only sums, products, quotients and square roots: the same bits everywhere.
constexpr int kMostDistanceBisections = 200;

static double root_on_bracket(double r0, double z0, double z1, double g) {
  double n0 = r0 * z0, s0 = z1 - 1, s1 = g < 0 ? 0 : length_of(n0, z1) - 1, s = 0;
  for (int k = 0; k < kMostDistanceBisections; k++) {
    s = (s0 + s1) / 2;
    if (s == s0 || s == s1) break;
    double ratio0 = n0 / (s + r0), ratio1 = z1 / (s + 1);
    g = (ratio0 * ratio0 + ratio1 * ratio1) - 1;
    if (g > 0) s0 = s;
    else if (g < 0) s1 = s;
    else break;
  }
  return s;
}

// The distance, and the nearest point (x0, x1) of the ellipse.
static double distance_in_quadrant(double e0, double e1, double y0, double y1, double* x0, double* x1) {
  if (y1 > 0) {
    if (y0 == 0) {
      *x0 = 0, *x1 = e1;
      return std::fabs(y1 - e1);
    }
    double z0 = y0 / e0, z1 = y1 / e1, g = (z0 * z0 + z1 * z1) - 1;
    if (g == 0) {
      *x0 = y0, *x1 = y1;
      return 0;
    }
    double r0 = (e0 / e1) * (e0 / e1), sbar = root_on_bracket(r0, z0, z1, g);
    *x0 = r0 * y0 / (sbar + r0), *x1 = y1 / (sbar + 1);
    return length_of(*x0 - y0, *x1 - y1);
  }
  double numer0 = e0 * y0, denom0 = (e0 - e1) * (e0 + e1);
  if (numer0 >= denom0) {
    *x0 = e0, *x1 = 0;
    return std::fabs(y0 - e0);
  }
  double xde0 = numer0 / denom0;
  *x0 = e0 * xde0, *x1 = e1 * std::sqrt((1 - xde0) * (1 + xde0));
  return length_of(*x0 - y0, *x1);
}

// Below 0 inside the ellipse: the signed distance, a convex function of the
// point (the ellipse bounds a convex set), so along a straight stretch it
// is largest at an end and has one least value. The nearest point of the
// ellipse goes to (*fu, *fv) in the edge's frame, when they are not null.
static double signed_distance(const ArcEdge& a, double x, double y, double* fu = nullptr, double* fv = nullptr) {
  if (is_circle_edge(a)) return length_of(x - a.cx, y - a.cy) - a.r;
  double dx = x - a.cx, dy = y - a.cy;
  double u = dx * a.tilt_cos + dy * a.tilt_sin, w = dy * a.tilt_cos - dx * a.tilt_sin;
  double e0 = a.r, e1 = a.r * a.flatness;
  bool swapped = e0 < e1;
  if (swapped) std::swap(e0, e1), std::swap(u, w);
  double n0, n1;
  double d = distance_in_quadrant(e0, e1, std::fabs(u), std::fabs(w), &n0, &n1);
  if (fu) {
    n0 = std::copysign(n0, u), n1 = std::copysign(n1, w);
    if (swapped) std::swap(n0, n1);
    *fu = n0, *fv = n1 / a.flatness;
  }
  double z0 = u / e0, z1 = w / e1;
  return z0 * z0 + z1 * z1 < 1 ? -d : d;
}

// To an open arc: to its circle or ellipse when the nearest point of that
// lies on the arc (on a circle, where the point's direction from the centre
// meets it; the centre itself lies the radius from every point of it), else
// to its nearer end. Within the tolerance of an ellipse thinner than that,
// a second nearest point can lie on the arc where the first does not; the
// ends then stand for it.
double distance_to_arc_edge(const ArcEdge& a, double x, double y) {
  if (!a.whole && is_circle_edge(a)) {
    double u, v;
    place_in_arc_frame(a, x, y, &u, &v);
    double d = length_of(u, v);
    if (!(d > 0) || is_on_arc_side(a, a.r * (u / d), a.r * (v / d))) return std::fabs(d - a.r);
    return std::min(length_of(x - a.start_xy[0], y - a.start_xy[1]), length_of(x - a.end_xy[0], y - a.end_xy[1]));
  }
  if (is_circle_edge(a)) return std::fabs(length_of(x - a.cx, y - a.cy) - a.r);
  double fu, fv, d = std::fabs(signed_distance(a, x, y, &fu, &fv));
  if (a.whole || is_on_arc_side(a, fu, fv)) return d;
  return std::min(length_of(x - a.start_xy[0], y - a.start_xy[1]), length_of(x - a.end_xy[0], y - a.end_xy[1]));
}

// The least signed distance along the stretch, by golden-section search on
// the convex function: the bracket shrinks by 0.618 a step.
constexpr int kGoldenSteps = 120;
static double least_signed_distance(const ArcEdge& a, double x1, double y1, double x2, double y2) {
  const double g = 0.6180339887498949;
  double lo = 0, hi = 1, dx = x2 - x1, dy = y2 - y1;
  double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
  double f1 = signed_distance(a, x1 + m1 * dx, y1 + m1 * dy), f2 = signed_distance(a, x1 + m2 * dx, y1 + m2 * dy);
  for (int k = 0; k < kGoldenSteps; k++) {
    if (f1 < f2) {
      hi = m2, m2 = m1, f2 = f1, m1 = hi - g * (hi - lo);
      f1 = signed_distance(a, x1 + m1 * dx, y1 + m1 * dy);
    } else {
      lo = m1, m1 = m2, f1 = f2, m2 = lo + g * (hi - lo);
      f2 = signed_distance(a, x1 + m2 * dx, y1 + m2 * dy);
    }
  }
  return std::min({f1, f2, signed_distance(a, x1, y1), signed_distance(a, x2, y2)});
}

// From (x, y) to the nearest point of the segment from (ax, ay) to (bx, by).
static double distance_to_segment(double ax, double ay, double bx, double by, double x, double y) {
  double dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  return length_of(x - (ax + t * dx), y - (ay + t * dy));
}

// The distance from the centre is convex along a straight stretch, so it is
// largest at one of the stretch's ends: the stretch lies within the
// tolerance of the circle when both ends do and its nearest point to the
// centre is no nearer than the radius less the tolerance.
// An ellipse's signed distance is convex as well: the stretch lies within
// the tolerance of it when both ends do and its least signed distance lies
// above minus the tolerance.
// Along an open arc, the stretch must also keep to the arc's directions:
// both ends' directions from the centre meet the arc, and neither end of
// the arc lies strictly between them (the stretch, within the tolerance of
// the circle, sweeps less than half a turn about the centre).
static bool does_stretch_keep_to_arc(const ArcEdge& a, double x1, double y1, double x2, double y2) {
  if (a.whole) return true;
  clip::Point p, q, c = {0, 0};
  place_in_arc_frame(a, x1, y1, &p.x, &p.y);
  place_in_arc_frame(a, x2, y2, &q.x, &q.y);
  double dp = length_of(p.x, p.y), dq = length_of(q.x, q.y);
  if (!(dp > 0 && dq > 0)) return false;
  if (!is_on_arc_side(a, a.r * (p.x / dp), a.r * (p.y / dp)) || !is_on_arc_side(a, a.r * (q.x / dq), a.r * (q.y / dq))) {
    return false;
  }
  int turn = clip::orient(c, p, q);
  for (const double* end : {a.start, a.end}) {
    clip::Point e = {end[0], end[1]};
    if (turn != 0 && clip::orient(c, p, e) == turn && clip::orient(c, e, q) == turn) return false;
  }
  return true;
}

bool does_stretch_run_along_arcs(const Region& r, double x1, double y1, double x2, double y2, EdgeMarks* marks) {
  double t = r.tolerance;
  const double box[4] = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const uint32_t* arcs;
  int n = gather_arcs_near(r, box, marks, &arcs);
  for (int i = 0; i < n; i++) {
    const ArcEdge& a = r.arcs[arcs[i]];
    if (!(distance_to_arc_edge(a, x1, y1) < t && distance_to_arc_edge(a, x2, y2) < t)) continue;
    if (!does_stretch_keep_to_arc(a, x1, y1, x2, y2)) continue;
    if (is_circle_edge(a) ? distance_to_segment(x1, y1, x2, y2, a.cx, a.cy) > a.r - t
                          : least_signed_distance(a, x1, y1, x2, y2) > -t) {
      return true;
    }
  }
  return false;
}

// The points between near and far from (x, y) lie between d - far (or
// near - d, or 0) and d + far from a centre d away. From an ellipse, they
// lie within far of the point's own signed distance (near is not needed).
//
// From an open arc the distances of its points lie between its distance
// from (x, y) and the largest: d + r where the direction away from the
// point meets the arc (the distance grows with the angle from the point's
// own direction), else at its farther end.
static double farthest_of_open_arc(const ArcEdge& a, double x, double y) {
  double u, v;
  place_in_arc_frame(a, x, y, &u, &v);
  double d = length_of(u, v);
  if (!(d > 0) || is_on_arc_side(a, -a.r * (u / d), -a.r * (v / d))) return d + a.r;
  return std::max(length_of(x - a.start_xy[0], y - a.start_xy[1]), length_of(x - a.end_xy[0], y - a.end_xy[1]));
}

// An open arc of an ellipse is asked as its whole ellipse, which holds it.
bool does_band_keep_off_arcs(const Region& r, double x, double y, double near, double far, EdgeMarks* marks) {
  double t = r.tolerance;
  const double box[4] = {x - far, y - far, x + far, y + far};
  const uint32_t* arcs;
  int n = gather_arcs_near(r, box, marks, &arcs);
  for (int i = 0; i < n; i++) {
    const ArcEdge& a = r.arcs[arcs[i]];
    if (!a.whole && is_circle_edge(a)) {
      if (!(distance_to_arc_edge(a, x, y) > far + t || farthest_of_open_arc(a, x, y) < near - t)) return false;
      continue;
    }
    if (!is_circle_edge(a)) {
      double d = signed_distance(a, x, y);
      if (!(d > far + t || d < -(far + t))) return false;
      continue;
    }
    double d = length_of(x - a.cx, y - a.cy);
    double lo = std::max({0.0, d - far, near - d}), hi = d + far;
    if (!(hi < a.r - t || lo > a.r + t)) return false;
  }
  return true;
}

static bool is_in_triangle(clip::Point a, clip::Point b, clip::Point c, clip::Point p) {
  int s1 = clip::orient(a, b, p), s2 = clip::orient(b, c, p), s3 = clip::orient(c, a, p);
  return !((s1 < 0 || s2 < 0 || s3 < 0) && (s1 > 0 || s2 > 0 || s3 > 0));
}

// The hull is the union of the triangles of every three points; from a
// centre outside it, the nearest point of the hull lies on a segment
// between two of the points (its boundary is made of such segments, and
// those inside it are no nearer). The farthest is one of the points.
// From an ellipse the signed distance over the hull is largest at one of the
// points and least on a segment between two of them, or below 0 when the
// hull holds the centre.
static bool does_hull_keep_off_ellipse(const Region& r, const ArcEdge& a, const clip::Point* p, int n) {
  double t = r.tolerance, far = -HUGE_VAL, near = HUGE_VAL;
  bool holds = false;
  clip::Point c = {a.cx, a.cy};
  for (int i = 0; i < n; i++) {
    far = std::max(far, signed_distance(a, p[i].x, p[i].y));
    for (int j = i + 1; j < n; j++) {
      near = std::min(near, least_signed_distance(a, p[i].x, p[i].y, p[j].x, p[j].y));
      for (int k = j + 1; k < n; k++) holds = holds || is_in_triangle(p[i], p[j], p[k], c);
    }
  }
  return far < -t || (!holds && near > t);
}

bool does_hull_keep_off_arcs(const Region& r, const clip::Point* p, int n, EdgeMarks* marks) {
  double t = r.tolerance;
  double box[4] = {p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 1; i < n; i++) {
    box[0] = std::min(box[0], p[i].x), box[1] = std::min(box[1], p[i].y);
    box[2] = std::max(box[2], p[i].x), box[3] = std::max(box[3], p[i].y);
  }
  const uint32_t* arcs;
  int n_arcs = gather_arcs_near(r, box, marks, &arcs);
  for (int i = 0; i < n_arcs; i++) {
    const ArcEdge& a = r.arcs[arcs[i]];
    if (!is_circle_edge(a)) {
      if (!does_hull_keep_off_ellipse(r, a, p, n)) return false;
      continue;
    }
    clip::Point c = {a.cx, a.cy};
    double far = 0, near = HUGE_VAL;
    bool holds = false;
    for (int i = 0; i < n; i++) {
      far = std::max(far, length_of(p[i].x - c.x, p[i].y - c.y));
      for (int j = i + 1; j < n; j++) {
        near = std::min(near, distance_to_segment(p[i].x, p[i].y, p[j].x, p[j].y, c.x, c.y));
        for (int k = j + 1; k < n; k++) holds = holds || is_in_triangle(p[i], p[j], p[k], c);
      }
    }
    if (holds) near = 0;
    if (!(far < a.r - t || near > a.r + t)) return false;
  }
  return true;
}

static double angle_of(double dx, double dy) {
  double a = (portable_atan2(dy, dx) * 180) / kPi;
  return a < 0 ? a + 360 : a;
}

static bool is_between(double angle, double a, double b) {
  for (double turn : {-360.0, 0.0, 360.0, 720.0}) {
    if (a <= angle + turn && angle + turn <= b) return true;
  }
  return false;
}

// Along an open arc edge, the arc from a to b must also keep to the edge's
// directions: both its ends' directions from the edge's centre meet the
// edge, and neither end of the edge lies in the arc's range seen from the
// arc's own centre.
static bool does_arc_keep_to_arc(const ArcEdge& e, double cx, double cy, double a, double b, const double ends[2][2]) {
  for (int k = 0; k < 2; k++) {
    double u, v;
    place_in_arc_frame(e, ends[k][0], ends[k][1], &u, &v);
    double d = length_of(u, v);
    if (!(d > 0) || !is_on_arc_side(e, e.r * (u / d), e.r * (v / d))) return false;
  }
  for (const double* end : {e.start_xy, e.end_xy}) {
    if (is_between(angle_of(end[0] - cx, end[1] - cy), a, b)) return false;
  }
  return true;
}

// Seen from the arc edge's centre E, the point of the arc (centre C, radius
// rho) at angle alpha lies at a distance that is d + rho at theta, the
// direction from E to C (d = |C - E|), |d - rho| opposite it, and monotone
// between: over [a, b] it is extreme at the ends and at theta or theta +
// 180 where they lie on the arc. A concentric arc keeps one distance.
bool does_arc_run_along_arcs(const Region& r, double cx, double cy, double radius, double a, double b,
                             EdgeMarks* marks) {
  double t = r.tolerance;
  double ends[2][2];
  for (int k = 0; k < 2; k++) {
    double sin_a, cos_a;
    portable_sin_cos((kPi * (k == 0 ? a : b)) / 180, &sin_a, &cos_a);
    ends[k][0] = cx + radius * cos_a, ends[k][1] = cy + radius * sin_a;
  }
  const double box[4] = {std::min(ends[0][0], ends[1][0]), std::min(ends[0][1], ends[1][1]),
                         std::max(ends[0][0], ends[1][0]), std::max(ends[0][1], ends[1][1])};
  const uint32_t* arcs;
  int n = gather_arcs_near(r, box, marks, &arcs);
  for (int i = 0; i < n; i++) {
    const ArcEdge& e = r.arcs[arcs[i]];
    if (!is_circle_edge(e)) continue;   // along an ellipse: not asked
    if (!e.whole && !does_arc_keep_to_arc(e, cx, cy, a, b, ends)) continue;
    if (!(distance_to_arc_edge(e, ends[0][0], ends[0][1]) < t && distance_to_arc_edge(e, ends[1][0], ends[1][1]) < t)) continue;
    double vx = cx - e.cx, vy = cy - e.cy, d = length_of(vx, vy);
    double theta = angle_of(vx, vy);
    bool ok = true;
    if (d > 0 && is_between(theta, a, b)) ok = ok && std::fabs(d + radius - e.r) < t;
    if (d > 0 && is_between(theta < 180 ? theta + 180 : theta - 180, a, b)) ok = ok && std::fabs(std::fabs(d - radius) - e.r) < t;
    if (ok) return true;
  }
  return false;
}
