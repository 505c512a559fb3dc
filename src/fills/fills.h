// Fills: filled triangles and quadrilaterals ("sl" with three or four
// corners) cut exactly at the erase polygon into triangles, and round fills
// ("sc") judged whole by the disc that holds them.
#pragma once

constexpr int kRoundSolidNumbers = 8;   // x, y, r, flatness, tilt, start, sweep, kind

// Sizes the cuts' tables for the erase polygon of polygon_corners corners:
// once, at set-up, before any solid is cut.
void size_fill_tables(int polygon_corners);
// The solid of count corners (x, y pairs); writes its pieces when it is cut.
// Returns an Outcome: kPassedBack when the caller is to write it back.
int trim_solid(const double* corners, int count);
// A round fill's eight numbers; an Outcome, as trim_solid.
int judge_round_solid(const double* v);
