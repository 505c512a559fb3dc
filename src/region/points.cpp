// Points and texts are never cut: each goes or stays whole by the points
// that stand for it. A point is tested as the midpoint of itself and its
// copy. A point within the tolerance of the outline lies on it and stays in
// both modes; any other stays on the kept side. A text goes only when all
// its points lie inside and none on the outline, and stays with "-o" when
// each lies inside or on it, so that each text lands in at least one of the
// two results, and in both only when it touches the outline.
#include "region.h"

// Where the midpoint of two points lies: on the outline, inside or outside.
enum Place { kOut, kIn, kOn };

static Place place_of(const Region& r, double x1, double y1, double x2, double y2, EdgeMarks* marks) {
  if (is_on_outline(r, (x1 + x2) / 2.0, (y1 + y2) / 2.0, marks)) return kOn;
  return is_midpoint_inside(r, x1, y1, x2, y2, marks) == 1 ? kIn : kOut;
}

// A plain point ("pt x y") is written as its two numbers; a point marker,
// which carries more, is written back as it came.
int erase_point(const Region& r, const Output& o, const Line* record, double x, double y, bool is_marker,
                EdgeMarks* marks) {
  Place place = place_of(r, x, y, x, y, marks);
  if (place != kOn && !is_on_kept_side(r, place == kIn)) return kErased;
  if (is_marker) return write_record_unchanged(o, record), kKeptWhole;
  write_z_lines(o);
  double xy[] = {x, y};
  write_figure_record(o, "pt", xy, 2);
  return kKeptWhole;
}

// A text's points are its start, the middle of its base line and its end.
bool keep_text(const Region& r, double x, double y, double dx, double dy, EdgeMarks* marks) {
  double end_x = x + dx, end_y = y + dy;
  Place places[] = {place_of(r, x, y, x, y, marks), place_of(r, x, y, end_x, end_y, marks),
                    place_of(r, end_x, end_y, end_x, end_y, marks)};
  bool any_out = false, any_on = false;
  for (Place p : places) any_out |= p == kOut, any_on |= p == kOn;
  if (r.keep_inside) return !any_out;
  return any_out || any_on;
}
