// Cutting one circle, arc or ellipse record: a circle's tilt is folded into
// its angles, the cut angles are sorted and merged, and every arc between
// neighbouring angles that lies on the record's range and on the kept side
// is written back.
#include <cmath>

#include "region/region.h"
#include "trig/trig.h"
#include "arcs.h"

// Start angles into [0, 360), end angles into [0, 360]: an end of 360 or one
// above 360 that reduces to 0 is the end of a full turn. No angle is -0.
static double reduce_start(double a) {
  if (a < 0 || a >= 360) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (a == 360) a = 0;
  }
  return a == 0 ? 0.0 : a;
}

static double reduce_end(double a) {
  if (a < 0 || a > 360) {
    bool above = a > 360;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (above && a == 0) a = 360;
  }
  return a == 0 ? 0.0 : a;
}

static void write_arc_record(double start, double end) {
  bool full = start == 0 && end == 360 && arc_flatness == 1 && arc_tilt == 0;
  double seven[] = {arc_cx, arc_cy, arc_r, start, end, arc_flatness, arc_tilt};
  write_figure_record("ci", seven, full ? 3 : 7);
}

bool is_ellipse() { return arc_flatness != 1; }

static void sin_cos_of_degrees(double degrees, double* sin_a, double* cos_a) {
  portable_sin_cos((pi * degrees) / 180, sin_a, cos_a);
}

// The point of the ellipse at parameter angle a: (r cos a, r f sin a) turned
// by the tilt about the centre.
static void place_probe_on_ellipse(double a_degrees) {
  double sin_a, cos_a;
  sin_cos_of_degrees(a_degrees, &sin_a, &cos_a);
  double u = arc_r * cos_a, w = (arc_r * sin_a) * arc_flatness;
  probe_x = arc_cx + (u * arc_tilt_cos - w * arc_tilt_sin);
  probe_y = arc_cy + (u * arc_tilt_sin + w * arc_tilt_cos);
}

// An arc through 0 degrees is the piece from its last angle round to its
// first; so is a piece whose two angles are equal.
static int is_arc_piece_inside(int k) {
  double a = arc_angle[k], b = arc_angle[k + 1];
  double mid;
  if (a < b) {
    mid = (a + b) / 2;
  } else {
    mid = ((a + b) + 360) / 2;
    if (mid > 360) mid = mid - 360;
  }
  if (!is_angle_on_arc(mid, arc_start0, arc_end0)) return kOffArc;
  if (is_ellipse()) {
    place_probe_on_ellipse(mid);
  } else {
    double sin_mid, cos_mid;
    sin_cos_of_degrees(mid, &sin_mid, &cos_mid);
    probe_x = arc_cx + arc_r * cos_mid;
    probe_y = arc_cy + arc_r * sin_mid;
  }
  return is_probe_inside();
}

static void remove_cut_angle(int j) {
  for (int k = j; k < angle_count - 1; k++) arc_angle[k] = arc_angle[k + 1];
  angle_count--;
}

// Angles closer than the angle an arc of length t subtends merge into the
// smaller; each later angle is compared with the one that stays. Every arc
// but the full circle from 0 to 360 gets a closing copy of its first angle.
static void order_arc_cuts() {
  for (int i = 2; i < angle_count; i++) {
    double v = arc_angle[i];
    int j = i;
    for (; j > 1 && arc_angle[j - 1] > v; j--) arc_angle[j] = arc_angle[j - 1];
    arc_angle[j] = v;
  }
  double t = base_tolerance, r = arc_r;
  double tol2 = angular_tolerance2(t, r);
  for (int i = 1; i < angle_count - 1; i++) {
    int j = i + 1;
    while (j < angle_count) {
      double d = arc_angle[i] - arc_angle[j];
      if (d * d < tol2) remove_cut_angle(j);
      else j++;
    }
  }
  if (arc_start0 == 0 && arc_end0 == 360) return;
  arc_angle[angle_count] = arc_angle[1];
  angle_count++;
}

// An arc whose start and end lie closer than the angular tolerance merges
// them into one angle; with nothing else in the list, its one piece, from
// that angle round to its copy, is the arc's whole range and not a piece of
// no length, and it is written as the record's own range.
static bool is_range_one_angle() { return angle_count == 3 && arc_angle[1] == arc_angle[2]; }

// Returns the number of pieces kept, in piece slots 1 onward: those on the
// arc whose middle lies on the kept side.
static int keep_arcs() {
  if (is_range_one_angle()) {
    int inside = is_arc_piece_inside(1);
    if (inside == kOffArc || !is_on_kept_side(inside)) return 0;
    arc_piece_start[1] = arc_start0, arc_piece_end[1] = arc_end0;
    return 1;
  }
  int count = 0;
  for (int k = 1; k < angle_count - 1; k++) {
    int inside = is_arc_piece_inside(k);
    if (inside == kOffArc || !is_on_kept_side(inside) || arc_angle[k] == arc_angle[k + 1]) continue;
    count++;
    arc_piece_start[count] = arc_angle[k], arc_piece_end[count] = arc_angle[k + 1];
  }
  return count;
}

// On a full circle the pieces that end at 360 and start at 0 are one arc.
static int join_at_zero(int count) {
  if (count < 2 || arc_piece_start[1] != 0 || arc_piece_end[count] != 360) return count;
  arc_piece_start[1] = arc_piece_start[count];
  return count - 1;
}

// A circle's tilt only turns its angles; an ellipse's angles are measured
// from its tilted axis, and the tilt stays to be written back.
static void set_arc_range() {
  double turn = is_ellipse() ? 0 : arc_tilt;
  double start = reduce_start(arc_angle[1] + turn);
  double end = reduce_end(arc_angle[2] + turn);
  if (!is_ellipse()) arc_tilt = 0;
  if (start == end) start = 0, end = 360;   // a whole turn, whatever its tilt
  arc_angle[1] = arc_start0 = start;
  arc_angle[2] = arc_end0 = end;
}

static void set_ellipse_frame() {
  sin_cos_of_degrees(arc_tilt, &arc_tilt_sin, &arc_tilt_cos);
}

// One piece is the whole figure when it is the record's own range, or when
// it goes all round (a circle that an edge only touches).
static int outcome_of(int count) {
  if (count == 0) return kErased;
  double start = arc_piece_start[1], end = arc_piece_end[1];
  bool whole = count == 1 && ((start == arc_start0 && end == arc_end0) || start == end);
  return whole ? kKeptWhole : kCutUp;
}

// A flatness of 0 or below is no ellipse to cut: the record passes whole, in
// the seven-number form. Neither is a radius of 0 or below, which goes back
// as it came.
int trim_arc() {
  if (!(arc_flatness > 0)) {
    write_z_lines();
    write_arc_record(arc_angle[1], arc_angle[2]);
    return kKeptWhole;
  }
  if (!(arc_r > 0)) return kPassedBack;
  if (is_ellipse()) set_ellipse_frame();
  set_arc_range();
  angle_count = 3;
  collect_arc_cuts();
  order_arc_cuts();
  int count = join_at_zero(keep_arcs());
  for (int i = 1; i <= count; i++) {
    double ends[] = {arc_piece_start[i], arc_piece_end[i]};
    if (!all_finite(ends, 2)) return kPassedBack;
  }
  for (int i = 1; i <= count; i++) {
    write_z_lines();
    write_arc_record(arc_piece_start[i], arc_piece_end[i]);
  }
  return outcome_of(count);
}
