// The cut of a solid s by the polygon p: every edge of either is split at the
// points where it meets an edge of the other; each piece of edge between two
// neighbouring split points (a fragment) lies wholly on one side of the
// other polygon, or along one of its edges. The fragments that bound the part
// asked for are kept, turned so that the part lies on their left, and linked
// into closed loops.
//
// p is given as the edges of its outline near s, of any number of rings, and
// its area by the even-odd rule, so its edges may cross each other: those
// that may are split where they do, as far as they come near s. Which side
// of p a point lies on is counted from p's reference point. Which fragments
// bound the part, with Q the part of the plane asked for (inside p, or
// outside it) and s taken counter-clockwise, its area on its edges' left:
// - a fragment of s bounds the part when its midpoint lies in Q;
// - a fragment of p bounds it when its midpoint lies inside s; it is turned
//   so that Q lies on its left (which side of an edge of p is inside can
//   change where other edges cross it, so it is asked of each fragment of
//   an edge that may meet others, and once along a run of edges that meet
//   none);
// - where an edge of s runs along an edge of p, the fragment of s stands for
//   both: it bounds the part when Q lies on its left as well (both areas lie
//   on the same side), and not when Q lies on its right (the areas only
//   touch along it); the fragment of p is never kept.
// A midpoint that falls exactly on the other polygon's boundary while its
// fragment runs along no edge means the rounding of a crossing has moved it;
// the cut is then refused rather than guessed. So is a stretch that three or
// more edges of p cover.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "clip.h"

namespace clip {

void take_rings(const Point* ring, const int* first, int rings, bool simple, Outline* out) {
  int n = first[rings];
  out->from.resize(n), out->to.resize(n), out->may_meet.resize(n);
  for (int r = 0; r < rings; r++) {
    for (int i = first[r]; i < first[r + 1]; i++) {
      out->from[i] = ring[i];
      out->to[i] = ring[i + 1 < first[r + 1] ? i + 1 : first[r]];
      out->may_meet[i] = simple ? 0 : 1;
    }
  }
  out->count = n;
}

Polygon polygon_of(const Outline& outline, double tolerance) {
  Polygon p;
  p.from = outline.from.data(), p.to = outline.to.data(), p.may_meet = outline.may_meet.data();
  p.count = outline.count;
  p.reference = {0, 0}, p.reference_inside = false;
  p.tolerance = tolerance;
  return p;
}

static bool is_on_segment(Point a, Point b, Point q) { return orient(a, b, q) == 0 && is_within_span(a, b, q); }

bool place_reference(const Point* s, int ns, const Outline& outline, Point* reference) {
  Point centre = {0, 0};
  for (int i = 0; i < ns; i++) centre.x += s[i].x / ns, centre.y += s[i].y / ns;
  for (int i = -1; i < ns; i++) {
    Point c = i < 0 ? centre : Point{(centre.x + s[i].x) / 2, (centre.y + s[i].y) / 2};
    bool on_edge = false;
    for (int k = 0; k < outline.count && !on_edge; k++) on_edge = is_on_segment(outline.from[k], outline.to[k], c);
    if (!on_edge) return *reference = c, true;
  }
  return false;
}

int count_outline_crossings(const Outline& outline, Point p) {
  int count = 0;
  for (int i = 0; i < outline.count; i++) {
    int c = ray_crossing(outline.from[i], outline.to[i], p);
    if (c == kOnBoundary) return -1;
    count += c;
  }
  return count;
}

// ---- Tables ------------------------------------------------------------------------

// Room for entry count of v: the table grows (doubling) up to the cut's cap;
// a write that finds no room even so marks the cut full.
template <class T>
static bool has_room(Cut& cut, int count, std::vector<T>& v) {
  if (static_cast<size_t>(count) < v.size()) return true;
  if (count < cut.most_entries) {
    size_t grown = std::max<size_t>(2 * v.size(), 64);
    v.resize(std::min<size_t>(std::max<size_t>(grown, count + 1), cut.most_entries));
    return true;
  }
  cut.full = true;
  return false;
}

template <class T>
static void fit(std::vector<T>& v, size_t n) {
  if (v.size() < n) v.resize(n);
}

// ---- Nodes ---------------------------------------------------------------------------
// The distinct points of a cut, each once by its exact coordinates (0 and -0
// are one), found through an open hash.

static uint64_t bits_of(double v) {
  v = v + 0.0;   // -0 becomes 0
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

static size_t slot_of(const Cut& cut, Point q) {
  uint64_t h = bits_of(q.x) * 0x9E3779B97F4A7C15ull ^ bits_of(q.y) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  return static_cast<size_t>(h) & (cut.node_slot.size() - 1);
}

static void hash_node(Cut& cut, int i) {
  size_t k = slot_of(cut, cut.node[i]);
  while (cut.node_slot[k] != 0) k = (k + 1) & (cut.node_slot.size() - 1);
  cut.node_slot[k] = i + 1;
}

// Keeps the hash at most half full.
static void fit_hash(Cut& cut) {
  if (2 * static_cast<size_t>(cut.node_count + 1) <= cut.node_slot.size()) return;
  cut.node_slot.assign(std::max<size_t>(256, 2 * cut.node_slot.size()), 0);
  for (int i = 0; i < cut.node_count; i++) hash_node(cut, i);
}

static void clear_hash(Cut& cut) {
  if (cut.node_slot.empty()) cut.node_slot.assign(256, 0);
  for (int i = 0; i < cut.node_count; i++) {
    size_t k = slot_of(cut, cut.node[i]);
    while (cut.node_slot[k] != i + 1) k = (k + 1) & (cut.node_slot.size() - 1);
    cut.node_slot[k] = 0;
  }
  cut.node_count = 0;
}

static int find_node(const Cut& cut, Point q) {
  for (size_t k = slot_of(cut, q);; k = (k + 1) & (cut.node_slot.size() - 1)) {
    int i = cut.node_slot[k] - 1;
    if (i < 0) return -1;
    if (cut.node[i].x == q.x && cut.node[i].y == q.y) return i;
  }
}

static int node_at(Cut& cut, Point q, uint8_t role) {
  int i = find_node(cut, q);
  if (i < 0) {
    if (!has_room(cut, cut.node_count, cut.node)) return 0;
    fit(cut.node_role, cut.node.size()), fit(cut.out_head, cut.node.size());
    fit_hash(cut);
    i = cut.node_count++;
    cut.node[i] = q, cut.node_role[i] = 0;
    hash_node(cut, i);
  }
  cut.node_role[i] |= role;
  return i;
}

// ---- Edges and their splits ------------------------------------------------------------

static Point edge_start(const Cut& cut, int e) { return e < cut.ns ? cut.s[e] : cut.p_from[e - cut.ns]; }
static Point edge_end(const Cut& cut, int e) { return e < cut.ns ? cut.s[(e + 1) % cut.ns] : cut.p_to[e - cut.ns]; }
static int start_node(const Cut& cut, int e) { return e < cut.ns ? cut.s_node[e] : cut.p_from_node[e - cut.ns]; }
static int end_node(const Cut& cut, int e) {
  return e < cut.ns ? cut.s_node[(e + 1) % cut.ns] : cut.p_to_node[e - cut.ns];
}

static void add_split(Cut& cut, int e, int node) {
  double t;
  if (node == end_node(cut, e)) {
    t = HUGE_VAL;
  } else if (node == start_node(cut, e)) {
    t = -HUGE_VAL;
  } else {
    Point a = edge_start(cut, e), b = edge_end(cut, e), q = cut.node[node];
    t = (q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y);
  }
  if (!has_room(cut, cut.split_count, cut.split)) return;
  cut.split[cut.split_count++] = {e, t, node};
}

static Box box_of(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

static bool do_boxes_meet(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

static bool do_boxes_meet(Point a, Point b, Point c, Point d) {
  return std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <=
             std::min(std::max(a.x, b.x), std::max(c.x, d.x)) &&
         std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <=
             std::min(std::max(a.y, b.y), std::max(c.y, d.y));
}

// A crossing with a level edge c-d has that edge's y, with an upright edge
// its x, exactly: worked out along a-b it may miss it by a rounding
// that the written digits keep (a crossing at y = 0 would be written as
// -5.4e-20).
// (Along a-b itself a level or upright edge keeps its coordinate already.)
static Point on_level_or_upright(Point c, Point d, Point q) {
  if (c.y == d.y) q.y = c.y;
  if (c.x == d.x) q.x = c.x;
  return q;
}

// The node of the crossing at q of two edges es and ep of the polygon: an
// end of either within the tolerance of it is the crossing. A corner of the
// outline a hair off another of its edges (rings that nearly touch) then
// makes no sliver there. (The solid's own edges are snapped to the
// polygon's corners before the cut, and keep their crossings apart.)
static int crossing_node_at(Cut& cut, Point q, int es, int ep) {
  double tol2 = cut.tolerance * cut.tolerance;
  auto is_near = [&](Point c) { return (c.x - q.x) * (c.x - q.x) + (c.y - q.y) * (c.y - q.y) < tol2; };
  if (tol2 > 0 && es >= cut.ns && find_node(cut, q) < 0) {
    for (int e : {es, ep}) {
      if (is_near(cut.node[start_node(cut, e)])) return start_node(cut, e);
      if (is_near(cut.node[end_node(cut, e)])) return end_node(cut, e);
    }
  }
  return node_at(cut, q, 0);
}

// The crossing of an edge of s with one of p, worked out on the lines they
// were snapped from, where the carriers know both.
static bool meet_on_carriers(const Cut& cut, int es, int ep, Point* q) {
  const Carriers* c = cut.carriers;
  if (!c || es >= cut.ns || ep < cut.ns) return false;
  int g = cut.s_given_edge[es], k = ep - cut.ns;
  if (!c->s_known[g] || !c->meet(c->p_from[k], c->p_to[k], c->s_from[g], c->s_to[g], q)) return false;
  return std::isfinite(q->x) && std::isfinite(q->y);
}

// Where edges es and ep meet: a corner of one on the other splits the other
// there; a proper crossing is worked out once and splits both at the same
// node. Edges of s and p on one line are noted. False when the crossing is
// no finite point.
static bool meet_edges(Cut& cut, int es, int ep) {
  Point a = edge_start(cut, es), b = edge_end(cut, es), c = edge_start(cut, ep), d = edge_end(cut, ep);
  if (!do_boxes_meet(a, b, c, d)) return true;
  int o1 = orient(a, b, c), o2 = orient(a, b, d);
  if (o1 == 0 && o2 == 0) {
    if (es < cut.ns && has_room(cut, cut.along_count, cut.along_s)) {
      fit(cut.along_p, cut.along_s.size());
      cut.along_s[cut.along_count] = es, cut.along_p[cut.along_count++] = ep;
    }
    if (is_within_span(a, b, c)) add_split(cut, es, start_node(cut, ep));
    if (is_within_span(a, b, d)) add_split(cut, es, end_node(cut, ep));
    if (is_within_span(c, d, a)) add_split(cut, ep, start_node(cut, es));
    if (is_within_span(c, d, b)) add_split(cut, ep, end_node(cut, es));
    return true;
  }
  if (o1 * o2 > 0) return true;
  int o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o3 * o4 > 0) return true;
  if (o1 == 0) add_split(cut, es, start_node(cut, ep));
  if (o2 == 0) add_split(cut, es, end_node(cut, ep));
  if (o3 == 0) add_split(cut, ep, start_node(cut, es));
  if (o4 == 0) add_split(cut, ep, end_node(cut, es));
  if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0) return true;
  Point q;
  if (!meet_on_carriers(cut, es, ep, &q)) {
    double d1 = (d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x);
    double d2 = (d.x - c.x) * (b.y - c.y) - (d.y - c.y) * (b.x - c.x);
    double t = d1 / (d1 - d2);
    q = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  }
  q = cut.place(on_level_or_upright(c, d, q));
  if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  int node = crossing_node_at(cut, q, es, ep);
  add_split(cut, es, node);
  add_split(cut, ep, node);
  return true;
}

// The box of s.
static void solid_box(const Cut& cut, Point* low, Point* high) {
  *low = *high = cut.s[0];
  for (int i = 1; i < cut.ns; i++) {
    low->x = std::min(low->x, cut.s[i].x), high->x = std::max(high->x, cut.s[i].x);
    low->y = std::min(low->y, cut.s[i].y), high->y = std::max(high->y, cut.s[i].y);
  }
}

// Edges of p that may meet others are split where they do, as far as they
// come near s (only fragments inside s are ever kept): each against every
// edge of p near s. An edge found meeting one may meet others, and is asked
// about as such from then on. Two edges that may not meet others meet at
// most at the corner they share as neighbours.
static bool split_meeting_edges(Cut& cut) {
  Point low, high;
  solid_box(cut, &low, &high);
  int n = 0, m = 0;
  for (int k = 0; k < cut.np; k++) {
    if (!do_boxes_meet(cut.p_from[k], cut.p_to[k], low, high)) continue;
    cut.near[n++] = k;
    if (cut.p_may_meet[k] & kMayMeet) cut.meeting[m++] = k;
  }
  for (int i = 0; i < m; i++) {
    int f = cut.meeting[i];
    for (int j = 0; j < n; j++) {
      int g = cut.near[j];
      if (g == f || (cut.p_may_meet[g] & kMayMeet && g < f)) continue;
      int before = cut.split_count;
      if (!meet_edges(cut, cut.ns + std::min(f, g), cut.ns + std::max(f, g))) return false;
      if (cut.split_count > before) cut.p_meets[f] = cut.p_meets[g] = 1;
    }
  }
  return true;
}

static bool is_on_edge(const Cut& cut, int e, Point q) { return is_on_segment(edge_start(cut, e), edge_end(cut, e), q); }

// ---- Sides -----------------------------------------------------------------------------
// Which side of p a point lies on is worked out from the reference point R,
// whose side is known: the segment from R to the point lies in the box of s
// widened, which every edge that it could cross meets, so the edges given
// suffice. An edge counts when its ends lie on different sides of the
// segment's line and its line separates R from the point. A corner on the
// segment's line counts as lying on its right (or, with line_left, its
// left), as if the segment were moved off the line by a hair to that side:
// so a segment through a corner counts it once, or not at all, or twice
// where the outline only touches the segment.

// The crossings of the segment R-m with p's edges other than skip; *on_edge
// when m lies on one of them.
static int crossings_to(const Cut& cut, Point m, int skip, bool line_left, bool* on_edge) {
  Point r = cut.reference;
  int count = 0;
  *on_edge = false;
  Box reach = box_of(r, m);
  for (int k = 0; k < cut.np; k++) {
    if (!do_boxes_meet(cut.p_box[k], reach) || k == skip) continue;
    Point a = cut.p_from[k], b = cut.p_to[k];
    int om = orient(a, b, m);
    if (om == 0 && is_within_span(a, b, m)) return *on_edge = true, 0;
    int sa = orient(r, m, a), sb = orient(r, m, b);
    bool a_left = line_left ? sa >= 0 : sa > 0, b_left = line_left ? sb >= 0 : sb > 0;
    if (a_left != b_left && orient(a, b, r) * om < 0) count++;
  }
  return count;
}

// Where m lies against p, by the even-odd rule.
static int locate_in_p(const Cut& cut, Point m) {
  bool on_edge;
  int count = crossings_to(cut, m, -1, false, &on_edge);
  if (on_edge) return kOnBoundary;
  return cut.reference_inside != (count % 2 == 1) ? kInside : kOutside;
}

// Whether the area just to the left of p's edge k, beside m on it (or a
// rounding off it), lies inside p: kInside or kOutside, kOnBoundary when m
// lies on another edge. Off the edge's line, it is the side of m itself, or
// the other one where m lies on the edge's right. On it, the segment from R
// is taken to end a hair to the edge's left: moved off its line to the side
// that puts its end there (the side where the edge runs on from m as seen
// from R), or, running square to the edge, lengthened across it or
// shortened before it; it crosses the edge itself when R lies on its right.
static int side_left_of(const Cut& cut, int k, Point m) {
  Point a = cut.p_from[k], b = cut.p_to[k], r = cut.reference;
  int om = orient(a, b, m);
  if (om != 0) {
    int where = locate_in_p(cut, m);
    if (where == kOnBoundary || om > 0) return where;
    return where == kInside ? kOutside : kInside;
  }
  if (!is_within_span(a, b, m)) return kOnBoundary;
  bool line_left = dot_sign(r, m, a, b) < 0, on_edge;
  int count = crossings_to(cut, m, k, line_left, &on_edge);
  if (on_edge) return kOnBoundary;
  bool crosses = orient(a, b, r) < 0;
  return cut.reference_inside != ((count + crosses) % 2 == 1) ? kInside : kOutside;
}

// p's edge k meets no other edge but its ring neighbours at their shared
// corners, so the side on its left is the same all along it, and along its
// neighbour before it where they meet at a corner that neither shares with
// any other edge: each such run is asked once.
static int side_left_along(Cut& cut, int k, Point m) {
  if (cut.p_meets[k]) return side_left_of(cut, k, m);
  if (cut.p_left[k] < 0 && k > 0 && !cut.p_meets[k - 1] && cut.p_left[k - 1] >= 0 &&
      cut.p_to[k - 1].x == cut.p_from[k].x && cut.p_to[k - 1].y == cut.p_from[k].y) {
    cut.p_left[k] = cut.p_left[k - 1];
  }
  if (cut.p_left[k] < 0) {
    int left = side_left_of(cut, k, m);
    if (left == kOnBoundary) return left;
    cut.p_left[k] = static_cast<int8_t>(left);
  }
  return cut.p_left[k];
}

// The edge of the other polygon that the fragment u-v of edge e runs along,
// or -1.
static int edge_along(const Cut& cut, int e, int u, int v) {
  for (int j = 0; j < cut.along_count; j++) {
    int other = e < cut.ns ? (cut.along_s[j] == e ? cut.along_p[j] : -1)
                           : (cut.along_p[j] == e ? cut.along_s[j] : -1);
    if (other >= 0 && is_on_edge(cut, other, cut.node[u]) && is_on_edge(cut, other, cut.node[v])) return other;
  }
  return -1;
}

// How many other edges of p run along the fragment u-v of edge e of p. Where
// p folds back on itself, an even number of edges covers a stretch, and by
// the even-odd rule they bound nothing there. Only edges that may meet
// others can run along one another.
static int count_twins(const Cut& cut, int e, int u, int v, int near_count) {
  if (!cut.p_meets[e - cut.ns]) return 0;
  int twins = 0;
  for (int j = 0; j < near_count; j++) {
    int k = cut.ns + cut.near[j];
    if (k != e && cut.p_meets[k - cut.ns] && is_on_edge(cut, k, cut.node[u]) && is_on_edge(cut, k, cut.node[v])) {
      twins++;
    }
  }
  return twins;
}

// Where m lies against s: by its edges' sides where s is convex (on its
// edges' left, or on one of them and on the left of no other's right), else
// by the even-odd rule.
static int locate_in_s(const Cut& cut, Point m) {
  if (!cut.s_convex) return locate(cut.s, cut.ns, m);
  int where = kInside;
  for (int i = 0; i < cut.ns; i++) {
    int side = orient(cut.s[i], cut.s[(i + 1) % cut.ns], m);
    if (side < 0) return kOutside;
    if (side == 0) where = kOnBoundary;
  }
  return where;
}

// Notes a fragment that may bound a part, as judged (see Judged).
static void note_fragment(Cut& cut, int u, int v, bool of_s, uint8_t rule, bool side) {
  if (!has_room(cut, cut.judged_count, cut.judged)) return;
  cut.judged[cut.judged_count++] = {u, v, of_s, rule, side};
}

// What decides whether the fragment u-v of edge e bounds a part, whichever
// part is asked for: false when the cut is refused (see the head of the
// file).
static bool judge_fragment(Cut& cut, int e, int u, int v, int near_count) {
  Point pu = cut.node[u], pv = cut.node[v];
  Point mid = {(pu.x + pv.x) / 2, (pu.y + pv.y) / 2};
  int other = edge_along(cut, e, u, v);
  if (e >= cut.ns) {
    if (other >= 0) return true;
    int where = locate_in_s(cut, mid);
    if (where == kOnBoundary) return false;
    if (where == kOutside) return true;
    int twins = count_twins(cut, e, u, v, near_count);
    if (twins % 2 == 1) return true;
    if (twins > 0) return false;
    int left = side_left_along(cut, e - cut.ns, mid);
    if (left == kOnBoundary) return false;
    note_fragment(cut, u, v, false, kKeptWhereLeft, left == kInside);
    return true;
  }
  if (other >= 0) {
    int left = side_left_along(cut, other - cut.ns, mid);
    if (left == kOnBoundary) return false;
    Point c = edge_start(cut, other), d = edge_end(cut, other);
    bool same_way = (pv.x - pu.x) * (d.x - c.x) + (pv.y - pu.y) * (d.y - c.y) > 0;
    // Kept when the part lies on its left, as it lies on the left of the
    // polygon's edge (running the same way) or on its right.
    note_fragment(cut, u, v, true, kKeptWhereSide, same_way == (left == kInside));
    return true;
  }
  int where = locate_in_p(cut, mid);
  if (where == kOnBoundary) return false;
  note_fragment(cut, u, v, true, kKeptWhereSide, where == kInside);
  return true;
}

// The splits in order along each edge: counted out by edge, then each
// edge's few put in order along it.
static void sort_splits(Cut& cut) {
  int edges = cut.ns + cut.np;
  fit(cut.edge_first, edges + 1), fit(cut.sorted, cut.split_count);
  std::fill(cut.edge_first.begin(), cut.edge_first.begin() + edges + 1, 0);
  for (int i = 0; i < cut.split_count; i++) cut.edge_first[cut.split[i].edge + 1]++;
  for (int e = 0; e < edges; e++) cut.edge_first[e + 1] += cut.edge_first[e];
  for (int i = 0; i < cut.split_count; i++) cut.sorted[cut.edge_first[cut.split[i].edge]++] = cut.split[i];
  for (int e = edges; e > 0; e--) cut.edge_first[e] = cut.edge_first[e - 1];
  cut.edge_first[0] = 0;
  auto before = [](const Split& a, const Split& b) { return a.t != b.t ? a.t < b.t : a.node < b.node; };
  for (int e = 0; e < edges; e++) {
    Split* first = cut.sorted.data() + cut.edge_first[e];
    Split* last = cut.sorted.data() + cut.edge_first[e + 1];
    for (Split* i = first + 1; i < last; i++) {
      for (Split* j = i; j > first && before(*j, *(j - 1)); j--) std::swap(*j, *(j - 1));
    }
  }
}

static bool judge_fragments(Cut& cut, int near_count) {
  sort_splits(cut);
  for (int i = 0; i + 1 < cut.split_count; i++) {
    const Split &a = cut.sorted[i], &b = cut.sorted[i + 1];
    if (a.edge != b.edge || a.node == b.node) continue;
    if (!judge_fragment(cut, a.edge, a.node, b.node, near_count)) return false;
    if (a.edge < cut.ns) cut.s_fragments++;
  }
  return true;
}

static void keep_fragment(Cut& cut, int u, int v) {
  if (!has_room(cut, cut.fragment_count, cut.from)) return;
  size_t room = cut.from.size();
  fit(cut.to, room), fit(cut.next_out, room), fit(cut.used, room);
  int f = cut.fragment_count++;
  cut.from[f] = u, cut.to[f] = v, cut.used[f] = false;
  cut.next_out[f] = cut.out_head[u];
  cut.out_head[u] = f;
}

// The fragments that bound the part asked for, turned so that it lies on
// their left.
static void keep_fragments(Cut& cut, bool inside) {
  cut.fragment_count = cut.s_fragments_kept = 0;
  std::fill(cut.out_head.begin(), cut.out_head.begin() + cut.node_count, -1);
  for (int i = 0; i < cut.judged_count; i++) {
    const Judged& j = cut.judged[i];
    bool part_left = j.side == inside;
    if (j.rule == kKeptWhereLeft) {
      part_left ? keep_fragment(cut, j.u, j.v) : keep_fragment(cut, j.v, j.u);
    } else if (part_left) {
      keep_fragment(cut, j.u, j.v);
      cut.s_fragments_kept += j.of_s;
    }
  }
}

// Seen from node n, reached from node back: 0 for a turn to the right
// (clockwise from the way back by less than half a turn), 1 straight on, 2
// to the left, 3 straight back.
static int turn_class(const Cut& cut, int n, int back, int next) {
  int o = orient(cut.node[n], cut.node[back], cut.node[next]);
  if (o < 0) return 0;
  if (o > 0) return 2;
  Point pn = cut.node[n], pb = cut.node[back], px = cut.node[next];
  double dot = (pb.x - pn.x) * (px.x - pn.x) + (pb.y - pn.y) * (px.y - pn.y);
  return dot < 0 ? 1 : 3;
}

// Where several kept fragments leave one node (two parts touch there), the
// loop takes the one that turns furthest to the left, that is the first met
// turning clockwise from the way back: so the loop goes round one part and
// never crosses itself.
static int choose_next(const Cut& cut, int n, int back) {
  int best = -1, best_class = 4;
  for (int f = cut.out_head[n]; f >= 0; f = cut.next_out[f]) {
    if (cut.used[f]) continue;
    int c = turn_class(cut, n, back, cut.to[f]);
    bool better = c < best_class ||
                  (c == best_class && (c == 0 || c == 2) &&
                   orient(cut.node[n], cut.node[cut.to[best]], cut.node[cut.to[f]]) > 0);
    if (better) best = f, best_class = c;
  }
  return best;
}

// Each loop starts at the first fragment not yet used and ends when it
// comes back to its first node; roles[i] is the role of loop corner i. With
// merged, a corner stands where its node's crossing was merged to (see
// merge_crossings); one that then repeats the corner before it goes, and so
// does a loop left with fewer than three.
static bool link_loops(Cut& cut, bool merged, Loops* loops, std::vector<uint8_t>* roles) {
  fit(loops->first, cut.fragment_count + 1);
  fit(loops->corner, cut.fragment_count), fit(*roles, cut.fragment_count);
  loops->count = 0;
  int corners = 0;
  for (int start = 0; start < cut.fragment_count; start++) {
    if (cut.used[start]) continue;
    int first = corners;
    int f = start;
    for (;;) {
      cut.used[f] = true;
      // Each fragment is used once, so the corners never outnumber them.
      int n = merged ? cut.merged_to[cut.from[f]] : cut.from[f];
      Point q = cut.node[n];
      if (corners == first || loops->corner[corners - 1].x != q.x || loops->corner[corners - 1].y != q.y) {
        (*roles)[corners] = cut.node_role[n];
        loops->corner[corners++] = q;
      }
      if (cut.to[f] == cut.from[start]) break;
      f = choose_next(cut, cut.to[f], cut.from[f]);
      if (f < 0) return false;
    }
    Point q = loops->corner[first];
    if (corners - first > 1 && loops->corner[corners - 1].x == q.x && loops->corner[corners - 1].y == q.y) corners--;
    if (corners - first < 3) {
      corners = first;
      continue;
    }
    loops->first[loops->count++] = first;
  }
  loops->first[loops->count] = corners;
  return true;
}

// Crossings along an edge of the solid within the tolerance of each other
// are one: each stands where the first of its run along the edge stands, as
// long as it lies within the tolerance of it (a corner of the polygon just
// beyond the solid's edge, whose two edges cross it a hair apart, gives one
// crossing, and no piece thinner than the tolerance beside it). The cut is
// judged on the crossings as they are, and both parts' loops take the
// merged ones, so the two still share their boundary.
static void merge_crossings(Cut& cut) {
  fit(cut.merged_to, cut.node_count);
  for (int i = 0; i < cut.node_count; i++) cut.merged_to[i] = i;
  cut.has_merged = false;
  double tol2 = cut.tolerance * cut.tolerance;
  if (!(tol2 > 0)) return;
  for (int e = 0; e < cut.ns; e++) {
    int head = -1;
    for (int i = cut.edge_first[e]; i < cut.edge_first[e + 1]; i++) {
      int n = cut.sorted[i].node;
      if (n == head) continue;
      Point a = cut.node[head < 0 ? n : head], b = cut.node[n];
      bool near = head >= 0 && (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < tol2;
      if (near && cut.node_role[head] == 0 && cut.node_role[n] == 0) {
        cut.merged_to[n] = head, cut.has_merged = true;
      } else {
        head = n;
      }
    }
  }
}

static double pieces_area(const Pieces& t) {
  double sum = 0;
  for (int i = 0; i < t.count; i++) sum += signed_area(t.t[i].p, t.t[i].count);
  return sum;
}

static double loops_area(const Loops& loops, double* magnitude) {
  double sum = 0;
  *magnitude = 0;
  for (int k = 0; k < loops.count; k++) {
    double a = signed_area(loops.corner.data() + loops.first[k], loops.first[k + 1] - loops.first[k]);
    sum += a, *magnitude += std::fabs(a);
  }
  return sum;
}

// A corner of the solid's own outline, which no point of the polygon's
// boundary was snapped onto: the drawing's shape, kept as it is.
static bool is_solid_own_corner(uint8_t role) { return role == kSolidCorner; }

// The loop goes out from a to b and comes back along nearly the same line
// to d, the three enclosing less than half the square of the tolerance: b is
// the tip of a spike of next to no width, however long.
static bool is_folded_spike(Point a, Point b, Point d, double tol2) {
  double twice = (d.x - a.x) * (b.y - a.y) - (d.y - a.y) * (b.x - a.x);
  bool back = (b.x - a.x) * (d.x - b.x) + (b.y - a.y) * (d.y - b.y) < 0;
  return back && std::fabs(twice) < tol2;
}

// A corner that goes takes the part's edge past the corners that went
// before it between the same neighbours: it goes for being straight only
// when they, too, lie within the tolerance of the segment that replaces
// them all (the corners of loop k from place before + 1 up to after - 1, in
// the loop's order), and no more than kMostCornersPassed of them. Judged
// one by one against their neighbours alone, the short edges of a gentle
// curve would go one after another and the part's edge cut across the
// curve, far beyond the tolerance.
static bool is_run_within(const Loops& loops, int k, int before, int after, Point a, Point d, double tol2) {
  int head = loops.first[k], n = loops.first[k + 1] - head, passed = 0;
  for (int i = before + 1 == head + n ? head : before + 1; i != after; i = i + 1 == head + n ? head : i + 1) {
    if (++passed > kMostCornersPassed || !(distance2_to_segment(a, d, loops.corner[i], nullptr) < tol2)) return false;
  }
  return true;
}

// A corner of the polygon on a loop that runs along the polygon's boundary
// there (neither neighbour is one of the solid's own corners), within the
// tolerance of the straight segment between its neighbours (a point clicked
// on a straight run, or the tip of a spike thinner than the tolerance), or
// the tip of a spike of no width however long, is no corner of the part: it
// goes, and its neighbours are looked at again (the one before it first).
// The solid's own corners and the crossings stay, so the two parts still
// share the boundary between them; a triangle keeps its corners.
static void drop_straight_corners(Workspace* w, const Loops& from, double tolerance, Loops* to) {
  double tol2 = tolerance * tolerance;
  int all = from.first[from.count];
  fit(to->first, from.count + 1), fit(to->corner, all);
  fit(w->straight_roles, all), fit(w->link_prev, all), fit(w->link_next, all);
  int* prev = w->link_prev.data();
  int* next = w->link_next.data();
  const std::vector<uint8_t>& role = w->loop_roles;
  to->count = 0;
  int corners = 0;
  for (int k = 0; k < from.count; k++) {
    int head = from.first[k], n = from.first[k + 1] - head;
    for (int i = 0; i < n; i++) prev[head + i] = head + (i + n - 1) % n, next[head + i] = head + (i + 1) % n;
    // at: the corner at place i of the loop as it stands; first: its place 0.
    int at = head, first = head;
    for (int i = 0; n > 3 && i < n;) {
      int before = prev[at], after = next[at];
      Point a = from.corner[before], b = from.corner[at], d = from.corner[after];
      bool straight = is_run_within(from, k, before, after, a, d, tol2) || (a.x == b.x && a.y == b.y) ||
                      is_folded_spike(a, b, d, tol2);
      bool along = (role[at] & kPolygonCorner) && !(role[at] & kCornerStays) &&
                   !is_solid_own_corner(role[before]) && !is_solid_own_corner(role[after]);
      if (!straight || !along) {
        at = after, i++;
        continue;
      }
      next[before] = after, prev[after] = before;
      n--;
      if (i > 0) {
        at = before, i--;
      } else {
        at = first = after;
      }
    }
    to->first[to->count++] = corners;
    for (int i = 0, c = first; i < n; i++, c = next[c]) {
      w->straight_roles[corners] = role[c];
      to->corner[corners++] = from.corner[c];
    }
  }
  to->first[to->count] = corners;
}

// Triangles for the loops, checked: they must cover what the loops enclose;
// anything else means a loop that crosses itself.
static bool triangulate_checked(Workspace* w, const Loops& rings, double tolerance, Pieces* out) {
  size_triangulation(w, rings.first[rings.count]);
  size_pieces_for(rings.first[rings.count], out);
  if (!triangulate(w, rings, tolerance, out)) return false;
  double magnitude, area = loops_area(rings, &magnitude);
  return !(std::fabs(pieces_area(*out) - area) > 1e-9 * magnitude);
}

// The cut's tables made ready for a solid of ns corners and a polygon of
// np edges.
static void begin_cut(Cut& cut, const Point* s, int ns, const Polygon& polygon, Point (*place)(Point)) {
  clear_hash(cut);
  cut.s = s, cut.ns = ns;
  cut.p_from = polygon.from, cut.p_to = polygon.to, cut.p_may_meet = polygon.may_meet, cut.np = polygon.count;
  cut.reference = polygon.reference, cut.reference_inside = polygon.reference_inside;
  cut.place = place, cut.tolerance = polygon.tolerance;
  cut.split_count = cut.along_count = cut.fragment_count = cut.judged_count = 0;
  cut.full = false;
  cut.s_fragments = cut.s_fragments_kept = 0;
  size_t np = static_cast<size_t>(polygon.count);
  fit(cut.s_node, ns);
  fit(cut.p_from_node, np), fit(cut.p_to_node, np), fit(cut.near, np), fit(cut.meeting, np);
  fit(cut.p_meets, np), fit(cut.p_left, np), fit(cut.p_box, np);
  for (size_t k = 0; k < np; k++) cut.p_meets[k] = polygon.may_meet[k] & kMayMeet;
  std::fill(cut.p_left.begin(), cut.p_left.begin() + np, static_cast<int8_t>(-1));
}

bool prepare_cut(Workspace* w, const Point* s_given, int ns, const Polygon& polygon, Point (*place)(Point),
                 const Carriers* carriers) {
  Cut& cut = w->cut;
  cut.prepared = false;
  if (cut.most_entries == 0) cut.most_entries = kMostTableEntries;
  if (ns > kMostSolidCorners + kMostLedCorners || polygon.count >= cut.most_entries) return false;
  // The solid is taken counter-clockwise, its area on the left of its edges.
  fit(cut.turned, ns);
  Point* s = cut.turned.data();
  bool turned = signed_area(s_given, ns) < 0;
  for (int i = 0; i < ns; i++) s[i] = s_given[turned ? ns - 1 - i : i];
  begin_cut(cut, s, ns, polygon, place);
  cut.carriers = carriers;
  fit(cut.s_given_edge, ns);
  for (int i = 0; i < ns; i++) cut.s_given_edge[i] = turned ? (2 * ns - 2 - i) % ns : i;
  cut.s_convex = true;
  for (int i = 0; i < ns && cut.s_convex; i++) cut.s_convex = orient(s[i], s[(i + 1) % ns], s[(i + 2) % ns]) >= 0;
  int np = polygon.count;
  for (int i = 0; i < ns; i++) cut.s_node[i] = node_at(cut, s[i], kSolidCorner);
  for (int k = 0; k < np; k++) {
    Point a = polygon.from[k], b = polygon.to[k];
    bool runs_on = k > 0 && a.x == polygon.to[k - 1].x && a.y == polygon.to[k - 1].y;
    uint8_t role = kPolygonCorner | (polygon.may_meet[k] & kEndsStay ? kCornerStays : 0);
    cut.p_from_node[k] = runs_on ? cut.p_to_node[k - 1] : node_at(cut, a, role);
    if (runs_on) cut.node_role[cut.p_from_node[k]] |= role;
    cut.p_to_node[k] = node_at(cut, b, role);
    cut.p_box[k] = box_of(a, b);
  }
  if (cut.full) return false;
  for (int e = 0; e < ns + np; e++) add_split(cut, e, start_node(cut, e)), add_split(cut, e, end_node(cut, e));
  for (int i = 0; i < ns; i++) {
    Box reach = box_of(s[i], s[(i + 1) % ns]);
    for (int k = 0; k < np; k++) {
      if (do_boxes_meet(reach, cut.p_box[k]) && !meet_edges(cut, i, ns + k)) return false;
    }
  }
  if (!split_meeting_edges(cut) || cut.full) return false;
  Point low, high;
  solid_box(cut, &low, &high);
  int near_count = 0;
  for (int k = 0; k < np; k++) {
    if (do_boxes_meet(cut.p_from[k], cut.p_to[k], low, high)) cut.near[near_count++] = k;
  }
  if (!judge_fragments(cut, near_count) || cut.full) return false;
  merge_crossings(cut);
  cut.prepared = true;
  return true;
}

bool take_triangles(Workspace* w, bool inside, Pieces* out, bool* whole) {
  Cut& cut = w->cut;
  Loops& loops = w->loops;
  if (!cut.prepared) return false;
  keep_fragments(cut, inside);
  if (cut.full) return false;
  *whole = cut.s_fragments_kept == cut.s_fragments && cut.fragment_count == cut.s_fragments_kept;
  // Where the loops without their straight corners cannot be tiled (a corner
  // that went was needed to keep a loop clear of another), they are tiled
  // as linked; where the loops with their crossings merged cannot be, the
  // crossings stay apart.
  bool tiled = false;
  for (int pass = 0; pass < (cut.has_merged ? 2 : 1) && !tiled; pass++) {
    if (pass > 0) std::fill(cut.used.begin(), cut.used.begin() + cut.fragment_count, false);
    if (!link_loops(cut, pass == 0, &loops, &w->loop_roles)) return false;
    if (cut.tolerance > 0) {
      drop_straight_corners(w, loops, cut.tolerance, &w->straight);
      tiled = triangulate_checked(w, w->straight, cut.tolerance, out);
    }
    tiled = tiled || triangulate_checked(w, loops, cut.tolerance, out);
  }
  return tiled;
}

bool take_part(Workspace* w, bool inside, Pieces* out, bool* whole) {
  if (!take_triangles(w, inside, out, whole)) return false;
  join_quadrilaterals(out);
  return true;
}

bool cut_polygon(Workspace* w, const Point* s, int ns, const Polygon& polygon, bool inside, Point (*place)(Point),
                 Pieces* out, bool* whole) {
  return prepare_cut(w, s, ns, polygon, place, nullptr) && take_part(w, inside, out, whole);
}

}  // namespace clip
