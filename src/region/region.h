// ZONECUT's shared working tables, which every routine reads and writes, and
// the erase region itself: the polygon's set-up, where an edge meets a
// segment, the three-ray inside test, points, texts and filled shapes, and
// the record writers every figure routine shares.
#pragma once

#include <cstdint>

#include "clip/clip.h"
#include "text/text.h"

// ---- Limits -----------------------------------------------------------------

constexpr int kMinVertices = 3;
constexpr int kMaxVertices = 99;           // "hp" numbers 1..99 are vertices
constexpr int kVertexSlots = kMaxVertices + 1;   // slot 0 takes "hp0"
constexpr int kRayTargets = 3;
constexpr int kScaleGroups = 16;           // layer groups 0..15
constexpr int kZValues = 16;               // z lines kept for one figure

// A segment meets each edge in at most two accepted points (an edge along it
// offers both its ends), so a line has at most its two ends and two points an
// edge, and an arc its start, its end and two angles an edge.
constexpr int kCutPoints = 2 + 2 * kMaxVertices;
constexpr int kArcAngles = 2 + 2 * kMaxVertices + 1;   // and the closing copy

// "None yet" in first_* and polygon_pending: 20, as the DOS program kept it,
// so a file without an "lg" record gets "lg14" (20 in hexadecimal) back in
// the attribute header, and one without "lt" gets "lt20".
constexpr int16_t kNone = 20;
constexpr int kPolygonReady = 1;           // setup_erase_polygon's results
constexpr int kPolygonUnusable = -1;
constexpr int kCollect = 1;                // intersect_polygon modes
constexpr int kCount = 0;

// ---- The erase polygon --------------------------------------------------------

// Vertices, drawing units: slot k from the "hp" record numbered k, slots
// 1..vertex_count once set up (repeated vertices removed).
extern double vertex_x[kVertexSlots], vertex_y[kVertexSlots];
extern int16_t vertex_count;               // 3..99 once set up
// The edge index, placed at set-up. Bounding boxes as min x, min y, max x,
// max y, drawing units: slot k for the edge from vertex k to the next, slot 0
// for the whole polygon (the union of its edges' boxes). edge_reach[mode] is
// each box widened by that mode's tolerance, mode_tolerance[mode]: min - tol,
// max + tol, as every crossing is compared with them. The carrier line of
// edge k is y = edge_slope[k] x + edge_offset[k], unless the edge is vertical.
extern double edge_box[kVertexSlots][4];
extern double mode_tolerance[2];
extern double edge_reach[2][kVertexSlots][4];
extern double edge_slope[kVertexSlots], edge_offset[kVertexSlots];
// A polygon of more than kGridFromEdges edges also gets a grid of
// grid_cols x grid_rows cells over its box widened by the tolerance, drawing
// units from (grid_x0, grid_y0), each cell grid_cell_w by grid_cell_h; cell
// c (row-major) lists the edges whose widened box meets it, as
// grid_edge[grid_first[c]] up to grid_edge[grid_first[c + 1]]. grid_cols 0:
// no grid.
constexpr int kGridFromEdges = 16;
constexpr int kGridMaxSide = 16;
constexpr int kGridCells = kGridMaxSide * kGridMaxSide;
extern int16_t grid_cols, grid_rows;
extern double grid_x0, grid_y0, grid_cell_w, grid_cell_h;
extern double grid_per_w, grid_per_h;     // cells per drawing unit
extern int16_t grid_first[kGridCells + 1];
extern int16_t grid_edge[kGridCells * kMaxVertices];
// Edges steeper than kSteepest but not vertical, whose crossings with a
// circle rounding can put far from it (the arc cuts test them all).
constexpr double kSteepest = 100;
extern int16_t steep_edge[kVertexSlots], steep_count;
// Every ray of the inside test runs from the probe point to one of the ray
// targets, which lie below and to the left of the polygon. Seen from target
// t at (tx, ty), a point (x, y) above and to the right of it lies in the
// direction u = (y - ty) / ((x - tx) + (y - ty)), 0 < u < 1, growing with the
// angle. Fan t splits the directions of the polygon's box, widened for count
// mode, into kFanBuckets buckets from fan_u0[t], fan_per_u[t] buckets per
// unit of u; bucket b lists the edges whose widened box reaches into it, as
// fan_edge[t][fan_first[t][b]] up to fan_edge[t][fan_first[t][b + 1]].
// fan_near[t] is at most (x - tx) + (y - ty) for any point of that box.
// fan_ready 0: the fans are not placed, and rays try the edges as other
// segments do.
constexpr int kFanBuckets = 128;
constexpr double kFanSlack = 1e-12;   // of u, far above its rounding
extern int16_t fan_ready;
extern double fan_u0[kRayTargets], fan_per_u[kRayTargets], fan_near[kRayTargets];
extern int16_t fan_first[kRayTargets][kFanBuckets + 1];
extern int16_t fan_edge[kRayTargets][kFanBuckets * kMaxVertices];
// Scratch of the grid and fan look-ups: the last look-up that named each
// edge.
extern uint32_t edge_seen[kVertexSlots], look_up_count;
// The three rays of the inside test end here, outside the polygon; placed
// at set-up.
extern double ray_target_x[kRayTargets], ray_target_y[kRayTargets];
// The point the inside test judges, drawing units, set by each caller.
extern double probe_x, probe_y;
// Crossings counted on the ray being cast.
extern int crossing_count;
// The polygon as the fills' exact cuts take it: vertex k in outline[k - 1];
// outline_is_simple when no two of its edges meet but neighbours at their
// corner. Placed at set-up.
extern clip::Point outline[kMaxVertices];
extern bool outline_is_simple;

// ---- Work lists, filled anew for each figure ----------------------------------

// Dividing points of the line being cut, drawing units, from slot 1: 1 its
// start, 2 its end, 3.. crossings; sorted and merged later. cut_count is the
// next free slot.
extern double cut_x[kCutPoints + 1], cut_y[kCutPoints + 1];
extern int16_t cut_count;
// Pieces of the line being cut, from slot 1: start (piece_x1, piece_y1) and
// end (piece_x2, piece_y2), drawing units.
extern double piece_x1[kCutPoints], piece_y1[kCutPoints];
extern double piece_x2[kCutPoints], piece_y2[kCutPoints];
// Angles of the arc being cut, degrees, from slot 1: 1 its start, 2 its end,
// 3.. cut angles; after ordering the sorted, merged angles and the closing
// copy. angle_count is the next free slot.
extern double arc_angle[kArcAngles + 1];
extern int16_t angle_count;
// Pieces of the arc being cut, from slot 1: start and end angle, degrees.
extern double arc_piece_start[kArcAngles], arc_piece_end[kArcAngles];

// ---- Record fields, set by the dispatch before a figure is handed on ---------

extern double line_x1, line_y1, line_x2, line_y2;   // line: start, end
extern double arc_cx, arc_cy, arc_r;                // "ci": centre, radius
extern double arc_flatness, arc_tilt;               // 1 and 0 by default; tilt deg
extern double arc_start0, arc_end0;                 // normalised range, degrees
extern double arc_tilt_cos, arc_tilt_sin;           // an ellipse's tilted axis
extern float group_scale[kScaleGroups];             // "hs": scale of each group

extern double pi;               // kPi
extern double base_tolerance;   // kBaseTolerance, times the group scale once set up

// ---- Tolerances and pi: every rule takes them from here ---------------------

// The tolerance at group scale 1, drawing units: points closer than this in
// x and in y are one point, and a crossing this far beyond an edge's end
// still cuts. Set-up multiplies it by the group scale (base_tolerance).
constexpr double kBaseTolerance = 0.00032;
// The inside test's rays accept crossings within a hundredth of it, so that
// a point the cuts place on an edge is judged by the rays, not by the
// tolerance: base_tolerance / kCountShare.
constexpr double kCountShare = 100.0;
// A polyline's chain stays open when a line's last piece ends within a
// tenth of it of the line's end: base_tolerance / kChainEndShare.
constexpr double kChainEndShare = 10.0;
// pi as atan2(0, -1) gives it: the double nearest pi.
constexpr double kPi = 0x1.921fb54442d18p+1;
// The square of the angle, in degrees, that an arc of length t on a circle
// of radius r subtends, 180 t / (pi r), worked out in this order (32400 is
// 180 squared): angles of one arc closer than this merge.
inline double angular_tolerance2(double t, double r) {
  return ((32400 * t) * t) / (((r * r) * pi) * pi);
}

// ---- Settings, set by the option scan -------------------------------------------

extern int16_t show_banner, show_progress, draw_outline;
extern int16_t exempt_color, exempt_linetype;
extern int16_t keep_inside;     // 1: the inside stays and the outside goes ("-o")

// ---- Attribute state, kept by the dispatch --------------------------------------
// first_* and polygon_pending hold kNone until set. cn_text keeps the first
// "cn" line whole when it sets first_cn to 0; cn_font the first font line
// ("cn\"...") after that one.
extern int16_t cur_lg, cur_ly, cur_lt, cur_lc, cur_cn;
extern int16_t first_lg, first_ly, first_lt, first_lc, first_cn;
// z values of the next figure (pending) and of the figure being handled
// (current), in the order read; z_current_count 0 means no z line.
extern int16_t z_pending[kZValues], z_current[kZValues];
extern int16_t z_pending_count, z_current_count;
extern int16_t polygon_pending, polyline_mode, chain_open;
extern Line cn_text, cn_font;

// Streams: record loop reads the exchange file into in_file and writes the
// work file through out_file; the final pass reuses both the other way round.
// con_out and con_err are standard output and error, as DOS text too.
extern TextIn in_file;
extern TextOut out_file, con_out, con_err;

void reset_tables();   // every table and setting back to its start-up value

// What became of one figure record, as each figure routine reports it for
// the run's tally: passed back for the caller to write as it came, erased,
// cut into pieces, or written anew whole (its one piece is all of it).
enum Outcome { kPassedBack = 0, kErased, kCutUp, kKeptWhole };

// ---- The erase region -----------------------------------------------------------

// A segment tested against the polygon's edges, drawing units, from
// (x1, y1) to (x2, y2), with what every edge test needs of it: its box and
// the box widened for the test's mode (as edge_box and edge_reach) and,
// unless it is vertical, its carrier line y = slope x + offset, off which no
// crossing on it can stand by more than hair. near_bound is the tolerance
// squared times its length squared (-1 when that overflows): a point whose
// doubled triangle area with its ends squares below it lies within the
// tolerance of the carrier line.
struct Segment {
  double x1, y1, x2, y2;
  double box[4], reach[4];
  bool vertical;
  double slope, offset, hair;
  double near_bound;
};
constexpr double kHairSlack = 1e-12;   // relative; far above a few roundings

Segment make_segment(double x1, double y1, double x2, double y2, int mode);
int setup_erase_polygon();                 // kPolygonReady or kPolygonUnusable
void place_edge_index();
// The edges that the segment may meet within its mode's tolerance, into
// edges[], ascending when in_order; returns how many. No edge left out could
// accept a crossing.
int gather_edges(const Segment& s, bool in_order, int16_t* edges);
// The edges that may meet a box (min x, min y, max x, max y) within the
// tolerance, and every steep edge, in no order; returns how many.
int gather_edges_near(const double box[4], int16_t* edges);
// The edges a ray from the probe point to target t may cross within the
// count tolerance, in no order, as *edges (the fan's own list, or scratch
// filled); -1 when the fan cannot tell. No edge left out could accept a
// crossing.
int gather_fan_edges(const Segment& ray, int t, const int16_t** edges, int16_t* scratch);
// Where each edge (1, 2) ... (n, 1) meets the segment, in turn: in collect
// mode each accepted point is appended to the cut list, in count mode
// counted. Edges too far from the segment for any crossing to be accepted
// are passed over.
void intersect_polygon(const Segment& s, int mode);
int count_ray_crossings(int t);            // on the ray from the probe point to target t
int is_probe_inside();                     // three-ray vote on the probe point
int is_midpoint_inside(double x1, double y1, double x2, double y2);
int is_piece_inside(int i);                // midpoint of cut points i, i+1
bool is_on_kept_side(int inside);          // the side "-o" keeps, or the other
// The squared distance from (x, y) to edge k, drawing units squared.
double distance2_to_edge(int k, double x, double y);
// Within the tolerance of the polygon's outline: the point, or the straight
// stretch along its whole length (both ends within it of one edge). What
// lies there stays in both modes.
bool is_on_outline(double x, double y);
bool does_stretch_run_along_outline(double x1, double y1, double x2, double y2);
int erase_point(const Line* record, double x, double y, bool is_marker);   // an Outcome
int keep_text(double x, double y, double dx, double dy);   // 0: the text goes

void write_z_lines();                      // "z%d\n" for each current value > 0
void write_record_unchanged(const Line* line);  // z lines, then the record
// KIND, then each of the n numbers after a blank as "%-15.15lg", then "\n".
void write_figure_record(const char* kind, const double* v, int n);
void write_line_record(double x1, double y1, double x2, double y2);
