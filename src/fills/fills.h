// Fills: filled triangles and quadrilaterals ("sl" with three or four
// corners) cut exactly at the region into triangles, and round fills ("sc")
// judged whole by the disc that holds them.
#pragma once

#include <vector>

#include "clip/clip.h"
#include "region/region.h"

constexpr int kRoundSolidNumbers = 8;   // x, y, r, flatness, tilt, start, sweep, kind

// The work of the fill cuts. Once per run (size_fill_cut): the region's one
// ring as the cuts take it, its corners as they will be written (a piece's
// corner is written with 15 digits, so the cut decides on those),
// polygon_written[0..written_count-1], and whether its edges keep clear of
// one another. For each solid: the solid and the ring snapped together, the
// two parts of the cut, inside and outside, and the places along an edge
// where the ring's corners fall.
struct FillCut {
  bool sized;             // size_fill_cut has run
  clip::Workspace work;   // the cuts' tables
  std::vector<clip::Point> polygon_written;
  int written_count;
  bool written_is_simple;
  clip::Snapped snapped;
  clip::Pieces inside, outside;
  std::vector<double> along_cuts;
};

// Sizes the cuts' work for the region: once a run, when the first solid is
// cut (a drawing without fills over a long outline never pays for tables
// sized for it).
void size_fill_cut(FillCut* cut, const Region& region);

// The solid of count corners (x, y pairs); writes its pieces when it is cut.
// Returns an Outcome: kPassedBack when the caller is to write it back.
int trim_solid(const Region& region, const double* corners, int count, const Output& o, FillCut* cut);
// A round fill's eight numbers; an Outcome, as trim_solid.
int judge_round_solid(const Region& region, const double* v, EdgeMarks* marks);
