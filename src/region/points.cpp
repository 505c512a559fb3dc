// Points and texts are never cut: each goes or stays whole by the points
// that stand for it. A point is tested as the midpoint of itself and its
// copy. A point stays on the kept side; a text goes (or, with "-o", stays)
// only when all its points lie inside, so that each lands in exactly one of
// the two results.
#include "region.h"

static int is_point_inside(double x, double y) { return is_midpoint_inside(x, y, x, y); }

// A plain point ("pt x y") is written as its two numbers; a point marker,
// which carries more, is written back as it came.
int erase_point(const Line* record, double x, double y, bool is_marker) {
  if (!is_on_kept_side(is_point_inside(x, y))) return kErased;
  if (is_marker) return write_record_unchanged(record), kKeptWhole;
  write_z_lines();
  double xy[] = {x, y};
  write_figure_record("pt", xy, 2);
  return kKeptWhole;
}

// A text's points are its start, the middle of its base line and its end.
int keep_text(double x, double y, double dx, double dy) {
  double end_x = x + dx, end_y = y + dy;
  bool all_inside = is_point_inside(x, y) == 1 &&
                    is_midpoint_inside(x, y, end_x, end_y) == 1 &&
                    is_point_inside(end_x, end_y) == 1;
  return is_on_kept_side(all_inside ? 1 : 0) ? 1 : 0;
}
