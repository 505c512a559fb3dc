// The exact predicates every decision of a cut rests on: the side of a line a
// point lies on, where a point lies against a polygon, and whether two
// segments meet. A sign that the rounded determinant cannot tell for certain
// is worked out again from the exact products, so that no two platforms,
// and no two routines, disagree about a side.
#include <algorithm>
#include <cmath>

#include "clip.h"
#include "exact/exact.h"

namespace clip {


// The exact sum of n doubles as a non-overlapping expansion grown one term
// at a time (Shewchuk's Grow-Expansion); the sign of the sum is the sign of
// its largest component, the last one that is not zero.
static int sign_of_sum(const double* terms, int n) {
  double e[16];
  int m = 0;
  for (int i = 0; i < n; i++) {
    double q = terms[i];
    for (int j = 0; j < m; j++) {
      exact::Pair s = exact::two_sum(q, e[j]);
      e[j] = s.lo;
      q = s.hi;
    }
    e[m++] = q;
  }
  for (int j = m - 1; j >= 0; j--) {
    if (e[j] != 0) return e[j] > 0 ? 1 : -1;
  }
  return 0;
}

// (ax - cx)(by - cy) - (ay - cy)(bx - cx), multiplied out: the cx cy terms
// cancel and six products remain, each split exactly into two doubles.
int exact_orient(Point a, Point b, Point c) {
  const double f[6][2] = {{a.x, b.y}, {-a.x, c.y}, {-c.x, b.y}, {-a.y, b.x}, {a.y, c.x}, {c.y, b.x}};
  double terms[12];
  for (int i = 0; i < 6; i++) {
    exact::Pair p = exact::two_product(f[i][0], f[i][1]);
    terms[2 * i] = p.hi, terms[2 * i + 1] = p.lo;
  }
  return sign_of_sum(terms, 12);
}


// p on the closed segment a-b, given that it lies on the segment's line.
bool is_within_span(Point a, Point b, Point p) {
  bool x_ok = (a.x <= p.x && p.x <= b.x) || (b.x <= p.x && p.x <= a.x);
  bool y_ok = (a.y <= p.y && p.y <= b.y) || (b.y <= p.y && p.y <= a.y);
  return x_ok && y_ok;
}

// Even-odd crossing count of the ray from p towards +x (or, turned, towards
// +y: every point is then read as (y, -x), a quarter turn that keeps every
// side). An edge counts when one end lies strictly above p and the other
// does not, and p lies left of the edge as it climbs: so a ray through a
// corner counts it once, or not at all or twice where the ring only touches
// the ray. p on an edge lies on the boundary. Edge skip (from ring[skip] to
// the next corner) is left out.
static int count_crossings(const Point* ring, int n, int skip, Point p, bool turned) {
  auto at = [&](int i) { return turned ? Point{ring[i].y, -ring[i].x} : ring[i]; };
  if (turned) p = {p.y, -p.x};
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    if (j == skip) continue;
    Point a = at(j), b = at(i);
    bool a_up = a.y > p.y, b_up = b.y > p.y;
    bool in_box = std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
                  std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    if (!in_box && a_up == b_up) continue;
    int side = orient(a, b, p);
    if (side == 0 && in_box) return kOnBoundary;
    if (a_up != b_up && (b_up ? side > 0 : side < 0)) inside = !inside;
  }
  return inside ? kInside : kOutside;
}

int locate(const Point* ring, int n, Point p) { return count_crossings(ring, n, -1, p, false); }

int ray_crossing(Point a, Point b, Point p) {
  bool a_up = a.y > p.y, b_up = b.y > p.y;
  bool in_box = std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
                p.y <= std::max(a.y, b.y);
  if (!in_box && a_up == b_up) return 0;
  int side = orient(a, b, p);
  if (side == 0 && in_box) return kOnBoundary;
  return a_up != b_up && (b_up ? side > 0 : side < 0) ? 1 : 0;
}

// (bx - ax)(dx - cx) + (by - ay)(dy - cy), multiplied out into eight
// products, each split exactly into two doubles.
int dot_sign(Point a, Point b, Point c, Point d) {
  const double f[8][2] = {{b.x, d.x}, {-b.x, c.x}, {-a.x, d.x}, {a.x, c.x},
                          {b.y, d.y}, {-b.y, c.y}, {-a.y, d.y}, {a.y, c.y}};
  double terms[16];
  for (int i = 0; i < 8; i++) {
    exact::Pair p = exact::two_product(f[i][0], f[i][1]);
    terms[2 * i] = p.hi, terms[2 * i + 1] = p.lo;
  }
  return sign_of_sum(terms, 16);
}

// Near p, on the edge from ring[k] to the next corner, the two sides differ
// by that edge alone. A ray along the edge's own direction cannot tell, so
// a level edge is looked at with the ray turned. Seen along the edge, the
// point just to its left sends its ray across the edge when the edge climbs
// (or, turned, runs towards -x).
int side_inside_left(const Point* ring, int n, int k, Point p) {
  Point a = ring[k], b = ring[(k + 1) % n];
  bool turned = a.y == b.y;
  int others = count_crossings(ring, n, k, p, turned);
  if (others == kOnBoundary) return kOnBoundary;
  bool crosses = turned ? b.x < a.x : b.y > a.y;
  return (others == kInside) != crosses ? kInside : kOutside;
}

bool do_segments_meet(Point a, Point b, Point c, Point d) {
  int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && is_within_span(a, b, c)) || (o2 == 0 && is_within_span(a, b, d)) ||
         (o3 == 0 && is_within_span(c, d, a)) || (o4 == 0 && is_within_span(c, d, b));
}

// Going on from a through b to c, the path turns straight back.
bool folds_back(Point a, Point b, Point c) {
  return orient(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
}

// Neighbouring edges share their corner and must not fold back onto each
// other; edges further apart must not meet at all.
bool do_ring_edges_clash(const Point* ring, int n, int i, int j) {
  Point a = ring[i], b = ring[(i + 1) % n], c = ring[j], d = ring[(j + 1) % n];
  if (j == i + 1) return folds_back(a, b, d);
  if (i == 0 && j == n - 1) return folds_back(c, a, b);
  return do_segments_meet(a, b, c, d);
}

bool is_simple(const Point* ring, int n) {
  for (int i = 0; i < n; i++) {
    Point a = ring[i], b = ring[(i + 1) % n];
    if (a.x == b.x && a.y == b.y) return false;
    for (int j = i + 1; j < n; j++) {
      if (do_ring_edges_clash(ring, n, i, j)) return false;
    }
  }
  return true;
}

double distance2_to_segment(Point a, Point b, Point q, double* t) {
  double dx = b.x - a.x, dy = b.y - a.y, qx = q.x - a.x, qy = q.y - a.y;
  double len2 = dx * dx + dy * dy;
  double along = len2 > 0 ? std::min(1.0, std::max(0.0, (qx * dx + qy * dy) / len2)) : 0;
  double ex = qx - along * dx, ey = qy - along * dy;
  if (t) *t = along;
  return ex * ex + ey * ey;
}

Point take_across(Point a, Point b, Point q) {
  if (orient(a, b, q) == 0) return q;
  double dx = b.x - a.x, dy = b.y - a.y;
  if (std::fabs(dx) >= std::fabs(dy)) return {q.x, a.y + (q.x - a.x) * (dy / dx)};
  return {a.x + (q.y - a.y) * (dx / dy), q.y};
}

Point project_onto(Point a, Point b, Point q) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((q.x - a.x) * dx + (q.y - a.y) * dy) / (dx * dx + dy * dy);
  return {a.x + t * dx, a.y + t * dy};
}

// Summed about the ring's first corner: the products are then of the
// ring's own size, not of its distance from the drawing's origin, and a
// small loop far out keeps its area (and sign).
double signed_area(const Point* ring, int n) {
  double twice = 0, x0 = ring[0].x, y0 = ring[0].y;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    double xj = ring[j].x - x0, yj = ring[j].y - y0, xi = ring[i].x - x0, yi = ring[i].y - y0;
    twice += xj * yi - xi * yj;
  }
  return twice / 2;
}

}  // namespace clip
