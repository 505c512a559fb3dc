// Cutting a filled triangle or quadrilateral S at the region's outline P, of
// any number of rings. The cut takes the edges of P near S (from the
// region's edge index, by the runs of P's edges found once at set-up; a
// run that S holds deep inside as the one segment that stands for it) as
// they will be written, and a point beside S whose side the crossings of
// its ray with every edge tell. S and the edges near
// it are first snapped together within the tolerance (clip/snap.cpp): what
// lies within it of the other's outline comes to lie exactly on it. The
// part inside P and the part outside are then worked out exactly (clip/),
// and the record is decided as a whole:
// - a solid that lies wholly within the tolerance of P's outline (a thin
//   fill along an edge, or along several at a corner) stays as it came, in
//   both modes, as a line along an edge does;
// - a solid whose part on one side is empty after snapping lies wholly on
//   the other side (along an edge, or on the corners the user clicked): it
//   goes or stays whole;
// - else the part on the kept side is written as triangles in its place.
// The rule is the same in both modes, so the erase run and the "-o" run
// share every solid between them. A solid that cannot be cut (its edges
// cross, it has no area, the cut is refused or would not fit in the tables)
// is judged whole: gone or kept when it lies wholly on one side, written
// back in both modes when it meets P's boundary. On a polygon whose edges do
// not cross one another that is rare: a crossing that rounding to its
// written digits moves across an edge, or a solid that would take more than
// clip::kMostLedCorners of P's corners into its edges.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

#include "clip/clip.h"
#include "fills.h"
#include "region/region.h"

// Coordinates beyond this are left uncut: the exact predicates hold below
// 2^500, and crossing points of such numbers would overflow.
constexpr double kMostCutCoordinate = 1e100;

static clip::Point place_as_written(clip::Point q);

// Whether edges i and j of the region, as written, break the rule that an
// edge meets only its ring neighbours, each at the corner they share:
// neighbours that fold back onto each other, or others that meet.
static bool do_written_edges_clash(const Region& r, const FillCut& f, uint32_t i, uint32_t j) {
  clip::Point a = f.written[i], b = f.written[r.edges[i].end_corner];
  clip::Point c = f.written[j], d = f.written[r.edges[j].end_corner];
  if (r.edges[i].end_corner == j) return clip::folds_back(a, b, d);
  if (r.edges[j].end_corner == i) return clip::folds_back(c, d, b);
  return clip::do_segments_meet(a, b, c, d);
}

// The box of a and b widened by w.
static void widened_box(clip::Point a, clip::Point b, double w, double box[4]) {
  box[0] = std::min(a.x, b.x) - w, box[1] = std::min(a.y, b.y) - w;
  box[2] = std::max(a.x, b.x) + w, box[3] = std::max(a.y, b.y) + w;
}

// Whether the written edges i and j, which are no ring neighbours, come
// within the distance whose square is reach2 of each other.
static bool come_near(const FillCut& f, const Region& r, uint32_t i, uint32_t j, double reach2) {
  clip::Point a = f.written[i], b = f.written[r.edges[i].end_corner];
  clip::Point c = f.written[j], d = f.written[r.edges[j].end_corner];
  return clip::do_segments_meet(a, b, c, d) || clip::distance2_to_segment(a, b, c, nullptr) < reach2 ||
         clip::distance2_to_segment(a, b, d, nullptr) < reach2 || clip::distance2_to_segment(c, d, a, nullptr) < reach2 ||
         clip::distance2_to_segment(c, d, b, nullptr) < reach2;
}

// Whether the written edges i and j lie further apart, in x or in y, than
// gap: then they neither meet nor come within half of gap of each other,
// whatever the rounding of those tests.
static bool are_written_edges_apart(const Region& r, const FillCut& f, uint32_t i, uint32_t j, double gap) {
  clip::Point a = f.written[i], b = f.written[r.edges[i].end_corner];
  clip::Point c = f.written[j], d = f.written[r.edges[j].end_corner];
  return std::max(a.x, b.x) + gap < std::min(c.x, d.x) || std::max(c.x, d.x) + gap < std::min(a.x, b.x) ||
         std::max(a.y, b.y) + gap < std::min(c.y, d.y) || std::max(c.y, d.y) + gap < std::min(a.y, b.y);
}

// Each edge as written asked against the edges the index names near it
// (every pair for a few edges): those that meet another may meet others in
// a cut, the rest meet none there; those that no edge but their ring
// neighbours comes within twice the tolerance of are clear.
static void mark_meeting_edges(const Region& r, FillCut* f, EdgeMarks* marks) {
  uint32_t n = static_cast<uint32_t>(r.edges.size());
  f->may_meet.assign(n, 0), f->clear.assign(n, 1);
  double reach = 2 * r.tolerance, reach2 = reach * reach;
  for (uint32_t i = 0; i < n; i++) {
    double box[4];
    widened_box(f->written[i], f->written[r.edges[i].end_corner], f->written_shift + reach, box);
    int count = gather_edges_near(r, box, marks, f->ray.data());
    for (int k = 0; k < count; k++) {
      uint32_t j = f->ray[k];
      if (j <= i || are_written_edges_apart(r, *f, i, j, 2 * reach)) continue;
      if (do_written_edges_clash(r, *f, i, j)) f->may_meet[i] = f->may_meet[j] = 1;
      bool neighbours = r.edges[i].end_corner == j || r.edges[j].end_corner == i;
      if (!neighbours && come_near(*f, r, i, j, reach2)) f->clear[i] = f->clear[j] = 0;
    }
  }
}

// The solid turns one way at every corner (or goes straight).
static bool is_convex(const clip::Point* s, int n) {
  int left = 0, right = 0;
  for (int i = 0; i < n; i++) {
    int turn = clip::orient(s[i], s[(i + 1) % n], s[(i + 2) % n]);
    left += turn > 0, right += turn < 0;
  }
  return left == 0 || right == 0;
}

// Whether a corner lies deep inside the convex solid: further than twice
// the tolerance inside each edge's line, so that no snapping moves it and
// no edge of the solid comes near it. reach[i] is twice the tolerance times
// the length of edge i, (dx[i], dy[i]) the edge from its start, turn the
// solid's turn (+1 counter-clockwise).
struct Deep {
  const clip::Point* s;
  int n;
  bool convex;
  double turn;
  double reach[clip::kMostSolidCorners];
  double dx[clip::kMostSolidCorners], dy[clip::kMostSolidCorners];
  double tolerance;
};

static Deep deep_of(const clip::Point* s, int n, double tolerance) {
  Deep d = {s, n, is_convex(s, n), clip::signed_area(s, n) > 0 ? 1.0 : -1.0, {}, {}, {}, tolerance};
  for (int i = 0; i < n; i++) {
    double dx = s[(i + 1) % n].x - s[i].x, dy = s[(i + 1) % n].y - s[i].y;
    d.reach[i] = 2 * tolerance * std::sqrt(dx * dx + dy * dy);
    d.dx[i] = dx, d.dy[i] = dy;
  }
  return d;
}

static bool is_deep_inside(const Deep& d, clip::Point c) {
  for (int i = 0; i < d.n; i++) {
    clip::Point a = d.s[i];
    if (!(d.turn * (d.dx[i] * (c.y - a.y) - d.dy[i] * (c.x - a.x)) > d.reach[i])) return false;
  }
  return true;
}

// The box (min x, min y, max x, max y) lies deep inside the convex solid:
// its four corners do, and so does all of it, the points deep inside a
// convex solid making a convex set.
static bool is_box_deep_inside(const Deep& d, const double box[4]) {
  return is_deep_inside(d, {box[0], box[1]}) && is_deep_inside(d, {box[2], box[1]}) &&
         is_deep_inside(d, {box[2], box[3]}) && is_deep_inside(d, {box[0], box[3]});
}

// The directions from p whose segments pass within the tolerance of c:
// those between the tangents from p to the circle of that radius about c,
// narrowed into the run's; false when none are left. A corner within the
// tolerance of p sets no bound, any segment from p passing near it.
static bool narrow_directions(DeepRun* run, clip::Point p, clip::Point c, double tolerance) {
  double vx = c.x - p.x, vy = c.y - p.y, d2 = vx * vx + vy * vy, t = tolerance;
  run->far2 = std::max(run->far2, d2);
  if (!(d2 > t * t)) return true;
  double k = std::sqrt(d2 - t * t);
  clip::Point right = {k * vx + t * vy, k * vy - t * vx}, left = {k * vx - t * vy, k * vy + t * vx};
  auto cross = [](clip::Point u, clip::Point v) { return u.x * v.y - u.y * v.x; };
  if (!run->bounded) {
    run->bounded = true, run->right = right, run->left = left;
  } else {
    if (cross(run->right, right) > 0) run->right = right;
    if (cross(run->left, left) < 0) run->left = left;
  }
  return cross(run->right, run->left) >= 0;
}

// Whether the run from p, now ending at a, can take in the next edge, from
// a to b: a and the corners passed before it within the tolerance of the
// run's new segment from p to b (its direction strictly within the run's,
// and b no nearer p than any of them, so that each lies beside the segment,
// not beyond it), the segment not folding back onto the edge before the
// run (from *before to p; none when before is null), and b deep inside the
// solid when deep is given. Narrows the run's directions by a.
static bool may_extend(DeepRun* run, clip::Point p, clip::Point a, const clip::Point* before, clip::Point b,
                       double tolerance, const Deep* deep) {
  DeepRun narrowed = *run;
  if (!narrow_directions(&narrowed, p, a, tolerance)) return false;
  double ux = b.x - p.x, uy = b.y - p.y;
  if (!(ux * ux + uy * uy >= narrowed.far2)) return false;
  if (narrowed.bounded && !(narrowed.right.x * uy - narrowed.right.y * ux > 0 &&
                            ux * narrowed.left.y - uy * narrowed.left.x > 0)) {
    return false;
  }
  if (before && clip::folds_back(*before, p, b)) return false;
  if (deep && !is_deep_inside(*deep, b)) return false;
  *run = narrowed;
  return true;
}

// Whether the run that the last local edge stands for can take in the
// region's next edge, to b, keeping deep inside the convex solid, which
// holds its start deep inside too (and so all of it, between two points
// deep inside), and not folding back onto the local edge before it.
static bool may_run_on(DeepRun* run, const clip::Outline& o, const Deep& deep, clip::Point b) {
  int j = o.count - 1;
  bool after_edge = j > 0 && clip::same_point(o.to[j - 1], o.from[j]);
  return may_extend(run, o.from[j], o.to[j], after_edge ? &o.from[j - 1] : nullptr, b, deep.tolerance, &deep);
}

// Region edge k as written meets no edge but its ring neighbours, and none
// comes within twice the tolerance of it.
static bool is_plain(const FillCut& f, uint32_t k) { return !f.may_meet[k] && f.clear[k]; }

// The outline's runs, along each ring from its first edge: a run starts at
// an edge and, where that is plain, takes in the plain edges after it while
// the segment from its start to the next end can stand for them
// (may_extend), folding back neither onto the edge before the run nor onto
// the run before it; an edge of no length as written goes with the run it
// lies in. A ring's last edge is never taken in, so that no ring becomes a
// segment. Where writing may move corners by more than a quarter of the
// tolerance, every edge is a run of its own (the deep test on the written
// corners must then keep clear of the corners as drawn).
static void find_outline_runs(const Region& r, FillCut* f) {
  f->runs.clear();
  f->run_of.assign(r.edges.size(), 0);
  bool joins = f->written_shift < r.tolerance / 4;
  auto end_of = [&](uint32_t k) { return f->written[r.edges[k].end_corner]; };
  for (size_t ring = 0; ring + 1 < r.ring_first.size(); ring++) {
    uint32_t head = r.ring_first[ring], tail = r.ring_first[ring + 1];
    clip::Point run_before = {0, 0};
    for (uint32_t k = head; k < tail;) {
      OutlineRun run = {k, k, {}};
      clip::Point p = f->written[k], a = end_of(k);
      if (joins && is_plain(*f, k) && !clip::same_point(p, a)) {
        DeepRun state = {};
        clip::Point edge_before = f->written[k > head ? k - 1 : tail - 1];
        for (uint32_t j = k + 1; j + 1 < tail && is_plain(*f, j); j++) {
          clip::Point b = end_of(j);
          if (clip::same_point(a, b)) continue;
          if (clip::folds_back(edge_before, p, b)) break;
          if (!may_extend(&state, p, a, k > head ? &run_before : nullptr, b, r.tolerance, nullptr)) break;
          a = b, run.last = j;
        }
      }
      run.box[0] = run.box[2] = a.x, run.box[1] = run.box[3] = a.y;
      for (uint32_t e = run.first; e <= run.last; e++) {
        clip::Point c = f->written[e];
        run.box[0] = std::min(run.box[0], c.x), run.box[2] = std::max(run.box[2], c.x);
        run.box[1] = std::min(run.box[1], c.y), run.box[3] = std::max(run.box[3], c.y);
        f->run_of[e] = static_cast<uint32_t>(f->runs.size());
      }
      f->runs.push_back(run);
      run_before = p;
      k = run.last + 1;
    }
  }
  f->run_mark.assign(f->runs.size(), 0), f->run_mark_count = 0;
  f->near_runs.assign(f->runs.size(), 0);
}

// The cells of the region's edge grid that list edge k (none for an arc
// edge, which the grid leaves out), as min column, min row, max column,
// max row.
static bool edge_cells(const Region& r, uint32_t k, int cells[4]) {
  if (r.edges[k].arc >= 0) return false;
  box_cells(r.index, r.edges[k].reach[kCollect], cells);
  return true;
}

// Each run listed in the cells that list its edges: the edges' lists, each
// edge put as its run and a run that repeats in a cell put once. An arc
// edge, which the grid leaves out, keeps cells that no look-up meets (its
// first column beyond any last one).
static void place_run_grid(const Region& r, FillCut* f) {
  const EdgeIndex& g = r.index;
  f->run_first.clear(), f->run_list.clear();
  if (g.cols == 0) return;
  static_assert(kGridMaxSide <= 65535, "edge_cells holds a column in 16 bits");
  uint32_t count = static_cast<uint32_t>(r.edges.size());
  f->edge_cells.assign(count, {0xFFFF, 0xFFFF, 0, 0});
  for (uint32_t k = 0; k < count; k++) {
    int c[4];
    if (!edge_cells(r, k, c)) continue;
    for (int i = 0; i < 4; i++) f->edge_cells[k][i] = static_cast<uint16_t>(c[i]);
  }
  auto cells_of = [&](uint32_t k, int cells[4]) {
    if (r.edges[k].arc >= 0) return false;
    for (int i = 0; i < 4; i++) cells[i] = f->edge_cells[k][i];
    return true;
  };
  fill_cells(g.cols, g.rows, count, cells_of, &f->run_first, &f->run_list);
  size_t cell_count = size_t(g.cols) * size_t(g.rows);
  uint32_t out = 0;
  for (size_t c = 0; c < cell_count; c++) {
    uint32_t begin = f->run_first[c], end = f->run_first[c + 1];
    f->run_first[c] = out;
    for (uint32_t i = begin; i < end; i++) {
      uint32_t j = f->run_of[f->run_list[i]];
      if (out == f->run_first[c] || f->run_list[out - 1] != j) f->run_list[out++] = j;
    }
  }
  f->run_first[cell_count] = out;
  f->run_list.resize(out);
}

// ---- The corners' texts -------------------------------------------------------

static uint64_t bits_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

static size_t slot_of(const CornerTexts& t, clip::Point q) {
  uint64_t h = bits_of(q.x) * 0x9E3779B97F4A7C15ull ^ bits_of(q.y) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ (h >> 31)) & (t.slot.size() - 1);
}

// Corner k's place in the slots, or the empty one where it would go.
static size_t find_slot(const FillCut& f, clip::Point q) {
  const CornerTexts& t = f.corner_texts;
  size_t mask = t.slot.size() - 1;
  size_t h = slot_of(t, q);
  while (t.slot[h] != 0 && !clip::same_point(f.written[t.slot[h] - 1], q)) h = (h + 1) & mask;
  return h;
}

static void make_corner_texts(FillCut* f) {
  CornerTexts& t = f->corner_texts;
  size_t n = f->written.size();
  t.text.assign(2 * n * kFormatRoom + kFormatRoom / 2, ' ');
  t.first.assign(2 * n + 1, 0);
  uint32_t used = 0;
  for (size_t k = 0; k < n; k++) {
    for (int i = 0; i < 2; i++) {
      t.first[2 * k + i] = used;
      used += static_cast<uint32_t>(format_g15(i == 0 ? f->written[k].x : f->written[k].y, t.text.data() + used));
    }
  }
  t.first[2 * n] = used;
  t.text.resize(used + kFormatRoom / 2);
  size_t size = 2;
  while (size < 2 * n) size *= 2;
  t.slot.assign(size, 0);
  for (size_t k = 0; k < n; k++) {
    size_t h = find_slot(*f, f->written[k]);
    if (t.slot[h] == 0) t.slot[h] = static_cast<uint32_t>(k + 1);
  }
}

// The texts a piece's numbers v[0..n-1] (corners as x, y pairs) are written
// from: a corner of the region's its texts made at set-up, a number of the
// solid's own the text it was read from, where the record's texts hold it
// in printf's form; the others are printed afresh.
static void take_piece_texts(const FillCut& f, const ReadTexts* solid, const double* v, int n, ReadTexts* texts) {
  assert(n <= kReadTexts);
  const CornerTexts& t = f.corner_texts;
  texts->count = n;
  for (int k = 0; k < n; k += 2) {
    uint32_t corner = t.slot[find_slot(f, {v[k], v[k + 1]})];
    for (int i = k; i < k + 2; i++) {
      texts->bits[i] = bits_of(v[i]), texts->len[i] = 0;
      if (corner > 0) {
        uint32_t at = t.first[2 * (corner - 1) + (i - k)];
        texts->text[i] = t.text.data() + at, texts->len[i] = t.first[2 * (corner - 1) + (i - k) + 1] - at;
        continue;
      }
      for (int j = 0; solid && j < solid->count; j++) {
        if (solid->bits[j] == texts->bits[i] && solid->len[j] > 0) {
          texts->text[i] = solid->text[j], texts->len[i] = solid->len[j];
          break;
        }
      }
    }
  }
}

void size_fill_cut(FillCut* f, const Region& r, EdgeMarks* marks) {
  f->sized = true;
  size_t count = r.corner.size();
  f->written.assign(count, {0, 0});
  f->written_shift = 0;
  for (size_t k = 0; k < count; k++) {
    f->written[k] = place_as_written(r.corner[k]);
    f->written_shift = std::max({f->written_shift, std::fabs(f->written[k].x - r.corner[k].x),
                                 std::fabs(f->written[k].y - r.corner[k].y)});
  }
  f->near.assign(r.edges.size(), 0), f->ray.assign(r.edges.size(), 0);
  f->mark.assign(r.edges.size(), 0), f->mark_count = 0;
  f->near_count = 0;
  size_t edges = r.edges.size();
  f->local.from.resize(edges), f->local.to.resize(edges), f->local.may_meet.resize(edges);
  mark_meeting_edges(r, f, marks);
  find_outline_runs(r, f);
  place_run_grid(r, f);
  make_corner_texts(f);
}

static void box_of(const clip::Point* s, int n, double w, double box[4]) {
  box[0] = box[2] = s[0].x, box[1] = box[3] = s[0].y;
  for (int i = 1; i < n; i++) {
    box[0] = std::min(box[0], s[i].x), box[2] = std::max(box[2], s[i].x);
    box[1] = std::min(box[1], s[i].y), box[3] = std::max(box[3], s[i].y);
  }
  box[0] -= w, box[1] -= w, box[2] += w, box[3] += w;
}

// The convex hull of the corners s[0..n-1] (at most clip::kMostSolidCorners),
// counter-clockwise, into hull; returns its corner count.
static int hull_of(const clip::Point* s, int n, clip::Point* hull) {
  clip::Point p[clip::kMostSolidCorners];
  for (int i = 0; i < n; i++) {   // in order of x, then y
    int j = i;
    for (; j > 0 && (s[i].x < p[j - 1].x || (s[i].x == p[j - 1].x && s[i].y < p[j - 1].y)); j--) p[j] = p[j - 1];
    p[j] = s[i];
  }
  int h = 0;
  for (int pass = 0; pass < 2; pass++) {
    int start = h;
    for (int i = 0; i < n; i++) {
      clip::Point q = p[pass == 0 ? i : n - 1 - i];
      while (h >= start + 2 && clip::orient(hull[h - 2], hull[h - 1], q) <= 0) h--;
      hull[h++] = q;
    }
    h--;   // the last of each chain is the first of the other
  }
  return h;
}

// One edge of the hull, from c along (dx, dy), and reach: w times its
// length.
struct HullEdge {
  clip::Point c;
  double dx, dy, reach;
};

// Whether the segment a-b lies wholly beyond one edge of the hull, by more
// than w, and so further than w from it.
static bool is_beyond_hull(const HullEdge* hull, int h, clip::Point a, clip::Point b) {
  for (int i = 0; i < h; i++) {
    const HullEdge& e = hull[i];
    if (e.dx * (a.y - e.c.y) - e.dy * (a.x - e.c.x) < -e.reach && e.dx * (b.y - e.c.y) - e.dy * (b.x - e.c.x) < -e.reach) {
      return true;
    }
  }
  return false;
}

// Whether the edge grid lists edge k in one of the cells (the edges that
// gather_edges_near names for a box of those cells); every edge when the
// region has no grid.
static bool is_listed_in(const Region& r, const FillCut& f, uint32_t k, const int cells[4]) {
  if (r.index.cols == 0) return true;
  const std::array<uint16_t, 4>& c = f.edge_cells[k];
  return c[0] <= cells[2] && c[2] >= cells[0] && c[1] <= cells[3] && c[3] >= cells[1];
}

// Whether the box (min x, min y, max x, max y) lies wholly beyond one edge
// of the hull by twice its reach, so that every segment in it does by its
// reach, however the rounding of that test falls.
static bool is_box_beyond_hull(const HullEdge* hull, int h, const double box[4]) {
  for (int i = 0; i < h; i++) {
    const HullEdge& e = hull[i];
    auto beyond = [&](double x, double y) { return e.dx * (y - e.c.y) - e.dy * (x - e.c.x) < -2 * e.reach; };
    if (beyond(box[0], box[1]) && beyond(box[2], box[1]) && beyond(box[2], box[3]) && beyond(box[0], box[3])) {
      return true;
    }
  }
  return false;
}

// The runs listed in the cells (every run when the region has no grid),
// each once, in edge order: read off the marks between the least and the
// greatest where they lie close together (a fill's near edges are mostly
// runs of its rings), else sorted. Returns how many.
static int gather_near_runs(const Region& r, const int cells[4], FillCut* f) {
  uint32_t* runs = f->near_runs.data();
  uint32_t count = static_cast<uint32_t>(f->runs.size());
  if (r.index.cols == 0) {
    for (uint32_t j = 0; j < count; j++) runs[j] = j;
    return static_cast<int>(count);
  }
  if (++f->run_mark_count == 0) std::fill(f->run_mark.begin(), f->run_mark.end(), 0u), f->run_mark_count = 1;
  uint32_t stamp = f->run_mark_count, low = UINT32_MAX, high = 0;
  int m = 0;
  for (int row = cells[1]; row <= cells[3]; row++) {
    // The row's cells from column cells[0] to cells[2] list their runs one
    // after another.
    const uint32_t* first = f->run_first.data() + size_t(row) * r.index.cols;
    for (uint32_t i = first[cells[0]]; i < first[cells[2] + 1]; i++) {
      uint32_t j = f->run_list[i];
      if (f->run_mark[j] == stamp) continue;
      f->run_mark[j] = stamp, runs[m++] = j;
      low = std::min(low, j), high = std::max(high, j);
    }
  }
  if (m == 0) return 0;
  if (high - low > 8 * static_cast<uint32_t>(m)) {
    std::sort(runs, runs + m);
    return m;
  }
  int k = 0;
  for (uint32_t j = low; j <= high; j++) {
    if (f->run_mark[j] == stamp) runs[k++] = j;
  }
  assert(k == m);
  return m;
}

// The region's edges within w (drawing units) of the solid s[0..n-1], in
// edge order, marked as the solid's: every edge that comes within w of its
// convex hull as written (its box, and no edge of the hull, keep it out),
// and a few more. They are found by runs: with take_runs, a run of several
// edges that the convex solid holds deep inside is one entry, kRunEntry |
// its index, its edges all marked (they are near, but only as the segment
// that stands for them); the edges of other runs are asked one by one.
static void gather_near_edges(const Region& r, const clip::Point* s, int n, double w, bool take_runs, FillCut* f) {
  double box[4];
  box_of(s, n, w + f->written_shift, box);
  int cells[4];
  box_cells(r.index, box, cells);
  int m = gather_near_runs(r, cells, f);
  clip::Point hull[2 * clip::kMostSolidCorners];
  int h = hull_of(s, n, hull);
  double reach = 0;
  for (int i = 0; i < n; i++) reach = std::max({reach, std::fabs(s[i].x), std::fabs(s[i].y)});
  double margin = w + 2 * f->written_shift + 1e-12 * reach;
  HullEdge edges[2 * clip::kMostSolidCorners];
  for (int i = 0; i < h; i++) {
    double dx = hull[(i + 1) % h].x - hull[i].x, dy = hull[(i + 1) % h].y - hull[i].y;
    edges[i] = {hull[i], dx, dy, margin * std::sqrt(dx * dx + dy * dy)};
  }
  if (++f->mark_count == 0) std::fill(f->mark.begin(), f->mark.end(), 0u), f->mark_count = 1;
  Deep deep;
  bool deep_ready = false;   // deep worked out, at the first run of several edges
  uint32_t* near = f->near.data();
  f->near_count = 0;
  for (int i = 0; i < m; i++) {
    uint32_t j = f->near_runs[i];
    const OutlineRun& run = f->runs[j];
    bool several = take_runs && h >= 3 && run.last > run.first;
    if (several && !deep_ready) deep = deep_of(s, n, r.tolerance), deep_ready = true;
    if (several && deep.convex && is_box_deep_inside(deep, run.box)) {
      for (uint32_t e = run.first; e <= run.last; e++) f->mark[e] = f->mark_count;
      near[f->near_count++] = kRunEntry | j;
      continue;
    }
    if (h >= 3 && is_box_beyond_hull(edges, h, run.box)) continue;
    for (uint32_t e = run.first; e <= run.last; e++) {
      if (!is_listed_in(r, *f, e, cells)) continue;
      if (h < 3 || !is_beyond_hull(edges, h, f->written[e], f->written[r.edges[e].end_corner])) {
        f->mark[e] = f->mark_count;
        near[f->near_count++] = e;
      }
    }
  }
}

// take_local_outline's work along the near edges: the outline it makes,
// the run its last edge stands for, the solid's deep test, whether corners
// deep inside go, and the chain of edges running on from one to the next
// that the last edge ends (its first local edge and where it starts).
struct LocalWork {
  clip::Outline* o;
  DeepRun* run;
  const Deep* deep;
  bool drop_inner;
  int chain_first;
  clip::Point chain_start;
};

// Takes region edge k into the local outline (see take_local_outline);
// false when dropping corners would leave a ring of two edges.
static bool take_local_edge(const Region& r, const FillCut& f, LocalWork* w, uint32_t k) {
  clip::Outline& o = *w->o;
  DeepRun& run = *w->run;
  clip::Point a = f.written[k], b = f.written[r.edges[k].end_corner];
  if (clip::same_point(a, b)) return true;
  bool runs_on = o.count > 0 && clip::same_point(o.to[o.count - 1], a);
  if (!runs_on) w->chain_first = o.count, w->chain_start = a;
  bool plain = w->drop_inner && is_plain(f, k);
  // No edge back to the chain's start is taken in; a ring wholly inside
  // the solid whose corners all went but two (thinner than the tolerance)
  // is no ring, and the outline is taken as it is instead.
  bool closes = clip::same_point(b, w->chain_start);
  if (w->drop_inner && closes && o.count - 1 == w->chain_first && o.may_meet[w->chain_first] & clip::kEndsStay) {
    return false;
  }
  if (plain && runs_on && run.open && !closes && may_run_on(&run, o, *w->deep, b)) {
    run.count++;
    o.to[o.count - 1] = b, o.may_meet[o.count - 1] = clip::kEndsStay;
    return true;
  }
  if (runs_on && run.count > 0 && clip::folds_back(o.from[o.count - 1], a, b)) o.may_meet[o.count - 1] |= clip::kMayMeet;
  bool starts_deep = runs_on ? run.end_deep : plain && is_deep_inside(*w->deep, a);
  o.from[o.count] = a, o.to[o.count] = b, o.may_meet[o.count++] = f.may_meet[k];
  run.end_deep = w->drop_inner && is_deep_inside(*w->deep, b);
  run.open = plain && starts_deep && run.end_deep;
  run.count = 0, run.bounded = false, run.far2 = 0;
  return true;
}

// Takes the segment that stands for a run deep inside the solid into the
// local outline as one edge whose ends stay; false when it would close its
// chain or fold back onto the local edge before it (its edges are then
// taken one by one).
static bool take_run_segment(const Region& r, const FillCut& f, LocalWork* w, const OutlineRun& span) {
  clip::Outline& o = *w->o;
  DeepRun& run = *w->run;
  clip::Point a = f.written[span.first], b = f.written[r.edges[span.last].end_corner];
  clip::Point first_end = f.written[r.edges[span.first].end_corner];
  bool runs_on = o.count > 0 && clip::same_point(o.to[o.count - 1], a);
  clip::Point chain_start = runs_on ? w->chain_start : a;
  if (clip::same_point(b, chain_start) || (runs_on && clip::folds_back(o.from[o.count - 1], a, b))) return false;
  if (!runs_on) w->chain_first = o.count, w->chain_start = a;
  if (runs_on && run.count > 0 && clip::folds_back(o.from[o.count - 1], a, first_end)) {
    o.may_meet[o.count - 1] |= clip::kMayMeet;
  }
  o.from[o.count] = a, o.to[o.count] = b, o.may_meet[o.count++] = clip::kEndsStay;
  run.end_deep = true, run.open = false;
  run.count = static_cast<int>(span.last - span.first), run.bounded = false, run.far2 = 0;
  return true;
}

// The near edges as written, each that writing leaves of some length. With
// drop_inner, a corner of the region deep inside the solid between two of
// its edges that run on from one to the next and meet no others goes where
// it and the corners gone before it lie within the tolerance of the
// straight segment that replaces them, as a straight corner goes from the
// part's loops after the cut: a long outline of short edges through a large
// fill then costs the cut what the part's corners need. A run of the
// outline found at set-up that lies deep inside goes as its segment at
// once; elsewhere the corners go one by one along the near edges. Only in
// a convex solid (in a concave one the new edge could pass within the
// tolerance of its reflex corner, which snapping would then lead into it),
// and only edges clear of all but their neighbours by twice the tolerance
// go so: the edge that replaces them lies within the tolerance of them,
// and so meets no other edge either, but perhaps the one after it (the cut
// then asks). False when dropping corners would leave a ring of two edges.
static bool take_local_outline(const Region& r, const clip::Point* s, int ns, bool drop_inner, FillCut* f) {
  f->local.count = 0;
  f->run.open = f->run.end_deep = false;
  Deep deep = deep_of(s, ns, r.tolerance);
  LocalWork w = {&f->local, &f->run, &deep, drop_inner && deep.convex, 0, {0, 0}};
  for (int i = 0; i < f->near_count; i++) {
    uint32_t k = f->near[i];
    if (!(k & kRunEntry)) {
      if (!take_local_edge(r, *f, &w, k)) return false;
      continue;
    }
    const OutlineRun& span = f->runs[k & ~kRunEntry];
    if (w.drop_inner && take_run_segment(r, *f, &w, span)) continue;
    for (uint32_t e = span.first; e <= span.last; e++) {
      if (!take_local_edge(r, *f, &w, e)) return false;
    }
  }
  return true;
}

// How many edges of the region (corner points from corners: the region's
// own, or as written) the ray from p towards +x crosses, leaving out those
// marked as the solid's when unmarked_only; -1 when p lies on one.
static int count_region_crossings(const Region& r, const clip::Point* corners, clip::Point p, bool unmarked_only,
                                  FillCut* f, EdgeMarks* marks) {
  double w = f->written_shift;
  double box[4] = {p.x - w, p.y - w, std::max(p.x, r.box[2]) + w, p.y + w};
  int n = gather_edges_near(r, box, marks, f->ray.data()), count = 0;
  for (int i = 0; i < n; i++) {
    uint32_t k = f->ray[i];
    if (unmarked_only && f->mark[k] == f->mark_count) continue;
    int c = clip::ray_crossing(corners[k], corners[r.edges[k].end_corner], p);
    if (c == clip::kOnBoundary) return -1;
    count += c;
  }
  return count;
}

static double distance2_to_edge(clip::Point q, const Edge& e) {
  return clip::distance2_to_segment({e.xa, e.ya}, {e.xb, e.yb}, q, nullptr);
}

// All corners within the tolerance of one edge: the band about an edge is
// convex, and so the whole solid lies in it.
static bool is_thin_along_edge(const Region& r, const clip::Point* s, int n, const FillCut& f) {
  double t2 = r.tolerance * r.tolerance;
  for (int i = 0; i < f.near_count; i++) {
    if (f.near[i] & kRunEntry) continue;   // deep inside: further than twice the tolerance from every corner
    const Edge& e = r.edges[f.near[i]];
    int near = 0;
    while (near < n && distance2_to_edge(s[near], e) < t2) near++;
    if (near == n) return true;
  }
  return false;
}

static bool are_near_one_edge(const Region& r, clip::Point p, clip::Point q, const FillCut& f) {
  double t2 = r.tolerance * r.tolerance;
  for (int i = 0; i < f.near_count; i++) {
    if (f.near[i] & kRunEntry) continue;
    const Edge& e = r.edges[f.near[i]];
    if (distance2_to_edge(p, e) < t2 && distance2_to_edge(q, e) < t2) return true;
  }
  return false;
}

// The segment u-v runs along the outline within the tolerance: divided
// where the region's corners within the tolerance of it fall on it, each
// part has both ends within the tolerance of one edge.
static bool runs_along_outline(const Region& r, clip::Point u, clip::Point v, FillCut* f) {
  double t2 = r.tolerance * r.tolerance;
  if (f->along_cuts.size() < 2 * static_cast<size_t>(f->near_count) + 2) f->along_cuts.resize(2 * f->near_count + 2);
  double* cuts = f->along_cuts.data();
  int m = 0;
  cuts[m++] = 0, cuts[m++] = 1;
  for (int i = 0; i < f->near_count; i++) {
    if (f->near[i] & kRunEntry) continue;
    const Edge& e = r.edges[f->near[i]];
    for (clip::Point c : {clip::Point{e.xa, e.ya}, clip::Point{e.xb, e.yb}}) {
      double t;
      if (clip::distance2_to_segment(u, v, c, &t) < t2 && t > 0 && t < 1) cuts[m++] = t;
    }
  }
  std::sort(cuts, cuts + m);
  auto at = [&](double t) { return clip::Point{u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)}; };
  for (int i = 0; i + 1 < m; i++) {
    if (!are_near_one_edge(r, at(cuts[i]), at(cuts[i + 1]), *f)) return false;
  }
  return true;
}

// The solid lies within the tolerance of the outline (a thin fill along
// it, at a corner or along several edges): all its corners lie within it of
// one edge, or it is thinner than the tolerance (twice its area is less than
// the tolerance times its perimeter, so no disc of that radius fits in it)
// and each of its edges runs along the outline. The near edges are all
// that can be within the tolerance of it.
static bool is_thin_along_outline(const Region& r, const clip::Point* s, int n, FillCut* f) {
  if (is_thin_along_edge(r, s, n, *f)) return true;
  double perimeter = 0;
  for (int i = 0; i < n; i++) perimeter += std::hypot(s[(i + 1) % n].x - s[i].x, s[(i + 1) % n].y - s[i].y);
  if (!(2 * std::fabs(clip::signed_area(s, n)) < r.tolerance * perimeter)) return false;
  for (int i = 0; i < n; i++) {
    if (!runs_along_outline(r, s[i], s[(i + 1) % n], f)) return false;
  }
  return true;
}

// Where a solid that lies wholly on one side goes; inside is 1 or 0.
static int place_whole(const Region& r, int inside) { return is_on_kept_side(r, inside) ? kPassedBack : kErased; }

// Whether some ring of the region lies within the solid.
static bool holds_a_ring(const Region& r, const clip::Point* s, int n) {
  for (size_t k = 0; k + 1 < r.ring_first.size(); k++) {
    if (clip::locate(s, n, r.corner[r.ring_first[k]]) != clip::kOutside) return true;
  }
  return false;
}

// A solid judged whole: across the region's boundary when one of its edges
// meets one of the region's, or when a ring lies within it (a lobe of a
// bow tie may hold the whole polygon); else on the side of its first corner
// by the even-odd rule over every ring.
static int judge_whole(const Region& r, const clip::Point* s, int n, FillCut* f, EdgeMarks* marks) {
  gather_near_edges(r, s, n, 0, false, f);
  for (int i = 0; i < n; i++) {
    for (int k = 0; k < f->near_count; k++) {
      const Edge& e = r.edges[f->near[k]];
      if (clip::do_segments_meet(s[i], s[(i + 1) % n], {e.xa, e.ya}, {e.xb, e.yb})) return kPassedBack;
    }
  }
  if (holds_a_ring(r, s, n)) return kPassedBack;
  int crossings = count_region_crossings(r, r.corner.data(), s[0], false, f, marks);
  return place_whole(r, crossings % 2 == 1 ? 1 : 0);
}

static bool is_cuttable(const clip::Point* s, int n) {
  for (int i = 0; i < n; i++) {
    if (!(std::fabs(s[i].x) <= kMostCutCoordinate && std::fabs(s[i].y) <= kMostCutCoordinate)) return false;
  }
  return clip::is_simple(s, n) && clip::signed_area(s, n) != 0;
}

// The solid's box, widened by the tolerance, misses the polygon's box.
static bool is_far_from_polygon(const Region& r, const clip::Point* s, int n) {
  const double* box = r.box;
  double t = r.tolerance;
  double x0 = s[0].x, x1 = s[0].x, y0 = s[0].y, y1 = s[0].y;
  for (int i = 1; i < n; i++) {
    x0 = std::min(x0, s[i].x), x1 = std::max(x1, s[i].x);
    y0 = std::min(y0, s[i].y), y1 = std::max(y1, s[i].y);
  }
  return x1 + t < box[0] || box[2] < x0 - t || y1 + t < box[1] || box[3] < y0 - t;
}

// A coordinate as it will be written ("%.15g") and read back.
static double as_written(double v) { return printed_value(v); }

static clip::Point place_as_written(clip::Point q) { return {as_written(q.x), as_written(q.y)}; }

// The corners as written, each once: a corner that repeats the one before
// it adds nothing, so a quadrilateral with two equal corners is cut as the
// triangle it is. Returns how many are left.
static int take_corners(const double* corners, int count, clip::Point* s) {
  int n = 0;
  for (int k = 0; k < count; k++) {
    clip::Point q = place_as_written({corners[2 * k], corners[2 * k + 1]});
    if (n == 0 || q.x != s[n - 1].x || q.y != s[n - 1].y) s[n++] = q;
  }
  if (n > 1 && s[0].x == s[n - 1].x && s[0].y == s[n - 1].y) n--;
  return n;
}

static void write_pieces(const Output& o, const clip::Pieces& part, const FillCut& f) {
  for (int i = 0; i < part.count; i++) {
    const clip::Piece& piece = part.t[i];
    double v[8];
    for (int k = 0; k < piece.count; k++) v[2 * k] = piece.p[k].x, v[2 * k + 1] = piece.p[k].y;
    ReadTexts texts;
    take_piece_texts(f, o.read, v, 2 * piece.count, &texts);
    Output with_texts = o;
    with_texts.read = &texts;
    write_z_lines(o);
    write_figure_record(with_texts, "sl", v, 2 * piece.count);
  }
}

// The near edges and the solid snapped together, and the reference point
// for the cut placed beside the snapped solid: its side is that of the
// crossings of its ray with the snapped edges and with every other edge.
static bool snap_near_edges(const Region& r, const clip::Point* s, int n, bool onto_lines, FillCut* f,
                            EdgeMarks* marks, clip::Polygon* polygon) {
  double t = r.tolerance;
  clip::Point (*place)(clip::Point) = onto_lines ? place_as_written : nullptr;
  if (!clip::snap_together(&f->work, s, n, clip::polygon_of(f->local, t), t, place, &f->snapped)) return false;
  const clip::Outline& snapped = f->snapped.outline;
  clip::Point reference;
  if (!clip::place_reference(f->snapped.solid.data(), f->snapped.solid_count, snapped, &reference)) return false;
  int near = clip::count_outline_crossings(snapped, reference);
  int far = count_region_crossings(r, f->written.data(), reference, true, f, marks);
  if (near < 0 || far < 0) return false;
  *polygon = clip::polygon_of(snapped, t);
  polygon->reference = reference;
  polygon->reference_inside = (near + far) % 2 == 1;
  return true;
}

// The solid and the near edges snapped together and cut, and the part
// inside taken. On the drawn lines (onto_lines): the polygon's corners led
// into the solid's edges are taken onto those edges' lines, and crossings
// are worked out on the lines the edges were drawn on, as the line cut
// finds them, so that a line drawn along an edge of the solid is cut where
// the solid is.
static bool cut_inside(const Region& r, const clip::Point* s, int n, bool onto_lines, FillCut* f, EdgeMarks* marks,
                       bool* all_inside) {
  clip::Polygon polygon;
  if (!snap_near_edges(r, s, n, onto_lines, f, marks, &polygon)) return false;
  const clip::Snapped& snapped = f->snapped;
  clip::Carriers lines = {snapped.solid_from.data(), snapped.solid_to.data(), snapped.solid_known.data(),
                          snapped.outline_from.data(), snapped.outline_to.data(), meet_as_line_cut};
  return clip::prepare_cut(&f->work, snapped.solid.data(), snapped.solid_count, polygon, place_as_written,
                           onto_lines ? &lines : nullptr) &&
         clip::take_triangles(&f->work, true, &f->inside, all_inside);
}

int trim_solid(const Region& r, const double* corners, int count, const Output& o, FillCut* f, EdgeMarks* marks) {
  clip::Point given[clip::kMostSolidCorners] = {}, s[clip::kMostSolidCorners] = {};
  for (int k = 0; k < count; k++) given[k] = {corners[2 * k], corners[2 * k + 1]};
  if (!r.arcs.empty()) return trim_solid_at_arcs(r, corners, count, o, f, marks);
  if (is_far_from_polygon(r, given, count)) return place_whole(r, 0);
  if (!f->sized) size_fill_cut(f, r, marks);
  int n = take_corners(corners, count, s);
  if (n < 3 || !is_cuttable(s, n)) return judge_whole(r, given, count, f, marks);
  // Everything within the tolerance of the solid, and the box about it that
  // the snapped solid and its reference point keep to, lie within twice the
  // tolerance of its box.
  double t = r.tolerance;
  gather_near_edges(r, s, n, 2 * t, true, f);
  if (is_thin_along_outline(r, s, n, f)) return kPassedBack;
  // Where the cut on the drawn lines cannot be linked or tiled (a corner
  // taken onto a line, or a crossing on an edge's drawn line, lies too far
  // off the snapped edges for the loops there), the solid is cut as
  // snapped alone, with the region's corners deep inside it.
  for (bool onto_lines : {true, false}) {
    bool all_inside = false, all_outside = false;
    if (!take_local_outline(r, s, n, onto_lines, f) || !cut_inside(r, s, n, onto_lines, f, marks, &all_inside)) {
      continue;
    }
    if (f->inside.count == 0) return place_whole(r, 0);
    if (all_inside) return place_whole(r, 1);   // nothing of it lies outside
    if (!clip::take_triangles(&f->work, false, &f->outside, &all_outside)) continue;
    if (f->outside.count == 0) return place_whole(r, 1);
    // Only the part written is joined into quadrilaterals: of the other,
    // only whether it holds any triangle matters.
    clip::Pieces& kept = r.keep_inside ? f->inside : f->outside;
    clip::join_quadrilaterals(&kept);
    write_pieces(o, kept, *f);
    return kCutUp;
  }
  return judge_whole(r, given, count, f, marks);
}

// ---- Round fills ------------------------------------------------------------
// A sector (kind 0), segment (5) or whole disc (100) lies within the disc of
// radius r max(1, flatness) about its centre. It goes or stays whole when
// every edge of P keeps further than that radius and the tolerance from the
// centre (only the edges the index names near the disc can come that near);
// otherwise it meets P's boundary and is written back in both modes.

static bool is_judged_kind(double kind) { return kind == 0 || kind == 5 || kind == 100; }

int judge_round_solid(const Region& region, const double* v, EdgeMarks* marks) {
  double x = v[0], y = v[1], r = v[2], flatness = v[3];
  if (!(r > 0) || !(flatness > 0) || !is_judged_kind(v[7])) return kPassedBack;
  double reach = r * std::max(1.0, flatness) + region.tolerance;
  if (!region.arcs.empty() && !does_band_keep_off_arcs(region, x, y, 0, r * std::max(1.0, flatness), marks)) return kPassedBack;
  clip::Point centre = {x, y};
  double box[4] = {x - reach, y - reach, x + reach, y + reach};
  uint32_t* near = marks->list.data();
  int count = gather_edges_near(region, box, marks, near);
  for (int i = 0; i < count; i++) {
    const Edge& e = region.edges[near[i]];
    if (e.arc < 0 && distance2_to_edge(centre, e) <= reach * reach) return kPassedBack;
  }
  return place_whole(region, is_midpoint_inside(region, x, y, x, y, marks));
}
