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
// figure's ring, in no order. A crossing lies within slack of the circle
// (in the frame) and within the tolerance box of its edge; on an ellipse
// the frame's distances are the drawing's times up to the larger of 1 and
// the flatness, so the ring about the ellipse spans its radius times the
// smaller and the larger of them, widened by that.
static int gather_arc_edges(const Region& r, const ArcRecord& arc, double slack, EdgeMarks* marks, uint32_t* edges) {
  double stretch = std::max(1.0, arc.flatness), squeeze = std::min(1.0, arc.flatness);
  double reach = (slack + r.tolerance) * 2 * stretch;
  return gather_edges_near_ring(r, arc.cx, arc.cy, arc.r * squeeze - reach, arc.r * stretch + reach, marks, edges);
}

// The cut angles as the edges give them in edge order, each edge's in the
// order it offers them: the angles are sorted after, and equal angles keep
// their order there (0 and -0 are equal), so the order they stand in must
// not hang on how the edges were found. The list is short: an insertion
// sort by edge, stable.
static void order_by_edge(ArcCut* cut, int first) {
  for (int i = first + 1; i < cut->count; i++) {
    double a = cut->angle[i];
    uint32_t k = cut->from_edge[i];
    int j = i;
    for (; j > first && cut->from_edge[j - 1] > k; j--) {
      cut->angle[j] = cut->angle[j - 1], cut->from_edge[j] = cut->from_edge[j - 1];
    }
    cut->angle[j] = a, cut->from_edge[j] = k;
  }
}

// A circle whose box, widened by slack, misses the region's box widened by
// the tolerance meets no edge's (may_meet_circle would pass every one).
static bool is_circle_clear_of_region(const Region& r, const Seen& v, double slack) {
  double t = v.tolerance, reach = v.r + slack;
  return r.box[2] + t < v.cx - reach || r.box[0] - t > v.cx + reach || r.box[3] + t < v.cy - reach ||
         r.box[1] - t > v.cy + reach;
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
  int n = gather_arc_edges(r, arc, slack, marks, edges);
  int first = cut->count;
  for (int i = 0; i < n; i++) {
    uint32_t k = edges[i];
    if (ellipse && !few) place_in_frame(r, arc, cut, k), place_in_frame(r, arc, cut, r.edges[k].end_corner);
    double reach[4];
    place_edge_reach(v, k, reach);
    if (may_meet_circle(v, reach, slack)) intersect_arc_edge(v, k, reach, cut);
  }
  order_by_edge(cut, first);
}

// An arc runs anticlockwise from s to e; when s >= e it passes 0 degrees.
// The bounds are strict: s and e stand in the list already.
bool is_angle_on_arc(double angle, double s, double e) {
  if (s < e) return s < angle && angle < e;
  return (0 <= angle && angle < e) || (s < angle && angle <= 360);
}
