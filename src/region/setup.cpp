// The erase polygon, set up once at the first "#" record: the vertex count is
// checked, repeated vertices go, the outline may be drawn, the tolerance takes
// the group scale and the three ray targets are placed outside the polygon.
#include <cmath>

#include "region.h"

// "消去範囲の指定が変です pp= " in Shift-JIS.
static const char kBadPolygon[] =
    "\x8f\xc1\x8b\x8e\x94\xcd\x88\xcd\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x95\xcf"
    "\x82\xc5\x82\xb7 pp= ";

static int reject_polygon(int count) {
  put_text(&con_out, kBadPolygon);
  put_int(&con_out, count);
  put_text(&con_out, "\n");
  return -1;
}

static bool are_vertices_finite(int n) {
  for (int k = 1; k <= n; k++) {
    if (!std::isfinite(ref_x[k]) || !std::isfinite(ref_y[k])) return false;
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
  double min_x = ref_x[1], min_y = ref_y[1];
  for (int k = 2; k <= vertex_count; k++) {
    if (ref_x[k] < min_x) min_x = ref_x[k];
    if (ref_y[k] < min_y) min_y = ref_y[k];
  }
  ref_x[17] = min_x - 10.0 * s;
  ref_x[18] = min_x - 10.5 * s;
  ref_x[19] = min_x - 11.0 * s;
  ref_y[17] = ref_y[18] = ref_y[19] = min_y - 8.0 * s;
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
  place_edge_boxes();
  return 1;
}

// Every later exact copy of an earlier vertex goes; the rest keep their order.
int remove_duplicate_vertices(int n) {
  for (int i = 1; i < n; i++) {
    int j = i + 1;
    while (j <= n) {
      if (ref_x[j] != ref_x[i] || ref_y[j] != ref_y[i]) {
        j++;
        continue;
      }
      for (int k = j; k < n; k++) ref_x[k] = ref_x[k + 1], ref_y[k] = ref_y[k + 1];
      n--;
    }
  }
  return n;
}

void draw_polygon_outline() {
  if (draw_outline != 1) return;
  int n = vertex_count;
  for (int k = 1; k < n; k++) {
    write_line_record(ref_x[k], ref_y[k], ref_x[k + 1], ref_y[k + 1]);
  }
  write_line_record(ref_x[n], ref_y[n], ref_x[1], ref_y[1]);
  put_text(&out_file, "##\n");
}
