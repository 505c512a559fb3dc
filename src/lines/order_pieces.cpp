// Pieces are formed in ascending x (then y); before they are written each is
// turned to run the way its line runs, and they are sorted by the distance of
// their starts from the line's start.
#include <cmath>
#include <utility>

#include "lines.h"

static void swap_pieces(LineCut* c, int i, int j, double* key) {
  std::swap(c->x1[i], c->x1[j]), std::swap(c->y1[i], c->y1[j]);
  std::swap(c->x2[i], c->x2[j]), std::swap(c->y2[i], c->y2[j]);
  std::swap(key[i], key[j]);
}

// A piece lies on its line, so it runs either with it or against it, and the
// sign of the dot product of the two tells which: the piece is no shorter
// than the tolerance and the product is its length times the line's, with
// no direction near a boundary to round across (sectors of the angle would
// split a line running left a hair below level from its own pieces lying
// level). A piece that is the whole line, either way round, is told by its
// ends.
static bool runs_against(const LineRecord& line, const LineCut& c, int k) {
  bool starts = c.x1[k] == line.x1 && c.y1[k] == line.y1;
  bool ends = c.x2[k] == line.x2 && c.y2[k] == line.y2;
  if (starts && ends) return false;
  if (c.x1[k] == line.x2 && c.y1[k] == line.y2 && c.x2[k] == line.x1 && c.y2[k] == line.y1) return true;
  double along = (c.x2[k] - c.x1[k]) * (line.x2 - line.x1) + (c.y2[k] - c.y1[k]) * (line.y2 - line.y1);
  return along < 0;
}

void order_pieces(const LineRecord& line, LineCut* c, int piece_count) {
  double* key = c->key.data();
  for (int k = 1; k < piece_count; k++) {
    if (runs_against(line, *c, k)) {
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
