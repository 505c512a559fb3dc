// The records a figure routine writes, and what it reports of its figure:
// its z lines, the record written back as it came, or formatted anew from
// its numbers, all into the output it is handed.
#pragma once

#include <cmath>
#include <cstdint>

#include "limits/limits.h"
#include "text/text.h"

// Where a figure's records go: the work file's stream and the figure's z
// values, in the order read (z lines of 0 or below are not written), and
// the texts its numbers were read from, which numbers written back are
// copied from. Filled by the dispatch for each figure; the routines only
// read it.
struct Output {
  TextOut* out;
  const int16_t* z;   // z[0] .. z[z_count - 1]
  int z_count;        // 0..kZValues
  const ReadTexts* read = nullptr;   // null: every number printed afresh
};

// What became of one figure record, as each figure routine reports it for
// the run's tally: passed back for the caller to write as it came, erased,
// cut into pieces, or written anew whole (its one piece is all of it).
enum Outcome { kPassedBack = 0, kErased, kCutUp, kKeptWhole };

void write_z_lines(const Output& o);                          // "z%d\n" for each value > 0
void write_record_unchanged(const Output& o, const Line* line);   // z lines, then the record
// KIND, then each of the n numbers after a blank as "%-15.15lg", then "\n".
void write_figure_record(const Output& o, const char* kind, const double* v, int n);
void write_line_record(const Output& o, double x1, double y1, double x2, double y2);
// Whether a and b are written as the same coordinate text. Equal values
// print alike unless they are 0 and -0, which is asked here, where it is
// quick; unequal ones are compared as printed.
bool do_unequal_print_alike(double a, double b);
inline bool print_alike(double a, double b) {
  if (a == b) return std::signbit(a) == std::signbit(b);
  return do_unequal_print_alike(a, b);
}
