// Line trimming: one line record (or line solid) cut at the region's edges,
// its pieces on the kept side turned to the line's direction, ordered from
// its start and written with the polyline chain markers where a chain
// breaks.
#pragma once

#include <vector>

#include "region/region.h"

// A line record's numbers, drawing units: start and end, as read by the
// dispatch.
struct LineRecord {
  double x1, y1, x2, y2;
};

// The work lists of one cut, filled anew for each line: the dividing points
// (sorted and merged), and the pieces from slot 1, start (x1, y1) to end
// (x2, y2), drawing units, with each piece's sort key (the squared distance
// of its start from the line's start). Sized by size_line_cut once the
// region is known.
struct LineCut {
  CutPoints points;
  std::vector<double> x1, y1, x2, y2, key;
};

// The polyline state that carries from one line record to the next: in a
// chain after a "pl" record (polyline_mode), and whether the last line's
// last piece reached its end so that the chain goes on (chain_open). Set by
// the dispatch at "pl" and "#" records and by the line routines.
struct Chain {
  bool polyline_mode;
  bool chain_open;
};

void size_line_cut(LineCut* cut, const Region& region);
// The pieces of the line on the kept side, written with their z lines and
// chain markers; an Outcome (kPassedBack: write it back whole).
int trim_line(const Region& region, const LineRecord& line, Chain* chain, const Output& o, LineCut* cut,
              EdgeMarks* marks);
// The same for a line solid ("sl" of two ends), which is no chain member.
int trim_line_solid(const Region& region, const LineRecord& line, const Output& o, LineCut* cut,
                    EdgeMarks* marks);
// The dividing points of the line: its ends in slots 1 and 2, then every
// crossing with the region's edges, in edge order.
void collect_line_cuts(const Region& region, const LineRecord& line, LineCut* cut, EdgeMarks* marks);
void order_pieces(const LineRecord& line, LineCut* cut, int piece_count);
// A line written back whole, still a chain member.
void write_line_unchanged(const Line* record, Chain* chain, const Output& o);
