// Pieces are formed in ascending x (then y); before they are written each is
// turned to run the way its line runs, and they are sorted by the distance of
// their starts from the line's start.
#include <cmath>
#include <utility>

#include "region/region.h"
#include "trig/trig.h"
#include "lines.h"

// A coarse direction of the vector from the segment's end back to its start:
// the angle truncated to whole radians, so the sectors are -1 < a < 2 (1),
// 2 <= a <= pi (2), -pi <= a <= -2 (3) and -2 < a <= -1 (4). Each is narrower
// than pi, so a segment and its reverse never share a class.
int direction_class(double x1, double y1, double x2, double y2) {
  double dx = x1 - x2, dy = y1 - y2;
  if (dx == 0.0 && dy == 0.0) return 0;
  int t = truncated_atan2(dy, dx);
  if (t >= 0 && t < pi / 2) return 1;
  if (!(t < pi / 2) && !(pi < t)) return 2;
  if (!(t < -pi) && !(-pi / 2 < t)) return 3;
  return 4;
}

static void swap_pieces(int i, int j, double* key) {
  std::swap(piece_x1[i], piece_x1[j]), std::swap(piece_y1[i], piece_y1[j]);
  std::swap(piece_x2[i], piece_x2[j]), std::swap(piece_y2[i], piece_y2[j]);
  std::swap(key[i], key[j]);
}

// A piece that is the whole line needs no angle: it runs with the line when
// its ends are the line's, against it when they are swapped, as a segment and
// its reverse never share a class.
static bool runs_against(int k, int line_class) {
  bool starts = piece_x1[k] == line_x1 && piece_y1[k] == line_y1;
  bool ends = piece_x2[k] == line_x2 && piece_y2[k] == line_y2;
  if (starts && ends) return false;
  if (piece_x1[k] == line_x2 && piece_y1[k] == line_y2 && piece_x2[k] == line_x1 &&
      piece_y2[k] == line_y1) {
    return true;
  }
  return direction_class(piece_x1[k], piece_y1[k], piece_x2[k], piece_y2[k]) != line_class;
}

void order_pieces(int piece_count) {
  double key[kCutPoints];
  int line_class = direction_class(line_x1, line_y1, line_x2, line_y2);
  for (int k = 1; k < piece_count; k++) {
    if (runs_against(k, line_class)) {
      std::swap(piece_x1[k], piece_x2[k]);
      std::swap(piece_y1[k], piece_y2[k]);
    }
    double dx = line_x1 - piece_x1[k], dy = line_y1 - piece_y1[k];
    key[k] = dx * dx + dy * dy;
  }
  for (int i = 2; i < piece_count; i++) {
    for (int j = i; j > 1 && key[j] < key[j - 1]; j--) swap_pieces(j, j - 1, key);
  }
}
