// Where an edge of the region meets a segment, whether a point lies inside
// the region, and what lies on its outline. The edge tests come in two
// modes, fixed at compile time: collect the dividing points of a segment
// being cut, or count the crossings of a ray of the inside test.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "region.h"

// How far across the segment's carrier line a crossing may stand: every
// crossing is worked out on that line (or is the end of an edge lying on
// it), off it by no more than the rounding of a few operations on numbers no
// larger than the segment's and the region's coordinates. "Along" is the
// axis the carrier's form runs along (x, or y when the segment is steep).
static double hair_of(const Region& r, const Segment& s) {
  const double* p = r.reach[kCollect];
  double x = std::max({std::fabs(s.reach[0]), std::fabs(s.reach[2]), std::fabs(p[0]), std::fabs(p[2])});
  double y = std::max({std::fabs(s.reach[1]), std::fabs(s.reach[3]), std::fabs(p[1]), std::fabs(p[3])});
  double along = s.steep ? y : x, across = s.steep ? x : y;
  return kHairSlack * (std::fabs(s.slope) * along + std::fabs(s.offset) + across) + 1e-300;
}

static void place_box(double x1, double y1, double x2, double y2, double tol, double box[4],
                      double reach[4]) {
  box[0] = std::min(x1, x2), box[1] = std::min(y1, y2);
  box[2] = std::max(x1, x2), box[3] = std::max(y1, y2);
  reach[0] = box[0] - tol, reach[1] = box[1] - tol;
  reach[2] = box[2] + tol, reach[3] = box[3] + tol;
}

// The square of the tolerance times the length of a segment of squared
// length len2: a point whose twice_area with the segment's ends has a
// smaller square lies within the tolerance of its carrier line. Where the
// squares overflow, nothing counts as near.
static double nearness_bound(double tolerance, double len2) {
  double bound = tolerance * tolerance * len2;
  return std::isfinite(bound) ? bound : -1.0;
}

void place_segment_line(Segment* s) {
  double x1 = s->x1, y1 = s->y1, x2 = s->x2, y2 = s->y2;
  s->vertical = x1 == x2;
  s->steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  if (s->vertical) s->slope = 0, s->offset = x1;
  else if (s->steep) s->slope = (x1 - x2) / (y1 - y2), s->offset = x1 - s->slope * y1;
  else s->slope = (y1 - y2) / (x1 - x2), s->offset = y1 - s->slope * x1;
}

// The carrier line of the segment is worked out once, with the formulas
// every edge test used to repeat: the same doubles, so the same crossings.
Segment make_segment(const Region& r, double x1, double y1, double x2, double y2, int mode) {
  Segment s;
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  place_box(x1, y1, x2, y2, r.mode_tolerance[mode], s.box, s.reach);
  place_segment_line(&s);
  s.hair = hair_of(r, s);
  s.near_bound = mode == kCollect ? nearness_bound(r.tolerance, (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) : -1.0;
  return s;
}

static bool is_within(const double reach[4], double x, double y) {
  return reach[0] < x && x < reach[2] && reach[1] < y && y < reach[3];
}

// What the edge tests find: in collect mode the points, appended to cuts;
// in count mode only how many. ends_offered: the ends of the edge at hand
// that the rule for the outline has offered already (kStartOffered,
// kEndOffered), which an edge found lying on the segment's line does not
// offer again.
struct Found {
  CutPoints* cuts;
  int count;
  int ends_offered;
};
constexpr int kStartOffered = 1, kEndOffered = 2;

static void append_point(CutPoints* cuts, double x, double y) {
  check_room(cuts->count < static_cast<int>(cuts->x.size()), "cut points");
  cuts->x[cuts->count] = x, cuts->y[cuts->count] = y;
  cuts->count++;
}

// Candidates lie on both carrier lines, so a point inside both segments'
// boxes, widened by the tolerance and compared strictly, lies on both
// segments.
template <int Mode>
static void accept_crossing(const Edge& e, const Segment& s, double x, double y, Found* found) {
  if (!is_within(s.reach, x, y) || !is_within(e.reach[Mode], x, y)) return;
  if (Mode == kCount) found->count++;
  else append_point(found->cuts, x, y);
}

// ---- What lies on the outline -----------------------------------------------
// A point within the tolerance (a distance, compared strictly) of an edge lies
// on the outline. The user snaps the region to corners and edges already
// drawn, so what lies there is neither inside nor outside: it stays in both
// modes. The cut of a line decides it in two places:
// - where an edge lies along the line within the tolerance (both its ends
//   within it of the line's carrier, or the line's ends within it of the
//   edge's), the edge divides the line where it begins and ends, taken onto
//   the line, never where the two nearly parallel carriers cross; an edge
//   end within the tolerance of the line divides it there too, ahead of the
//   crossing it is near, so that the merge of close points keeps the
//   corner;
// - a stretch between neighbouring dividing points that lies within the
//   tolerance of one edge along its whole length (both its ends do, as the
//   stretch and the edge are straight) runs along the outline and stays.
// The inside test's rays know nothing of this: they judge the rest.

// Twice the area of the triangle a, b, c: the distance of c from the line
// through a and b, times the length from a to b.
static double twice_area(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

static bool is_near_carrier(double ax, double ay, double bx, double by, double bound, double x, double y) {
  double area = twice_area(ax, ay, bx, by, x, y);
  return area * area < bound;
}

// From (x, y) to the nearest point of the segment from (ax, ay) to (bx, by).
static double distance2_to_segment(double ax, double ay, double bx, double by, double x, double y) {
  double dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return ex * ex + ey * ey;
}

double distance2_to_edge(const Edge& e, double x, double y) { return distance2_to_segment(e.xa, e.ya, e.xb, e.yb, x, y); }

// A point within the tolerance of the edge lies in its box widened by it,
// which is quicker to ask first.
static bool is_near_edge(const Region& r, const Edge& e, double x, double y) {
  return is_within(e.reach[kCollect], x, y) && distance2_to_edge(e, x, y) < r.tolerance * r.tolerance;
}

bool is_on_outline(const Region& r, double x, double y, EdgeMarks* marks) {
  return does_stretch_run_along_outline(r, x, y, x, y, marks);
}

// The edge that runs into corner k, the start of edge k: the one before it
// in its ring, or the ring's last for its first corner.
static uint32_t previous_edge(const Region& r, uint32_t k) {
  if (k > 0 && r.edges[k - 1].end_corner == k) return k - 1;
  auto ring = std::upper_bound(r.ring_first.begin(), r.ring_first.end(), k);
  return *ring - 1;
}

// A stretch with its first end near edge k and the other near the edge
// that meets k at one of its corners, passing that corner within the
// tolerance, runs along the outline too: from the end near k to the point
// near the corner it stays in k's band (the band is convex and holds both),
// and from there to the other end in the next edge's.
static bool does_stretch_turn_corner(const Region& r, uint32_t k, const double box[4], const double stretch[4]) {
  const Edge& e = r.edges[k];
  uint32_t corners[2] = {k, e.end_corner};
  uint32_t others[2] = {previous_edge(r, k), e.end_corner};
  for (int i = 0; i < 2; i++) {
    const clip::Point& c = r.corner[corners[i]];
    if (!is_within(box, c.x, c.y)) continue;
    if (distance2_to_segment(stretch[0], stretch[1], stretch[2], stretch[3], c.x, c.y) >= r.tolerance * r.tolerance) continue;
    if (is_near_edge(r, r.edges[others[i]], stretch[2], stretch[3])) return true;
  }
  return false;
}

bool does_stretch_run_along_outline(const Region& r, double x1, double y1, double x2, double y2, EdgeMarks* marks) {
  if (!is_within(r.reach[kCollect], x1, y1) || !is_within(r.reach[kCollect], x2, y2)) return false;
  double t = r.tolerance;
  double box[4] = {std::min(x1, x2) - t, std::min(y1, y2) - t, std::max(x1, x2) + t, std::max(y1, y2) + t};
  double stretch[4] = {x1, y1, x2, y2};
  uint32_t* edges = marks->list.data();
  int n = gather_edges_near(r, box, marks, edges);
  for (int i = 0; i < n; i++) {
    const Edge& e = r.edges[edges[i]];
    if (!is_near_edge(r, e, x1, y1)) continue;
    if (is_near_edge(r, e, x2, y2) || does_stretch_turn_corner(r, edges[i], box, stretch)) return true;
  }
  return !r.arcs.empty() && does_stretch_run_along_arcs(r, x1, y1, x2, y2, marks);
}

// A corner of edge e taken onto the segment's carrier (clip::take_across).
// Where that move would leave the tolerance of e (a line at 45 degrees
// beside an edge that ends there), the corner goes to the nearest point of
// the carrier instead, which is no farther from it than the tolerance.
static void take_onto(const Region& r, const Edge& e, const Segment& s, double x, double y, double* ox, double* oy) {
  clip::Point a = {s.x1, s.y1}, b = {s.x2, s.y2}, q = clip::take_across(a, b, {x, y});
  if (!(distance2_to_edge(e, q.x, q.y) < r.tolerance * r.tolerance)) q = clip::project_onto(a, b, {x, y});
  *ox = q.x, *oy = q.y;
}

// A dividing point the edge offers on the segment's carrier itself: only
// the segment's own range, widened by the tolerance, decides it.
static void offer_on_segment(const Region& r, const Edge& e, const Segment& s, double x, double y, CutPoints* cuts) {
  double ox, oy;
  take_onto(r, e, s, x, y, &ox, &oy);
  if (is_within(s.reach, ox, oy)) append_point(cuts, ox, oy);
}

// In collect mode, the points the rule for the outline adds: true when the
// edge lies along the segment and has offered all it offers. Which ends it
// offered goes into *offered.
static bool offer_edge_on_segment(const Region& r, const Edge& e, const Segment& s, CutPoints* cuts, int* offered) {
  bool a_near = is_near_carrier(s.x1, s.y1, s.x2, s.y2, s.near_bound, e.xa, e.ya);
  bool b_near = is_near_carrier(s.x1, s.y1, s.x2, s.y2, s.near_bound, e.xb, e.yb);
  bool along = a_near && b_near;
  if (!along) {
    double bound = nearness_bound(r.tolerance, (e.xb - e.xa) * (e.xb - e.xa) + (e.yb - e.ya) * (e.yb - e.ya));
    along = is_near_carrier(e.xa, e.ya, e.xb, e.yb, bound, s.x1, s.y1) &&
            is_near_carrier(e.xa, e.ya, e.xb, e.yb, bound, s.x2, s.y2);
  }
  *offered = (along || a_near ? kStartOffered : 0) | (along || b_near ? kEndOffered : 0);
  if (*offered & kStartOffered) offer_on_segment(r, e, s, e.xa, e.ya, cuts);
  if (*offered & kEndOffered) offer_on_segment(r, e, s, e.xb, e.yb, cuts);
  return along;
}

// ---- Where an edge meets a segment ----------------------------------------------
// The crossing is worked out on the two carrier lines, each in slope form,
// along the axis the segment being cut (or the ray) runs more along: y = m
// x + b when it is nearer horizontal, x = n y + c with x and y exchanged
// when it is steep. Whichever coordinate the formulas give last is then
// read off the segment's own line, whose slope is at most 1 in that form,
// so its rounding is not magnified, and the point is accurate to a few units
// in the last place of the coordinates whatever the two directions are.
// (Read off a steep line in the form y = m x + b, the error of x would be
// multiplied by m: a wall turned a hair off vertical would be cut far from
// the edge, or not at all.) The edge's slope in the same form may be large
// or may overflow (an edge near the other axis): the formulas take that,
// the overflow as the edge lying along that axis. A vertical segment meets
// an edge that is not steep on the edge's line y = m x + b, read at the
// segment's x. Vertical (or level) lines and equal slopes are told apart by
// exact comparison before any division they would spoil.

// An edge on the segment's line offers its two ends, its start first; one
// that the rule for the outline offered already is not offered again, so
// that no edge offers more than kCutPointsPerEdge points.
template <int Mode>
static void offer_edge_ends(const Edge& e, const Segment& s, Found* found) {
  if (!(found->ends_offered & kStartOffered)) accept_crossing<Mode>(e, s, e.xa, e.ya, found);
  if (!(found->ends_offered & kEndOffered)) accept_crossing<Mode>(e, s, e.xb, e.yb, found);
}

// What the carriers of an edge and a segment have in common, worked out
// along the segment's axis u (x, or y when Steep) with v the other: the
// segment is v = m2 u + b2, the edge v = m1 u + b1, or u = its start's u
// when it runs straight across (vertical, or level when Steep); the
// crossing's v is read off the segment's line (a vertical segment's is its
// own x). kOnePoint puts the crossing in (*x, *y).
enum CarrierMeeting { kNoPoint, kOnePoint, kOnLine };

template <bool Steep>
static int meet_along(const Edge& e, const Segment& s, double* x, double* y) {
  double m2 = s.slope, b2 = s.offset, u;
  if (Steep ? e.level : e.vertical) {
    u = Steep ? e.ya : e.xa;
  } else {
    double m1 = Steep ? e.x_slope : e.slope, b1 = Steep ? e.x_offset : e.offset;
    if (m1 == m2) return b1 == b2 ? kOnLine : kNoPoint;
    u = (-b1 + b2) / (m1 - m2);
  }
  double v = Steep && s.vertical ? s.x1 : m2 * u + b2;
  if (Steep) *x = v, *y = u;
  else *x = u, *y = v;
  return kOnePoint;
}

static int meet_vertical(const Edge& e, const Segment& s, double* x, double* y) {
  *x = s.x1;
  if (e.xa == e.xb) return e.xa == s.x1 ? kOnLine : kNoPoint;
  *y = e.slope * s.x1 + e.offset;
  return kOnePoint;
}

// The segment's kind picks the form of every edge test it takes part in;
// it is decided once a segment, and each kind's loop over the edges is a
// routine of its own.
enum SegmentKind { kNearerHorizontal, kUpright, kSteep };

static int kind_of(const Segment& s) { return !s.steep ? kNearerHorizontal : s.vertical ? kUpright : kSteep; }

template <int Kind>
static int meet_carriers(const Edge& e, const Segment& s, double* x, double* y) {
  if (Kind == kNearerHorizontal) return meet_along<false>(e, s, x, y);
  if (Kind == kUpright && (!e.steep || e.xa == e.xb)) return meet_vertical(e, s, x, y);
  return meet_along<true>(e, s, x, y);
}

template <int Mode, int Kind>
static void intersect_edge(const Region& r, const Edge& e, const Segment& s, Found* found) {
  found->ends_offered = 0;
  if (Mode == kCollect && offer_edge_on_segment(r, e, s, found->cuts, &found->ends_offered)) return;
  double x, y;
  int met = meet_carriers<Kind>(e, s, &x, &y);
  if (met == kOnePoint) accept_crossing<Mode>(e, s, x, y, found);
  else if (met == kOnLine) offer_edge_ends<Mode>(e, s, found);
}

bool meet_as_line_cut(clip::Point a, clip::Point b, clip::Point p1, clip::Point p2, clip::Point* q) {
  Edge e = {};
  e.xa = a.x, e.ya = a.y, e.xb = b.x, e.yb = b.y;
  place_edge_line(&e);
  Segment s = {};
  s.x1 = p1.x, s.y1 = p1.y, s.x2 = p2.x, s.y2 = p2.y;
  place_segment_line(&s);
  int met = kind_of(s) == kNearerHorizontal ? meet_carriers<kNearerHorizontal>(e, s, &q->x, &q->y)
            : kind_of(s) == kUpright        ? meet_carriers<kUpright>(e, s, &q->x, &q->y)
                                            : meet_carriers<kSteep>(e, s, &q->x, &q->y);
  return met == kOnePoint;
}

// True when some point could lie strictly inside both widened boxes: when
// they do not meet, no candidate can pass the range tests of
// accept_crossing, and none needs to be worked out. Widening each box before
// taking the larger minimum gives the same bound as widening after.
static bool do_reaches_meet(const double a[4], const double b[4]) {
  return std::max(a[0], b[0]) < std::min(a[2], b[2]) && std::max(a[1], b[1]) < std::min(a[3], b[3]);
}

// Whether a crossing on the segment can lie strictly inside the widened box
// of an edge: on a vertical segment it has the segment's own x; on any other
// it lies within the hair of the carrier line, over the stretch of the
// line's own axis (x, or y when steep) both boxes share. A carrier line too
// large for doubles (an infinite hair) proves nothing.
template <int Kind>
static bool may_segment_reach(const double reach[4], const Segment& s) {
  if (Kind == kUpright) return reach[0] < s.x1 && s.x1 < reach[2];
  if (!std::isfinite(s.hair)) return true;
  constexpr int along = Kind == kSteep ? 1 : 0, across = 1 - along;
  double t1 = std::max(reach[along], s.reach[along]), t2 = std::min(reach[along + 2], s.reach[along + 2]);
  double v1 = s.slope * t1 + s.offset, v2 = s.slope * t2 + s.offset;
  return std::min(v1, v2) - s.hair <= reach[across + 2] && reach[across] <= std::max(v1, v2) + s.hair;
}

// The edges listed (every edge, in order, when edges is null). In collect
// mode each point found from a list is tagged with the edge it came from.
template <int Mode, int Kind>
static void try_edges(const Region& r, const uint32_t* edges, int n, const Segment& s, Found* found) {
  auto try_edge = [&](uint32_t k) {
    const Edge& e = r.edges[k];
    if (do_reaches_meet(e.reach[Mode], s.reach) && may_segment_reach<Kind>(e.reach[Mode], s)) {
      intersect_edge<Mode, Kind>(r, e, s, found);
    }
  };
  if (Mode == kCollect && edges) {
    for (int i = 0; i < n; i++) {
      int before = found->cuts->count;
      try_edge(edges[i]);
      for (int j = before; j < found->cuts->count; j++) found->cuts->edge[j] = edges[i];
    }
    return;
  }
  for (int i = 0; i < n; i++) try_edge(edges ? edges[i] : uint32_t(i));
}

template <int Mode>
static void try_edges(const Region& r, const uint32_t* edges, int n, const Segment& s, Found* found) {
  switch (kind_of(s)) {
    case kNearerHorizontal: try_edges<Mode, kNearerHorizontal>(r, edges, n, s, found); break;
    case kUpright: try_edges<Mode, kUpright>(r, edges, n, s, found); break;
    default: try_edges<Mode, kSteep>(r, edges, n, s, found); break;
  }
}

// In collect mode the crossings come out in edge order, since the merge of
// close points keeps the one found first: the edges are tried as the grid
// names them, and their points put in edge order after (fewer than the
// edges to sort).
template <int Mode>
static void intersect_edges(const Region& r, const Segment& s, EdgeMarks* marks, Found* found) {
  if (!do_reaches_meet(r.reach[Mode], s.reach)) return;   // every edge lies in the region's box
  if (r.index.cols == 0) {
    try_edges<Mode>(r, nullptr, static_cast<int>(r.edges.size()), s, found);
    return;
  }
  uint32_t* edges = marks->list.data();
  int count = gather_edges(r, s, marks, edges);
  int first = Mode == kCollect ? found->cuts->count : 0;
  try_edges<Mode>(r, edges, count, s, found);
  if (Mode == kCollect) {
    CutPoints* p = found->cuts;
    put_in_edge_order(p->edge.data(), p->x.data(), p->y.data(), first, p->count);
  }
}

void collect_crossings(const Region& r, const Segment& s, EdgeMarks* marks, CutPoints* cuts) {
  Found found = {cuts, 0, 0};
  intersect_edges<kCollect>(r, s, marks, &found);
  if (!r.arcs.empty()) collect_arc_edge_crossings(r, s, marks, cuts);
}

// A ray takes its edges from its target's fan when the fan can tell them;
// a ray whose box misses the region's is passed by before it is worked out.
int count_ray_crossings(const Region& r, double x, double y, int t, EdgeMarks* marks) {
  double box[4], reach[4];
  place_box(x, y, r.ray_x[t], r.ray_y[t], r.mode_tolerance[kCount], box, reach);
  if (!do_reaches_meet(r.reach[kCount], reach)) return 0;
  Segment ray = make_segment(r, x, y, r.ray_x[t], r.ray_y[t], kCount);
  Found found = {nullptr, 0, 0};
  const uint32_t* edges;
  int n = gather_fan_edges(r, ray, t, marks, &edges);
  if (n < 0) {
    intersect_edges<kCount>(r, ray, marks, &found);
  } else {
    try_edges<kCount>(r, edges, n, ray, &found);
  }
  if (!r.arcs.empty()) found.count += count_arc_edge_crossings(r, ray, marks);
  return found.count;
}

// Three rays from the point to the targets outside the region; an odd
// number of crossings on a ray votes inside, and two votes decide. A ray
// through a vertex meets both its edges and counts two there, which the
// other two rays, aimed 0.5 s apart, outvote. When the first two rays agree
// the third cannot change the outcome and is not cast.
int vote_of_rays(const Region& r, double x, double y, EdgeMarks* marks) {
  int votes = 0;
  for (int t = 0; t < kRayTargets; t++) {
    if (t == kRayTargets - 1 && votes != 1) break;
    votes += count_ray_crossings(r, x, y, t, marks) % 2;
  }
  return votes >= 2 ? 1 : 0;
}

int is_point_inside(const Region& r, double x, double y, EdgeMarks* marks) {
  int known = locate_point(r, x, y);
  if (known != kCellMixed) return known == kCellInside ? 1 : 0;
  return vote_of_rays(r, x, y, marks);
}

// "-o" turns every decision round: what lies inside stays.
bool is_on_kept_side(const Region& r, int inside) { return inside == (r.keep_inside ? 1 : 0); }
