// The record writers every figure routine shares: a figure's z lines, a
// record written back as it came, and a figure formatted anew from its
// numbers, each into the work file.
#include "region.h"

void write_z_lines() {
  for (int k = 0; k < z_current_count; k++) {
    if (z_current[k] <= 0) continue;
    put_text(&out_file, "z");
    put_int(&out_file, z_current[k]);
    put_text(&out_file, "\n");
  }
}

void write_record_unchanged(const Line* line) {
  write_z_lines();
  put_line(&out_file, line);
}

void write_figure_record(const char* kind, const double* v, int n) {
  put_text(&out_file, kind);
  put_coords(&out_file, v, n);
  put_text(&out_file, "\n");
}

void write_line_record(double x1, double y1, double x2, double y2) {
  double ends[] = {x1, y1, x2, y2};
  write_figure_record("", ends, 4);
}
