// Cutting a filled triangle or quadrilateral S at the erase polygon P. The
// part inside P and the part outside are worked out exactly (clip/); the
// tolerance then decides the record as a whole, as it does for a line:
// - where the part inside lies within the tolerance of P's boundary (the
//   solid only touches P, along an edge or at the corners the user clicked),
//   the solid counts as wholly outside;
// - else where the part outside does, it counts as wholly inside;
// - else the part on the kept side is written as triangles in its place.
// The rule is the same in both modes, so the erase run and the "-o" run
// share every solid between them. A solid that cannot be cut (its edges
// cross, it has no area, P's edges cross each other, or the cut is refused)
// is judged whole: gone or kept when it lies wholly on one side, written back
// in both modes when it meets P's boundary.
#include <algorithm>
#include <cmath>

#include "clip/clip.h"
#include "fills.h"
#include "region/region.h"

// Coordinates beyond this are left uncut: the exact predicates hold below
// 2^500, and crossing points of such numbers would overflow.
constexpr double kMostCutCoordinate = 1e100;


// A piece lies within the tolerance of P's boundary when all its corners
// lie within it of one edge: the band about an edge is convex, and so is
// the piece.
static bool is_piece_near_edge(const Region& r, const clip::Piece& piece, const Edge& e) {
  double t2 = r.tolerance * r.tolerance;
  for (int i = 0; i < piece.count; i++) {
    if (!(distance2_to_edge(e, piece.p[i].x, piece.p[i].y) < t2)) return false;
  }
  return true;
}

static bool is_part_near_boundary(const Region& r, const clip::Pieces& part) {
  for (int i = 0; i < part.count; i++) {
    bool near = false;
    for (size_t k = 0; k < r.edges.size() && !near; k++) near = is_piece_near_edge(r, part.t[i], r.edges[k]);
    if (!near) return false;
  }
  return true;
}

// Where a solid that lies wholly on one side goes; inside is 1 or 0.
static int place_whole(const Region& r, int inside) { return is_on_kept_side(r, inside) ? kPassedBack : kErased; }

// A solid judged whole: across P's boundary when one of its edges meets one
// of P's, or when P lies within it (a lobe of a bow tie may hold the whole
// polygon); else on the side of its first corner.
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

static int judge_whole(const Region& r, const clip::Point* s, int n) {
  for (int i = 0; i < n; i++) {
    for (const Edge& e : r.edges) {
      if (clip::do_segments_meet(s[i], s[(i + 1) % n], {e.xa, e.ya}, {e.xb, e.yb})) return kPassedBack;
    }
  }
  if (holds_a_ring(r, s, n)) return kPassedBack;
  return place_whole(r, locate_in_region(r, s[0]) == clip::kInside ? 1 : 0);
}

// The exact cut takes one ring of at most clip::kMostOutlineCorners.
static bool does_cut_take(const Region& r) {
  return r.ring_first.size() == 2 && r.corner.size() <= size_t(clip::kMostOutlineCorners);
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
static double as_written(double v) {
  char text[kFormatRoom + 1];
  text[format_g15(v, text)] = '\0';
  double w = v;
  double* const field[] = {&w};
  scan_doubles(text, field, 1);
  return w;
}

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

int trim_solid(const Region& r, const double* corners, int count, const Output& o, FillCut* cut) {
  clip::Point given[clip::kMostSolidCorners] = {}, s[clip::kMostSolidCorners] = {};
  for (int k = 0; k < count; k++) given[k] = {corners[2 * k], corners[2 * k + 1]};
  if (is_far_from_polygon(r, given, count)) return place_whole(r, 0);
  int n = take_corners(corners, count, s);
  if (n < 3 || !is_cuttable(s, n) || !does_cut_take(r)) return judge_whole(r, given, count);
  clip::Polygon polygon = {r.corner.data(), int(r.corner.size()), r.is_simple};
  bool all_inside = false, all_outside = false;
  if (!clip::cut_polygon(s, n, polygon, true, place_as_written, &cut->inside, &all_inside)) {
    return judge_whole(r, given, count);
  }
  if (is_part_near_boundary(r, cut->inside)) return place_whole(r, 0);
  if (all_inside) return place_whole(r, 1);   // nothing of it lies outside
  if (!clip::cut_polygon(s, n, polygon, false, place_as_written, &cut->outside, &all_outside)) {
    return judge_whole(r, given, count);
  }
  if (is_part_near_boundary(r, cut->outside)) return place_whole(r, 1);
  write_pieces(o, r.keep_inside ? cut->inside : cut->outside);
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
  for (const Edge& e : region.edges) {
    if (distance2_to_edge(e, x, y) <= reach * reach) return kPassedBack;
  }
  return place_whole(region, is_midpoint_inside(region, x, y, x, y, marks));
}
