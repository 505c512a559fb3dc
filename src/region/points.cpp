// Points, texts and filled shapes are never cut: each is erased whole when
// the points that stand for it lie inside the erase polygon. A point is
// tested as the stretch from itself to its copy, whose midpoint it is.
#include "region.h"

static int is_point_inside(double x, double y) {
  cut_x[1] = cut_x[2] = x;
  cut_y[1] = cut_y[2] = y;
  return is_piece_inside(1);
}

// A plain point ("pt x y") is written as its two numbers; a point marker,
// which carries more, is written back as it came.
void erase_point(const Line* record, double x, double y, bool is_marker) {
  if (is_point_inside(x, y) == 1) return;
  if (is_marker) return write_record_unchanged(record);
  write_z_lines();
  double xy[] = {x, y};
  write_figure_record("pt", xy, 2);
}

// A text goes only when its start, the middle of its base line and its end
// all lie inside.
int keep_text() {
  cut_x[2] = cut_x[1];
  cut_y[2] = cut_y[1];
  cut_x[3] = cut_x[1] + cut_x[5];
  cut_y[3] = cut_y[1] + cut_y[5];
  cut_x[4] = cut_x[3];
  cut_y[4] = cut_y[3];
  int sum = is_piece_inside(1) + is_piece_inside(2) + is_piece_inside(3);
  return sum == 3 ? 0 : 1;
}

// A filled triangle or quadrilateral goes only when all its corners
// (x, y pairs) lie inside.
int keep_solid(const double* corners, int count) {
  for (int k = 0; k < count; k++) {
    if (is_point_inside(corners[2 * k], corners[2 * k + 1]) != 1) return 1;
  }
  return 0;
}
