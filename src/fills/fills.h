// Fills: filled triangles and quadrilaterals ("sl" with three or four
// corners) cut exactly at the region into triangles, and round fills ("sc")
// judged whole by the disc that holds them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "clip/clip.h"
#include "region/region.h"

constexpr int kRoundSolidNumbers = 8;   // x, y, r, flatness, tilt, start, sweep, kind

// A run of the region's edges deep inside the solid, as take_local_outline
// joins them: the edge it has become ends at the last local edge (from its
// start, deep inside too), passing count corners.
// (The edge from the run's start p may end in the directions between
// right and left, counter-clockwise, within the tolerance of every corner
// passed, while bounded; and no nearer p than far2, squared drawing units,
// the farthest of them.)
struct DeepRun {
  bool open;      // the last local edge is such a run, and more may join it
  bool end_deep;  // the last local edge ends deep inside the solid
  int count;      // corners passed
  bool bounded;
  clip::Point right, left;
  double far2;
};

// The work of the fill cuts. Once per run (size_fill_cut): the region's
// corners as they will be written (a piece's corner is written with 15
// digits, so the cut decides on those), the most that writing moved any of
// them, and for each edge whether, as written, it may meet another edge but
// its ring neighbours at their shared corners. For each solid: the edges
// near it, marked, as written; the solid and those edges snapped together;
// the two parts of the cut, inside and outside; the places along an edge
// where the region's corners fall.
struct ArcFills;

// A run of the region's edges, found once at set-up (find_outline_runs):
// edges first up to last of one ring, each plain (it meets no edge but its
// ring neighbours, and none comes within twice the tolerance of it), that
// the straight segment from the first edge's start to the last edge's end,
// as written, can stand for: every corner passed lies within the tolerance
// of it. box: the written corners' box, drawing units. A solid that holds a
// run of more than one edge deep inside takes that segment for the run.
struct OutlineRun {
  uint32_t first, last;
  double box[4];
};

// An entry of FillCut::near that stands for a whole run (OutlineRun index
// in the low bits) rather than one edge.
constexpr uint32_t kRunEntry = 1u << 31;

// The texts of the region's corners as written ("%.15g"), made once at
// set-up: most corners of the pieces are corners of the outline, the part's
// edge running along it. Corner k's x is text[first[2k]] up to
// text[first[2k + 1]], its y from there up to text[first[2k + 2]]; the text
// ends in kFormatRoom / 2 spare bytes, which the record writer may read past
// a short text. slot: a table of corners by their written coordinates'
// bits (corner index + 1; 0 for none), a power of two long and at most half
// full, looked up from a hash of those bits onwards.
struct CornerTexts {
  std::vector<char> text;
  std::vector<uint32_t> first;
  std::vector<uint32_t> slot;
};
struct FillCut {
  bool sized;             // size_fill_cut has run
  clip::Workspace work;   // the cuts' tables
  std::vector<clip::Point> written;   // region corner k as written
  double written_shift;               // drawing units: the most writing moved a corner, in x or in y
  std::vector<uint8_t> may_meet;      // region edge k, as written
  std::vector<uint8_t> clear;         // region edge k: no edge but its ring neighbours comes within twice the tolerance
  std::vector<uint32_t> near, ray;    // edges gathered near the solid (kRunEntry | run for a run), and along a ray; room for every edge
  int near_count;
  std::vector<uint32_t> mark;         // mark[k] == mark_count: edge k is one of the solid's near edges (or in one of its runs)
  uint32_t mark_count;
  std::vector<OutlineRun> runs;       // the outline's runs, in edge order (size_fill_cut)
  std::vector<uint32_t> run_of;       // edge k lies in run run_of[k] (size_fill_cut)
  std::vector<uint32_t> run_mark;     // run_mark[j] == run_mark_count: run j holds one of the edges gathered
  uint32_t run_mark_count;
  std::vector<uint32_t> near_runs;    // those runs, in edge order; room for every run
  // The runs listed in the cells of the region's edge grid that their edges
  // are listed in: cell c holds run_list[run_first[c]] up to
  // run_list[run_first[c + 1]], in edge order; edge k's cells are columns
  // edge_cells[k][0] to [2], rows [1] to [3] (size_fill_cut; empty when the
  // region has no grid).
  std::vector<uint32_t> run_first, run_list;
  std::vector<std::array<uint16_t, 4>> edge_cells;
  CornerTexts corner_texts;           // size_fill_cut
  clip::Outline local;                // the near edges as written, in edge order
  DeepRun run;                        // take_local_outline's run of edges deep inside the solid
  clip::Snapped snapped;
  clip::Pieces inside, outside;
  std::vector<double> along_cuts;
  std::unique_ptr<ArcFills> arcs;     // on a region with arc edges: the polygon fills are cut at
};

// Fills on a region with arc edges (whole circles or ellipses) are cut at a
// stand-in region of straight edges: its straight rings as they are, and
// each arc edge as the polygon of its points at equal (parameter) angles, so
// many that every chord stays within a quarter of the tolerance of it
// (kArcChordShare); made once, at the first fill that needs it. The part's
// side along an arc edge is a fan of those chords. Arc edges that would need
// more than kMostArcPolygonCorners corners together are not cut at: the
// fills that meet them are written back whole.
constexpr double kArcChordShare = 4.0;
constexpr int kMostArcPolygonCorners = 1 << 17;
struct ArcFills {
  bool ready;        // the polygon is made
  Region polygon;    // the stand-in region, with the circle's tolerance and kept side
  EdgeMarks marks;   // its look-ups'
  FillCut cut;       // its cuts' work
};

// The solid cut on a region with arc edges; an Outcome, as trim_solid.
int trim_solid_at_arcs(const Region& region, const double* corners, int count, const Output& o, FillCut* cut,
                       EdgeMarks* marks);

// Makes the cuts' work ready for the region: once a run, when the first
// solid is cut (a drawing without fills over a long outline never pays
// for it).
void size_fill_cut(FillCut* cut, const Region& region, EdgeMarks* marks);

// The solid of count corners (x, y pairs); writes its pieces when it is cut.
// Returns an Outcome: kPassedBack when the caller is to write it back.
int trim_solid(const Region& region, const double* corners, int count, const Output& o, FillCut* cut,
               EdgeMarks* marks);
// A round fill's eight numbers; an Outcome, as trim_solid.
int judge_round_solid(const Region& region, const double* v, EdgeMarks* marks);
