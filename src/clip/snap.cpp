// Where the tolerance enters a fill's cut. The cut itself (cut.cpp) is
// exact: it decides every side by exact signs and knows nothing of a
// tolerance. Before it runs, the solid and the polygon are snapped together,
// as an overlay snaps its inputs' vertices and edges before it nodes them:
// - a corner of the solid within the tolerance of a corner of the polygon
//   becomes that corner;
// - a corner of the solid within the tolerance of an edge of the polygon
//   becomes a corner of the polygon too: the nearest such edge is led
//   through it;
// - a corner of the polygon within the tolerance of an edge of the solid
//   becomes a corner of the solid: the nearest such edge is led through it.
// Then an edge of the one that runs along an edge of the other within the
// tolerance coincides with it exactly between the corners they now share,
// and a corner on the other's outline lies exactly on it; the cut sees one
// common boundary where the drawing had two that nearly met. Each corner
// moves by less than the tolerance, and an edge moves only where it is led
// through a corner near it: a solid that nothing comes within the tolerance
// of is cut as it was. Only the polygon's edges near the solid take part,
// and an edge led through corners becomes the chain through them in its
// place: the snapped polygon differs from the erase polygon only near this
// solid, and both runs ("-o" or not) snap alike, so their parts still tile
// the snapped solid.
//
// Snapping to integer coordinates would make touching edges exact too, but
// moves every corner, and with them the crossings of fills that nothing
// touches; snap rounding keeps an arrangement's topology but also moves
// crossings onto a grid. Snapping only what lies within the tolerance keeps
// every other number as it was.
//
// The tolerance enters in a few more places, all named here so that this is
// the one list: before snapping, a solid lying wholly within it of the
// outline stays as it came (fills/trim_solid.cpp); in the cut (cut.cpp), a
// crossing of two of the outline's edges within it of an end of one is that
// corner; after the cut, crossings along an edge of the solid within it of
// each other are one, and a corner of the polygon within it of the straight
// line between its neighbours on a loop is no corner, nor the tip of a spike
// of next to no width (cut.cpp); and ears thinner than it wait for others,
// and a corner in a row with its neighbours but for the digits is no corner
// (triangulate.cpp).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "clip.h"

namespace clip {



static bool is_corner_of(const Point* ring, int n, Point q) {
  for (int i = 0; i < n; i++) {
    if (same_point(ring[i], q)) return true;
  }
  return false;
}

template <class T>
static T* room_for(std::vector<T>* v, size_t n) {
  if (v->size() < n) v->resize(n);
  return v->data();
}

// Whether q lies within w of the ring s[0..ns-1]'s outline: within w of one
// of its edges' lines, and of that edge's box.
static bool is_near_outline(const Point* s, int ns, Point q, double w) {
  for (int i = 0; i < ns; i++) {
    Point a = s[i], b = s[(i + 1) % ns];
    if (q.x < std::min(a.x, b.x) - w || q.x > std::max(a.x, b.x) + w || q.y < std::min(a.y, b.y) - w ||
        q.y > std::max(a.y, b.y) + w) {
      continue;
    }
    double dx = b.x - a.x, dy = b.y - a.y, cross = dx * (q.y - a.y) - dy * (q.x - a.x);
    if (cross * cross <= w * w * (dx * dx + dy * dy)) return true;
  }
  return false;
}

// The polygon's corners that may lie within the tolerance of the solid
// s[0..ns-1] (within twice it, and far more than a distance's rounding, of
// its outline), each once where the edges run on from one to the next, in
// the edges' order: each edge's start, and its end where no edge starts
// there next. No other corner can come within the tolerance of the solid's
// corners and edges, or of its outline once snapped.
static int gather_corners(const Polygon& p, const Point* s, int ns, double tolerance, SnapTables* tables) {
  Point* out = room_for(&tables->corners, 2 * static_cast<size_t>(p.count));
  int n = 0, chain = 0;
  double reach = 0;
  for (int i = 0; i < ns; i++) reach = std::max({reach, std::fabs(s[i].x), std::fabs(s[i].y)});
  double w = 2 * tolerance + 1e-12 * reach;
  auto take = [&](Point q) {
    if (is_near_outline(s, ns, q, w)) out[n++] = q;
  };
  for (int i = 0; i < p.count; i++) {
    if (i > 0 && !same_point(p.to[i - 1], p.from[i])) chain = i;
    take(p.from[i]);
    bool runs_on = i + 1 < p.count && same_point(p.to[i], p.from[i + 1]);
    if (!runs_on && !same_point(p.to[i], p.from[chain])) take(p.to[i]);
  }
  return n;
}

// Each corner of s within the tolerance of a corner of p becomes the
// nearest such corner (the first of equals); corners that then repeat
// their neighbour go. Returns how many are left; source[k] is the corner of
// s that corner k was, moved[k] whether it moved.
static int snap_corners(const Point* s, int ns, const Point* p, int np, double tol2, Point* out, int* source,
                        bool* moved) {
  int n = 0;
  for (int i = 0; i < ns; i++) {
    Point c = s[i];
    double best = tol2;
    for (int k = 0; k < np; k++) {
      double dx = p[k].x - s[i].x, dy = p[k].y - s[i].y, d2 = dx * dx + dy * dy;
      if (d2 < best) best = d2, c = p[k];
    }
    if (n == 0 || !same_point(c, out[n - 1])) source[n] = i, moved[n] = !same_point(c, s[i]), out[n++] = c;
  }
  if (n > 1 && same_point(out[0], out[n - 1])) n--;
  return n;
}

// The line each edge of the snapped corners lies on: the edge of s it is,
// where neither end moved.
static void place_solid_lines(const Point* s, int ns, const int* source, const bool* moved, int n, Point* from,
                              Point* to, uint8_t* known) {
  for (int i = 0; i < n; i++) {
    int j = (i + 1) % n;
    from[i] = s[source[i]], to[i] = s[(source[i] + 1) % ns];
    known[i] = !moved[i] && !moved[j] && source[j] == (source[i] + 1) % ns;
  }
}

// The corners led into edge i, in order along it.
static int inserts_of(SnapTables& tables, int i, const Point* b, int nb) {
  int m = 0;
  for (int j = 0; j < nb; j++) {
    if (tables.nearest[j].edge != i) continue;
    tables.insert[m++] = {tables.nearest[j].t, b[j]};
  }
  if (m > 1) {
    std::stable_sort(tables.insert.begin(), tables.insert.begin() + m,
                     [](const Insert& x, const Insert& y) { return x.t < y.t; });
  }
  return m;
}

// For each point of b within the tolerance of a segment of the n given by
// start and end, the nearest such (the first of equals), unless skip says
// the point is to stay as it is, or (with ends_stay) it is an end of one of
// the segments: a corner near two edges that meet at a sharp corner is led
// into one, and the outline stays simple.
template <class Start, class End, class Skip>
static void find_nearest(SnapTables& tables, Start start, End end, int n, const Point* b, int nb, double tol2,
                         Skip skip, bool ends_stay) {
  room_for(&tables.nearest, nb);
  room_for(&tables.insert, nb);
  double tolerance = std::sqrt(tol2);
  for (int j = 0; j < nb; j++) {
    tables.nearest[j] = {-1, 0};
    if (skip(b[j])) continue;
    double best = tol2;
    Point q = b[j];
    Nearest found = {-1, 0};
    // Segments whose box, widened by twice the tolerance and far more than
    // the rounding of a distance, misses the point are too far from it.
    double w = 2 * tolerance + 1e-12 * (std::fabs(q.x) + std::fabs(q.y));
    for (int i = 0; i < n; i++) {
      Point a = start(i), c = end(i);
      if (q.x < std::min(a.x, c.x) - w || q.x > std::max(a.x, c.x) + w || q.y < std::min(a.y, c.y) - w ||
          q.y > std::max(a.y, c.y) + w) {
        continue;
      }
      if (ends_stay && (same_point(a, q) || same_point(c, q))) {
        found = {-1, 0};
        break;
      }
      double t, d2 = distance2_to_segment(a, c, q, &t);
      if (d2 < best) best = d2, found = {i, t};
    }
    tables.nearest[j] = found;
  }
}

// Where corner q of the polygon is led into the solid's edge from a to b,
// whose line runs from line_a to line_b: taken onto that line as the line
// cut takes a corner onto a line drawn there, or onto the nearest point of
// it where that would move the corner by the tolerance or more.
static Point lead_point(Point a, Point b, Point line_a, Point line_b, bool on_line, Point q, double tol2) {
  if (!on_line) line_a = a, line_b = b;
  if (same_point(line_a, line_b)) return q;
  Point t = take_across(line_a, line_b, q);
  double dx = t.x - q.x, dy = t.y - q.y;
  return dx * dx + dy * dy < tol2 ? t : project_onto(line_a, line_b, q);
}

// The lines of a ring's edges: edge k lies on the line from from[k] to
// to[k] where known[k].
struct RingLines {
  Point* from;
  Point* to;
  uint8_t* known;
};

// The ring a with each corner of b that lies within the tolerance of one of
// its edges (and is no corner of a) led into the nearest such edge, in order
// along it, taken onto the edge's line and placed there by onto_lines
// (null: it stays; tables.taken: where each corner of b went, itself when
// it stays). Each edge of the ring made keeps the line
// of the edge of a it is part of (lines, into out_lines). Returns the new
// count, or -1 when it would not fit in room.
static int lead_ring_through(SnapTables& tables, const Point* a, int na, const Point* b, int nb, double tol2,
                             Point (*onto_lines)(Point), RingLines lines, Point* out, RingLines out_lines,
                             int room) {
  find_nearest(tables, [&](int i) { return a[i]; }, [&](int i) { return a[(i + 1) % na]; }, na, b, nb, tol2,
               [&](Point q) { return is_corner_of(a, na, q); }, false);
  Point* taken = room_for(&tables.taken, nb);
  for (int j = 0; j < nb; j++) {
    int i = tables.nearest[j].edge;
    taken[j] = i < 0 || !onto_lines
                   ? b[j]
                   : onto_lines(lead_point(a[i], a[(i + 1) % na], lines.from[i], lines.to[i], lines.known[i], b[j], tol2));
  }
  int n = 0;
  auto put = [&](Point q, int i) {
    out[n] = q, out_lines.from[n] = lines.from[i], out_lines.to[n] = lines.to[i], out_lines.known[n++] = lines.known[i];
  };
  for (int i = 0; i < na; i++) {
    int m = inserts_of(tables, i, taken, nb);
    if (n + 1 + m > room) return -1;
    put(a[i], i);
    for (int j = 0; j < m; j++) {
      if (!same_point(tables.insert[j].p, out[n - 1])) put(tables.insert[j].p, i);
    }
  }
  return n;
}

// Whether edge k of the outline meets another edge of it anywhere but at a
// corner it shares with a ring neighbour (and there folds back onto it).
static bool does_edge_clash(const Outline& o, int k) {
  Point a = o.from[k], b = o.to[k];
  for (int g = 0; g < o.count; g++) {
    Point c = o.from[g], d = o.to[g];
    if (g == k || std::max(std::min(a.x, b.x), std::min(c.x, d.x)) > std::min(std::max(a.x, b.x), std::max(c.x, d.x)) ||
        std::max(std::min(a.y, b.y), std::min(c.y, d.y)) > std::min(std::max(a.y, b.y), std::max(c.y, d.y))) {
      continue;
    }
    if (same_point(b, c) && !same_point(a, d)) {
      if (folds_back(a, b, d)) return true;
    } else if (same_point(d, a) && !same_point(b, c)) {
      if (folds_back(c, a, b)) return true;
    } else if (do_segments_meet(a, b, c, d)) {
      return true;
    }
  }
  return false;
}

// The outline's corners that the solid took in moved with it: each end of
// an edge that is a corner led into the solid (b[j], now taken[j]) stands
// where it went. An edge whose two ends went to one point goes (two
// corners taken straight across a line can meet); one so moved that now
// meets another may meet others. moved (room for every edge) marks those
// moved.
static void move_taken_corners(const SnapTables& tables, const Point* b, int nb, Snapped* out,
                               std::vector<uint8_t>* moved) {
  Outline& o = out->outline;
  uint8_t* is_moved = room_for(moved, o.count);
  std::fill(is_moved, is_moved + o.count, 0);
  bool any = false;
  for (int j = 0; j < nb; j++) {
    if (tables.nearest[j].edge < 0 || same_point(tables.taken[j], b[j])) continue;
    for (int k = 0; k < o.count; k++) {
      bool from = same_point(o.from[k], b[j]), to = same_point(o.to[k], b[j]);
      if (from) o.from[k] = tables.taken[j];
      if (to) o.to[k] = tables.taken[j];
      if (from || to) is_moved[k] = 1, any = true;
    }
  }
  if (!any) return;
  int n = 0;
  for (int k = 0; k < o.count; k++) {
    if (is_moved[k] && same_point(o.from[k], o.to[k])) continue;
    o.from[n] = o.from[k], o.to[n] = o.to[k], o.may_meet[n] = o.may_meet[k], is_moved[n] = is_moved[k];
    out->outline_from[n] = out->outline_from[k], out->outline_to[n++] = out->outline_to[k];
  }
  o.count = n;
  for (int k = 0; k < n; k++) {
    if (is_moved[k] && !(o.may_meet[k] & kMayMeet) && does_edge_clash(o, k)) o.may_meet[k] |= kMayMeet;
  }
}

// The outline's edges with each corner of b that lies within the tolerance
// of one of them (and is no corner of the outline) led into the nearest such
// edge: the edge becomes the chain through them, in order along it, each of
// its pieces one that may meet others and lies on the edge's line (from
// line_from[k] to line_to[k]). Returns whether a corner was led in.
static bool lead_outline_through(SnapTables& tables, const Polygon& p, const Point* b, int nb, double tol2,
                                 Outline* out, std::vector<Point>* line_from, std::vector<Point>* line_to) {
  find_nearest(tables, [&](int i) { return p.from[i]; }, [&](int i) { return p.to[i]; }, p.count, b, nb, tol2,
               [](Point) { return false; }, true);
  size_t room = static_cast<size_t>(p.count) + nb;
  room_for(&out->from, room), room_for(&out->to, room), room_for(&out->may_meet, room);
  Point* lines[2] = {room_for(line_from, room), room_for(line_to, room)};
  int n = 0;
  bool moved = false;
  auto put = [&](Point u, Point v, uint8_t may_meet, int i) {
    out->from[n] = u, out->to[n] = v, out->may_meet[n] = may_meet;
    lines[0][n] = p.from[i], lines[1][n++] = p.to[i];
  };
  for (int i = 0; i < p.count; i++) {
    int m = inserts_of(tables, i, b, nb);
    Point at = p.from[i];
    for (int j = 0; j < m; j++) {
      if (same_point(tables.insert[j].p, at)) continue;
      put(at, tables.insert[j].p, 1, i);
      at = tables.insert[j].p;
    }
    moved = moved || m > 0;
    put(at, p.to[i], m > 0 ? p.may_meet[i] | kMayMeet : p.may_meet[i], i);
  }
  out->count = n;
  return moved;
}

bool snap_together(Workspace* w, const Point* s, int ns, const Polygon& p, double tolerance,
                   Point (*onto_lines)(Point), Snapped* out) {
  SnapTables& tables = w->snap;
  double tol2 = tolerance * tolerance;
  assert(ns <= kMostSolidCorners);
  int nc = gather_corners(p, s, ns, tolerance, &tables);
  Point corners[kMostSolidCorners], line_from[kMostSolidCorners], line_to[kMostSolidCorners];
  int source[kMostSolidCorners];
  bool moved[kMostSolidCorners];
  uint8_t known[kMostSolidCorners];
  int n = snap_corners(s, ns, tables.corners.data(), nc, tol2, corners, source, moved);
  if (n < 3) return false;
  place_solid_lines(s, ns, source, moved, n, line_from, line_to, known);
  out->polygon_moved =
      lead_outline_through(tables, p, corners, n, tol2, &out->outline, &out->outline_from, &out->outline_to);
  int room = kMostSolidCorners + kMostLedCorners;
  room_for(&out->solid, room);
  RingLines out_lines = {room_for(&out->solid_from, room), room_for(&out->solid_to, room),
                         room_for(&out->solid_known, room)};
  out->solid_count = lead_ring_through(tables, corners, n, tables.corners.data(), nc, tol2, onto_lines,
                                       {line_from, line_to, known}, out->solid.data(), out_lines, room);
  if (out->solid_count < 0) return false;
  if (onto_lines) move_taken_corners(tables, tables.corners.data(), nc, out, &tables.moved);
  return is_simple(out->solid.data(), out->solid_count) && signed_area(out->solid.data(), out->solid_count) != 0;
}

}  // namespace clip
