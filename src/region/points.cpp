// Points and texts are never cut: each goes or stays whole by the points
// that stand for it. A point is tested as the midpoint of itself and its
// copy. A point within the tolerance of the outline lies on it and stays in
// both modes; any other stays on the kept side. A text goes only when all
// its points lie inside and none on the outline, and stays with "-o" when
// each lies inside or on it, so that each text lands in at least one of the
// two results, and in both only when it touches the outline.
#include "region.h"

// Where a point lies: on the outline, inside or outside.
enum Place { kOut, kIn, kOn };

static Place place_of(double x, double y) {
  if (is_on_outline(x, y)) return kOn;
  return is_midpoint_inside(x, y, x, y) == 1 ? kIn : kOut;
}

// A plain point ("pt x y") is written as its two numbers; a point marker,
// which carries more, is written back as it came.
int erase_point(const Line* record, double x, double y, bool is_marker) {
  Place place = place_of(x, y);
  if (place != kOn && !is_on_kept_side(place == kIn)) return kErased;
  if (is_marker) return write_record_unchanged(record), kKeptWhole;
  write_z_lines();
  double xy[] = {x, y};
  write_figure_record("pt", xy, 2);
  return kKeptWhole;
}

// A text's points are its start, the middle of its base line and its end.
int keep_text(double x, double y, double dx, double dy) {
  double end_x = x + dx, end_y = y + dy;
  Place places[] = {place_of(x, y), place_of((x + end_x) / 2.0, (y + end_y) / 2.0), place_of(end_x, end_y)};
  bool any_out = false, any_on = false;
  for (Place p : places) any_out |= p == kOut, any_on |= p == kOn;
  if (keep_inside) return any_out ? 0 : 1;
  return any_out || any_on ? 1 : 0;
}
