// The boundary drawn in the drawing: the segments of the lines (and the
// chords of the open arcs) whose colour and line type are the boundary pair,
// joined end to end into closed rings; each ring tells which of its edges
// is an arc.
// An end closer than the tolerance to a corner already made joins it (the
// nearest), or else makes a corner where it lies: a corner stands where its
// first end was seen, and an end is measured against that point, not
// against the other ends. Every corner must gather an even number of ends. The erase
// region is the even-odd union of all rings (the inside test counts the
// crossings of every ring's edges), so rings are neither nested nor oriented
// here: a ring inside another is a hole by that rule alone.
//
// Use: prepare_boundary once per run, add_boundary_edge for each boundary
// segment as the counting pass meets it, join_boundary once before the first
// figure is cut. The segment list grows with the outline as the counting
// pass meets it; the join's tables are sized once, in join_boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boundary {

// Segments a boundary may have; one more is refused ("too many").
constexpr int32_t kMostBoundaryEdges = 100000;
// A ring has at least this many corners; two lines back and forth between
// two corners enclose nothing and are dropped (a line and an arc do not).
constexpr int32_t kMinRingCorners = 3;

// What join_boundary made of the segments.
enum Verdict {
  kJoined = 0,     // rings ready, at least one
  kTooMany,        // more than kMostBoundaryEdges segments
  kOpen,           // a corner with an odd number of ends: open_x, open_y
  kEmpty,          // no segment, or none left that encloses anything
};

// One segment as read, drawing units: from (x1, y1) to (x2, y2). arc is -1
// for a line, else the caller's number for the arc whose ends these are
// (add_boundary_arc): an arc joins the outline at its ends as a line does.
struct Edge {
  double x1, y1, x2, y2;
  int32_t arc;
};

// The boundary's tables. Fields marked "in" are filled by add_boundary_edge,
// "out" by join_boundary, "scratch" only inside join_boundary.
struct Boundary {
  // in: the segments in the order met, at most kMostBoundaryEdges of them;
  // edge_total counts every segment offered, kept or not.
  std::vector<Edge> edge;
  int32_t edge_total;

  // out: the rings, one after another. Ring r has the corners
  // (ring_x[k], ring_y[k]) for k from ring_first[r] up to ring_first[r + 1]
  // (excluded), drawing units, each a merged end's first coordinates, in the
  // order walked; the closing edge from the last corner back to the first is
  // implied. ring_first holds ring_count + 1 entries. No corner repeats
  // within a ring, and each ring has at least kMinRingCorners, or two when
  // one of its two edges is an arc (a half disc, a lens). ring_edge[k]: the
  // segment (an index into edge) walked from corner k to the next one in
  // its ring (the ring's last corner: back to its first).
  std::vector<double> ring_x, ring_y;
  std::vector<int32_t> ring_edge;
  std::vector<int32_t> ring_first;
  int32_t ring_count;
  // out: segments dropped as of zero length once their ends merged (both
  // ends one corner), and pairs of edges dropped as going back and forth
  // between the same two corners (a line drawn twice): neither changes the
  // even-odd region.
  int32_t dropped_short;
  int32_t dropped_pairs;
  // out, kOpen only: the corner, drawing units, with an odd number of ends
  // that was seen first in the input (the first coordinates of its ends).
  double open_x, open_y;

  // scratch: the ends (segment k has ends 2k, its start, and 2k + 1) sorted
  // by grid cell, the cells met, the corners and the walk. Sized once per
  // run by join_boundary.
  struct EndCell {
    int64_t cx, cy;   // cell column and row, clamped
    int32_t end;
  };
  std::vector<EndCell> sorted_end;
  std::vector<int32_t> end_cell;      // each end's index among the cells met
  std::vector<int32_t> cell_corner;   // each cell: its latest corner, or -1
  std::vector<int32_t> next_in_cell;  // each corner: the cell's earlier one, or -1
  std::vector<int32_t> end_corner;    // each end: its corner
  std::vector<double> corner_x, corner_y;   // drawing units
  std::vector<int32_t> corner_degree;       // ends gathered, minus dropped segments'
  std::vector<int32_t> incidence_first, incidence;   // each corner's segments
  std::vector<int32_t> incidence_cursor;    // the first not yet walked
  std::vector<uint8_t> edge_walked;         // 1 also for dropped segments
  // The walk in progress: its corners in order, the segment walked into
  // each (path_edge[0] unused), and each corner's place on it (-1 when off
  // it).
  std::vector<int32_t> path, path_edge, path_place;
};

// Empties b and reserves room for kBoundaryEdgesAtFirst segments: once a
// run. The list grows by doubling past that, up to kMostBoundaryEdges, so
// that a small outline costs little memory.
constexpr int32_t kBoundaryEdgesAtFirst = 4096;
void prepare_boundary(Boundary* b);
// Takes one segment, drawing units, finite coordinates. False once more than
// kMostBoundaryEdges have been offered (the segment is counted, not kept).
bool add_boundary_edge(Boundary* b, double x1, double y1, double x2, double y2);
// The same for an arc from its start (x1, y1) to its end (x2, y2), which the
// caller numbers arc (0 or more). Arcs are never cancelled as drawn twice
// (two arcs, or an arc and a line, between the same corners bound an area);
// one whose two ends merge into one corner is dropped as of zero length.
bool add_boundary_arc(Boundary* b, double x1, double y1, double x2, double y2, int32_t arc);
// Joins the segments into rings, ends matching when their distance is below
// tolerance (drawing units, positive: the scaled tolerance). A Verdict; the
// rings only with kJoined.
int join_boundary(Boundary* b, double tolerance);

// The refusals' records, Shift-JIS: "he  境界線が多すぎます\n", and
// "he  境界線が閉じていません (" x ", " y ")\n" with x and y as "%.15g".
constexpr const char* kTooManyText =
    "he  \x8b\xab\x8a\x45\x90\xfc\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7\n";
constexpr const char* kOpenText =
    "he  \x8b\xab\x8a\x45\x90\xfc\x82\xaa\x95\xc2\x82\xb6\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1 (";
constexpr size_t kOpenMessageBytes = 96;   // room for the whole record
// The open-end record for the corner (x, y) into out, NUL-terminated; its
// length.
size_t format_open_message(double x, double y, char out[kOpenMessageBytes]);

}  // namespace boundary
