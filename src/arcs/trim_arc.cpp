// Cutting one circle, arc or ellipse record: a circle's tilt is folded into
// its angles, the cut angles are sorted and merged, and every arc between
// neighbouring angles that lies on the record's range and on the kept side
// is written back.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "arcs.h"
#include "trig/trig.h"

// Start angles into [0, 360), end angles into [0, 360]: an end of 360 or one
// above 360 that reduces to 0 is the end of a full turn. No angle is -0.
double reduce_start_angle(double a) {
  if (a < 0 || a >= 360) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (a == 360) a = 0;
  }
  return a == 0 ? 0.0 : a;
}

double reduce_end_angle(double a) {
  if (a < 0 || a > 360) {
    bool above = a > 360;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (above && a == 0) a = 360;
  }
  return a == 0 ? 0.0 : a;
}

void size_arc_cut(ArcCut* cut, const Region& region) {
  size_t slots = 4 + kCutPointsPerEdge * region.edges.size() + kEllipseRootsPerArc * region.arcs.size();
  cut->angle.assign(slots, 0), cut->piece_start.assign(slots, 0), cut->piece_end.assign(slots, 0);
  cut->from_edge.assign(slots, 0);
  cut->frame.assign(region.corner.size(), clip::Point{0, 0});
}

static void write_arc_record(const Output& o, const ArcRecord& arc, double start, double end) {
  bool full = start == 0 && end == 360 && arc.flatness == 1 && arc.tilt == 0;
  double seven[] = {arc.cx, arc.cy, arc.r, start, end, arc.flatness, arc.tilt};
  write_figure_record(o, "ci", seven, full ? 3 : 7);
}

static bool is_ellipse(const ArcRecord& arc) { return arc.flatness != 1; }

static void sin_cos_of_degrees(double degrees, double* sin_a, double* cos_a) {
  portable_sin_cos((kPi * degrees) / 180, sin_a, cos_a);
}

// The point of the arc at angle a; on an ellipse, at parameter angle a:
// (r cos a, r f sin a) turned by the tilt about the centre. With the series
// (quick) or the program's own sin and cos (the exact probe).
static void place_probe(const ArcRecord& arc, const ArcCut& cut, double a_degrees, bool quick, double* x,
                        double* y) {
  double sin_a, cos_a;
  if (quick) {
    series_sin_cos_degrees(a_degrees, &sin_a, &cos_a);
  } else {
    sin_cos_of_degrees(a_degrees, &sin_a, &cos_a);
  }
  if (!is_ellipse(arc)) {
    *x = arc.cx + arc.r * cos_a;
    *y = arc.cy + arc.r * sin_a;
    return;
  }
  double u = arc.r * cos_a, w = (arc.r * sin_a) * arc.flatness;
  *x = arc.cx + (u * cut.tilt_cos - w * cut.tilt_sin);
  *y = arc.cy + (u * cut.tilt_sin + w * cut.tilt_cos);
}

// The series' sin and cos lie within 2e-15 of the program's (whose angle in
// radians is rounded first; the series' is not), so the quick
// probe lies within kQuickProbeShare of the radius (times the flatness, if
// larger) of the exact one. Where that is far less than the point grid's
// margin, the grid's answer for the quick probe is its answer, or the
// rays', for the exact one: the grid answers only for points farther than
// the margin from every edge, and its corner test has room in direction far
// above such a step.
constexpr double kQuickProbeShare = 1e-12;

static bool is_quick_probe_enough(const Region& r, const ArcRecord& arc) {
  return arc.r * std::max(1.0, arc.flatness) * kQuickProbeShare < r.located.margin;
}

// A piece between two cuts lies on one side, but its middle may lie on the
// outline where it only touches an arc edge (an ellipse inside a circle,
// touching it at the ends of its axis): the side is then asked of a point
// a quarter or an eighth of the way along from either end that is off the
// outline, or of the middle when there is none. Only a region with arc
// edges asks.
static int side_off_outline(const Region& r, const ArcRecord& arc, const ArcCut& cut, double a, double b,
                            EdgeMarks* marks, double mid_x, double mid_y) {
  double span = a < b ? b - a : (b - a) + 360;
  for (double share : {0.25, 0.75, 0.125, 0.875}) {
    double angle = a + span * share, x, y;
    if (angle > 360) angle -= 360;
    place_probe(arc, cut, angle, false, &x, &y);
    if (!is_on_outline(r, x, y, marks)) return is_point_inside(r, x, y, marks);
  }
  return is_point_inside(r, mid_x, mid_y, marks);
}

// An arc through 0 degrees is the piece from its last angle round to its
// first; so is a piece whose two angles are equal.
static int is_arc_piece_inside(const Region& r, const ArcRecord& arc, const ArcCut& cut, int k, EdgeMarks* marks) {
  double a = cut.angle[k], b = cut.angle[k + 1];
  double mid;
  if (a < b) {
    mid = (a + b) / 2;
  } else {
    mid = ((a + b) + 360) / 2;
    if (mid > 360) mid = mid - 360;
  }
  if (!is_angle_on_arc(mid, cut.start0, cut.end0)) return kOffArc;
  double x, y;
  if (is_quick_probe_enough(r, arc)) {
    place_probe(arc, cut, mid, true, &x, &y);
    int known = locate_point(r, x, y);
    if (known != kCellMixed) return known == kCellInside ? 1 : 0;
  }
  place_probe(arc, cut, mid, false, &x, &y);
  if (!r.arcs.empty() && is_on_outline(r, x, y, marks)) return side_off_outline(r, arc, cut, a, b, marks, x, y);
  return is_point_inside(r, x, y, marks);
}

static void remove_cut_angle(ArcCut* cut, int j) {
  for (int k = j; k < cut->count - 1; k++) cut->angle[k] = cut->angle[k + 1];
  cut->count--;
}

// Angles closer than the angle an arc of length t subtends merge into the
// smaller; each later angle is compared with the one that stays. The arc's
// own end is the one exception: a cut just below it merges into it, as one
// just above the start merges into the start, so that a crossing at the end
// itself (which is never a cut) and one a rounding error away give the
// same arc, written with the record's own angles. An arc
// through 0 degrees whose end lies just below its start (a gap narrower
// than the tolerance) keeps both when anything cuts it: merging the start
// into the end, or into a cut below it, would carry a piece across the gap,
// drawing what was never there; with no cut it merges, and the arc is
// judged whole. Every arc but the full circle from 0 to 360 gets a closing
// copy of its first angle.
static void order_arc_cuts(const Region& r, const ArcRecord& arc, ArcCut* cut) {
  std::vector<double>& angle = cut->angle;
  for (int i = 2; i < cut->count; i++) {
    double v = angle[i];
    int j = i;
    for (; j > 1 && angle[j - 1] > v; j--) angle[j] = angle[j - 1];
    angle[j] = v;
  }
  double tol2 = angular_tolerance2(r.tolerance, arc.r);
  bool keep_start = cut->start0 > cut->end0 && cut->count > 3;
  for (int i = 1; i < cut->count - 1; i++) {
    int j = i + 1;
    while (j < cut->count) {
      double d = angle[i] - angle[j];
      if (d * d < tol2 && !(keep_start && angle[j] == cut->start0)) {
        if (angle[j] == cut->end0 && angle[i] != cut->start0) angle[i] = angle[j];
        remove_cut_angle(cut, j);
      } else {
        j++;
      }
    }
  }
  if (cut->start0 == 0 && cut->end0 == 360) return;
  check_room(cut->count < static_cast<int>(angle.size()), "cut angles");
  angle[cut->count] = angle[1];
  cut->count++;
}

// An arc whose start and end lie closer than the angular tolerance merges
// them into one angle; with nothing else in the list, its one piece, from
// that angle round to its copy, is the arc's whole range and not a piece of
// no length, and it is written as the record's own range.
static bool is_range_one_angle(const ArcCut& cut) { return cut.count == 3 && cut.angle[1] == cut.angle[2]; }

// A piece of a circle from angle a to angle b that lies within the
// tolerance of one of the region's arc edges along its whole length runs
// along the outline: it stays in both modes.
static bool does_piece_run_along(const Region& r, const ArcRecord& arc, double a, double b, EdgeMarks* marks) {
  if (r.arcs.empty() || is_ellipse(arc)) return false;
  if (b <= a) b += 360;
  return does_arc_run_along_arcs(r, arc.cx, arc.cy, arc.r, a, b, marks);
}

// Returns the number of pieces kept, in piece slots 1 onward: those on the
// arc whose middle lies on the kept side or that run along the outline. On
// a region with arc edges, neighbouring pieces that both stay are one, so
// that a circle of which nothing goes comes back whole.
static int keep_arcs(const Region& r, const ArcRecord& arc, ArcCut* cut, EdgeMarks* marks) {
  if (is_range_one_angle(*cut)) {
    int inside = is_arc_piece_inside(r, arc, *cut, 1, marks);
    if (inside == kOffArc) return 0;
    if (!is_on_kept_side(r, inside) && !does_piece_run_along(r, arc, cut->start0, cut->end0, marks)) return 0;
    cut->piece_start[1] = cut->start0, cut->piece_end[1] = cut->end0;
    return 1;
  }
  int count = 0;
  for (int k = 1; k < cut->count - 1; k++) {
    int inside = is_arc_piece_inside(r, arc, *cut, k, marks);
    double a = cut->angle[k], b = cut->angle[k + 1];
    if (inside == kOffArc || a == b) continue;
    if (!is_on_kept_side(r, inside) && !does_piece_run_along(r, arc, a, b, marks)) continue;
    if (!r.arcs.empty() && count > 0 && cut->piece_end[count] == a) {
      cut->piece_end[count] = b;
      continue;
    }
    count++;
    cut->piece_start[count] = a, cut->piece_end[count] = b;
  }
  return count;
}


// On a full circle the pieces that end at 360 and start at 0 are one arc.
static int join_at_zero(ArcCut* cut, int count) {
  if (count < 2 || cut->piece_start[1] != 0 || cut->piece_end[count] != 360) return count;
  cut->piece_start[1] = cut->piece_start[count];
  return count - 1;
}

// A circle's tilt only turns its angles; an ellipse's angles are measured
// from its tilted axis, and the tilt stays to be written back.
static void set_arc_range(ArcRecord* arc, ArcCut* cut) {
  double turn = is_ellipse(*arc) ? 0 : arc->tilt;
  double start = reduce_start_angle(arc->start + turn);
  double end = reduce_end_angle(arc->end + turn);
  if (!is_ellipse(*arc)) arc->tilt = 0;
  if (start == end) start = 0, end = 360;   // a whole turn, whatever its tilt
  cut->angle[1] = cut->start0 = start;
  cut->angle[2] = cut->end0 = end;
}

// One piece is the whole figure when it is written as the record's own
// range (the same texts), or when it goes all round (a circle that an edge
// only touches).
static int outcome_of(const ArcCut& cut, int count) {
  if (count == 0) return kErased;
  double start = cut.piece_start[1], end = cut.piece_end[1];
  bool whole = count == 1 && ((print_alike(start, cut.start0) && print_alike(end, cut.end0)) || start == end);
  return whole ? kKeptWhole : kCutUp;
}

// A flatness of 0 or below is no ellipse to cut: the record passes whole, in
// the seven-number form. Neither is a radius of 0 or below, which goes back
// as it came.
int trim_arc(const Region& r, ArcRecord arc, const Output& o, ArcCut* cut, EdgeMarks* marks) {
  if (!(arc.flatness > 0)) {
    write_z_lines(o);
    write_arc_record(o, arc, arc.start, arc.end);
    return kKeptWhole;
  }
  if (!(arc.r > 0)) return kPassedBack;
  if (is_ellipse(arc)) sin_cos_of_degrees(arc.tilt, &cut->tilt_sin, &cut->tilt_cos);
  set_arc_range(&arc, cut);
  cut->count = 3;
  cut->uncut = false;
  collect_arc_cuts(r, arc, cut, marks);
  if (cut->uncut) return kPassedBack;
  order_arc_cuts(r, arc, cut);
  int count = join_at_zero(cut, keep_arcs(r, arc, cut, marks));
  for (int i = 1; i <= count; i++) {
    double ends[] = {cut->piece_start[i], cut->piece_end[i]};
    if (!all_finite(ends, 2)) return kPassedBack;
  }
  for (int i = 1; i <= count; i++) {
    write_z_lines(o);
    write_arc_record(o, arc, cut->piece_start[i], cut->piece_end[i]);
  }
  return outcome_of(*cut, count);
}
