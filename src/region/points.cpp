// Points and texts are never cut: each is erased whole when it lies inside
// the erase polygon. The work point list is filled so that the midpoints of
// neighbouring entries are the points to test.
#include "region.h"

void erase_point() {
  cut_x[2] = cut_x[1];
  cut_y[2] = cut_y[1];
  if (is_piece_inside(1) == 1) return;
  write_z_line();
  put_text(&out_file, "pt ");
  put_coord(&out_file, cut_x[1]);
  put_text(&out_file, " ");
  put_coord(&out_file, cut_y[1]);
  put_text(&out_file, "\n");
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
