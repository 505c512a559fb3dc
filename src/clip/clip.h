// Exact cuts of one small filled polygon (a triangle or quadrilateral) by a
// larger polygon: the part of it inside, or outside, as closed loops
// and then as triangles that tile it. Which side of a line a point lies on
// is decided exactly, so the loops are the same on every platform; only the
// crossing points are rounded. The tables of a cut are sized once per run
// for the polygon at hand (size_tables); a cut that would not fit in them is
// refused, never written past them. Depends on exact/ only.
#pragma once

#include <vector>

namespace clip {

struct Point {
  double x, y;
};

constexpr int kMostSolidCorners = 4;   // of a fill as the drawing gives it
// No table of a cut holds more entries than this, whatever the polygon (a
// star of 99 points needs some 36 000 splits): a cut that needs more is
// refused and its solid judged whole. Tables that large take some 100 MB.
constexpr int kMostTableEntries = 1 << 18;
// A solid takes at most this many of the polygon's corners into its edges
// when the two are snapped together; one that would take more is judged
// whole.
constexpr int kMostLedCorners = 32;

struct Piece {
  int count;    // 3, a triangle, or 4, a convex quadrilateral
  Point p[4];   // counter-clockwise
};

// Triangles and quadrilaterals of a part: t[0..count-1]; t.size() is the
// room, given by its owner (size_pieces), never grown by a cut.
struct Pieces {
  int count;
  std::vector<Piece> t;
};

// ---- The cuts' work tables -----------------------------------------------------
// Sized once per run by size_tables and filled anew by each cut: a cut's
// split points, nodes and fragments, its loops, the snapping's scratch and
// the triangulation's ring. The caller owns one Workspace and hands it to
// every cut.

// One split point on an edge: edges 0..ns-1 are s's, ns.. p's; t orders the
// points along the edge (its start -inf, its end +inf).
struct Split {
  int edge;
  double t;
  int node;
};

// The tables of one cut, sized by size_tables and filled anew by
// cut_polygon. Counts say how much of each table is in use, the tables'
// sizes how much room there is; full is set when a write found no room, and
// the cut is then refused.
struct Cut {
  const Point* s;
  const Point* p;
  int ns, np;
  bool inside;              // the part asked for: inside p, or outside
  Point (*place)(Point);    // where a crossing point stands
  std::vector<Point> node;  // the distinct points, by exact coordinates
  int node_count;
  std::vector<int> s_node, p_node;   // each corner's node
  std::vector<Split> split;
  int split_count;
  std::vector<int> along_s, along_p;   // s edge and p edge on one line
  int along_count;
  std::vector<int> from, to, next_out;   // fragments kept: ends, next leaving from
  std::vector<bool> used;
  int fragment_count;
  int s_fragments, s_fragments_kept;   // of s's edges: all, and those kept
  std::vector<int> out_head;   // first fragment leaving each node
  std::vector<int> near;       // scratch: edges of p near s
  std::vector<Point> turned;   // s taken counter-clockwise
  bool full;
};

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

// The snapping's scratch, sized by size_snap.
struct SnapTables {
  std::vector<Insert> insert;     // the corners led into one edge
  std::vector<Nearest> nearest;   // for each corner of the other ring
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

// Sizes every table of the cuts for polygons of up to polygon_corners
// corners cutting solids of up to kMostSolidCorners, the polygon taking up
// to kMostSolidCorners more where they are snapped together and the solid up
// to kMostLedCorners: once per run, at set-up. A polygon whose edges cross
// (polygon_is_simple false) has room for one crossing for each pair of its
// edges.
void size_tables(Workspace* w, int polygon_corners, bool polygon_is_simple);
// Gives pieces room for any cut the tables of size_tables can hold.
void size_pieces(const Workspace& w, Pieces* pieces);

enum Location { kOutside = 0, kInside = 1, kOnBoundary = 2 };

// +1 when c lies to the left of the line from a to b, -1 to the right, 0 on
// it: the exact sign of the determinant, for coordinates below 2^500 in
// magnitude.
int orient(Point a, Point b, Point c);
// Where p lies against the polygon ring[0..n-1], by the even-odd rule.
int locate(const Point* ring, int n, Point p);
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
double signed_area(const Point* ring, int n);   // positive when counter-clockwise
// The squared distance from q to the segment a-b, worked out about a; *t
// (when t is given) where along a-b the nearest point lies, 0 at a, 1 at b.
// A tolerance's measure, not an exact predicate.
double distance2_to_segment(Point a, Point b, Point q, double* t);

// The part of the simple polygon s[0..ns-1] (either turn, non-zero area)
// inside (inside true) or outside the polygon p[0..np-1], whose area is
// given by the even-odd rule (its edges may cross), as triangles, each two
// neighbours that make a convex quadrilateral joined into one. False when the loops of the part do not close or cannot be
// triangulated; the caller then judges the solid whole.
// Each crossing point is handed to place as worked out and stands where
// place puts it: on the coordinates it will be written with, so that what
// the cut decides about it holds for the written triangles too. A caller
// that knows p to be simple says so and spares the search for crossings of
// p's own edges. *whole is set when the part is all of s: s lies wholly on
// that side, and the other side's part is empty.
// The cutting polygon: corner[0..count-1]; is_simple when no two of its
// edges meet but neighbours at their corner; tolerance (drawing units, 0
// for none) the distance within which a loop corner on the straight line
// between its neighbours is no corner.
struct Polygon {
  const Point* corner;
  int count;
  bool is_simple;
  double tolerance = 0;
};
bool cut_polygon(Workspace* w, const Point* s, int ns, const Polygon& p, bool inside, Point (*place)(Point),
                 Pieces* out, bool* whole);

// A solid and the polygon snapped together within a tolerance (snap.cpp
// tells how): solid[0..solid_count-1] and polygon[0..polygon_count-1];
// polygon_moved when corners of the solid were led into the polygon's edges.
// The room of both is given by size_snapped.
struct Snapped {
  std::vector<Point> solid, polygon;
  int solid_count, polygon_count;
  bool polygon_moved;
};
void size_snap(Workspace* w, int polygon_corners);   // the snapping's scratch (size_tables calls it)
void size_snapped(int polygon_corners, Snapped* snapped);
// Snaps the solid s[0..ns-1] (at most kMostSolidCorners corners) and the
// polygon p together within tolerance, drawing units. False when the
// snapped solid is no simple polygon of non-zero area (it lies within the
// tolerance of the outline, or folds onto itself there).
bool snap_together(Workspace* w, const Point* s, int ns, const Polygon& p, double tolerance, Snapped* out);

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

// The work tables of every cut (see above): one per run, sized by
// size_tables, handed to each cut.
struct Workspace {
  Cut cut;
  Loops loops, straight;   // as linked, and without corners on straight runs
  SnapTables snap;
  Ring ring;
  HoleTables holes;
};
// Triangles that tile the loops: each hole joined to the outline around it
// by a bridge, then ears cut off. False when no ear can be found.
bool triangulate(Workspace* w, const Loops& loops, Pieces* out);
// Sizes the triangulation's ring for loops of up to corners corners in all
// (size_tables calls it).
void size_triangulation(Workspace* w, int corners);
// Each two triangles in a row that share an edge and together make a
// strictly convex quadrilateral become that quadrilateral, from the first
// on: a rectangle cut off a wall comes back as one piece.
void join_quadrilaterals(Pieces* pieces);

}  // namespace clip
