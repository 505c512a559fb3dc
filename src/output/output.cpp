// The record writers every figure routine shares.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "output.h"

void write_z_lines(const Output& o) {
  for (int k = 0; k < o.z_count; k++) {
    if (o.z[k] <= 0) continue;
    put_text(o.out, "z");
    put_int(o.out, o.z[k]);
    put_text(o.out, "\n");
  }
}

void write_record_unchanged(const Output& o, const Line* line) {
  write_z_lines(o);
  put_line(o.out, line);
}

void write_figure_record(const Output& o, const char* kind, const double* v, int n) {
  put_record(o.out, kind, v, n, o.read);
}

void write_line_record(const Output& o, double x1, double y1, double x2, double y2) {
  double ends[] = {x1, y1, x2, y2};
  write_figure_record(o, "", ends, 4);
}

// Values that print alike differ by at most a unit of their 15th digit, so
// 1e-14 of the larger.
bool do_unequal_print_alike(double a, double b) {
  if (std::fabs(a - b) > 2e-14 * std::max(std::fabs(a), std::fabs(b))) return false;
  char ta[kFormatRoom], tb[kFormatRoom];
  size_t na = format_g15(a, ta), nb = format_g15(b, tb);
  return na == nb && std::memcmp(ta, tb, na) == 0;
}
