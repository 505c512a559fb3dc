// Exact cuts of one small filled polygon (a triangle or quadrilateral) by a
// larger polygon: the part of it inside, or outside, as closed loops
// and then as triangles that tile it. Which side of a line a point lies on
// is decided exactly, so the loops are the same on every platform; only the
// crossing points are rounded. The polygon is handed to a cut as the edges
// of its outline near the solid (any number of rings, its area given by the
// even-odd rule), with one point whose side is known: a cut costs what lies
// near the solid, not what the polygon holds. The cut's tables grow with
// what it meets, up to kMostTableEntries; a cut that would need more is
// refused, never written past them. Depends on exact/ only.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace clip {

struct Point {
  double x, y;
};

constexpr int kMostSolidCorners = 4;   // of a fill as the drawing gives it
// No table of a cut holds more entries than this, however many edges lie
// near the solid: a cut that needs more is refused and its solid judged
// whole. Tables that large take some 100 MB.
constexpr int kMostTableEntries = 1 << 18;
// A solid takes at most this many of the polygon's corners into its edges
// when the two are snapped together; one that would take more is judged
// whole.
constexpr int kMostLedCorners = 32;

struct Piece {
  int count;    // 3, a triangle, or 4, a convex quadrilateral
  Point p[4];   // counter-clockwise
};

// Triangles and quadrilaterals of a part: t[0..count-1]; the cut gives t the
// room it needs.
struct Pieces {
  int count;
  std::vector<Piece> t;
};

// ---- The polygon as a cut takes it ----------------------------------------------

// Edges of the cutting polygon's outline: edge i runs from from[i] to to[i],
// i < count. may_meet[i] is 0 when the edge is known to meet no other edge
// of the outline but its neighbours in its ring, each at the corner they
// share (its owner found that out), kMayMeet (1) when it may meet others;
// or'ed with kEndsStay when the edge stands for a run of the outline's edges whose
// corners went (its ends stay corners of the parts: a straight corner
// going there would take a part's edge past those corners unseen). Edges
// of one ring follow each other in ring order where they can.
constexpr uint8_t kMayMeet = 1, kEndsStay = 2;
struct Outline {
  std::vector<Point> from, to;
  std::vector<uint8_t> may_meet;
  int count;
};

// The cutting polygon near a solid: the edges of its outline that may come
// near the solid (every edge that comes within twice the tolerance of the
// solid's convex hull; others may come too), and a reference point, on no
// edge and within that hull (place_reference finds one), with whether it
// lies inside the polygon (reference_inside). The edges left out lie beyond
// that reach and only enter through the reference point's side. tolerance
// (drawing units, 0 for none): the distance within which a loop corner on
// the straight line between its neighbours is no corner.
struct Polygon {
  const Point* from;
  const Point* to;
  const uint8_t* may_meet;
  int count;
  Point reference;
  bool reference_inside;
  double tolerance = 0;
};

// The lines a cut's edges were snapped from, as the drawing has them, and
// how a crossing of a solid edge with a polygon edge is worked out on them:
// solid edge k (from s[k] to the next, as handed to the cut) lies on the
// line from s_from[k] to s_to[k] where s_known[k], polygon edge k on the
// line from p_from[k] to p_to[k]; meet(a, b, p1, p2, &q) puts where the
// polygon's line a-b crosses the solid's line p1-p2 in q (false: no one
// point). A fill's cut asks the line cut's formulas here, so that a line
// drawn along an edge of the fill is cut where the fill is.
struct Carriers {
  const Point* s_from;
  const Point* s_to;
  const uint8_t* s_known;
  const Point* p_from;
  const Point* p_to;
  bool (*meet)(Point a, Point b, Point p1, Point p2, Point* q);
};

// Makes a polygon of the rings ring[first[r]] .. ring[first[r + 1] - 1], r <
// rings, closed, all of it: every edge may meet others unless the rings say
// otherwise (simple: one ring whose edges meet only at neighbours'
// corners). The reference point is left to place_reference.
void take_rings(const Point* ring, const int* first, int rings, bool simple, Outline* out);
Polygon polygon_of(const Outline& outline, double tolerance);

// ---- The cuts' work tables -----------------------------------------------------
// Filled anew by each cut and grown as a cut needs: a cut's split points,
// nodes and fragments, its loops, the snapping's scratch and the
// triangulation's ring. The caller owns one Workspace and hands it to every
// cut; it keeps the room the largest cut so far needed.

// One split point on an edge: edges 0..ns-1 are s's, ns.. p's; t orders the
// points along the edge (its start -inf, its end +inf).
struct Split {
  int edge;
  double t;
  int node;
};

// A fragment from node u to node v that bounds one of the two parts, as the
// preparation of a cut judged it (which part, the cut asks later): by
// kKeptWhereLeft, a fragment of p kept from u to v for the part whose side
// lies on its left as it runs (side: the area on its left lies inside p),
// else from v to u; by kKeptWhereSide, kept from u to v for the part on side
// side (true: inside p) only. of_s: a fragment of s.
// A straight corner that goes from a part's loop takes its edge past at
// most this many corners (cut.cpp tells why).
constexpr int kMostCornersPassed = 64;

// A box: min x, min y, max x, max y.
struct Box {
  double x0, y0, x1, y1;
};

struct Judged {
  int u, v;
  bool of_s;
  uint8_t rule;
  bool side;
};
constexpr uint8_t kKeptWhereLeft = 0, kKeptWhereSide = 1;

// The tables of one cut, filled anew by prepare_cut and read by take_part
// for each part. Counts say how much of each table is in use, the tables'
// sizes how much room there is; full is set when a write found no room and
// the table could not grow, and the cut is then refused.
struct Cut {
  const Point* s;
  const Point* p_from;
  const Point* p_to;
  const uint8_t* p_may_meet;   // p's edges that may meet others, as given
  int ns, np;
  Point reference;          // p's reference point and its side
  bool reference_inside;
  Point (*place)(Point);    // where a crossing point stands
  const Carriers* carriers; // the lines crossings are worked out on, or null
  std::vector<int> s_given_edge;   // each edge of s: the edge of the solid as handed that it is
  double tolerance;         // drawing units: a crossing this near an end of its edge is that end
  std::vector<Point> node;  // the distinct points, by exact coordinates
  std::vector<uint8_t> node_role;   // kSolidCorner and kPolygonCorner, or'ed
  std::vector<int> merged_to;       // the node each stands as in the loops (a crossing merged into another)
  bool has_merged;                  // some crossing was
  int node_count;
  std::vector<int> node_slot;       // open hash of the nodes by coordinates: node + 1, 0 empty
  std::vector<int> s_node, p_from_node, p_to_node;   // each corner's node
  std::vector<Box> p_box;           // each edge of p's box
  std::vector<uint8_t> p_meets;     // p's edge may meet another: as given, or found meeting one
  std::vector<int8_t> p_left;       // p's edge: side of Q on its left, known for the whole edge (-1 not yet)
  std::vector<Split> split, sorted;   // as made, and in order along each edge
  int split_count;
  std::vector<int> edge_first;        // edge e's splits: sorted[edge_first[e]] up to edge_first[e + 1]
  std::vector<Judged> judged;         // the fragments that may bound a part, in the splits' order
  int judged_count;
  std::vector<int> along_s, along_p;   // s edge and p edge on one line
  int along_count;
  std::vector<int> from, to, next_out;   // fragments kept: ends, next leaving from
  std::vector<bool> used;
  int fragment_count;
  int s_fragments, s_fragments_kept;   // of s's edges: all, and those kept
  std::vector<int> out_head;   // first fragment leaving each node
  std::vector<int> near;       // scratch: edges of p near s
  std::vector<int> meeting;    // scratch: edges of p that may meet others, near s
  std::vector<Point> turned;   // s taken counter-clockwise
  bool s_convex;               // s turns left or goes straight at every corner
  int most_entries;            // the tables' cap: kMostTableEntries unless a test lowers it
  bool full;
  bool prepared;               // prepare_cut made these tables for a cut, and take_part may read them
};
// kCornerStays: the end of an edge whose ends stay (kEndsStay).
constexpr uint8_t kSolidCorner = 1, kPolygonCorner = 2, kCornerStays = 4;

// One corner to be led into an edge: where along the edge it falls (t, the
// projection's parameter) and the point itself.
struct Insert {
  double t;
  Point p;
};

// The edge a corner is led into (-1: none) and where along it.
struct Nearest {
  int edge;
  double t;
};

// The snapping's scratch, sized by each snap for the edges at hand.
struct SnapTables {
  std::vector<Insert> insert;     // the corners led into one edge
  std::vector<Nearest> nearest;   // for each corner of the other outline
  std::vector<Point> corners;     // the polygon's corners near the solid, each once
  std::vector<Point> taken;       // each of them where it is led into the solid (itself when it is not)
  std::vector<uint8_t> moved;     // each edge of the snapped outline: a corner of it was taken onto a line
};

// The ring being cut into ears: pt[0..count-1], then linked through prev and
// next as ears go. Its room (pt's size) is set by size_triangulation.
struct Ring {
  int count;
  std::vector<Point> pt;
  std::vector<int> prev, next;
};

// The loops' scratch, sized with the ring: the outline that owns each hole,
// the holes of one outline, and the rings a bridge must keep clear of.
struct HoleTables {
  std::vector<int> owner, holes, sizes;
  std::vector<const Point*> waiting;
};

struct Workspace;

enum Location { kOutside = 0, kInside = 1, kOnBoundary = 2 };

// Rounded determinant: its error is below (3 + 16 e) e times the sum of
// the magnitudes of its two products (e = 2^-53); outside that band the
// sign is right.
constexpr double kOrientBound = 3.3306690738754716e-16;
// The sign of the determinant from its exact products (predicates.cpp).
int exact_orient(Point a, Point b, Point c);
// The same place: equal coordinates (0 and -0 are one place).
inline bool same_point(Point a, Point b) { return a.x == b.x && a.y == b.y; }
// +1 when c lies to the left of the line from a to b, -1 to the right, 0 on
// it: the exact sign of the determinant, for coordinates below 2^500 in
// magnitude; the rounded one answers where it is sure.
inline int orient(Point a, Point b, Point c) {
  double left = (a.x - c.x) * (b.y - c.y), right = (a.y - c.y) * (b.x - c.x);
  double det = left - right, bound = kOrientBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  return exact_orient(a, b, c);
}
// The exact sign of the dot product (b - a) . (d - c).
int dot_sign(Point a, Point b, Point c, Point d);
// Where p lies against the polygon ring[0..n-1], by the even-odd rule.
int locate(const Point* ring, int n, Point p);
// Whether the ray from p towards +x crosses the edge a-b, by the rule that
// counts a ray through a corner once (or not at all, or twice, where the
// outline only touches it): 1 or 0; kOnBoundary when p lies on the edge.
int ray_crossing(Point a, Point b, Point p);
// Whether the area just to the left of edge k (from ring[k] to the next
// corner), beside p on it, lies inside the ring by the even-odd rule:
// kInside or kOutside; kOnBoundary when p lies on another edge.
int side_inside_left(const Point* ring, int n, int k, Point p);
// p on the closed segment a-b, given that it lies on the segment's line.
bool is_within_span(Point a, Point b, Point p);
// True when the closed segments a-b and c-d have a point in common.
bool do_segments_meet(Point a, Point b, Point c, Point d);
// True when no two edges of the ring meet but neighbours at their common
// corner (and no corner repeats): a simple polygon.
bool is_simple(const Point* ring, int n);
// Whether edges i < j of the ring break that rule: neighbours that fold back
// onto each other, or others that meet.
bool do_ring_edges_clash(const Point* ring, int n, int i, int j);
// Whether two edges that share the corner b, one arriving at it from a and
// the other leaving it for c, fold back onto each other.
bool folds_back(Point a, Point b, Point c);
double signed_area(const Point* ring, int n);   // positive when counter-clockwise
// The squared distance from q to the segment a-b, worked out about a; *t
// (when t is given) where along a-b the nearest point lies, 0 at a, 1 at b.
// A tolerance's measure, not an exact predicate.
double distance2_to_segment(Point a, Point b, Point q, double* t);

// A corner near a line taken onto it, as the line cut takes the region's
// corners onto a line it cuts: q itself when it lies exactly on the line
// through a and b (a != b), else moved across it along the axis the line
// runs less along, keeping the coordinate it runs along (a corner 0.0001
// beside a level line keeps its x). The move is up to 1.4 times the
// distance, at 45 degrees; where that is too far, project_onto gives the
// nearest point of the line instead.
Point take_across(Point a, Point b, Point q);
Point project_onto(Point a, Point b, Point q);

// A reference point for the polygon near the solid s[0..ns-1]: the mean of
// its corners, or halfway from there to one of them, the first that lies on
// no edge of the outline; within the solid's convex hull, so that the
// segment from it to any point of the solid stays there too. False when
// each of them lies on an edge.
bool place_reference(const Point* s, int ns, const Outline& outline, Point* reference);
// How many of the outline's edges the ray from p towards +x crosses (see
// ray_crossing), or -1 when p lies on one.
int count_outline_crossings(const Outline& outline, Point p);

// The part of the simple polygon s[0..ns-1] (either turn, non-zero area)
// inside (inside true) or outside the polygon p, as triangles, each two
// neighbours that make a convex quadrilateral joined into one. False when
// the loops of the part do not close or cannot be triangulated, or the
// tables cannot hold them; the caller then judges the solid whole.
// Each crossing point is handed to place as worked out and stands where
// place puts it: on the coordinates it will be written with, so that what
// the cut decides about it holds for the written triangles too. *whole is
// set when the part is all of s: s lies wholly on that side, and the other
// side's part is empty. A proper crossing of an edge of s with one of p is
// worked out along the edge of s, or on the carriers' lines where carriers
// are given and know the edge of s.
bool cut_polygon(Workspace* w, const Point* s, int ns, const Polygon& p, bool inside, Point (*place)(Point),
                 Pieces* out, bool* whole);
// The same in two steps, for both parts of one solid: prepare_cut finds the
// fragments and what decides each (false: the cut is refused), take_part
// links and tiles the part asked for from them, as often as asked.
bool prepare_cut(Workspace* w, const Point* s, int ns, const Polygon& p, Point (*place)(Point),
                 const Carriers* carriers);
bool take_part(Workspace* w, bool inside, Pieces* out, bool* whole);
// take_part's triangles, not yet joined (where only whether there are any
// matters, or before join_quadrilaterals).
bool take_triangles(Workspace* w, bool inside, Pieces* out, bool* whole);

// A solid and the polygon's outline near it snapped together within a
// tolerance (snap.cpp tells how): solid[0..solid_count-1] and the outline,
// each edge of the one given in its place, as the chain it became (those
// that took corners of the solid may meet others); polygon_moved when
// corners of the solid were led into the outline's edges.
// The lines the snapped edges lie on, as Carriers takes them: each edge of
// the snapped solid on the given solid's edge it was part of (solid_known
// 0 where it joins corners moved onto the outline's), each edge of the
// snapped outline on the outline's edge it came from.
struct Snapped {
  std::vector<Point> solid;
  int solid_count;
  Outline outline;
  bool polygon_moved;
  std::vector<Point> solid_from, solid_to, outline_from, outline_to;
  std::vector<uint8_t> solid_known;
};
// Snaps the solid s[0..ns-1] (at most kMostSolidCorners corners) and the
// polygon's edges near it together within tolerance, drawing units. With
// onto_lines, a corner of the polygon led into an edge of the solid is taken
// onto that edge's line (take_across) in both, standing where onto_lines
// puts it (on the coordinates it will be written with, as a cut's
// crossings do); without, it stays where it is. False
// when the snapped solid is no simple polygon of non-zero area (it lies
// within the tolerance of the outline, or folds onto itself there) or would
// take more than kMostLedCorners corners.
bool snap_together(Workspace* w, const Point* s, int ns, const Polygon& p, double tolerance,
                   Point (*onto_lines)(Point), Snapped* out);

// Loops, as the cut hands them to the triangulation: corners of loop k are
// corner[first[k]] up to corner[first[k + 1]], outlines counter-clockwise and
// holes clockwise.
// first has room for one more entry than loops may be; corner's size is the
// room for corners. Both are sized by their owner.
struct Loops {
  int count;
  std::vector<int> first;
  std::vector<Point> corner;
};

// The work tables of every cut (see above): one per run, handed to each
// cut, growing with what the cuts need.
struct Workspace {
  Cut cut;
  Loops loops, straight;   // as linked, and without corners on straight runs
  std::vector<uint8_t> loop_roles, straight_roles;   // each of their corners' node role
  std::vector<int> link_prev, link_next;   // the loops' corners linked, as straight corners go
  SnapTables snap;
  Ring ring;
  HoleTables holes;
};
// Triangles that tile the loops: each hole joined to the outline around it
// by a bridge, then ears cut off, those thinner than tolerance (drawing
// units, 0 for none) only where no other ear is left. False when no ear can
// be found.
bool triangulate(Workspace* w, const Loops& loops, double tolerance, Pieces* out);
// Gives the triangulation's ring room for loops of up to corners corners in
// all, and pieces room for their triangles (the cut calls it).
void size_triangulation(Workspace* w, int corners);
void size_pieces_for(int corners, Pieces* pieces);
// Each two triangles in a row that share an edge and together make a
// strictly convex quadrilateral become that quadrilateral, from the first
// on: a rectangle cut off a wall comes back as one piece.
void join_quadrilaterals(Pieces* pieces);

}  // namespace clip
