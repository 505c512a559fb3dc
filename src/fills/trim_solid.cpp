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

static clip::Pieces part_inside, part_outside;

void size_fill_tables(int polygon_corners) {
  clip::size_tables(polygon_corners);
  clip::size_pieces(&part_inside);
  clip::size_pieces(&part_outside);
}

static double distance2_to_edge(clip::Point q, int k) {
  int next = k < vertex_count ? k + 1 : 1;
  double ax = vertex_x[k], ay = vertex_y[k], dx = vertex_x[next] - ax, dy = vertex_y[next] - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((q.x - ax) * dx + (q.y - ay) * dy) / len2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  double ex = q.x - (ax + t * dx), ey = q.y - (ay + t * dy);
  return ex * ex + ey * ey;
}

// A piece lies within the tolerance of P's boundary when all its corners
// lie within it of one edge: the band about an edge is convex, and so is
// the piece.
static bool is_piece_near_edge(const clip::Piece& piece, int k) {
  double t2 = base_tolerance * base_tolerance;
  for (int i = 0; i < piece.count; i++) {
    if (!(distance2_to_edge(piece.p[i], k) < t2)) return false;
  }
  return true;
}

static bool is_part_near_boundary(const clip::Pieces& part) {
  for (int i = 0; i < part.count; i++) {
    bool near = false;
    for (int k = 1; k <= vertex_count && !near; k++) near = is_piece_near_edge(part.t[i], k);
    if (!near) return false;
  }
  return true;
}

// Where a solid that lies wholly on one side goes; inside is 1 or 0.
static int place_whole(int inside) { return is_on_kept_side(inside) ? kPassedBack : kErased; }

// A solid judged whole: across P's boundary when one of its edges meets one
// of P's, or when P lies within it (a lobe of a bow tie may hold the whole
// polygon); else on the side of its first corner.
static int judge_whole(const clip::Point* s, int n) {
  for (int i = 0; i < n; i++) {
    for (int k = 0; k < vertex_count; k++) {
      if (clip::do_segments_meet(s[i], s[(i + 1) % n], outline[k], outline[(k + 1) % vertex_count])) {
        return kPassedBack;
      }
    }
  }
  if (clip::locate(s, n, outline[0]) != clip::kOutside) return kPassedBack;
  return place_whole(clip::locate(outline, vertex_count, s[0]) == clip::kInside ? 1 : 0);
}

static bool is_cuttable(const clip::Point* s, int n) {
  for (int i = 0; i < n; i++) {
    if (!(std::fabs(s[i].x) <= kMostCutCoordinate && std::fabs(s[i].y) <= kMostCutCoordinate)) return false;
  }
  return clip::is_simple(s, n) && clip::signed_area(s, n) != 0;
}

// The solid's box, widened by the tolerance, misses the polygon's box.
static bool is_far_from_polygon(const clip::Point* s, int n) {
  const double* box = edge_box[0];
  double t = base_tolerance;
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

static void write_pieces(const clip::Pieces& part) {
  for (int i = 0; i < part.count; i++) {
    const clip::Piece& piece = part.t[i];
    double v[8];
    for (int k = 0; k < piece.count; k++) v[2 * k] = piece.p[k].x, v[2 * k + 1] = piece.p[k].y;
    write_z_lines();
    write_figure_record("sl", v, 2 * piece.count);
  }
}

int trim_solid(const double* corners, int count) {
  clip::Point given[clip::kMostSolidCorners] = {}, s[clip::kMostSolidCorners] = {};
  for (int k = 0; k < count; k++) given[k] = {corners[2 * k], corners[2 * k + 1]};
  if (is_far_from_polygon(given, count)) return place_whole(0);
  int n = take_corners(corners, count, s);
  if (n < 3 || !is_cuttable(s, n)) return judge_whole(given, count);
  clip::Polygon polygon = {outline, vertex_count, outline_is_simple};
  bool all_inside = false, all_outside = false;
  if (!clip::cut_polygon(s, n, polygon, true, place_as_written, &part_inside, &all_inside)) {
    return judge_whole(given, count);
  }
  if (is_part_near_boundary(part_inside)) return place_whole(0);
  if (all_inside) return place_whole(1);   // nothing of it lies outside
  if (!clip::cut_polygon(s, n, polygon, false, place_as_written, &part_outside, &all_outside)) {
    return judge_whole(given, count);
  }
  if (is_part_near_boundary(part_outside)) return place_whole(1);
  write_pieces(keep_inside ? part_inside : part_outside);
  return kCutUp;
}

// ---- Round fills ------------------------------------------------------------
// A sector (kind 0), segment (5) or whole disc (100) lies within the disc of
// radius r max(1, flatness) about its centre. It goes or stays whole when
// every edge of P keeps further than that radius and the tolerance from the
// centre; otherwise it meets P's boundary and is written back in both modes.

static bool is_judged_kind(double kind) { return kind == 0 || kind == 5 || kind == 100; }

int judge_round_solid(const double* v) {
  double x = v[0], y = v[1], r = v[2], flatness = v[3];
  if (!(r > 0) || !(flatness > 0) || !is_judged_kind(v[7])) return kPassedBack;
  double reach = r * std::max(1.0, flatness) + base_tolerance;
  clip::Point centre = {x, y};
  for (int k = 1; k <= vertex_count; k++) {
    if (distance2_to_edge(centre, k) <= reach * reach) return kPassedBack;
  }
  return place_whole(is_midpoint_inside(x, y, x, y));
}
