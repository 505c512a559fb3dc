// The erase polygon, set up once at the first "#" record: the vertex count is
// checked, repeated vertices go, the outline may be drawn, the tolerance takes
// the group scale and the three ray targets are placed outside the polygon.
#include <cmath>

#include "fills/fills.h"
#include "region.h"

// "消去範囲の指定が変です pp= " in Shift-JIS.
static const char kBadPolygon[] =
    "\x8f\xc1\x8b\x8e\x94\xcd\x88\xcd\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x95\xcf"
    "\x82\xc5\x82\xb7 pp= ";

static int reject_polygon(int count) {
  put_text(&con_out, kBadPolygon);
  put_int(&con_out, count);
  put_text(&con_out, "\n");
  return kPolygonUnusable;
}

static bool are_vertices_finite(int n) {
  for (int k = 1; k <= n; k++) {
    if (!std::isfinite(vertex_x[k]) || !std::isfinite(vertex_y[k])) return false;
  }
  return true;
}

// The scale of the current layer group. A missing, zero, negative or
// non-finite scale would put the ray targets on or inside the polygon and
// zero the tolerance, so such a group counts as scale 1.
static double group_scale_in_use() {
  if (cur_lg < 0 || cur_lg >= kScaleGroups) return 1.0;
  double s = group_scale[cur_lg];
  return (std::isfinite(s) && s > 0.0) ? s : 1.0;
}

// The targets lie on one line 8 s below and 10 to 11 s left of the polygon's
// lowest and leftmost coordinates, 0.5 s apart: outside it for any s > 0.
static void place_ray_targets(double s) {
  double min_x = vertex_x[1], min_y = vertex_y[1];
  for (int k = 2; k <= vertex_count; k++) {
    if (vertex_x[k] < min_x) min_x = vertex_x[k];
    if (vertex_y[k] < min_y) min_y = vertex_y[k];
  }
  ray_target_x[0] = min_x - 10.0 * s;
  ray_target_x[1] = min_x - 10.5 * s;
  ray_target_x[2] = min_x - 11.0 * s;
  ray_target_y[0] = ray_target_y[1] = ray_target_y[2] = min_y - 8.0 * s;
}

static void place_outline() {
  for (int k = 1; k <= vertex_count; k++) outline[k - 1] = {vertex_x[k], vertex_y[k]};
  outline_is_simple = clip::is_simple(outline, vertex_count);
  size_fill_tables(vertex_count);
}

// Every later exact copy of an earlier vertex goes; the rest keep their order.
static int remove_duplicate_vertices(int n) {
  for (int i = 1; i < n; i++) {
    int j = i + 1;
    while (j <= n) {
      if (vertex_x[j] != vertex_x[i] || vertex_y[j] != vertex_y[i]) {
        j++;
        continue;
      }
      for (int k = j; k < n; k++) vertex_x[k] = vertex_x[k + 1], vertex_y[k] = vertex_y[k + 1];
      n--;
    }
  }
  return n;
}

static void draw_polygon_outline() {
  if (draw_outline != 1) return;
  int n = vertex_count;
  for (int k = 1; k < n; k++) {
    write_line_record(vertex_x[k], vertex_y[k], vertex_x[k + 1], vertex_y[k + 1]);
  }
  write_line_record(vertex_x[n], vertex_y[n], vertex_x[1], vertex_y[1]);
  put_text(&out_file, "##\n");
}

int setup_erase_polygon() {
  if (vertex_count < kMinVertices || vertex_count > kMaxVertices ||
      !are_vertices_finite(vertex_count)) {
    return reject_polygon(vertex_count);
  }
  vertex_count = static_cast<int16_t>(remove_duplicate_vertices(vertex_count));
  if (vertex_count < kMinVertices) return reject_polygon(vertex_count);
  draw_polygon_outline();
  double s = group_scale_in_use();
  base_tolerance = base_tolerance * s;
  place_ray_targets(s);
  place_edge_index();
  place_outline();
  return kPolygonReady;
}
