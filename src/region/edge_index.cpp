// The polygon's edges made ready, once at set-up, for the many segments the
// run tests against them: each edge's box and carrier line, and for a
// polygon of many edges a grid that names the edges near a segment, so that
// a test costs what the segment passes, not what the polygon holds.
#include <algorithm>
#include <cmath>

#include "region.h"

static void place_edge_box(int k) {
  int next = k < vertex_count ? k + 1 : 1;
  edge_box[k][0] = std::min(vertex_x[k], vertex_x[next]);
  edge_box[k][1] = std::min(vertex_y[k], vertex_y[next]);
  edge_box[k][2] = std::max(vertex_x[k], vertex_x[next]);
  edge_box[k][3] = std::max(vertex_y[k], vertex_y[next]);
  double* polygon = edge_box[0];
  for (int i = 0; i < 2; i++) {
    polygon[i] = k == 1 ? edge_box[k][i] : std::min(polygon[i], edge_box[k][i]);
    polygon[i + 2] = k == 1 ? edge_box[k][i + 2] : std::max(polygon[i + 2], edge_box[k][i + 2]);
  }
}

// Count mode compares with a hundredth of the tolerance, collect mode with
// all of it.
static void place_reaches() {
  mode_tolerance[kCount] = base_tolerance / kCountShare;
  mode_tolerance[kCollect] = base_tolerance;
  for (int mode : {kCount, kCollect}) {
    double tol = mode_tolerance[mode];
    for (int k = 0; k <= vertex_count; k++) {
      const double* box = edge_box[k];
      double* reach = edge_reach[mode][k];
      reach[0] = box[0] - tol, reach[1] = box[1] - tol, reach[2] = box[2] + tol, reach[3] = box[3] + tol;
    }
  }
}

// The carrier line y = m x + b, as every crossing is worked out on it.
static void place_edge_line(int k) {
  int next = k < vertex_count ? k + 1 : 1;
  double xa = vertex_x[k], ya = vertex_y[k], xb = vertex_x[next], yb = vertex_y[next];
  if (xa == xb) return;
  edge_slope[k] = (ya - yb) / (xa - xb);
  edge_offset[k] = ya - edge_slope[k] * xa;
}

// ---- The grid ---------------------------------------------------------------
// An accepted crossing lies strictly inside its edge's box widened by the
// tolerance, so it lies in a cell that lists the edge. Cells are found by
// one monotone function of each coordinate, clamped to the grid, so a point
// between two bounds lies in a cell between theirs.

static int cell_of(double v, double origin, double per_size, int cells) {
  double t = (v - origin) * per_size;
  if (!(t >= 0)) return 0;
  if (t >= cells) return cells - 1;
  return static_cast<int>(t);
}

static int column_of(double x) { return cell_of(x, grid_x0, grid_per_w, grid_cols); }
static int row_of(double y) { return cell_of(y, grid_y0, grid_per_h, grid_rows); }

// The cells of edge k's box widened for collect mode, whose tolerance is the
// larger of the two modes'.
static void widened_cells(int k, int cells[4]) {
  const double* reach = edge_reach[kCollect][k];
  cells[0] = column_of(reach[0]), cells[1] = row_of(reach[1]);
  cells[2] = column_of(reach[2]), cells[3] = row_of(reach[3]);
}

static bool is_grid_usable() {
  return std::isfinite(grid_x0) && std::isfinite(grid_y0) && grid_cell_w > 0 &&
         grid_cell_h > 0 && std::isfinite(1 / grid_cell_w) && std::isfinite(1 / grid_cell_h);
}

// Counts each cell's edges first, then fills the cells in edge order.
static void fill_grid() {
  int cell_count = grid_cols * grid_rows;
  for (int c = 0; c <= cell_count; c++) grid_first[c] = 0;
  int cells[4];
  for (int k = 1; k <= vertex_count; k++) {
    widened_cells(k, cells);
    for (int r = cells[1]; r <= cells[3]; r++)
      for (int c = cells[0]; c <= cells[2]; c++) grid_first[r * grid_cols + c + 1]++;
  }
  for (int c = 0; c < cell_count; c++) grid_first[c + 1] = int16_t(grid_first[c + 1] + grid_first[c]);
  int16_t fill[kGridCells];
  for (int c = 0; c < cell_count; c++) fill[c] = grid_first[c];
  for (int k = 1; k <= vertex_count; k++) {
    widened_cells(k, cells);
    for (int r = cells[1]; r <= cells[3]; r++)
      for (int c = cells[0]; c <= cells[2]; c++) grid_edge[fill[r * grid_cols + c]++] = int16_t(k);
  }
}

// About one cell a side for each edge's worth of the polygon's outline.
static void place_grid() {
  grid_cols = grid_rows = 0;
  if (vertex_count <= kGridFromEdges) return;
  int side = std::min(kGridMaxSide, static_cast<int>(std::ceil(std::sqrt(double(vertex_count)))));
  const double* reach = edge_reach[kCollect][0];
  grid_x0 = reach[0], grid_y0 = reach[1];
  grid_cell_w = (reach[2] - grid_x0) / side;
  grid_cell_h = (reach[3] - grid_y0) / side;
  if (!is_grid_usable()) return;
  grid_per_w = 1 / grid_cell_w, grid_per_h = 1 / grid_cell_h;
  grid_cols = grid_rows = static_cast<int16_t>(side);
  fill_grid();
}

static void list_steep_edges() {
  steep_count = 0;
  for (int k = 1; k <= vertex_count; k++) {
    int next = k < vertex_count ? k + 1 : 1;
    double run = std::fabs(vertex_x[k] - vertex_x[next]), rise = std::fabs(vertex_y[k] - vertex_y[next]);
    if (run != 0 && rise > kSteepest * run) steep_edge[steep_count++] = int16_t(k);
  }
}

// ---- The fans ----------------------------------------------------------------
// An accepted crossing C on a ray from the probe P to target T stands inside
// an edge's widened box and within the ray's hair h of its carrier line,
// which passes within a thousandth of h of P and T (the rounding of its slope
// and offset). On the true line through T and P every point right of T has
// P's direction u; a point e above or below it, at a + b = (x - tx) +
// (y - ty) from T, has u off by e / ((a + b)(1 + slope)): with the slope
// positive, at most 2 h / fan_near. Inside a box right of and above T, u
// grows with y and falls with x, so the box's directions run from its lower
// right corner to its upper left one. kFanSlack covers the rounding of each
// u, a few units of 2^-53.

static double direction_from(int t, double x, double y) {
  double dx = x - ray_target_x[t], dy = y - ray_target_y[t];
  return dy / (dx + dy);
}

// Monotone in u, clamped to the fan: a direction between two bounds lies in a
// bucket between theirs.
static int bucket_of(int t, double u) {
  double v = (u - fan_u0[t]) * fan_per_u[t];
  if (!(v >= 0)) return 0;
  if (v >= kFanBuckets) return kFanBuckets - 1;
  return static_cast<int>(v);
}

static void edge_buckets(int t, int k, int range[2]) {
  const double* reach = edge_reach[kCount][k];
  range[0] = bucket_of(t, direction_from(t, reach[2], reach[1]) - kFanSlack);
  range[1] = bucket_of(t, direction_from(t, reach[0], reach[3]) + kFanSlack);
}

// The fan needs the whole widened polygon box right of and above the target,
// and directions that doubles tell apart.
static bool place_fan_span(int t) {
  const double* reach = edge_reach[kCount][0];
  double dx = reach[0] - ray_target_x[t], dy = reach[1] - ray_target_y[t];
  if (!(dx > 0 && dy > 0 && std::isfinite(dx + dy))) return false;
  fan_near[t] = (dx + dy) * (1 - 1e-9);
  double u0 = direction_from(t, reach[2], reach[1]), u1 = direction_from(t, reach[0], reach[3]);
  if (!(std::isfinite(u0) && std::isfinite(u1) && u1 > u0)) return false;
  fan_u0[t] = u0;
  fan_per_u[t] = kFanBuckets / (u1 - u0);
  return std::isfinite(fan_per_u[t]);
}

// Counts each bucket's edges first, then fills the buckets in edge order.
static void fill_fan(int t) {
  int16_t* first = fan_first[t];
  for (int b = 0; b <= kFanBuckets; b++) first[b] = 0;
  int range[2];
  for (int k = 1; k <= vertex_count; k++) {
    edge_buckets(t, k, range);
    for (int b = range[0]; b <= range[1]; b++) first[b + 1]++;
  }
  for (int b = 0; b < kFanBuckets; b++) first[b + 1] = int16_t(first[b + 1] + first[b]);
  int16_t fill[kFanBuckets];
  for (int b = 0; b < kFanBuckets; b++) fill[b] = first[b];
  for (int k = 1; k <= vertex_count; k++) {
    edge_buckets(t, k, range);
    for (int b = range[0]; b <= range[1]; b++) fan_edge[t][fill[b]++] = int16_t(k);
  }
}

static void place_fans() {
  fan_ready = 0;
  for (int t = 0; t < kRayTargets; t++) {
    if (!place_fan_span(t)) return;
  }
  for (int t = 0; t < kRayTargets; t++) fill_fan(t);
  fan_ready = 1;
}

void place_edge_index() {
  for (int k = 1; k <= vertex_count; k++) place_edge_box(k), place_edge_line(k);
  place_reaches();
  place_grid();
  list_steep_edges();
  place_fans();
}

// ---- Looking edges up -------------------------------------------------------

static int all_edges(int16_t* edges) {
  for (int k = 1; k <= vertex_count; k++) edges[k - 1] = int16_t(k);
  return vertex_count;
}

// Appends list[from] .. list[to - 1] that this look-up has not named yet.
static int take_listed(const int16_t* list, int from, int to, int n, int16_t* edges) {
  for (int i = from; i < to; i++) {
    int k = list[i];
    if (edge_seen[k] == look_up_count) continue;
    edge_seen[k] = look_up_count;
    edges[n++] = int16_t(k);
  }
  return n;
}

static int take_cell(int c, int n, int16_t* edges) {
  return take_listed(grid_edge, grid_first[c], grid_first[c + 1], n, edges);
}

// The rows of column c in which a crossing on the segment can lie: within
// the hair of its carrier line over the column's x, and within its box.
static void rows_of_column(const Segment& s, int c, int rows[2]) {
  double low = s.reach[1], high = s.reach[3];
  if (!s.vertical) {
    double margin = kHairSlack * (std::fabs(grid_x0) + grid_cell_w * grid_cols);
    double x_low = std::max(s.reach[0], grid_x0 + c * grid_cell_w - margin);
    double x_high = std::min(s.reach[2], grid_x0 + (c + 1) * grid_cell_w + margin);
    double y1 = s.slope * x_low + s.offset, y2 = s.slope * x_high + s.offset;
    low = std::max(low, std::min(y1, y2) - s.hair);
    high = std::min(high, std::max(y1, y2) + s.hair);
  }
  rows[0] = row_of(low), rows[1] = row_of(high);
}

static bool is_segment_finite(const Segment& s) {
  return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) &&
         std::isfinite(s.y2) && std::isfinite(s.slope) && std::isfinite(s.offset);
}

// The grid holds each edge for the larger, collect tolerance, so it serves
// segments of both modes.
int gather_edges(const Segment& s, bool in_order, int16_t* edges) {
  if (grid_cols == 0 || !is_segment_finite(s)) return all_edges(edges);
  look_up_count++;
  int n = 0;
  int first = column_of(s.reach[0]), last = column_of(s.reach[2]);
  for (int c = first; c <= last; c++) {
    int rows[2];
    rows_of_column(s, c, rows);
    for (int r = rows[0]; r <= rows[1]; r++) n = take_cell(r * grid_cols + c, n, edges);
  }
  if (in_order) std::sort(edges, edges + n);
  return n;
}

// The edges whose box widened by the tolerance may meet the given box (min
// x, min y, max x, max y), and every steep edge, in no particular order.
int gather_edges_near(const double box[4], int16_t* edges) {
  if (grid_cols == 0) return all_edges(edges);
  look_up_count++;
  int n = 0;
  for (int i = 0; i < steep_count; i++) {
    int k = steep_edge[i];
    edge_seen[k] = look_up_count, edges[n++] = int16_t(k);
  }
  int c0 = column_of(box[0]), c1 = column_of(box[2]), r0 = row_of(box[1]), r1 = row_of(box[3]);
  for (int r = r0; r <= r1; r++)
    for (int c = c0; c <= c1; c++) n = take_cell(r * grid_cols + c, n, edges);
  return n;
}

// A ray in one bucket takes its list as it stands; over several, each edge
// once.
int gather_fan_edges(const Segment& ray, int t, const int16_t** edges, int16_t* scratch) {
  if (!fan_ready) return -1;
  double dx = ray.x1 - ray_target_x[t], dy = ray.y1 - ray_target_y[t];
  if (!(dx > 0 && dy > 0 && std::isfinite(dx + dy))) return -1;
  double spread = 2 * ray.hair / fan_near[t] + kFanSlack;
  if (!std::isfinite(spread)) return -1;
  double u = dy / (dx + dy);
  int b0 = bucket_of(t, u - spread), b1 = bucket_of(t, u + spread);
  const int16_t* first = fan_first[t];
  if (b0 == b1) {
    *edges = fan_edge[t] + first[b0];
    return first[b0 + 1] - first[b0];
  }
  look_up_count++;
  int n = 0;
  for (int b = b0; b <= b1; b++) n = take_listed(fan_edge[t], first[b], first[b + 1], n, scratch);
  *edges = scratch;
  return n;
}
