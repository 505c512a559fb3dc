// Filled triangles and quadrilaterals on a region whose outline is a whole
// circle or ellipse: one that keeps farther than the tolerance from the circle goes or
// stays whole by its side; any other is cut as on a region of straight
// edges, at the polygon of the circle's points that ArcFills describes.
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

// The polygon of the region's one circle or ellipse, set up as a drawn ring
// at the region's own scale and kept side. An ellipse's corners are at
// equal parameter angles: its point moves at most max(a, b) per unit of
// parameter, and bends at most that much, so its chords stand off it by at
// most max(a, b) t^2 / 8 as a circle of that radius does.
static bool make_polygon(const Region& r, ArcFills* a) {
  if (r.arcs.size() != 1 || !r.edges.empty()) return false;
  const ArcEdge& e = r.arcs[0];
  double b = e.r * e.flatness;
  int n = polygon_corners(std::max(e.r, b), r.tolerance);
  if (n == 0) return false;
  std::vector<double> x(n), y(n);
  for (int k = 0; k < n; k++) {
    double c, s;
    place_unit_corner(k, n, &c, &s);
    if (is_circle_edge(e)) {
      x[k] = e.cx + e.r * c, y[k] = e.cy + e.r * s;
      continue;
    }
    double u = e.r * c, w = b * s;
    x[k] = e.cx + (u * e.tilt_cos - w * e.tilt_sin), y[k] = e.cy + (u * e.tilt_sin + w * e.tilt_cos);
  }
  int32_t first[2] = {0, n};
  DrawnRings ring = {x.data(), y.data(), first, 1};
  setup_region_from_rings(&a->polygon, &a->marks, ring, r.tolerance / kBaseTolerance, r.keep_inside);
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
  if (does_hull_keep_off_arcs(r, s, count)) {
    return is_on_kept_side(r, is_point_inside(r, s[0].x, s[0].y, marks)) ? kPassedBack : kErased;
  }
  ArcFills* a = arc_fills_of(r, f);
  if (!a) return kPassedBack;
  return trim_solid(a->polygon, corners, count, o, &a->cut, &a->marks);
}
