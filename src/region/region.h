// The erase region: its outline as rings of edges, made ready once at set-up
// (the edges' boxes and carrier lines, the ray targets, the edge index) and
// then only read; where an edge meets a segment; the three-ray inside test;
// what lies on the outline; points and texts.
#pragma once

#include <cstdint>
#include <vector>

#include "clip/clip.h"
#include "limits/limits.h"
#include "output/output.h"

// One edge of the outline, from (xa, ya) to (xb, yb), drawing units. Placed
// by set-up, read by every test after it.
struct Edge {
  double xa, ya, xb, yb;
  uint32_t end_corner;    // the corner it runs to; it starts at the corner of its own number
  // -1 for a straight edge; else the open arc edge (an index into
  // Region::arcs) that joins the two corners in its place. Such an edge
  // only holds the ring's order: its box and reaches are empty (no segment
  // meets them), and the grid, the fans and the point grid leave it out.
  int32_t arc;
  // The carrier line twice over, as a segment of either kind needs it (see
  // intersect_edge): y = slope x + offset, unless vertical (xa == xb, or a
  // slope or offset too large for doubles: taken as x = xa); and x =
  // x_slope y + x_offset, unless level (ya == yb, or too large: taken as
  // y = ya). steep: it runs more along y than along x.
  double slope, offset;
  bool vertical;
  double x_slope, x_offset;
  bool level;
  bool steep;
  double box[4];          // min x, min y, max x, max y
  double reach[2][4];     // box widened by each mode's tolerance: [kCount], [kCollect]
};

// An edge of the outline that is an arc of a circle or an ellipse: a whole
// circle or ellipse (a picked one, or one drawn in the boundary pair), a
// ring by itself with no corner, or an open arc of a circle or an ellipse
// drawn in the pair, which joins two corners of its ring. In its frame (see
// place_in_arc_frame) it is the circle of radius r about the origin. Placed
// by set-up, read by every test after it; the straight edges' tables (the
// grid, the fans) do not list arcs, which have a grid of their own
// (EdgeIndex) when they are many.
//
// An open arc runs anticlockwise from its start to its end; a point of its
// circle belongs to it when it lies on the right of its chord from start to
// end, or on it. Its share of a ray's crossings is worked out with the
// chord between its corners: the arc and the chord bound the circle's
// segment, so the ray crosses the arc as often, to parity, as it crosses
// the chord, plus one when it starts in the segment (its target lies
// outside the region).
struct ArcEdge {
  double cx, cy, r;       // centre, drawing units, and radius along the tilted axis
  double flatness;        // the radius across over r: 1 for a circle
  double tilt_cos, tilt_sin;   // the tilted axis's direction (1 and 0 for a circle)
  bool whole;             // a whole circle or ellipse; else an open arc of one
  double start[2], end[2];     // open arc: its ends in its frame (u, v)
  double start_xy[2], end_xy[2];   // open arc: its ends in the drawing
  // Open arc: the ring corners it joins, in its frame, the one its start
  // merged into first. The inside test's chord runs between them, so that
  // the chord and the ring's straight edges close exactly: the region is
  // the even-odd union of that polygon and the segment (within a tolerance
  // of the arc's corners, the same as the arc's).
  double chord_start[2], chord_end[2];
  double box[4];          // min x, min y, max x, max y
  double reach[2][4];     // box widened by each mode's tolerance: [kCount], [kCollect]
  // reach[kCollect] widened by kArcLookupSlack of the arc's size and place:
  // no point outside it lies within the tolerance of the arc, or inside it.
  double lookup[4];
};

// The point (x, y) in the arc edge's frame: from its centre, turned back by
// its tilt, the axis across divided by its flatness. A circle's frame only
// moves the origin, with the same doubles.
inline void place_in_arc_frame(const ArcEdge& a, double x, double y, double* u, double* v) {
  double dx = x - a.cx, dy = y - a.cy;
  *u = dx * a.tilt_cos + dy * a.tilt_sin;
  *v = (dy * a.tilt_cos - dx * a.tilt_sin) / a.flatness;
}
// The same for a vector (a segment's direction).
inline void turn_into_arc_frame(const ArcEdge& a, double dx, double dy, double* u, double* v) {
  *u = dx * a.tilt_cos + dy * a.tilt_sin;
  *v = (dy * a.tilt_cos - dx * a.tilt_sin) / a.flatness;
}
inline bool is_circle_edge(const ArcEdge& a) { return a.flatness == 1; }

// The edges near a place, found without looking at all of them. Placed by
// set-up for the edges at hand; edge numbers index Region::edges.
struct EdgeIndex {
  // A grid of cols x rows cells over the region's box widened by the
  // tolerance, drawing units from (x0, y0), each cell cell_w by cell_h
  // (per_w, per_h: cells per drawing unit); cell c (row-major) lists the
  // edges whose widened box meets it, as edge[first[c]] up to
  // edge[first[c + 1]]. cols 0: no grid, every look-up names every edge.
  int cols, rows;
  double x0, y0, cell_w, cell_h, per_w, per_h;
  std::vector<uint32_t> first, edge;
  // The same lists cell by cell down each column (column c, row r is entry
  // c * rows + r), so that the cells of one column run one after another.
  std::vector<uint32_t> column_first, column_edge;
  // Every ray of the inside test runs from the probe point to one of the ray
  // targets, below and to the left of the region. Seen from target t at
  // (tx, ty), a point (x, y) above and to the right of it lies in the
  // direction u = (y - ty) / ((x - tx) + (y - ty)), 0 < u < 1, growing with
  // the angle. Fan t splits the directions of the region's box, widened for
  // count mode, into kFanBuckets buckets from fan_u0[t], fan_per_u[t]
  // buckets per unit of u; bucket b lists the edges whose widened box
  // reaches into it, as fan_edge[t][fan_first[t][b]] up to
  // fan_edge[t][fan_first[t][b + 1]]. fan_near[t] is at most (x - tx) +
  // (y - ty) for any point of that box. fans_ready false: rays try the edges
  // as other segments do.
  bool fans_ready;
  double fan_u0[kRayTargets], fan_per_u[kRayTargets], fan_near[kRayTargets];
  std::vector<uint32_t> fan_first[kRayTargets], fan_edge[kRayTargets];
  // The arc edges the same way: a grid of arc_cols x arc_rows cells from
  // (arc_x0, arc_y0), arc_per_w and arc_per_h cells per drawing unit; cell
  // c lists the arcs (indices into Region::arcs) whose look-up box meets it,
  // as arc[arc_first[c]] up to arc[arc_first[c + 1]]. arc_cols 0: no grid,
  // every look-up tries every arc's box. open_arcs: the open arcs, which
  // every ray asks (its crossings with their chords count anywhere on it).
  int arc_cols, arc_rows;
  double arc_x0, arc_y0, arc_per_w, arc_per_h;
  std::vector<uint32_t> arc_first, arc;
  std::vector<uint32_t> open_arcs;
};

// Where points lie, known ahead for most of them: a grid of cols x rows
// cells over the region's box widened by the tolerance, drawing units from
// (x0, y0), each cell cell_w by cell_h (per_w, per_h: cells per drawing
// unit), each marked inside, outside or mixed. A cell is mixed when an edge
// comes within margin of it (margin covers the rays' own tolerance and their
// rounding) or when the rays of two of the three targets could pass within
// margin of a corner from some point of it; every other cell is the vote
// of the rays there, which is the even-odd parity of the cell, the same at
// every point of it. For a point outside the grid the same question is
// asked of the point alone. The corners' directions from each ray target,
// sorted (corner_u[t]), answer whether a ray could pass near a corner;
// graze_u[t] is how far, in direction, a corner within margin of a ray can
// be from it; corner_near[t] flags the buckets of directions (from
// corner_u0[t], corner_per_u[t] buckets per unit) that have a corner
// within graze_u[t], so that most points need no search of corner_u[t].
// cols 0: no grid, every point takes the rays.
enum CellState : uint8_t { kCellMixed = 0, kCellOutside = 1, kCellInside = 2 };
struct PointGrid {
  int cols, rows;
  double x0, y0, cell_w, cell_h, per_w, per_h;
  double margin;
  std::vector<uint8_t> state;
  std::vector<double> corner_u[kRayTargets];
  double graze_u[kRayTargets];
  double corner_u0[kRayTargets], corner_per_u[kRayTargets];
  std::vector<uint8_t> corner_near[kRayTargets];
};

// The region to erase (or, with "-o", to keep): the even-odd area of its
// rings. Built once by set-up; const for every figure routine.
struct Region {
  // The rings' corners, drawing units: ring r is corner[ring_first[r]] up to
  // corner[ring_first[r + 1]], closed back to its first corner.
  std::vector<clip::Point> corner;
  std::vector<uint32_t> ring_first;
  std::vector<Edge> edges;         // corner i to the next in its ring, in corner order
  std::vector<ArcEdge> arcs;       // the arc edges, after the straight ones in the even-odd count
  double tolerance;                // kBaseTolerance times the group scale
  double mode_tolerance[2];        // tolerance / kCountShare for kCount, tolerance for kCollect
  double box[4];                   // the union of the edges' boxes
  double reach[2][4];              // box widened by each mode's tolerance
  // The three rays of the inside test end here, outside the region.
  double ray_x[kRayTargets], ray_y[kRayTargets];
  bool keep_inside;                // "-o": what lies inside stays
  EdgeIndex index;
  PointGrid located;
};

// The look-ups' only changing state, sized at set-up: the last look-up
// that named each edge, and a list to gather edges into.
struct EdgeMarks {
  std::vector<uint32_t> seen;     // one per edge
  uint32_t count;                 // look-ups so far
  std::vector<uint32_t> list;     // room for every edge
  // The same for the arc edges' look-ups (gather_arcs_near).
  std::vector<uint32_t> arc_seen;
  uint32_t arc_count;
  std::vector<uint32_t> arc_list;
};

// A segment tested against the edges, drawing units, from (x1, y1) to
// (x2, y2), with what every edge test needs of it: its box and the box
// widened for the test's mode (as Edge's) and its carrier line along the
// axis it runs more along: y = slope x + offset when it is not steep, x =
// slope y + offset when it is (|y2 - y1| > |x2 - x1|; a vertical one, x1 ==
// x2, has slope 0 and offset x1). No crossing on it stands off that line,
// across it (in y, or in x when steep), by more than hair. near_bound is
// the tolerance squared times its length squared (collect mode; -1 when
// that overflows, or in count mode): a point whose doubled triangle area
// with its ends squares below it lies within the tolerance of the carrier
// line.
struct Segment {
  double x1, y1, x2, y2;
  double box[4], reach[4];
  bool steep, vertical;
  double slope, offset, hair;
  double near_bound;
};

// Dividing points of a segment being cut, drawing units, from slot 1 (as
// the line cut keeps them: 1 its start, 2 its end, 3.. crossings); count is
// the next free slot. Sized once the region is known, for two points an
// edge (kCutPointsPerEdge). edge: the region edge each crossing came from
// (the edge tests fill it, to put the crossings in edge order).
struct CutPoints {
  std::vector<double> x, y;
  std::vector<uint32_t> edge;
  int count;
};
// A segment meets each edge in at most two accepted points (an edge along it
// offers both its ends, an edge end near it one and the crossing another).
constexpr int kCutPointsPerEdge = 2;
// Entries first up to count - 1 of parallel lists put in the order of the
// edges they came from (edge[i]), each edge's in the order they stand: a
// stable insertion sort, the lists being short. Each entry carries u[i],
// and v[i] where v is given. Crossings found as the grid names the edges
// then stand as if the edges had been tried in edge order.
inline void put_in_edge_order(uint32_t* edge, double* u, double* v, int first, int count) {
  for (int i = first + 1; i < count; i++) {
    uint32_t k = edge[i];
    double ui = u[i], vi = v ? v[i] : 0;
    int j = i;
    for (; j > first && edge[j - 1] > k; j--) {
      edge[j] = edge[j - 1], u[j] = u[j - 1];
      if (v) v[j] = v[j - 1];
    }
    edge[j] = k, u[j] = ui;
    if (v) v[j] = vi;
  }
}
// Room for the ends and the crossings of a segment over the region's edges
// and arcs, and none taken yet (count 3: slots 1 and 2 wait for the ends).
inline void size_cut_points(CutPoints* p, size_t edges_and_arcs) {
  size_t slots = 3 + kCutPointsPerEdge * edges_and_arcs;
  p->x.assign(slots, 0), p->y.assign(slots, 0), p->edge.assign(slots, 0);
  p->count = 3;
}

// ---- Set-up ------------------------------------------------------------------------

// The clicked polygon as set-up takes it: vertices 1..count of the "hp"
// slots, drawing units.
struct ClickedPolygon {
  const double* x;
  const double* y;
  int count;
};
constexpr int kPolygonReady = 1;           // setup_region's results
constexpr int kPolygonUnusable = -1;
// Builds the region from the clicked points, with repeated vertices removed,
// at the group scale (a missing or unusable one counts as 1): the edges,
// the ray targets, the index, and the marks sized for it. Writes the
// outline as line records to outline_out when it is not null.
// kPolygonUnusable after its message on con_out.
int setup_region(Region* region, EdgeMarks* marks, ClickedPolygon clicked, double group_scale,
                 bool keep_inside, const Output* outline_out, TextOut* con_out);
// The message for a polygon of count vertices that cannot be a region, on
// con_out; kPolygonUnusable.
int reject_polygon(TextOut* con_out, int count);
// The same from rings drawn in the drawing: ring r has the corners x[k],
// y[k] for k from first[r] up to first[r + 1], at least three each; the
// region is their even-odd union.
struct DrawnRings {
  const double* x;
  const double* y;
  const int32_t* first;
  int count;
  // Null, or for each corner the open arc (an index into the arcs given
  // with the rings) that runs from it to the next corner of its ring, or -1
  // for a straight edge; rings with an arc may have two corners.
  const int32_t* arc;
};
// An open arc of a circle or an ellipse drawn in the drawing: about (cx, cy)
// of radius r (finite, r > 0) along its tilted axis and r times flatness
// (finite, > 0; 1 for a circle) across, anticlockwise from angle a to angle
// b (degrees, a < b < a + 360), drawing units. A circle's angles run from
// the x axis (its tilt folded in: tilt 0); an ellipse's are parameter
// angles from its axis tilted by tilt degrees, its point at angle t being
// (r cos t, r flatness sin t) turned by the tilt about the centre.
struct DrawnArc {
  double cx, cy, r, a, b;
  double flatness, tilt;
};
int setup_region_from_rings(Region* region, EdgeMarks* marks, DrawnRings rings, double group_scale,
                            bool keep_inside);
// The same from a picked circle or ellipse: the disc about (cx, cy) of
// radius r (finite, r > 0), or the ellipse of that radius along its tilt
// (degrees) and r times its flatness (> 0, 1 for a circle) across, its
// outline one arc edge. Draws it as a "ci" record to outline_out when that
// is not null.
struct PickedShape {
  double cx, cy, r;   // drawing units
  double flatness;    // 1 for a circle
  double tilt;        // degrees
};
int setup_region_from_picked(Region* region, EdgeMarks* marks, PickedShape shape, double group_scale,
                             bool keep_inside, const Output* outline_out);
// The drawn rings (none when count is 0) and round_count whole circles or
// ellipses drawn in the drawing, each a ring by itself; the region is the
// even-odd union of them all.
int setup_region_from_drawn(Region* region, EdgeMarks* marks, DrawnRings rings, const PickedShape* rounds,
                            int round_count, double group_scale, bool keep_inside);
// The same with the open arcs that rings.arc names.
int setup_region_with_arcs(Region* region, EdgeMarks* marks, DrawnRings rings, const DrawnArc* arcs,
                           int arc_count, const PickedShape* rounds, int round_count, double group_scale,
                           bool keep_inside);
// The ends of an open arc, drawing units, as set-up places them: the arc's
// ends that the join matches with the lines' ends.
void place_arc_ends(DrawnArc arc, double start[2], double end[2]);
// The group scale set-up works with: a missing, zero, negative or
// non-finite one counts as 1.
double usable_scale(double group_scale);
void place_edge_index(Region* region);
// The point grid, once the edge index and the marks are ready.
void place_point_grid(Region* region, EdgeMarks* marks);

// ---- Looking edges up ----------------------------------------------------------

// The cell of v in a row of cells from origin, per_size cells a unit: one
// monotone function, clamped to the row, so a value between two bounds lies
// in a cell between theirs. The grid and the point grid share it.
inline int cell_of(double v, double origin, double per_size, int cells) {
  double t = (v - origin) * per_size;
  if (!(t >= 0)) return 0;
  if (t >= cells) return cells - 1;
  return static_cast<int>(t);
}
// Lists each of count items in the cells of a cols-wide grid that
// cells_of(k, cells) names (min column, min row, max column, max row; false
// for an item the grid leaves out): counts each cell's items first, then
// fills the cells in item order, cell c holding list[first[c]] up to
// list[first[c + 1]]. The edges' grid, the arcs' and the fills' runs' use it.
template <typename CellsOf>
inline void fill_cells(int cols, int rows, uint32_t count, CellsOf cells_of, std::vector<uint32_t>* first,
                       std::vector<uint32_t>* list) {
  size_t cell_count = size_t(cols) * size_t(rows);
  first->assign(cell_count + 1, 0);
  int cells[4];
  for (uint32_t k = 0; k < count; k++) {
    if (!cells_of(k, cells)) continue;
    for (int r = cells[1]; r <= cells[3]; r++)
      for (int c = cells[0]; c <= cells[2]; c++) (*first)[size_t(r) * cols + c + 1]++;
  }
  for (size_t c = 0; c < cell_count; c++) (*first)[c + 1] += (*first)[c];
  std::vector<uint32_t> fill(first->begin(), first->end() - 1);
  list->assign((*first)[cell_count], 0);
  for (uint32_t k = 0; k < count; k++) {
    if (!cells_of(k, cells)) continue;
    for (int r = cells[1]; r <= cells[3]; r++)
      for (int c = cells[0]; c <= cells[2]; c++) (*list)[fill[size_t(r) * cols + c]++] = k;
  }
}

// The direction of (x, y) seen from ray target t (see EdgeIndex's fans).
inline double direction_from(const Region& r, int t, double x, double y) {
  double dx = x - r.ray_x[t], dy = y - r.ray_y[t];
  return dy / (dx + dy);
}

Segment make_segment(const Region& region, double x1, double y1, double x2, double y2, int mode);
// The carrier lines alone, from the ends already in place: an edge's in
// both forms, a segment's along its own axis.
void place_edge_line(Edge* e);
void place_segment_line(Segment* s);
// Where the carriers of a segment from p1 to p2 and an edge from a to b
// cross, as the line cut works the crossing out (the same formulas, the
// same doubles): a fill cut where a line drawn along its edge is cut
// gets the line piece's end. False when the carriers are parallel or one.
bool meet_as_line_cut(clip::Point a, clip::Point b, clip::Point p1, clip::Point p2, clip::Point* q);
// The edges that the segment may meet within its mode's tolerance, into
// edges[] in the order the grid's cells name them; returns how many. No edge
// left out could accept a crossing.
int gather_edges(const Region& region, const Segment& s, EdgeMarks* marks, uint32_t* edges);
// The cells of the grid that the box (min x, min y, max x, max y) covers, as
// min column, min row, max column, max row; an edge is listed in the cells
// of its box widened by the tolerance (Edge::reach[kCollect]).
inline void box_cells(const EdgeIndex& g, const double box[4], int cells[4]) {
  cells[0] = cell_of(box[0], g.x0, g.per_w, g.cols), cells[1] = cell_of(box[1], g.y0, g.per_h, g.rows);
  cells[2] = cell_of(box[2], g.x0, g.per_w, g.cols), cells[3] = cell_of(box[3], g.y0, g.per_h, g.rows);
}
// The edges that may meet a box (min x, min y, max x, max y) within the
// tolerance, in no order; returns how many.
int gather_edges_near(const Region& region, const double box[4], EdgeMarks* marks, uint32_t* edges);
// The same for the ring between the circles of radius inner and outer about
// (cx, cy), within the box within (min x, min y, max x, max y; none when
// null): cells wholly inside the inner circle or wholly outside the outer
// one, or beyond the box, are passed over.
int gather_edges_near_ring(const Region& region, double cx, double cy, double inner, double outer,
                           const double* within, EdgeMarks* marks, uint32_t* edges);
// The arc edges whose look-up box meets the box (min x, min y, max x, max
// y), ascending, as *arcs (marks' arc list); returns how many. No arc left
// out has a point in the box or within the tolerance of it.
int gather_arcs_near(const Region& region, const double box[4], EdgeMarks* marks, const uint32_t** arcs);
// The edges a ray from the probe point to target t may cross within the
// count tolerance, in no order, as *edges (the fan's own list, or marks'
// list filled); -1 when the fan cannot tell. No edge left out could accept
// a crossing.
int gather_fan_edges(const Region& region, const Segment& ray, int t, EdgeMarks* marks,
                     const uint32_t** edges);

// ---- Edge tests --------------------------------------------------------------------

// Where the edges meet the segment being cut, edge by edge in edge order,
// appended to cuts; edges too far from it to offer a point are passed over.
void collect_crossings(const Region& region, const Segment& s, EdgeMarks* marks, CutPoints* cuts);
// How many crossings the ray from (x, y) to target t counts.
int count_ray_crossings(const Region& region, double x, double y, int t, EdgeMarks* marks);
// The three-ray vote on a point: 1 inside, 0 outside; from the point grid
// where it knows the answer, else from the rays themselves.
int is_point_inside(const Region& region, double x, double y, EdgeMarks* marks);
// The vote of the rays alone.
int vote_of_rays(const Region& region, double x, double y, EdgeMarks* marks);
// The point grid's answer: kCellInside, kCellOutside, or kCellMixed when
// only the rays can tell.
int locate_point(const Region& region, double x, double y);
inline int is_midpoint_inside(const Region& region, double x1, double y1, double x2, double y2, EdgeMarks* marks) {
  double y = (y1 + y2) / 2.0;
  double x = (x1 + x2) / 2.0;
  return is_point_inside(region, x, y, marks);
}
bool is_on_kept_side(const Region& region, int inside);   // the side "-o" keeps, or the other

// ---- What lies on the outline -------------------------------------------------------

double distance2_to_edge(const Edge& e, double x, double y);   // drawing units squared
// Within the tolerance of the outline: the point, or the straight stretch
// along its whole length (both ends within it of one edge). What lies there
// stays in both modes.
bool is_on_outline(const Region& region, double x, double y, EdgeMarks* marks);
bool does_stretch_run_along_outline(const Region& region, double x1, double y1, double x2, double y2,
                                    EdgeMarks* marks);

// ---- Arc edges ------------------------------------------------------------------
// (arc_edges.cpp) The straight-edge routines above call these for the arcs.

// Where the arc edges meet the segment being cut, arc by arc, appended to
// cuts; at most kCutPointsPerEdge an arc.
void collect_arc_edge_crossings(const Region& region, const Segment& s, EdgeMarks* marks, CutPoints* cuts);
// The arc edges' share of the crossings a ray (a count-mode segment from the
// probe point) counts: only its parity matters.
int count_arc_edge_crossings(const Region& region, const Segment& ray, EdgeMarks* marks);
// Whether the point (u, v) of the arc edge's circle, in its frame, belongs
// to the edge (always for a whole circle or ellipse).
bool is_on_arc_side(const ArcEdge& a, double u, double v);
// From (x, y) to the nearest point of the arc edge, drawing units.
double distance_to_arc_edge(const ArcEdge& a, double x, double y);
// Whether the straight stretch lies within the tolerance of one arc edge
// along its whole length.
bool does_stretch_run_along_arcs(const Region& region, double x1, double y1, double x2, double y2,
                                 EdgeMarks* marks);
// Whether every point at a distance from (x, y) between near and far
// (drawing units, near <= far) keeps farther than the tolerance from every
// arc edge's circle: what lies there cannot meet the arcs.
bool does_band_keep_off_arcs(const Region& region, double x, double y, double near, double far,
                             EdgeMarks* marks);
// The same for the convex hull of n points.
bool does_hull_keep_off_arcs(const Region& region, const clip::Point* p, int n, EdgeMarks* marks);
// The arc of the circle about (cx, cy) of radius r from angle a to angle b
// (degrees, anticlockwise, a < b, b - a <= 360) lies within the tolerance
// of one arc edge along its whole length.
bool does_arc_run_along_arcs(const Region& region, double cx, double cy, double r, double a, double b,
                             EdgeMarks* marks);

// ---- Points and texts ----------------------------------------------------------------

// A point ("pt x y") or point marker (is_marker: written back as it came);
// an Outcome.
int erase_point(const Region& region, const Output& o, const Line* record, double x, double y,
                bool is_marker, EdgeMarks* marks);
// Whether a text from (x, y) with its base line to (x + dx, y + dy) stays.
bool keep_text(const Region& region, double x, double y, double dx, double dy, EdgeMarks* marks);
