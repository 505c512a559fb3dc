// Line trimming: one line record (or line solid) cut at the erase polygon's
// edges, its outside pieces turned to the line's direction, ordered from its
// start and written with the polyline chain markers where a chain breaks.
#pragma once

struct Line;

int trim_line();                          // an Outcome; kPassedBack: write it back whole
int trim_line_solid();                    // the same for an "sl" of two ends
void collect_line_cuts();
int direction_class(double x1, double y1, double x2, double y2);
void order_pieces(int piece_count);
void write_line_unchanged(const Line* line);  // whole, still a chain member
