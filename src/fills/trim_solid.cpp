// Cutting a filled triangle or quadrilateral S at the region's outline P. S and
// P are first snapped together within the tolerance (clip/snap.cpp): what
// lies within it of the other's outline comes to lie exactly on it. The
// part inside P and the part outside are then worked out exactly (clip/),
// and the record is decided as a whole:
// - a solid that lies wholly within the tolerance of P's outline (a thin
//   fill along an edge, or along several at a corner) stays as it came, in
//   both modes, as a line along an edge does;
// - a solid whose part on one side is empty after snapping lies wholly on
//   the other side (along an edge, or on the corners the user clicked): it
//   goes or stays whole;
// - else the part on the kept side is written as triangles in its place.
// The rule is the same in both modes, so the erase run and the "-o" run
// share every solid between them. A solid that cannot be cut (its edges
// cross, it has no area, the cut is refused or would not fit in the tables)
// is judged whole: gone or kept when it lies wholly on one side, written
// back in both modes when it meets P's boundary. On a polygon whose edges do
// not cross one another that is rare: a crossing that rounding to its
// written digits moves across an edge, or a solid that would take more than
// clip::kMostLedCorners of P's corners into its edges.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "clip/clip.h"
#include "fills.h"
#include "region/region.h"

// Coordinates beyond this are left uncut: the exact predicates hold below
// 2^500, and crossing points of such numbers would overflow.
constexpr double kMostCutCoordinate = 1e100;

static clip::Point place_as_written(clip::Point q);

// Whether the ring as written keeps its edges clear of one another. Where
// writing moved no corner that is the region's own answer, which set-up
// found from its grid; else it is asked again, every pair of edges, for a
// ring of a few hundred corners at most (a longer one is taken as crossing
// itself, which the cut allows for).
constexpr int kMostCornersAskedAgain = 512;

static bool is_written_simple(const Region& r, const FillCut& f) {
  bool moved = f.written_count != static_cast<int>(r.corner.size());
  for (int k = 0; k < f.written_count && !moved; k++) {
    moved = f.polygon_written[k].x != r.corner[k].x || f.polygon_written[k].y != r.corner[k].y;
  }
  if (!moved) return r.is_simple;
  return f.written_count <= kMostCornersAskedAgain && clip::is_simple(f.polygon_written.data(), f.written_count);
}

// Corners that the rounding makes equal to the one before are one corner; a
// polygon that the rounding would leave with fewer than three is taken as
// it is.
static void place_polygon_written(const Region& r, FillCut* f) {
  int count = static_cast<int>(r.corner.size());
  f->polygon_written.assign(count, {0, 0});
  f->written_count = 0;
  for (int k = 0; k < count; k++) {
    clip::Point q = place_as_written(r.corner[k]);
    if (f->written_count > 0 && q.x == f->polygon_written[f->written_count - 1].x &&
        q.y == f->polygon_written[f->written_count - 1].y) {
      continue;
    }
    f->polygon_written[f->written_count++] = q;
  }
  clip::Point first = f->polygon_written[0], last = f->polygon_written[f->written_count - 1];
  if (f->written_count > 1 && first.x == last.x && first.y == last.y) f->written_count--;
  if (f->written_count < 3) {
    std::copy(r.corner.begin(), r.corner.end(), f->polygon_written.begin());
    f->written_count = count;
  }
  f->written_is_simple = is_written_simple(r, *f);
}

// The exact cut takes one ring: a fill over a region of several (an outline
// drawn with holes) is judged whole.
static bool does_cut_take(const Region& r) { return r.ring_first.size() == 2; }

void size_fill_cut(FillCut* f, const Region& r) {
  f->sized = true;
  if (!does_cut_take(r)) return;
  int count = static_cast<int>(r.corner.size());
  place_polygon_written(r, f);
  clip::size_tables(&f->work, count, f->written_is_simple);
  clip::size_pieces(f->work, &f->inside);
  clip::size_pieces(f->work, &f->outside);
  clip::size_snapped(count, &f->snapped);
  f->along_cuts.assign(count + 2, 0);
}

static double distance2_to_edge(clip::Point q, const Edge& e) {
  return clip::distance2_to_segment({e.xa, e.ya}, {e.xb, e.yb}, q, nullptr);
}

// All corners within the tolerance of one edge: the band about an edge is
// convex, and so the whole solid lies in it.
static bool is_thin_along_edge(const Region& r, const clip::Point* s, int n) {
  double t2 = r.tolerance * r.tolerance;
  for (const Edge& e : r.edges) {
    int near = 0;
    while (near < n && distance2_to_edge(s[near], e) < t2) near++;
    if (near == n) return true;
  }
  return false;
}

static bool are_near_one_edge(const Region& r, clip::Point p, clip::Point q) {
  double t2 = r.tolerance * r.tolerance;
  for (const Edge& e : r.edges) {
    if (distance2_to_edge(p, e) < t2 && distance2_to_edge(q, e) < t2) return true;
  }
  return false;
}

// The segment u-v runs along the outline within the tolerance: divided
// where the polygon's corners within the tolerance of it fall on it, each
// part has both ends within the tolerance of one edge.
static bool runs_along_outline(const Region& r, clip::Point u, clip::Point v, FillCut* f) {
  double t2 = r.tolerance * r.tolerance, *cuts = f->along_cuts.data();
  int m = 0;
  cuts[m++] = 0, cuts[m++] = 1;
  for (const clip::Point& c : r.corner) {
    double t;
    if (clip::distance2_to_segment(u, v, c, &t) < t2 && t > 0 && t < 1) cuts[m++] = t;
  }
  assert(m <= static_cast<int>(f->along_cuts.size()));
  std::sort(cuts, cuts + m);
  auto at = [&](double t) { return clip::Point{u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)}; };
  for (int i = 0; i + 1 < m; i++) {
    if (!are_near_one_edge(r, at(cuts[i]), at(cuts[i + 1]))) return false;
  }
  return true;
}

// The solid lies within the tolerance of the outline (a thin fill along
// it, at a corner or along several edges): all its corners lie within it of
// one edge, or it is thinner than the tolerance (twice its area is less than
// the tolerance times its perimeter, so no disc of that radius fits in it)
// and each of its edges runs along the outline.
static bool is_thin_along_outline(const Region& r, const clip::Point* s, int n, FillCut* f) {
  if (is_thin_along_edge(r, s, n)) return true;
  double perimeter = 0;
  for (int i = 0; i < n; i++) perimeter += std::hypot(s[(i + 1) % n].x - s[i].x, s[(i + 1) % n].y - s[i].y);
  if (!(2 * std::fabs(clip::signed_area(s, n)) < r.tolerance * perimeter)) return false;
  for (int i = 0; i < n; i++) {
    if (!runs_along_outline(r, s[i], s[(i + 1) % n], f)) return false;
  }
  return true;
}

// Where a solid that lies wholly on one side goes; inside is 1 or 0.
static int place_whole(const Region& r, int inside) { return is_on_kept_side(r, inside) ? kPassedBack : kErased; }

// Where p lies against the region by the even-odd rule over all its rings:
// on the boundary of any, or inside an odd number of them.
static int locate_in_region(const Region& r, clip::Point p) {
  bool inside = false;
  for (size_t k = 0; k + 1 < r.ring_first.size(); k++) {
    const clip::Point* ring = r.corner.data() + r.ring_first[k];
    int where = clip::locate(ring, int(r.ring_first[k + 1] - r.ring_first[k]), p);
    if (where == clip::kOnBoundary) return clip::kOnBoundary;
    inside ^= where == clip::kInside;
  }
  return inside ? clip::kInside : clip::kOutside;
}

// Whether some ring of the region lies within the solid.
static bool holds_a_ring(const Region& r, const clip::Point* s, int n) {
  for (size_t k = 0; k + 1 < r.ring_first.size(); k++) {
    if (clip::locate(s, n, r.corner[r.ring_first[k]]) != clip::kOutside) return true;
  }
  return false;
}

// A solid judged whole: across the region's boundary when one of its edges
// meets one of the region's, or when a ring lies within it (a lobe of a
// bow tie may hold the whole polygon); else on the side of its first corner.
static int judge_whole(const Region& r, const clip::Point* s, int n) {
  for (int i = 0; i < n; i++) {
    for (const Edge& e : r.edges) {
      if (clip::do_segments_meet(s[i], s[(i + 1) % n], {e.xa, e.ya}, {e.xb, e.yb})) return kPassedBack;
    }
  }
  if (holds_a_ring(r, s, n)) return kPassedBack;
  return place_whole(r, locate_in_region(r, s[0]) == clip::kInside ? 1 : 0);
}

static bool is_cuttable(const clip::Point* s, int n) {
  for (int i = 0; i < n; i++) {
    if (!(std::fabs(s[i].x) <= kMostCutCoordinate && std::fabs(s[i].y) <= kMostCutCoordinate)) return false;
  }
  return clip::is_simple(s, n) && clip::signed_area(s, n) != 0;
}

// The solid's box, widened by the tolerance, misses the polygon's box.
static bool is_far_from_polygon(const Region& r, const clip::Point* s, int n) {
  const double* box = r.box;
  double t = r.tolerance;
  double x0 = s[0].x, x1 = s[0].x, y0 = s[0].y, y1 = s[0].y;
  for (int i = 1; i < n; i++) {
    x0 = std::min(x0, s[i].x), x1 = std::max(x1, s[i].x);
    y0 = std::min(y0, s[i].y), y1 = std::max(y1, s[i].y);
  }
  return x1 + t < box[0] || box[2] < x0 - t || y1 + t < box[1] || box[3] < y0 - t;
}

// A coordinate as it will be written ("%.15g") and read back.
static double as_written(double v) { return printed_value(v); }

static clip::Point place_as_written(clip::Point q) { return {as_written(q.x), as_written(q.y)}; }

// The corners as written, each once: a corner that repeats the one before
// it adds nothing, so a quadrilateral with two equal corners is cut as the
// triangle it is. Returns how many are left.
static int take_corners(const double* corners, int count, clip::Point* s) {
  int n = 0;
  for (int k = 0; k < count; k++) {
    clip::Point q = place_as_written({corners[2 * k], corners[2 * k + 1]});
    if (n == 0 || q.x != s[n - 1].x || q.y != s[n - 1].y) s[n++] = q;
  }
  if (n > 1 && s[0].x == s[n - 1].x && s[0].y == s[n - 1].y) n--;
  return n;
}

static void write_pieces(const Output& o, const clip::Pieces& part) {
  for (int i = 0; i < part.count; i++) {
    const clip::Piece& piece = part.t[i];
    double v[8];
    for (int k = 0; k < piece.count; k++) v[2 * k] = piece.p[k].x, v[2 * k + 1] = piece.p[k].y;
    write_z_lines(o);
    write_figure_record(o, "sl", v, 2 * piece.count);
  }
}

int trim_solid(const Region& r, const double* corners, int count, const Output& o, FillCut* f) {
  clip::Point given[clip::kMostSolidCorners] = {}, s[clip::kMostSolidCorners] = {};
  for (int k = 0; k < count; k++) given[k] = {corners[2 * k], corners[2 * k + 1]};
  if (is_far_from_polygon(r, given, count)) return place_whole(r, 0);
  int n = take_corners(corners, count, s);
  if (n < 3 || !is_cuttable(s, n) || !does_cut_take(r)) return judge_whole(r, given, count);
  if (!f->sized) size_fill_cut(f, r);
  if (is_thin_along_outline(r, s, n, f)) return kPassedBack;
  double t = r.tolerance;
  clip::Polygon polygon = {f->polygon_written.data(), f->written_count, f->written_is_simple, t};
  if (!clip::snap_together(&f->work, s, n, polygon, t, &f->snapped)) return judge_whole(r, given, count);
  clip::Polygon snapped_polygon = {f->snapped.polygon.data(), f->snapped.polygon_count,
                                   f->written_is_simple && !f->snapped.polygon_moved, t};
  const clip::Point* cut_solid = f->snapped.solid.data();
  int cut_count = f->snapped.solid_count;
  bool all_inside = false, all_outside = false;
  if (!clip::cut_polygon(&f->work, cut_solid, cut_count, snapped_polygon, true, place_as_written, &f->inside, &all_inside)) {
    return judge_whole(r, given, count);
  }
  if (f->inside.count == 0) return place_whole(r, 0);
  if (all_inside) return place_whole(r, 1);   // nothing of it lies outside
  if (!clip::cut_polygon(&f->work, cut_solid, cut_count, snapped_polygon, false, place_as_written, &f->outside,
                         &all_outside)) {
    return judge_whole(r, given, count);
  }
  if (f->outside.count == 0) return place_whole(r, 1);
  write_pieces(o, r.keep_inside ? f->inside : f->outside);
  return kCutUp;
}

// ---- Round fills ------------------------------------------------------------
// A sector (kind 0), segment (5) or whole disc (100) lies within the disc of
// radius r max(1, flatness) about its centre. It goes or stays whole when
// every edge of P keeps further than that radius and the tolerance from the
// centre; otherwise it meets P's boundary and is written back in both modes.

static bool is_judged_kind(double kind) { return kind == 0 || kind == 5 || kind == 100; }

int judge_round_solid(const Region& region, const double* v, EdgeMarks* marks) {
  double x = v[0], y = v[1], r = v[2], flatness = v[3];
  if (!(r > 0) || !(flatness > 0) || !is_judged_kind(v[7])) return kPassedBack;
  double reach = r * std::max(1.0, flatness) + region.tolerance;
  clip::Point centre = {x, y};
  for (const Edge& e : region.edges) {
    if (distance2_to_edge(centre, e) <= reach * reach) return kPassedBack;
  }
  return place_whole(region, is_midpoint_inside(region, x, y, x, y, marks));
}
