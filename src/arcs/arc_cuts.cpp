// The cut angles of one circle or ellipse: where each edge's line meets it,
// kept when the point lies on the edge and inside the arc's range, as angles
// about the centre in degrees, 0 to 360. An ellipse is cut in its own frame
// (centre at the origin, x along its tilted axis, y divided by its
// flatness), where it is the circle of its radius and the region is still a
// region of straight edges, so the angles found there are its parameter
// angles.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "arcs.h"
#include "trig/trig.h"

// The region as the cut sees it: the drawn corners for a circle, those of
// the ellipse's frame for an ellipse; with the circle's centre among them
// and the largest coordinate.
struct Seen {
  const Region* region;
  const clip::Point* frame;   // null: as drawn
  double cx, cy, r, most;
  double start, end;          // the arc's range, degrees
  double tolerance;
};

static clip::Point start_of(const Seen& v, uint32_t k) {
  const Edge& e = v.region->edges[k];
  return v.frame ? v.frame[k] : clip::Point{e.xa, e.ya};
}

static clip::Point end_of(const Seen& v, uint32_t k) {
  const Edge& e = v.region->edges[k];
  return v.frame ? v.frame[e.end_corner] : clip::Point{e.xb, e.yb};
}

static Seen see_as_drawn(const Region& r, const ArcRecord& arc) {
  const double* box = r.box;
  double most = std::max({std::fabs(box[0]), std::fabs(box[1]), std::fabs(box[2]), std::fabs(box[3])});
  return {&r, nullptr, arc.cx, arc.cy, arc.r, most, 0, 0, r.tolerance};
}

static void place_in_frame(const Region& r, const ArcRecord& arc, ArcCut* cut, uint32_t k) {
  double ct = cut->tilt_cos, st = cut->tilt_sin;
  double dx = r.corner[k].x - arc.cx, dy = r.corner[k].y - arc.cy;
  clip::Point& f = cut->frame[k];
  f.x = dx * ct + dy * st;
  f.y = (dy * ct - dx * st) / arc.flatness;
}

// Every corner in the ellipse's frame, and the largest frame coordinate.
static Seen see_in_ellipse_frame(const Region& r, const ArcRecord& arc, ArcCut* cut) {
  double most = 0;
  for (uint32_t k = 0; k < r.corner.size(); k++) {
    place_in_frame(r, arc, cut, k);
    most = std::max({most, std::fabs(cut->frame[k].x), std::fabs(cut->frame[k].y)});
  }
  return {&r, cut->frame.data(), 0, 0, arc.r, most, 0, 0, r.tolerance};
}

// The same without placing the corners yet, with a bound on the largest
// frame coordinate from the region's box: turning keeps |x| + |y|, and the
// frame divides y by the flatness.
static Seen see_in_ellipse_frame_later(const Region& r, const ArcRecord& arc, ArcCut* cut) {
  double dx = std::max(std::fabs(r.box[0] - arc.cx), std::fabs(r.box[2] - arc.cx));
  double dy = std::max(std::fabs(r.box[1] - arc.cy), std::fabs(r.box[3] - arc.cy));
  double most = (dx + dy) * std::max(1.0, 1 / arc.flatness);
  return {&r, cut->frame.data(), 0, 0, arc.r, most, 0, 0, r.tolerance};
}

// Whether the box x0 .. x1, y0 .. y1 reaches into the ring about (cx, cy)
// from radius inner to outer: its nearest point no farther than outer, its
// farthest corner no nearer than inner.
static bool does_box_reach_ring(double x0, double y0, double x1, double y1, double cx, double cy, double inner,
                                double outer) {
  double nx = std::max({x0 - cx, 0.0, cx - x1}), ny = std::max({y0 - cy, 0.0, cy - y1});
  if (nx * nx + ny * ny > outer * outer) return false;
  double fx = std::max(cx - x0, x1 - cx), fy = std::max(cy - y0, y1 - cy);
  return inner <= 0 || fx * fx + fy * fy >= inner * inner;
}

// Whether the edge whose box widened by the tolerance is reach can offer a
// crossing, without working one out. Every crossing lies on that box, and
// within slack of the circle (kSlackShare). So the box meets the circle's
// box widened by slack (the quick test) and reaches into the ring slack
// either side of the circle; an edge wholly inside the circle, or off it
// beside its box's corner, offers nothing.
static bool may_meet_circle(const Seen& v, const double reach[4], double slack) {
  double r = v.r + slack;
  if (reach[2] < v.cx - r || reach[0] > v.cx + r || reach[3] < v.cy - r || reach[1] > v.cy + r) return false;
  return does_box_reach_ring(reach[0], reach[1], reach[2], reach[3], v.cx, v.cy, v.r - slack, r);
}

// Edge k's box widened by the tolerance (min x, min y, max x, max y): as
// drawn, set-up's own; in an ellipse's frame, worked out alike there.
static void place_edge_reach(const Seen& v, uint32_t k, double reach[4]) {
  if (!v.frame) {
    const double* drawn = v.region->edges[k].reach[kCollect];
    reach[0] = drawn[0], reach[1] = drawn[1], reach[2] = drawn[2], reach[3] = drawn[3];
    return;
  }
  clip::Point a = start_of(v, k), b = end_of(v, k);
  double t = v.tolerance;
  reach[0] = std::min(a.x, b.x) - t, reach[1] = std::min(a.y, b.y) - t;
  reach[2] = std::max(a.x, b.x) + t, reach[3] = std::max(a.y, b.y) + t;
}

// A crossing is taken when it lies strictly inside its edge's reach.
static void accept_arc_crossing(const Seen& v, const double reach[4], double x, double y, uint32_t edge,
                                ArcCut* cut) {
  bool on_edge = reach[0] < x && x < reach[2] && reach[1] < y && y < reach[3];
  if (!on_edge) return;
  double dy = y - v.cy, dx = x - v.cx;
  if (dx == 0 && dy == 0) return;
  double angle = (portable_atan2(dy, dx) * 180) / kPi;
  if (angle < 0) angle = 360 + angle;
  if (!is_angle_on_arc(angle, v.start, v.end)) return;
  check_room(cut->count < static_cast<int>(cut->angle.size()), "cut angles");
  cut->angle[cut->count] = angle;
  cut->from_edge[cut->count] = edge;
  cut->count++;
}

// How far a crossing that intersect_arc_edge works out lies off the circle,
// at most. Let M be the largest of |cx|, |cy|, r and the edge's end
// coordinates; the slack's sum S = |cx| + |cy| + r + 2 most + 1 is at least
// M. In the slope form |m| <= 1, so 1 <= A <= 2, |k| <= 2 M, the terms of p
// add up to at most 4 M and those of q to 11 M^2, and each comes out within
// a few units of rounding (u = 2^-53) of its value for the line y = m x + k
// as worked out: p within 24 u M, q within 66 u M^2, so p^2 - q within
// 300 u M^2; w (about half the chord, at most about r) and the rounding of
// x = -p +- w (|x| <= 5 M) add 60 u M^2 more. A point (x, m x + k) lies
// off the circle by d^2 - r^2 = A ((x + p)^2 - (p^2 - q)), so |d^2 - r^2|
// <= 2 x 360 u M^2 < 1e-13 M^2 and, as |d - r|^2 <= |d^2 - r^2|, |d - r| <
// 4e-7 M; rounding m x + k moves it by some u M only, and the vertical form
// is closer still (D errs by 25 u M^2). The slack is over a hundred times
// that.
constexpr double kSlackShare = 5e-5;   // of S

// The meeting points of a line and the circle, in the line's slope form
// along the axis it runs more along. A vertical edge (exact comparison) is
// x = xa. An edge nearer horizontal is y = m x + k, its meeting points'
// x solving x^2 + 2 p x + q = 0, and y read off the line. A steep one is
// the same with x and y exchanged, x = m y + k, so that the coordinate
// read off the line is never the error of the other multiplied by a slope
// above 1 (a wall turned a hair off vertical would meet the circle far
// from where it does, or not at all). A touching line offers its one point
// twice; the merge of the ordered cuts makes it one.
static void intersect_arc_edge(const Seen& v, uint32_t e, const double reach[4], ArcCut* cut) {
  clip::Point a = start_of(v, e), b = end_of(v, e);
  double xa = a.x, ya = a.y, xb = b.x, yb = b.y;
  double cx = v.cx, cy = v.cy, r = v.r;
  if (xa == xb) {
    double x = xa;
    double D = ((-x * x - cx * cx) + r * r) + (2 * x) * cx;
    if (D < 0) return;
    accept_arc_crossing(v, reach, x, cy + std::sqrt(D), e, cut);
    accept_arc_crossing(v, reach, x, cy - std::sqrt(D), e, cut);
    return;
  }
  bool steep = std::fabs(yb - ya) > std::fabs(xb - xa);
  if (steep) std::swap(xa, ya), std::swap(xb, yb), std::swap(cx, cy);
  double m = (ya - yb) / (xa - xb);
  double k = ya - m * xa;
  double A = 1 + m * m;
  double p = ((m * k - cx) - m * cy) / A;
  double q = ((((cy * cy + k * k) + cx * cx) - r * r) - (2 * k) * cy) / A;
  if (p * p < q) return;
  double w = std::sqrt(p * p - q);
  double u1 = -p + w, u2 = -p - w;
  double v1 = m * u1 + k, v2 = m * u2 + k;
  if (steep) std::swap(u1, v1), std::swap(u2, v2);
  accept_arc_crossing(v, reach, u1, v1, e, cut);
  accept_arc_crossing(v, reach, u2, v2, e, cut);
}

// The edges that may offer a crossing: those the grid lists about the
// figure's ring, in no order; about a circle's arc, only in the quadrants
// it passes through. A crossing lies within slack of the circle (in the
// frame) and within the tolerance box of its edge; on an ellipse the
// frame's distances are the drawing's times up to the larger of 1 and the
// flatness, so the ring about the ellipse spans its radius times the
// smaller and the larger of them, widened by that.
// Whether the arc from s to e (degrees, anticlockwise, through 0 when s >=
// e; is_angle_on_arc) holds an angle strictly between a and b.
static bool does_arc_meet(double s, double e, double a, double b) {
  if (s < e) return std::max(s, a) < std::min(e, b);
  return std::max(s, a) < b || a < std::min(e, b);
}

// The box of the quadrants of its circle that a circle's arc from s to e
// passes through (min x, min y, max x, max y), widened by reach: a crossing
// whose angle lies on the arc lies in the half-planes its angle's sine and
// cosine tell, up to its rounding off the circle. False when the angles
// are not between 0 and 360.
static bool place_quadrants_box(const Seen& v, double reach, double box[4]) {
  double s = v.start, e = v.end;
  if (!(0 <= s && s <= 360 && 0 <= e && e <= 360)) return false;
  bool right = s >= e || does_arc_meet(s, e, 0, 90) || does_arc_meet(s, e, 270, 360);   // through 0 when s >= e
  bool left = does_arc_meet(s, e, 90, 270);
  bool up = does_arc_meet(s, e, 0, 180), down = does_arc_meet(s, e, 180, 360);
  box[0] = (left ? v.cx - v.r : v.cx) - reach, box[2] = (right ? v.cx + v.r : v.cx) + reach;
  box[1] = (down ? v.cy - v.r : v.cy) - reach, box[3] = (up ? v.cy + v.r : v.cy) + reach;
  return true;
}

static int gather_arc_edges(const Region& r, const ArcRecord& arc, const Seen& v, double slack, EdgeMarks* marks,
                            uint32_t* edges) {
  double stretch = std::max(1.0, arc.flatness), squeeze = std::min(1.0, arc.flatness);
  double reach = (slack + r.tolerance) * 2 * stretch;
  double box[4];
  bool within = arc.flatness == 1 && r.index.cols > 0 && place_quadrants_box(v, reach, box);
  return gather_edges_near_ring(r, arc.cx, arc.cy, arc.r * squeeze - reach, arc.r * stretch + reach,
                                within ? box : nullptr, marks, edges);
}

// The cut angles as the edges give them in edge order, each edge's in the
// order it offers them: the angles are sorted after, and equal angles keep
// their order there (0 and -0 are equal), so the order they stand in must
// not hang on how the edges were found.
static void order_by_edge(ArcCut* cut, int first) {
  put_in_edge_order(cut->from_edge.data(), cut->angle.data(), nullptr, first, cut->count);
}

// A circle whose box, widened by slack, misses the region's box widened by
// the tolerance meets no edge's (may_meet_circle would pass every one).
static bool is_circle_clear_of_region(const Region& r, const Seen& v, double slack) {
  double t = v.tolerance, reach = v.r + slack;
  return r.box[2] + t < v.cx - reach || r.box[0] - t > v.cx + reach || r.box[3] + t < v.cy - reach ||
         r.box[1] - t > v.cy + reach;
}

// ---- Arc edges ----------------------------------------------------------------
// A crossing at angle (degrees) about the figure's centre counts on an open
// arc edge only where the edge's circle belongs to it.
static bool is_on_open_arc_edge(const ArcEdge& e, const Seen& v, double angle) {
  double s, c, u, w;
  portable_sin_cos((kPi * angle) / 180, &s, &c);
  place_in_arc_frame(e, v.cx + v.r * c, v.cy + v.r * s, &u, &w);
  return is_on_arc_side(e, u, w);
}

// Where the circle (centre C, radius r) meets an arc edge's circle (centre E,
// radius R), C and E a distance d apart: the common chord stands at a = (d +
// (r - R)(r + R) / d) / 2 from C along the direction theta from C to E, and
// its half-length is h = sqrt((r - a)(r + a)), each a product of sums and
// differences rather than a difference of squares. The crossings lie at the
// angles theta -+ phi about C, phi = atan2(h, a): an angle, not a point read
// back through atan2, and well apart from a tangency, where the two come
// together as the geometry makes them and merge. Concentric circles (d = 0)
// never cross; equal ones lie along each other, which the rule for the
// outline judges. Each angle on the arc's range is kept.
static void intersect_arc_edges(const Region& r, const Seen& v, const uint32_t* arcs, int n, ArcCut* cut) {
  for (int i = 0; i < n; i++) {
    uint32_t k = arcs[i];
    const ArcEdge& e = r.arcs[k];
    if (!is_circle_edge(e)) continue;   // an ellipse: by the roots below
    double dx = e.cx - v.cx, dy = e.cy - v.cy;
    double d = std::sqrt(dx * dx + dy * dy);
    if (!(d > 0)) continue;
    double a = (d + ((v.r - e.r) * (v.r + e.r)) / d) / 2;
    double h2 = (v.r - a) * (v.r + a);
    if (!(h2 >= 0)) continue;
    double theta = (portable_atan2(dy, dx) * 180) / kPi;
    double phi = (portable_atan2(std::sqrt(h2), a) * 180) / kPi;
    for (double angle : {theta - phi, theta + phi}) {
      if (angle < 0) angle += 360;
      if (angle >= 360) angle -= 360;
      if (angle < 0 || !is_angle_on_arc(angle, v.start, v.end)) continue;
      if (!e.whole && !is_on_open_arc_edge(e, v, angle)) continue;
      check_room(cut->count < static_cast<int>(cut->angle.size()), "cut angles");
      cut->angle[cut->count] = angle == 0 ? 0.0 : angle;
      cut->from_edge[cut->count] = static_cast<uint32_t>(r.edges.size() + k);
      cut->count++;
    }
  }
}

// ---- An ellipse against arc edges, and a circle against an ellipse ---------
// The figure's point at angle p (its parameter angle, for an ellipse) is O +
// U cos p + V sin p; in the arc edge's frame, where the edge is the circle
// of radius R about the origin, that is w0 + w1 cos p + w2 sin p (the frame
// is an affine map). The crossings are the roots of
//   g(p) = |w0 + w1 cos p + w2 sin p|^2 - R^2,
// a trigonometric polynomial of degree 2 (a quartic in tan(p / 2) or in
// e^ip), with up to four roots, two of them coming together where the
// ellipse touches the circle. They are isolated by bracketing with bounds
// that cannot pass over a root: on an interval of width w about m, g lies
// within |g'(m)| w / 2 + M2 w^2 / 8 of g(m), M2 a bound on |g''| over the
// whole turn, so an interval where |g(m)| exceeds that (and the rounding of
// g) holds no root and is passed over; where |g'(m)| exceeds M2 w / 2, g is
// monotone and holds at most one root, found by bisection when g changes
// sign between the ends; any other interval is halved. So near a tangency
// the halving goes on until the two roots stand apart, each with its sign
// change, or until the interval is narrower than kFinestEllipseSplit
// radians, where two roots would be one cut after the angular merge and an
// interval without a sign change is a touch that leaves the ellipse on one
// side, or until it lies wholly within the rounding of g of the circle
// (where the ellipse osculates the circle, g is flat over a stretch far
// wider than that), where only the signs at the ends of such a stretch
// tell. No root is lost to a step that is too coarse, and none to the
// conditioning of a quartic's coefficients. Roots of one edge closer than
// the angular tolerance merge as they are found, as the ordered cuts would
// merge them; a figure that would give more than kEllipseRootsPerArc of
// them at one arc edge (none can, but the table is sized by it), or whose
// numbers are so large that g's squares at an arc edge near it would
// overflow, is written back whole (an arc edge whose box, widened by the
// tolerance, misses the figure's is never asked).
constexpr double kFinestEllipseSplit = 1e-12;   // radians
constexpr int kEllipseSplitLevels = 64;         // 2 pi halved this often is far below kFinestEllipseSplit
// A figure that lies along the arc edge over a stretch (the same ellipse
// drawn twice) keeps g within its rounding there, and the intervals come
// out flat only at the finest levels: some 2^25 of them for the whole
// turn. Past kMostEllipseSpans intervals at one edge, some twenty times
// what ellipses tangent to or osculating the edge at a vertex take, the
// figure is written back whole, as one that runs along the outline stays.
constexpr long kMostEllipseSpans = 1L << 20;
constexpr double kEllipseRounding = 1e-13;      // of the squares' sizes: far above g's rounding
constexpr int kBisections = 80;

// The figure seen in an arc edge's frame, frame units.
struct EllipseAndCircle {
  double w0[2], w1[2], w2[2], big_r;
  const ArcEdge* edge;   // the arc edge: a root counts where the edge is
  double m2;         // a bound on |g''| over the whole turn
  double rounding;   // a bound on the rounding of g and of g'
};

static void g_and_slope(const EllipseAndCircle& e, double p, double* g, double* slope) {
  double s, c;
  portable_sin_cos(p, &s, &c);
  double dx = (e.w0[0] + e.w1[0] * c) + e.w2[0] * s, dy = (e.w0[1] + e.w1[1] * c) + e.w2[1] * s;
  *g = (dx * dx + dy * dy) - e.big_r * e.big_r;
  double tx = e.w2[0] * c - e.w1[0] * s, ty = e.w2[1] * c - e.w1[1] * s;
  *slope = 2 * (dx * tx + dy * ty);
}

static bool is_below(const EllipseAndCircle& e, double p) {
  double g, slope;
  g_and_slope(e, p, &g, &slope);
  return g < 0;
}

// The root between lo and hi, where g changes sign.
static double bisect_root(const EllipseAndCircle& e, double lo, double hi) {
  bool lo_below = is_below(e, lo);
  for (int k = 0; k < kBisections; k++) {
    double m = (lo + hi) / 2;
    if (!(lo < m && m < hi)) break;
    if (is_below(e, m) == lo_below) lo = m;
    else hi = m;
  }
  return (lo + hi) / 2;
}

// The roots of one edge so far: how many were kept, the last one (degrees),
// and the angular tolerance they merge at.
struct Roots {
  int count;
  double last, tol2;
};

static void accept_ellipse_root(const EllipseAndCircle& e, const Seen& v, double p, uint32_t edge, Roots* roots,
                                ArcCut* cut) {
  double angle = (p * 180) / kPi;
  if (angle >= 360) angle -= 360;
  if (!(angle >= 0) || !is_angle_on_arc(angle, v.start, v.end)) return;
  if (!e.edge->whole) {
    double s, c;
    portable_sin_cos(p, &s, &c);
    if (!is_on_arc_side(*e.edge, (e.w0[0] + e.w1[0] * c) + e.w2[0] * s, (e.w0[1] + e.w1[1] * c) + e.w2[1] * s)) return;
  }
  double d = angle - roots->last;
  if (roots->count > 0 && d * d < roots->tol2) return;
  if (++roots->count > kEllipseRootsPerArc) {
    cut->uncut = true;
    return;
  }
  roots->last = angle;
  check_room(cut->count < static_cast<int>(cut->angle.size()), "cut angles");
  cut->angle[cut->count] = angle == 0 ? 0.0 : angle;
  cut->from_edge[cut->count] = edge;
  cut->count++;
}

// Neighbouring intervals that lie wholly within the rounding of g of the
// circle make one flat run, whose signs inside are the rounding's: it holds
// one crossing when the signs at its two ends differ, and none when they
// agree.
struct FlatRun {
  bool open;
  double lo, hi;   // radians
};

static void close_flat_run(const EllipseAndCircle& e, const Seen& v, uint32_t edge, FlatRun* run, Roots* roots,
                           ArcCut* cut) {
  if (run->open && is_below(e, run->lo) != is_below(e, run->hi)) {
    accept_ellipse_root(e, v, bisect_root(e, run->lo, run->hi), edge, roots, cut);
  }
  run->open = false;
}

// The intervals still to be looked at stand on a stack, the left half
// looked at first, so the intervals that are not halved come in ascending
// order, and so do the roots.
static void find_ellipse_roots(const EllipseAndCircle& e, const Seen& v, uint32_t edge, Roots* roots, ArcCut* cut) {
  struct Span { double lo, hi; int level; };
  Span stack[kEllipseSplitLevels + 2];
  int top = 0;
  stack[top++] = {0, 2 * kPi, 0};
  FlatRun run = {false, 0, 0};
  long spans = 0;
  while (top > 0) {
    if (++spans > kMostEllipseSpans) {
      cut->uncut = true;
      return;
    }
    Span s = stack[--top];
    double w = s.hi - s.lo, m = (s.lo + s.hi) / 2, g, slope;
    g_and_slope(e, m, &g, &slope);
    double spread = std::fabs(slope) * (w / 2) + e.m2 * (w * w) / 8;
    bool flat = std::fabs(g) + spread <= 2 * e.rounding;
    if (flat) {
      if (!(run.open && run.hi == s.lo)) close_flat_run(e, v, edge, &run, roots, cut), run = {true, s.lo, s.hi};
      run.hi = s.hi;
      continue;
    }
    bool none = std::fabs(g) > spread + e.rounding;
    bool monotone = std::fabs(slope) > e.m2 * (w / 2) + e.rounding;
    if (none || monotone || s.level >= kEllipseSplitLevels || w < kFinestEllipseSplit) {
      close_flat_run(e, v, edge, &run, roots, cut);
      if (!none && is_below(e, s.lo) != is_below(e, s.hi)) {
        accept_ellipse_root(e, v, bisect_root(e, s.lo, s.hi), edge, roots, cut);
      }
      continue;
    }
    stack[top++] = {m, s.hi, s.level + 1};
    stack[top++] = {s.lo, m, s.level + 1};
  }
  close_flat_run(e, v, edge, &run, roots, cut);
}

// |g''| = 2 |t|^2 + 2 d . t' with d = w0 + w1 c + w2 s and t = w2 c - w1 s,
// t' = -(w1 c + w2 s): at most 2 (|w1| + |w2|)^2 + 2 (|w0| + |w1| + |w2|)
// (|w1| + |w2|), lengths bounded by the sums of the coordinates' sizes.
static void place_bounds(EllipseAndCircle* e) {
  double n0 = std::fabs(e->w0[0]) + std::fabs(e->w0[1]);
  double n12 = (std::fabs(e->w1[0]) + std::fabs(e->w1[1])) + (std::fabs(e->w2[0]) + std::fabs(e->w2[1]));
  e->m2 = 2 * (n12 * n12 + (n0 + n12) * n12);
  e->rounding = kEllipseRounding * ((n0 + n12) * (n0 + n12) + e->big_r * e->big_r);
}

// Circle figures meet circle edges in the closed form above; every other
// pair by the roots of g. A circle's U and V are its radius along x and y
// (its angles are from the x axis, its tilt folded into them); an
// ellipse's are its radius along its tilt and its radius across.
static void intersect_curve_arc_edges(const Region& r, const ArcRecord& arc, const Seen& v, const uint32_t* arcs,
                                      int n, ArcCut* cut) {
  bool ellipse = arc.flatness != 1;
  double tc = ellipse ? cut->tilt_cos : 1, ts = ellipse ? cut->tilt_sin : 0, b = arc.r * arc.flatness;
  for (int i = 0; i < n; i++) {
    uint32_t k = arcs[i];
    const ArcEdge& edge = r.arcs[k];
    if (!ellipse && is_circle_edge(edge)) continue;
    EllipseAndCircle e;
    e.big_r = edge.r;
    e.edge = &edge;
    place_in_arc_frame(edge, arc.cx, arc.cy, &e.w0[0], &e.w0[1]);
    turn_into_arc_frame(edge, arc.r * tc, arc.r * ts, &e.w1[0], &e.w1[1]);
    turn_into_arc_frame(edge, -(b * ts), b * tc, &e.w2[0], &e.w2[1]);
    place_bounds(&e);
    if (!(std::isfinite(e.m2) && std::isfinite(e.rounding))) {
      cut->uncut = true;
      return;
    }
    Roots roots = {0, 0, angular_tolerance2(r.tolerance, arc.r)};
    find_ellipse_roots(e, v, static_cast<uint32_t>(r.edges.size() + k), &roots, cut);
  }
}

// A region of a few edges is seen whole, every corner in an ellipse's
// frame; one of many only about the figure, each gathered edge's corners
// placed in the frame as they are needed.
void collect_arc_cuts(const Region& r, const ArcRecord& arc, ArcCut* cut, EdgeMarks* marks) {
  bool ellipse = arc.flatness != 1, few = r.index.cols == 0;
  Seen v = !ellipse ? see_as_drawn(r, arc) : few ? see_in_ellipse_frame(r, arc, cut) : see_in_ellipse_frame_later(r, arc, cut);
  v.start = cut->angle[1], v.end = cut->angle[2];
  double slack = kSlackShare * (std::fabs(v.cx) + std::fabs(v.cy) + arc.r + 2 * v.most + 1);
  if (!ellipse && is_circle_clear_of_region(r, v, slack)) return;
  uint32_t* edges = marks->list.data();
  int n = gather_arc_edges(r, arc, v, slack, marks, edges);
  int first = cut->count;
  for (int i = 0; i < n; i++) {
    uint32_t k = edges[i];
    if (r.edges[k].arc >= 0) continue;   // an open arc's stand-in
    if (ellipse && !few) place_in_frame(r, arc, cut, k), place_in_frame(r, arc, cut, r.edges[k].end_corner);
    double reach[4];
    place_edge_reach(v, k, reach);
    if (may_meet_circle(v, reach, slack)) intersect_arc_edge(v, k, reach, cut);
  }
  if (!r.arcs.empty()) {
    // The figure lies in the square of its largest radius about its centre.
    double reach = arc.r * std::max(1.0, arc.flatness) + slack;
    const double box[4] = {arc.cx - reach, arc.cy - reach, arc.cx + reach, arc.cy + reach};
    const uint32_t* arcs;
    int n_arcs = gather_arcs_near(r, box, marks, &arcs);
    if (!ellipse) intersect_arc_edges(r, v, arcs, n_arcs, cut);
    intersect_curve_arc_edges(r, arc, v, arcs, n_arcs, cut);
  }
  order_by_edge(cut, first);
}

// An arc runs anticlockwise from s to e; when s >= e it passes 0 degrees.
// The bounds are strict: s and e stand in the list already.
bool is_angle_on_arc(double angle, double s, double e) {
  if (s < e) return s < angle && angle < e;
  return (0 <= angle && angle < e) || (s < angle && angle <= 360);
}
