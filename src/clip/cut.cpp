// The cut of a solid s by the polygon p: every edge of either is split at the
// points where it meets an edge of the other; each piece of edge between two
// neighbouring split points (a fragment) lies wholly on one side of the
// other polygon, or along one of its edges. The fragments that bound the part
// asked for are kept, turned so that the part lies on their left, and linked
// into closed loops.
//
// p's area is given by the even-odd rule, so its edges may cross each other:
// they are split where they do, as far as they come near s. Which fragments
// bound the part, with Q the part of the plane asked for (inside p, or
// outside it) and s taken counter-clockwise, its area on its edges' left:
// - a fragment of s bounds the part when its midpoint lies in Q;
// - a fragment of p bounds it when its midpoint lies inside s; it is turned
//   so that Q lies on its left (which side of an edge of p is inside can
//   change where other edges cross it, so it is asked of each fragment);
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

#include "clip.h"

namespace clip {


static int table_room(int64_t entries) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(entries, 1), kMostTableEntries));
}

// Each edge of the solid may cross each edge of the polygon. The edges of a
// simple polygon meet only where neighbours share a corner, each pair
// offering it again, and the few more that snapping leads a solid's
// corners into; those of any other may cross for every pair.
void size_tables(Workspace* w, int polygon_corners, bool polygon_is_simple) {
  Cut& cut = w->cut;
  int64_t ns = kMostSolidCorners + std::min(polygon_corners, kMostLedCorners);
  int64_t np = polygon_corners + kMostSolidCorners;
  int64_t pairs = ns * np + (polygon_is_simple ? 2 * np : np * (np - 1) / 2);
  int nodes = table_room(ns + np + pairs), splits = table_room(2 * (ns + np) + 4 * pairs);
  cut.node.assign(nodes, {0, 0});
  cut.out_head.assign(nodes, -1);
  cut.s_node.assign(ns, 0), cut.turned.assign(ns, {0, 0});
  cut.p_node.assign(np, 0), cut.near.assign(np, 0);
  cut.split.assign(splits, {0, 0, 0});
  cut.along_s.assign(table_room(ns * np), 0), cut.along_p.assign(table_room(ns * np), 0);
  cut.from.assign(splits, 0), cut.to.assign(splits, 0), cut.next_out.assign(splits, 0);
  cut.used.assign(splits, false);
  w->loops.first.assign(splits + 1, 0);
  w->loops.corner.assign(splits, {0, 0});
  w->straight.first.assign(splits + 1, 0);
  w->straight.corner.assign(splits, {0, 0});
  size_triangulation(w, splits);
  size_snap(w, polygon_corners);
}

// A loop corner is a kept fragment's start, and every loop has three
// fragments or more: so at most one piece a corner, and two for each hole.
void size_pieces(const Workspace& w, Pieces* pieces) {
  pieces->count = 0;
  pieces->t.assign(w.cut.from.size() + 2 * (w.cut.from.size() / 3 + 1), Piece{});
}

static bool has_room(Cut& cut, int count, size_t room) {
  if (static_cast<size_t>(count) < room) return true;
  cut.full = true;
  return false;
}

static int node_at(Cut& cut, Point q) {
  for (int i = 0; i < cut.node_count; i++) {
    if (cut.node[i].x == q.x && cut.node[i].y == q.y) return i;
  }
  if (!has_room(cut, cut.node_count, cut.node.size())) return 0;
  assert(cut.node_count < static_cast<int>(cut.node.size()));
  cut.node[cut.node_count] = q;
  return cut.node_count++;
}

static Point edge_start(Cut& cut, int e) { return e < cut.ns ? cut.s[e] : cut.p[e - cut.ns]; }
static Point edge_end(Cut& cut, int e) {
  return e < cut.ns ? cut.s[(e + 1) % cut.ns] : cut.p[(e - cut.ns + 1) % cut.np];
}
static int start_node(Cut& cut, int e) { return e < cut.ns ? cut.s_node[e] : cut.p_node[e - cut.ns]; }
static int end_node(Cut& cut, int e) {
  return e < cut.ns ? cut.s_node[(e + 1) % cut.ns] : cut.p_node[(e - cut.ns + 1) % cut.np];
}

static void add_split(Cut& cut, int e, int node) {
  Point a = edge_start(cut, e), b = edge_end(cut, e), q = cut.node[node];
  double t = (q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y);
  if (node == start_node(cut, e)) t = -HUGE_VAL;
  if (node == end_node(cut, e)) t = HUGE_VAL;
  if (!has_room(cut, cut.split_count, cut.split.size())) return;
  assert(cut.split_count < static_cast<int>(cut.split.size()));
  cut.split[cut.split_count++] = {e, t, node};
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

// Where edges es and ep meet: a corner of one on the other splits the other
// there; a proper crossing is worked out once and splits both at the same
// node. Edges of s and p on one line are noted. False when the crossing is
// no finite point.
static bool meet_edges(Cut& cut, int es, int ep) {
  Point a = edge_start(cut, es), b = edge_end(cut, es), c = edge_start(cut, ep), d = edge_end(cut, ep);
  if (!do_boxes_meet(a, b, c, d)) return true;
  int o1 = orient(a, b, c), o2 = orient(a, b, d);
  if (o1 == 0 && o2 == 0) {
    if (es < cut.ns && has_room(cut, cut.along_count, cut.along_s.size())) {
      assert(cut.along_count < static_cast<int>(cut.along_s.size()));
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
  double d1 = (d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x);
  double d2 = (d.x - c.x) * (b.y - c.y) - (d.y - c.y) * (b.x - c.x);
  double t = d1 / (d1 - d2);
  Point q = on_level_or_upright(c, d, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
  q = cut.place(q);
  if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  int node = node_at(cut, q);
  add_split(cut, es, node);
  add_split(cut, ep, node);
  return true;
}

// Edges of p that cross each other within reach of s are split there too:
// only fragments inside s are ever kept.
static bool split_crossing_edges(Cut& cut) {
  double x0 = cut.s[0].x, x1 = x0, y0 = cut.s[0].y, y1 = y0;
  for (int i = 1; i < cut.ns; i++) {
    x0 = std::min(x0, cut.s[i].x), x1 = std::max(x1, cut.s[i].x);
    y0 = std::min(y0, cut.s[i].y), y1 = std::max(y1, cut.s[i].y);
  }
  int n = 0;
  assert(cut.np <= static_cast<int>(cut.near.size()));
  for (int k = 0; k < cut.np; k++) {
    if (do_boxes_meet(edge_start(cut, cut.ns + k), edge_end(cut, cut.ns + k), {x0, y0}, {x1, y1})) cut.near[n++] = cut.ns + k;
  }
  for (int i = 0; i < n; i++) {
    for (int j = i + 1; j < n; j++) {
      if (!meet_edges(cut, cut.near[i], cut.near[j])) return false;
    }
  }
  return true;
}

static bool is_on_edge(Cut& cut, int e, Point q) {
  Point a = edge_start(cut, e), b = edge_end(cut, e);
  return orient(a, b, q) == 0 && is_within_span(a, b, q);
}

// The edge of the other polygon that the fragment u-v of edge e runs along,
// or -1.
static int edge_along(Cut& cut, int e, int u, int v) {
  for (int j = 0; j < cut.along_count; j++) {
    int other = e < cut.ns ? (cut.along_s[j] == e ? cut.along_p[j] : -1)
                           : (cut.along_p[j] == e ? cut.along_s[j] : -1);
    if (other >= 0 && is_on_edge(cut, other, cut.node[u]) && is_on_edge(cut, other, cut.node[v])) return other;
  }
  return -1;
}

static void keep_fragment(Cut& cut, int u, int v) {
  if (!has_room(cut, cut.fragment_count, cut.from.size())) return;
  assert(cut.fragment_count < static_cast<int>(cut.from.size()));
  int f = cut.fragment_count++;
  cut.from[f] = u, cut.to[f] = v, cut.used[f] = false;
  cut.next_out[f] = cut.out_head[u];
  cut.out_head[u] = f;
}

// How many other edges of p run along the fragment u-v of edge e of p. Where
// p folds back on itself, an even number of edges covers a stretch, and by
// the even-odd rule they bound nothing there.
static int count_twins(Cut& cut, int e, int u, int v) {
  int twins = 0;
  for (int k = cut.ns; k < cut.ns + cut.np; k++) {
    if (k != e && is_on_edge(cut, k, cut.node[u]) && is_on_edge(cut, k, cut.node[v])) twins++;
  }
  return twins;
}

// Whether Q lies on the left of edge e of p beside the point m on it, as the
// edge runs: kInside, kOutside, or kOnBoundary when that cannot be told.
static int q_on_left(Cut& cut, int e, Point m) {
  int left = side_inside_left(cut.p, cut.np, e - cut.ns, m);
  if (left == kOnBoundary) return kOnBoundary;
  return (left == kInside) == cut.inside ? kInside : kOutside;
}

// 1 kept, 0 not, -1 the cut is refused (see the head of the file).
static int judge_fragment(Cut& cut, int e, int u, int v) {
  Point pu = cut.node[u], pv = cut.node[v];
  Point mid = {(pu.x + pv.x) / 2, (pu.y + pv.y) / 2};
  int other = edge_along(cut, e, u, v);
  if (e >= cut.ns) {
    if (other >= 0) return 0;
    int where = locate(cut.s, cut.ns, mid);
    if (where == kOnBoundary) return -1;
    if (where == kOutside) return 0;
    int twins = count_twins(cut, e, u, v);
    if (twins % 2 == 1) return 0;
    if (twins > 0) return -1;
    int left = q_on_left(cut, e, mid);
    if (left == kOnBoundary) return -1;
    left == kInside ? keep_fragment(cut, u, v) : keep_fragment(cut, v, u);
    return 1;
  }
  if (other >= 0) {
    int left = q_on_left(cut, other, mid);
    if (left == kOnBoundary) return -1;
    Point c = edge_start(cut, other), d = edge_end(cut, other);
    bool same_way = (pv.x - pu.x) * (d.x - c.x) + (pv.y - pu.y) * (d.y - c.y) > 0;
    bool keep = same_way == (left == kInside);
    if (keep) keep_fragment(cut, u, v);
    return keep ? 1 : 0;
  }
  int where = locate(cut.p, cut.np, mid);
  if (where == kOnBoundary) return -1;
  bool keep = (where == kInside) == cut.inside;
  if (keep) keep_fragment(cut, u, v);
  return keep ? 1 : 0;
}

static bool is_split_before(const Split& a, const Split& b) {
  if (a.edge != b.edge) return a.edge < b.edge;
  if (a.t != b.t) return a.t < b.t;
  return a.node < b.node;
}

static bool keep_fragments(Cut& cut) {
  std::sort(cut.split.begin(), cut.split.begin() + cut.split_count, is_split_before);
  for (int i = 0; i + 1 < cut.split_count; i++) {
    const Split &a = cut.split[i], &b = cut.split[i + 1];
    if (a.edge != b.edge || a.node == b.node) continue;
    int kept = judge_fragment(cut, a.edge, a.node, b.node);
    if (kept < 0) return false;
    if (a.edge < cut.ns) cut.s_fragments++, cut.s_fragments_kept += kept;
  }
  return true;
}

// Seen from node n, reached from node back: 0 for a turn to the right
// (clockwise from the way back by less than half a turn), 1 straight on, 2
// to the left, 3 straight back.
static int turn_class(Cut& cut, int n, int back, int next) {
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
static int choose_next(Cut& cut, int n, int back) {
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
// comes back to its first node.
static bool link_loops(Cut& cut, Loops* loops) {
  loops->count = 0;
  int corners = 0;
  for (int start = 0; start < cut.fragment_count; start++) {
    if (cut.used[start]) continue;
    assert(loops->count + 1 < static_cast<int>(loops->first.size()));
    loops->first[loops->count++] = corners;
    int f = start;
    for (;;) {
      cut.used[f] = true;
      // Each fragment is used once, so the corners never outnumber them.
      assert(corners < static_cast<int>(loops->corner.size()));
      loops->corner[corners++] = cut.node[cut.from[f]];
      if (cut.to[f] == cut.from[start]) break;
      f = choose_next(cut, cut.to[f], cut.from[f]);
      if (f < 0) return false;
    }
  }
  loops->first[loops->count] = corners;
  return true;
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

static bool is_corner_of(const Point* ring, int n, Point q) {
  for (int i = 0; i < n; i++) {
    if (ring[i].x == q.x && ring[i].y == q.y) return true;
  }
  return false;
}

// A corner of the solid's own outline, which no point of the polygon's
// boundary was snapped onto: the drawing's shape, kept as it is.
static bool is_solid_own_corner(Cut& cut, Point q) {
  return is_corner_of(cut.s, cut.ns, q) && !is_corner_of(cut.p, cut.np, q);
}

// A corner of the polygon on a loop that runs along the polygon's boundary
// there (neither neighbour is one of the solid's own corners), within the
// tolerance of the straight segment between its neighbours (a point clicked
// on a straight run, or the tip of a spike thinner than the tolerance), is
// no corner of the part: it goes, and its neighbours are looked at again.
// The solid's own corners and the crossings stay, so the two parts still
// share the boundary between them; a triangle keeps its corners.
static void drop_straight_corners(Cut& cut, const Loops& from, double tolerance, Loops* to) {
  double tol2 = tolerance * tolerance;
  to->count = 0;
  int corners = 0;
  for (int k = 0; k < from.count; k++) {
    Point* c = to->corner.data() + corners;
    int n = from.first[k + 1] - from.first[k];
    std::copy(from.corner.begin() + from.first[k], from.corner.begin() + from.first[k + 1], c);
    for (int i = 0; n > 3 && i < n;) {
      Point a = c[(i + n - 1) % n], b = c[i], d = c[(i + 1) % n];
      bool straight = distance2_to_segment(a, d, b, nullptr) < tol2 || (a.x == b.x && a.y == b.y);
      bool along = is_corner_of(cut.p, cut.np, b) && !is_solid_own_corner(cut, a) && !is_solid_own_corner(cut, d);
      if (!straight || !along) {
        i++;
        continue;
      }
      std::copy(c + i + 1, c + n, c + i);
      n--;
      i = i > 0 ? i - 1 : 0;
    }
    to->first[to->count++] = corners;
    corners += n;
  }
  to->first[to->count] = corners;
}

// Triangles for the loops, checked: they must cover what the loops enclose;
// anything else means a loop that crosses itself.
static bool triangulate_checked(Workspace* w, const Loops& rings, Pieces* out) {
  if (!triangulate(w, rings, out)) return false;
  double magnitude, area = loops_area(rings, &magnitude);
  return !(std::fabs(pieces_area(*out) - area) > 1e-9 * magnitude);
}

bool cut_polygon(Workspace* w, const Point* s_given, int ns, const Polygon& polygon, bool inside,
                 Point (*place)(Point), Pieces* out, bool* whole) {
  Cut& cut = w->cut;
  Loops& loops = w->loops;
  const Point* p = polygon.corner;
  int np = polygon.count;
  if (ns > static_cast<int>(cut.turned.size()) || np > static_cast<int>(cut.p_node.size())) return false;
  // The solid is taken counter-clockwise, its area on the left of its edges.
  Point* s = cut.turned.data();
  bool turned = signed_area(s_given, ns) < 0;
  for (int i = 0; i < ns; i++) s[i] = s_given[turned ? ns - 1 - i : i];
  cut.s = s, cut.p = p, cut.ns = ns, cut.np = np, cut.inside = inside, cut.place = place;
  cut.node_count = cut.split_count = cut.along_count = cut.fragment_count = 0;
  cut.full = false;
  cut.s_fragments = cut.s_fragments_kept = 0;
  for (int i = 0; i < ns; i++) cut.s_node[i] = node_at(cut, s[i]);
  for (int k = 0; k < np; k++) cut.p_node[k] = node_at(cut, p[k]);
  for (int e = 0; e < ns + np; e++) add_split(cut, e, start_node(cut, e)), add_split(cut, e, end_node(cut, e));
  for (int i = 0; i < ns; i++) {
    for (int k = 0; k < np; k++) {
      if (!meet_edges(cut, i, ns + k)) return false;
    }
  }
  if (!polygon.is_simple && !split_crossing_edges(cut)) return false;
  if (cut.full) return false;
  std::fill(cut.out_head.begin(), cut.out_head.begin() + cut.node_count, -1);
  if (!keep_fragments(cut) || cut.full || !link_loops(cut, &loops)) return false;
  *whole = cut.s_fragments_kept == cut.s_fragments && cut.fragment_count == cut.s_fragments_kept;
  // Where the loops without their straight corners cannot be tiled (a corner
  // that went was needed to keep a loop clear of another), they are tiled
  // as linked.
  bool tiled = false;
  if (polygon.tolerance > 0) {
    drop_straight_corners(cut, loops, polygon.tolerance, &w->straight);
    tiled = triangulate_checked(w, w->straight, out);
  }
  if (!tiled && !triangulate_checked(w, loops, out)) return false;
  join_quadrilaterals(out);
  return true;
}

}  // namespace clip
