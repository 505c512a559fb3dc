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
// of is cut as it was. The snapped polygon differs from the erase polygon
// only near this solid, and both runs ("-o" or not) snap alike, so their
// parts still tile the snapped solid.
//
// Snapping to integer coordinates would make touching edges exact too, but
// moves every corner, and with them the crossings of fills that nothing
// touches; snap rounding keeps an arrangement's topology but also moves
// crossings onto a grid. Snapping only what lies within the tolerance keeps
// every other number as it was.
//
// The tolerance enters in two more places, both named here so that this is
// the one list: before snapping, a solid lying wholly within it of the
// outline stays as it came (fills/trim_solid.cpp); after the cut, a corner
// of the polygon within it of the straight line between its neighbours on a
// loop is no corner (cut.cpp).
#include <algorithm>
#include <cassert>

#include "clip.h"

namespace clip {


void size_snap(Workspace* w, int polygon_corners) {
  SnapTables& tables = w->snap;
  tables.insert.assign(polygon_corners + kMostSolidCorners, {0, {0, 0}});
  tables.nearest.assign(polygon_corners + kMostSolidCorners, {-1, 0});
}

static bool same_point(Point a, Point b) { return a.x == b.x && a.y == b.y; }

static bool is_corner_of(const Point* ring, int n, Point q) {
  for (int i = 0; i < n; i++) {
    if (same_point(ring[i], q)) return true;
  }
  return false;
}

// Each corner of s within the tolerance of a corner of p becomes the
// nearest such corner (the first of equals); corners that then repeat
// their neighbour go. Returns how many are left.
static int snap_corners(const Point* s, int ns, const Point* p, int np, double tol2, Point* out) {
  int n = 0;
  for (int i = 0; i < ns; i++) {
    Point c = s[i];
    double best = tol2;
    for (int k = 0; k < np; k++) {
      double dx = p[k].x - s[i].x, dy = p[k].y - s[i].y, d2 = dx * dx + dy * dy;
      if (d2 < best) best = d2, c = p[k];
    }
    if (n == 0 || !same_point(c, out[n - 1])) out[n++] = c;
  }
  if (n > 1 && same_point(out[0], out[n - 1])) n--;
  return n;
}

// The ring a with each corner of b that lies within the tolerance of one of
// its edges (and is no corner of a) led into the nearest such edge (the
// first of equals), in order along it: a corner near two edges that meet at
// a sharp corner is led into one, and the ring stays simple. Returns the new
// count, or -1 when it would not fit in room.
static int lead_through(SnapTables& tables, const Point* a, int na, const Point* b, int nb, double tol2, Point* out, int room) {
  assert(nb <= static_cast<int>(tables.nearest.size()));
  for (int j = 0; j < nb; j++) {
    tables.nearest[j] = {-1, 0};
    if (is_corner_of(a, na, b[j])) continue;
    double best = tol2;
    for (int i = 0; i < na; i++) {
      double t, d2 = distance2_to_segment(a[i], a[(i + 1) % na], b[j], &t);
      if (d2 < best) best = d2, tables.nearest[j] = {i, t};
    }
  }
  int n = 0;
  for (int i = 0; i < na; i++) {
    int m = 0;
    for (int j = 0; j < nb; j++) {
      if (tables.nearest[j].edge != i) continue;
      assert(m < static_cast<int>(tables.insert.size()));
      tables.insert[m++] = {tables.nearest[j].t, b[j]};
    }
    std::stable_sort(tables.insert.begin(), tables.insert.begin() + m,
                     [](const Insert& x, const Insert& y) { return x.t < y.t; });
    if (n + 1 + m > room) return -1;
    out[n++] = a[i];
    for (int j = 0; j < m; j++) {
      if (!same_point(tables.insert[j].p, out[n - 1])) out[n++] = tables.insert[j].p;
    }
  }
  return n;
}

bool snap_together(Workspace* w, const Point* s, int ns, const Polygon& p, double tolerance, Snapped* out) {
  SnapTables& tables = w->snap;
  double tol2 = tolerance * tolerance;
  if (ns > static_cast<int>(out->solid.size()) || p.count + ns > static_cast<int>(out->polygon.size()) ||
      ns + p.count > static_cast<int>(tables.insert.size())) {
    return false;
  }
  Point corners[kMostSolidCorners];
  assert(ns <= kMostSolidCorners);
  int n = snap_corners(s, ns, p.corner, p.count, tol2, corners);
  if (n < 3) return false;
  out->polygon_count = lead_through(tables, p.corner, p.count, corners, n, tol2, out->polygon.data(),
                                    static_cast<int>(out->polygon.size()));
  out->solid_count = lead_through(tables, corners, n, p.corner, p.count, tol2, out->solid.data(),
                                  static_cast<int>(out->solid.size()));
  if (out->polygon_count < 0 || out->solid_count < 0) return false;
  out->polygon_moved = out->polygon_count != p.count;
  return is_simple(out->solid.data(), out->solid_count) && signed_area(out->solid.data(), out->solid_count) != 0;
}

void size_snapped(int polygon_corners, Snapped* snapped) {
  snapped->solid.assign(kMostSolidCorners + std::min(polygon_corners, kMostLedCorners), {0, 0});
  snapped->polygon.assign(polygon_corners + kMostSolidCorners, {0, 0});
  snapped->solid_count = snapped->polygon_count = 0;
  snapped->polygon_moved = false;
}

}  // namespace clip
