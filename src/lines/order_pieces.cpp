// Pieces are formed in ascending x (then y); before they are written each is
// turned to run the way its line runs, and they are sorted by the distance of
// their starts from the line's start.
#include <cmath>
#include <utility>

#include "lines.h"
#include "trig/trig.h"

// A coarse direction of the vector from the segment's end back to its start:
// the angle truncated to whole radians, so the sectors are -1 < a < 2 (1),
// 2 <= a <= pi (2), -pi <= a <= -2 (3) and -2 < a <= -1 (4). Each is narrower
// than pi, so a segment and its reverse never share a class.
int direction_class(double x1, double y1, double x2, double y2) {
  double dx = x1 - x2, dy = y1 - y2;
  if (dx == 0.0 && dy == 0.0) return 0;
  int t = truncated_atan2(dy, dx);
  if (t >= 0 && t < kPi / 2) return 1;
  if (!(t < kPi / 2) && !(kPi < t)) return 2;
  if (!(t < -kPi) && !(-kPi / 2 < t)) return 3;
  return 4;
}

static void swap_pieces(LineCut* c, int i, int j, double* key) {
  std::swap(c->x1[i], c->x1[j]), std::swap(c->y1[i], c->y1[j]);
  std::swap(c->x2[i], c->x2[j]), std::swap(c->y2[i], c->y2[j]);
  std::swap(key[i], key[j]);
}

// A piece that is the whole line needs no angle: it runs with the line when
// its ends are the line's, against it when they are swapped, as a segment and
// its reverse never share a class.
static bool runs_against(const LineRecord& line, const LineCut& c, int k, int line_class) {
  bool starts = c.x1[k] == line.x1 && c.y1[k] == line.y1;
  bool ends = c.x2[k] == line.x2 && c.y2[k] == line.y2;
  if (starts && ends) return false;
  if (c.x1[k] == line.x2 && c.y1[k] == line.y2 && c.x2[k] == line.x1 && c.y2[k] == line.y1) return true;
  return direction_class(c.x1[k], c.y1[k], c.x2[k], c.y2[k]) != line_class;
}

void order_pieces(const LineRecord& line, LineCut* c, int piece_count) {
  double* key = c->key.data();
  int line_class = direction_class(line.x1, line.y1, line.x2, line.y2);
  for (int k = 1; k < piece_count; k++) {
    if (runs_against(line, *c, k, line_class)) {
      std::swap(c->x1[k], c->x2[k]);
      std::swap(c->y1[k], c->y2[k]);
    }
    double dx = line.x1 - c->x1[k], dy = line.y1 - c->y1[k];
    key[k] = dx * dx + dy * dy;
  }
  for (int i = 2; i < piece_count; i++) {
    for (int j = i; j > 1 && key[j] < key[j - 1]; j--) swap_pieces(c, j, j - 1, key);
  }
}
