// Cutting one circle or arc record: the tilt is folded into its angles, the
// cut angles are sorted and merged, and every arc between neighbouring angles
// that lies on the record's range and outside the polygon is written back.
#include <cmath>

#include "region/region.h"
#include "arcs.h"

constexpr int kArcClearFirst = 3, kArcClearLast = 22;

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

// An arc through 0 degrees is the piece from its last angle round to its
// first; so is a piece whose two angles are equal.
int is_arc_piece_inside(int k) {
  double a = cut_x[k], b = cut_x[k + 1];
  double mid;
  if (a < b) {
    mid = (a + b) / 2;
  } else {
    mid = ((a + b) + 360) / 2;
    if (mid > 360) mid = mid - 360;
  }
  if (!is_angle_on_arc(mid, arc_start0, arc_end0)) return 5;
  ref_x[kSlotProbe] = arc_cx + arc_r * std::cos((pi * mid) / 180);
  ref_y[kSlotProbe] = arc_cy + arc_r * std::sin((pi * mid) / 180);
  return is_probe_inside();
}

static void remove_cut_angle(int j) {
  for (int k = j; k < cut_count - 1; k++) cut_x[k] = cut_x[k + 1];
  cut_count--;
}

// Angles closer than the angle an arc of length t subtends merge into the
// smaller; each later angle is compared with the one that stays. Every arc
// but the full circle from 0 to 360 gets a closing copy of its first angle.
void order_arc_cuts() {
  if (cut_count >= kCutLimit) cut_count = kCutLimit;
  for (int i = 2; i < cut_count; i++) {
    double v = cut_x[i];
    int j = i;
    for (; j > 1 && cut_x[j - 1] > v; j--) cut_x[j] = cut_x[j - 1];
    cut_x[j] = v;
  }
  double t = base_tolerance, r = arc_r;
  double tol2 = ((32400 * t) * t) / (((r * r) * pi) * pi);
  for (int i = 1; i < cut_count - 1; i++) {
    int j = i + 1;
    while (j < cut_count) {
      double d = cut_x[i] - cut_x[j];
      if (d * d < tol2) remove_cut_angle(j);
      else j++;
    }
  }
  if (arc_start0 == 0 && arc_end0 == 360) return;
  cut_x[cut_count] = cut_x[1];
  cut_count++;
}

// Returns the number of pieces kept, in piece slots 1 onward.
static int keep_outside_arcs() {
  int n = cut_count;
  int count = 0;
  for (int k = 1; k < n - 1; k++) {
    if (is_arc_piece_inside(k) != 0 || cut_x[k] == cut_x[k + 1]) continue;
    count++;
    piece_x1[count] = cut_x[k], piece_y1[count] = cut_x[k + 1];
  }
  return count;
}

// On a full circle the pieces that end at 360 and start at 0 are one arc.
static int join_at_zero(int count) {
  if (count < 2 || piece_x1[1] != 0 || piece_y1[count] != 360) return count;
  piece_x1[1] = piece_x1[count];
  return count - 1;
}

static void set_arc_range() {
  double start = reduce_start(cut_x[1] + arc_tilt);
  double end = reduce_end(cut_x[2] + arc_tilt);
  arc_tilt = 0;
  if (start == end) start = 0, end = 360;   // a whole turn, whatever its tilt
  cut_x[1] = arc_start0 = start;
  cut_x[2] = arc_end0 = end;
}

// An ellipse (flatness other than 1) is never cut: cutting it as a circle
// would put the cuts in the wrong places. Neither is a circle of no radius.
int trim_arc() {
  if (arc_flatness != 1) {
    write_z_lines();
    write_arc_record(cut_x[1], cut_x[2]);
    return 1;
  }
  if (!(arc_r > 0)) return 0;
  set_arc_range();
  cut_count = 3;
  for (int k = kArcClearFirst; k <= kArcClearLast; k++) cut_x[k] = 0;
  collect_arc_cuts();
  order_arc_cuts();
  int count = join_at_zero(keep_outside_arcs());
  for (int i = 1; i <= count; i++) {
    double ends[] = {piece_x1[i], piece_y1[i]};
    if (!all_finite(ends, 2)) return 0;
  }
  for (int i = 1; i <= count; i++) {
    write_z_lines();
    write_arc_record(piece_x1[i], piece_y1[i]);
  }
  return 1;
}
