// Filled triangles and quadrilaterals on a region with arc edges (whole
// circles or ellipses, and open arcs of them joining two corners of a
// ring): on a region of whole ones and nothing else, one that keeps farther
// than the tolerance from every arc edge goes or stays whole by its side;
// any other is cut as on a region of straight edges, at the stand-in
// region that ArcFills describes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "fills.h"
#include "trig/trig.h"

// The corners the polygon needs, a multiple of 8: a chord of angle t stands
// off the circle by 2 R sin^2(t / 4), which is at most R t^2 / 8 (sin x <=
// x), so an angle of sqrt(8 e / R) keeps it within e. 0 when there would
// be more than the most.
static int polygon_corners(double radius, double tolerance) {
  double most_angle = std::sqrt((8 * (tolerance / kArcChordShare)) / radius);
  double eighths = std::ceil(((2 * kPi) / most_angle) / 8);
  if (!(eighths * 8 <= kMostArcPolygonCorners)) return 0;
  return 8 * std::max(1, static_cast<int>(eighths));
}

// Corner k of n about the origin on the unit circle, worked out in the
// first eighth of the turn and mirrored, so that the polygon is as
// symmetric as the circle: its corners on the axes are exactly (+-1, 0)
// and (0, +-1).
static void place_unit_corner(int k, int n, double* x, double* y) {
  int quarter = n / 4, q = k / quarter, j = k % quarter;
  double s, c;
  if (2 * j <= quarter) {
    portable_sin_cos((2 * kPi * j) / n, &s, &c);
  } else {
    portable_sin_cos((2 * kPi * (quarter - j)) / n, &c, &s);
  }
  for (int turn = 0; turn < q; turn++) {
    double t = c;
    c = -s, s = t;
  }
  *x = c, *y = s;
}

// The corners of the polygon of one circle or ellipse, appended. An
// ellipse's corners are at equal parameter angles: its point moves at most
// max(a, b) per unit of parameter, and bends at most that much, so its
// chords stand off it by at most max(a, b) t^2 / 8 as a circle of that
// radius does.
static bool add_polygon_of(const ArcEdge& e, double tolerance, std::vector<double>* x, std::vector<double>* y) {
  double b = e.r * e.flatness;
  int n = polygon_corners(std::max(e.r, b), tolerance);
  if (n == 0 || x->size() + n > size_t(kMostArcPolygonCorners)) return false;
  for (int k = 0; k < n; k++) {
    double c, s;
    place_unit_corner(k, n, &c, &s);
    if (is_circle_edge(e)) {
      x->push_back(e.cx + e.r * c), y->push_back(e.cy + e.r * s);
      continue;
    }
    double u = e.r * c, w = b * s;
    x->push_back(e.cx + (u * e.tilt_cos - w * e.tilt_sin)), y->push_back(e.cy + (u * e.tilt_sin + w * e.tilt_cos));
  }
  return true;
}

static double length_of(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The corners of an open arc's chords between its two corners, appended in
// the ring's order (from the corner at its start, or backwards from the
// one at its end): its circle's polygon's corners that lie on the arc,
// farther than the tolerance from either end. Each chord stays within the
// quarter of the tolerance of the arc, as the whole polygon's do: the ones
// from the ends span less than a step.
static bool add_chords_of(const ArcEdge& e, double tolerance, bool backwards, std::vector<double>* x,
                          std::vector<double>* y) {
  std::vector<double> cx, cy;
  if (!add_polygon_of(e, tolerance, &cx, &cy)) return false;
  std::vector<size_t> on;
  for (size_t k = 0; k < cx.size(); k++) {
    double u, v;
    place_in_arc_frame(e, cx[k], cy[k], &u, &v);
    bool near_end = length_of(cx[k] - e.start_xy[0], cy[k] - e.start_xy[1]) < tolerance ||
                    length_of(cx[k] - e.end_xy[0], cy[k] - e.end_xy[1]) < tolerance;
    if (is_on_arc_side(e, u, v) && !near_end) on.push_back(k);
  }
  // The arc's corners in angle order start at the first after a gap.
  size_t n = cx.size(), start = 0;
  for (size_t i = 0; i < on.size(); i++) {
    size_t before = on[(i + on.size() - 1) % on.size()];
    if ((before + 1) % n != on[i]) start = i;
  }
  for (size_t i = 0; i < on.size(); i++) {
    size_t k = on[(backwards ? start + on.size() - 1 - i : start + i) % on.size()];
    x->push_back(cx[k]), y->push_back(cy[k]);
  }
  return true;
}

// The stand-in region: the region's straight rings as they are, an open
// arc between two corners as its chords, and each whole arc edge's polygon
// a ring, at the region's own scale and kept side. A ring left with fewer
// than three corners (a line and an arc too short for a chord) bounds less
// than the tolerance and is left out.
static bool make_polygon(const Region& r, ArcFills* a) {
  std::vector<double> x, y;
  std::vector<int32_t> first = {0};
  for (size_t ring = 0; ring + 1 < r.ring_first.size(); ring++) {
    for (uint32_t k = r.ring_first[ring]; k < r.ring_first[ring + 1]; k++) {
      x.push_back(r.corner[k].x), y.push_back(r.corner[k].y);
      const Edge& edge = r.edges[k];
      if (edge.arc < 0) continue;
      const ArcEdge& e = r.arcs[size_t(edge.arc)];
      double to_start = length_of(edge.xa - e.start_xy[0], edge.ya - e.start_xy[1]);
      double to_end = length_of(edge.xa - e.end_xy[0], edge.ya - e.end_xy[1]);
      if (!add_chords_of(e, r.tolerance, to_end < to_start, &x, &y)) return false;
    }
    if (x.size() - size_t(first.back()) < 3) {
      x.resize(size_t(first.back())), y.resize(size_t(first.back()));
      continue;
    }
    first.push_back(static_cast<int32_t>(x.size()));
  }
  for (const ArcEdge& e : r.arcs) {
    if (!e.whole) continue;
    if (!add_polygon_of(e, r.tolerance, &x, &y)) return false;
    first.push_back(static_cast<int32_t>(x.size()));
  }
  if (first.size() == 1) return false;   // nothing left to cut at
  DrawnRings rings = {x.data(), y.data(), first.data(), static_cast<int>(first.size()) - 1, nullptr};
  setup_region_from_rings(&a->polygon, &a->marks, rings, r.tolerance / kBaseTolerance, r.keep_inside);
  return true;
}

// The polygon, made at the first fill that needs it; null when the region
// cannot have one.
static ArcFills* arc_fills_of(const Region& r, FillCut* f) {
  if (!f->arcs) {
    f->arcs.reset(new ArcFills());
    f->arcs->ready = make_polygon(r, f->arcs.get());
  }
  return f->arcs->ready ? f->arcs.get() : nullptr;
}

int trim_solid_at_arcs(const Region& r, const double* corners, int count, const Output& o, FillCut* f,
                       EdgeMarks* marks) {
  clip::Point s[clip::kMostSolidCorners] = {};
  for (int k = 0; k < count; k++) s[k] = {corners[2 * k], corners[2 * k + 1]};
  if (r.edges.empty() && does_hull_keep_off_arcs(r, s, count, marks)) {
    return is_on_kept_side(r, is_point_inside(r, s[0].x, s[0].y, marks)) ? kPassedBack : kErased;
  }
  ArcFills* a = arc_fills_of(r, f);
  if (!a) return kPassedBack;
  return trim_solid(a->polygon, corners, count, o, &a->cut, &a->marks);
}
