// Fills: filled triangles and quadrilaterals ("sl" with three or four
// corners) cut exactly at the region into triangles, and round fills ("sc")
// judged whole by the disc that holds them.
#pragma once

#include "clip/clip.h"
#include "region/region.h"

constexpr int kRoundSolidNumbers = 8;   // x, y, r, flatness, tilt, start, sweep, kind

// The two parts of one cut, filled anew for each solid: inside the region
// and outside it.
struct FillCut {
  clip::Pieces inside, outside;
};

// The solid of count corners (x, y pairs); writes its pieces when it is cut.
// Returns an Outcome: kPassedBack when the caller is to write it back.
int trim_solid(const Region& region, const double* corners, int count, const Output& o, FillCut* cut);
// A round fill's eight numbers; an Outcome, as trim_solid.
int judge_round_solid(const Region& region, const double* v, EdgeMarks* marks);
