// Triangles from the loops of a cut. Each hole is joined to the outline
// around it by a bridge: an edge from one of its corners to a corner of the
// outline that sees it, walked there and back, so that outline and hole make
// one ring (the bridge of David Eberly's "Triangulation by Ear Clipping",
// as earcut builds it too). Then ears are cut off the ring: a corner whose turn is to the
// left and whose triangle with its two neighbours holds no other corner of
// the ring. Corners where the ring goes straight on, or folds back, are taken
// out without a triangle. A ring of V corners with H holes gives at most
// V - 2 + 2H triangles.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "clip.h"

namespace clip {


// A ring is one outline and its holes, each hole walked there and back
// along its bridge: at most the corners and two more for each hole, and a
// loop has three corners or more.
void size_triangulation(Workspace* ws, int corners) {
  Ring& ring = ws->ring;
  HoleTables& hole_tables = ws->holes;
  size_t room = corners + 2 * (corners / 3 + 1);
  if (ring.pt.size() >= room) return;
  ring.pt.assign(room, {0, 0}), ring.prev.assign(room, 0), ring.next.assign(room, 0);
  hole_tables.owner.assign(corners + 1, 0), hole_tables.holes.assign(corners + 1, 0);
  hole_tables.sizes.assign(corners + 2, 0), hole_tables.waiting.assign(corners + 2, nullptr);
}

// A ring of V corners with H holes gives at most V - 2 + 2H triangles.
void size_pieces_for(int corners, Pieces* pieces) {
  size_t room = corners + 2 * (corners / 3 + 1);
  if (pieces->t.size() < room) pieces->t.resize(room);
}


static int loop_size(const Loops& loops, int k) { return loops.first[k + 1] - loops.first[k]; }
static const Point* loop_start(const Loops& loops, int k) { return loops.corner.data() + loops.first[k]; }
static double loop_area(const Loops& loops, int k) {
  return signed_area(loop_start(loops, k), loop_size(loops, k));
}

// The smallest outline that holds the hole: decided by the hole's first
// corner that does not lie on the outline. -1 when none holds it.
static int outline_around(const Loops& loops, int hole) {
  int best = -1;
  for (int o = 0; o < loops.count; o++) {
    if (loop_area(loops, o) <= 0) continue;
    int where = kOnBoundary;
    for (int i = 0; i < loop_size(loops, hole) && where == kOnBoundary; i++) {
      where = locate(loop_start(loops, o), loop_size(loops, o), loop_start(loops, hole)[i]);
    }
    if (where == kInside && (best < 0 || loop_area(loops, o) < loop_area(loops, best))) best = o;
  }
  return best;
}

// The direction from corner v of the ring towards q lies within the ring's
// area at v: between the edge leaving v and the edge arriving, turning left.
static bool is_locally_inside(Ring& ring, int v, Point q) {
  Point a = ring.pt[v > 0 ? v - 1 : ring.count - 1], c = ring.pt[v], b = ring.pt[(v + 1) % ring.count];
  if (orient(a, c, b) >= 0) return orient(c, b, q) > 0 && orient(c, q, a) > 0;
  return orient(c, b, q) > 0 || orient(c, q, a) > 0;
}

// No edge of the ring or of a hole still to join meets the bridge v-m,
// edges that end at v or m apart.
static bool is_bridge_clear(Point v, Point m, const Point* const* others, const int* sizes, int n) {
  for (int r = 0; r < n; r++) {
    for (int i = 0; i < sizes[r]; i++) {
      Point a = others[r][i], b = others[r][(i + 1) % sizes[r]];
      if (same_point(a, v) || same_point(b, v) || same_point(a, m) || same_point(b, m)) continue;
      if (do_segments_meet(v, m, a, b)) return false;
    }
  }
  return true;
}

static double distance2(Point a, Point b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Joins the hole (clockwise) into the ring through its corner furthest to
// the right and the nearest ring corner that sees it.
static bool join_hole(Ring& ring, const Point* hole, int n, const Point* const* waiting, const int* sizes, int w) {
  int m = 0;
  for (int i = 1; i < n; i++) {
    if (hole[i].x > hole[m].x || (hole[i].x == hole[m].x && hole[i].y > hole[m].y)) m = i;
  }
  if (ring.count + n + 2 > static_cast<int>(ring.pt.size())) return false;
  int best = -1;
  for (int v = 0; v < ring.count; v++) {
    if (best >= 0 && distance2(ring.pt[v], hole[m]) >= distance2(ring.pt[best], hole[m])) continue;
    bool sees = same_point(ring.pt[v], hole[m]) ||
                (is_locally_inside(ring, v, hole[m]) && is_bridge_clear(ring.pt[v], hole[m], waiting, sizes, w));
    if (sees) best = v;
  }
  if (best < 0) return false;
  std::copy_backward(ring.pt.data() + best + 1, ring.pt.data() + ring.count, ring.pt.data() + ring.count + n + 2);
  for (int i = 0; i <= n; i++) ring.pt[best + 1 + i] = hole[(m + i) % n];
  ring.pt[best + n + 2] = ring.pt[best];
  ring.count += n + 2;
  return true;
}

// No other corner of the ring lies in the closed triangle a b c; corners at
// the same place as one of the three (the two ends of a bridge) do not count.
// *near is set when another corner lies within the tolerance of the
// diagonal a c that the ear leaves behind: the ring would then go on nearly
// straight through it.
// A corner outside the triangle's box, widened by twice the tolerance (far
// more than a distance's rounding), is neither in the triangle nor near the
// diagonal, and is passed by at once.
static bool is_ear(Ring& ring, int b, double tolerance, bool* near) {
  int a = ring.prev[b], c = ring.next[b];
  Point pa = ring.pt[a], pb = ring.pt[b], pc = ring.pt[c];
  double tol2 = tolerance * tolerance, w = 2 * tolerance;
  double x0 = std::min({pa.x, pb.x, pc.x}) - w, x1 = std::max({pa.x, pb.x, pc.x}) + w;
  double y0 = std::min({pa.y, pb.y, pc.y}) - w, y1 = std::max({pa.y, pb.y, pc.y}) + w;
  *near = false;
  for (int j = ring.next[c]; j != a; j = ring.next[j]) {
    Point q = ring.pt[j];
    if (q.x < x0 || q.x > x1 || q.y < y0 || q.y > y1) continue;
    // A corner at the place of one of the three lies in the closed
    // triangle, so only one found there is asked whether it is one of them.
    if (orient(pa, pb, q) >= 0 && orient(pb, pc, q) >= 0 && orient(pc, pa, q) >= 0) {
      if (same_point(q, pa) || same_point(q, pb) || same_point(q, pc)) continue;
      return false;
    }
    if (tolerance > 0 && !*near) *near = distance2_to_segment(pa, pc, q, nullptr) < tol2;
  }
  return true;
}

static void take_out(Ring& ring, int b) {
  ring.next[ring.prev[b]] = ring.next[b];
  ring.prev[ring.next[b]] = ring.prev[b];
}

// The perimeter of the triangle, and bounds on it that need no square
// root: a side is at least the larger of its two offsets, as worked out
// (hypot rounds to a double no smaller than that), and at most their sum,
// kPerimeterAbove over for the rounding. The tests below ask the bounds
// first and work the perimeter out only where they cannot tell, so that
// they answer as the perimeter itself would.
constexpr double kPerimeterAbove = 1 + 1e-9;
static double perimeter_of(Point a, Point b, Point c) {
  return std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(a.x - c.x, a.y - c.y);
}
static void bound_perimeter(Point a, Point b, Point c, double* low, double* high) {
  double dx[3] = {std::fabs(b.x - a.x), std::fabs(c.x - b.x), std::fabs(a.x - c.x)};
  double dy[3] = {std::fabs(b.y - a.y), std::fabs(c.y - b.y), std::fabs(a.y - c.y)};
  *low = std::max(dx[0], dy[0]) + std::max(dx[1], dy[1]) + std::max(dx[2], dy[2]);
  *high = ((dx[0] + dy[0]) + (dx[1] + dy[1]) + (dx[2] + dy[2])) * kPerimeterAbove;
}

// Thinner than the tolerance: no disc of that radius fits in the triangle
// (twice its area is less than the tolerance times its perimeter).
static bool is_thin(Point a, Point b, Point c, double tolerance) {
  double twice = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  double low, high;
  bound_perimeter(a, b, c, &low, &high);
  if (twice < tolerance * low) return true;
  if (twice >= tolerance * high) return false;
  return twice < tolerance * perimeter_of(a, b, c);
}

// Three corners in a row but for the rounding of their digits: twice their
// area below a ten-billionth of the square of their perimeter. With a
// tolerance, the middle one goes without a triangle, as where they lie
// exactly in a row.
static bool has_no_area(Point a, Point b, Point c) {
  double twice = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  double low, high;
  bound_perimeter(a, b, c, &low, &high);
  if (twice <= 1e-10 * low * low) return true;
  if (twice > 1e-10 * high * high) return false;
  double perimeter = perimeter_of(a, b, c);
  return twice <= 1e-10 * perimeter * perimeter;
}

// Ears thinner than the tolerance, and ears whose diagonal passes within it
// of another corner (which would leave that corner nearly in a row with the
// diagonal's ends), wait until a whole round of the ring finds no other:
// corners nearly in a row (a polygon's corners along a line, as the written
// digits leave them) then end up in wider triangles, and a thin triangle is
// cut only where the ring itself is that thin.
static bool cut_ears(Ring& ring, double tolerance, Pieces* out) {
  int n = ring.count;
  for (int i = 0; i < n; i++) ring.prev[i] = (i + n - 1) % n, ring.next[i] = (i + 1) % n;
  int b = 0, stalled = 0, waiting = -1;   // the first ear of this round that waits
  bool take_thin = false;
  while (n >= 3) {
    int a = ring.prev[b], c = ring.next[b];
    int turn = orient(ring.pt[a], ring.pt[b], ring.pt[c]);
    bool flat = turn == 0 || same_point(ring.pt[a], ring.pt[b]) || same_point(ring.pt[b], ring.pt[c]) ||
                (tolerance > 0 && has_no_area(ring.pt[a], ring.pt[b], ring.pt[c]));
    bool near = false;
    bool ear = !flat && turn > 0 && (n == 3 || is_ear(ring, b, tolerance, &near));
    if (ear && n > 3 && !take_thin && (near || is_thin(ring.pt[a], ring.pt[b], ring.pt[c], tolerance))) {
      ear = false;
      if (waiting < 0) waiting = b;
    }
    if (flat || ear) {
      if (ear) {
        if (out->count == static_cast<int>(out->t.size())) return false;
        out->t[out->count++] = {3, {ring.pt[a], ring.pt[b], ring.pt[c], {0, 0}}};
      }
      take_out(ring, b);
      n--, b = c, stalled = 0, waiting = -1, take_thin = false;
      continue;
    }
    if (n == 3) return false;
    if (++stalled > n) {
      // A whole round and every ear waited: the first of them is cut.
      if (waiting < 0) return false;
      b = waiting, take_thin = true, stalled = 0;
      continue;
    }
    b = c;
  }
  return true;
}

bool triangulate(Workspace* ws, const Loops& loops, double tolerance, Pieces* out) {
  Ring& ring = ws->ring;
  HoleTables& hole_tables = ws->holes;
  out->count = 0;
  // Each hole belongs to the smallest outline around it, found once; a hole
  // that none holds means the loops are wrong.
  if (loops.count >= static_cast<int>(hole_tables.owner.size())) return false;
  int* owner = hole_tables.owner.data();
  for (int k = 0; k < loops.count; k++) {
    owner[k] = loop_area(loops, k) < 0 ? outline_around(loops, k) : -1;
    if (loop_area(loops, k) < 0 && owner[k] < 0) return false;
  }
  for (int o = 0; o < loops.count; o++) {
    if (loop_area(loops, o) <= 0) continue;
    ring.count = loop_size(loops, o);
    if (ring.count > static_cast<int>(ring.pt.size())) return false;
    std::copy(loop_start(loops, o), loop_start(loops, o) + ring.count, ring.pt.data());
    // Holes join from the rightmost on, each checked against those still
    // waiting and the ring as it stands.
    int* holes = hole_tables.holes.data();
    int h = 0;
    for (int k = 0; k < loops.count; k++) {
      if (owner[k] == o) holes[h++] = k;
    }
    auto rightmost = [&](int k) {
      double x = -HUGE_VAL;
      for (int i = 0; i < loop_size(loops, k); i++) x = std::max(x, loop_start(loops, k)[i].x);
      return x;
    };
    std::stable_sort(holes, holes + h, [&](int a, int b) { return rightmost(a) > rightmost(b); });
    for (int j = 0; j < h; j++) {
      const Point** waiting = hole_tables.waiting.data();
      int* sizes = hole_tables.sizes.data();
      int w = 0;
      waiting[w] = ring.pt.data(), sizes[w++] = ring.count;
      for (int r = j; r < h; r++) waiting[w] = loop_start(loops, holes[r]), sizes[w++] = loop_size(loops, holes[r]);
      if (!join_hole(ring, loop_start(loops, holes[j]), loop_size(loops, holes[j]), waiting, sizes, w)) return false;
    }
    if (!cut_ears(ring, tolerance, out)) return false;
  }
  return true;
}

// The quadrilateral of triangle a and its neighbour b when they share an
// edge (it runs one way in a and the other in b) and all four turns are to
// the left; false otherwise.
static bool join_pair(const Piece& a, const Piece& b, Piece* quad) {
  for (int i = 0; i < 3; i++) {
    Point from = a.p[i], to = a.p[(i + 1) % 3];
    for (int j = 0; j < 3; j++) {
      if (!same_point(b.p[j], to) || !same_point(b.p[(j + 1) % 3], from)) continue;
      // Counter-clockwise: a's corners with b's far corner between the two
      // ends of the shared edge, from a's first corner on.
      Point ring[4] = {from, b.p[(j + 2) % 3], to, a.p[(i + 2) % 3]};
      int first = i == 0 ? 0 : i == 1 ? 3 : 2;   // where a.p[0] stands in ring
      *quad = {4, {ring[first], ring[(first + 1) % 4], ring[(first + 2) % 4], ring[(first + 3) % 4]}};
      for (int k = 0; k < 4; k++) {
        if (orient(quad->p[k], quad->p[(k + 1) % 4], quad->p[(k + 2) % 4]) <= 0) return false;
      }
      return true;
    }
  }
  return false;
}

void join_quadrilaterals(Pieces* pieces) {
  int n = 0;
  for (int i = 0; i < pieces->count; i++) {
    Piece quad;
    bool pair = i + 1 < pieces->count && join_pair(pieces->t[i], pieces->t[i + 1], &quad);
    pieces->t[n++] = pair ? quad : pieces->t[i];
    if (pair) i++;
  }
  pieces->count = n;
}

}  // namespace clip
