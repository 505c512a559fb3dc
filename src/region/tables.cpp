// Definitions of the global working tables and their start-up values.
// reset_tables puts every one of them back, so a run always starts from the
// same state, however many runs one process makes.
#include <cstring>
#include <initializer_list>

#include "region.h"

// Holds the working state that the routines share as plain globals, and returns it to its start-up
// values through three helpers run by one call: geometry, attributes and streams. Static storage
// begins as zeros, but the start-up state is not all zeros, so the reset is needed before the
// first run as well as between runs. The helpers touch separate variables, so their order is free.
// A global added here also needs a line in one of them, or its value carries over into the next
// run.
double vertex_x[kVertexSlots], vertex_y[kVertexSlots];
int16_t vertex_count;
double edge_box[kVertexSlots][4];
double mode_tolerance[2];
double edge_reach[2][kVertexSlots][4];
double edge_slope[kVertexSlots], edge_offset[kVertexSlots];
int16_t grid_cols, grid_rows;
double grid_x0, grid_y0, grid_cell_w, grid_cell_h;
double grid_per_w, grid_per_h;
int16_t grid_first[kGridCells + 1];
// Room for kMaxVertices entries in every cell at once.
int16_t grid_edge[kGridCells * kMaxVertices];
int16_t fan_ready;
double fan_u0[kRayTargets], fan_per_u[kRayTargets], fan_near[kRayTargets];
int16_t fan_first[kRayTargets][kFanBuckets + 1];
int16_t fan_edge[kRayTargets][kFanBuckets * kMaxVertices];
uint32_t edge_seen[kVertexSlots], look_up_count;
int16_t steep_edge[kVertexSlots], steep_count;
double ray_target_x[kRayTargets], ray_target_y[kRayTargets];
double probe_x, probe_y;
int crossing_count;
clip::Point outline[kMaxVertices];
bool outline_is_simple;
double cut_x[kCutPoints + 1], cut_y[kCutPoints + 1];
int16_t cut_count;
double piece_x1[kCutPoints], piece_y1[kCutPoints];
double piece_x2[kCutPoints], piece_y2[kCutPoints];
double arc_angle[kArcAngles + 1];
int16_t angle_count;
double arc_piece_start[kArcAngles], arc_piece_end[kArcAngles];
double line_x1, line_y1, line_x2, line_y2;
double arc_cx, arc_cy, arc_r, arc_flatness, arc_tilt, arc_start0, arc_end0;
double arc_tilt_cos, arc_tilt_sin;
float group_scale[kScaleGroups];
double pi, base_tolerance;

int16_t show_banner, show_progress, draw_outline;
int16_t exempt_color, exempt_linetype;
int16_t keep_inside;
int16_t cur_lg, cur_ly, cur_lt, cur_lc, cur_cn;
int16_t first_lg, first_ly, first_lt, first_lc, first_cn;
int16_t z_pending[kZValues], z_current[kZValues];
int16_t z_pending_count, z_current_count;
int16_t polygon_pending, polyline_mode, chain_open;
Line cn_text, cn_font;

TextIn in_file;
TextOut out_file, con_out, con_err;

// Takes the array by reference, so its length comes from the type and a bare pointer does not
// compile. The elements must accept 0, so a two-dimensional table is cleared row by row.
template <typename T, size_t N>
static void clear(T (&table)[N]) {
  for (T& v : table) v = 0;
}

static void reset_geometry() {
  clear(vertex_x), clear(vertex_y), clear(ray_target_x), clear(ray_target_y);
  clear(cut_x), clear(cut_y), clear(piece_x1), clear(piece_y1), clear(piece_x2), clear(piece_y2);
  clear(arc_angle), clear(arc_piece_start), clear(arc_piece_end);
  // A scale left at 0 is harmless to usable_scale, which turns it into 1.
  clear(group_scale);
  vertex_count = cut_count = angle_count = 0;
  probe_x = probe_y = 0;
  crossing_count = 0;
  for (clip::Point& p : outline) p = {0, 0};
  outline_is_simple = false;
  for (double* box : edge_box) box[0] = box[1] = box[2] = box[3] = 0;
  for (auto& reach : edge_reach)
    for (double* box : reach) box[0] = box[1] = box[2] = box[3] = 0;
  mode_tolerance[0] = mode_tolerance[1] = 0;
  clear(edge_slope), clear(edge_offset), clear(grid_first), clear(grid_edge), clear(edge_seen);
  grid_cols = grid_rows = 0;
  grid_x0 = grid_y0 = grid_cell_w = grid_cell_h = grid_per_w = grid_per_h = 0;
  fan_ready = 0;
  clear(fan_u0), clear(fan_per_u), clear(fan_near);
  for (auto& first : fan_first) clear(first);
  for (auto& edges : fan_edge) clear(edges);
  look_up_count = 0;
  clear(steep_edge);
  steep_count = 0;
  line_x1 = line_y1 = line_x2 = line_y2 = 0;
  arc_cx = arc_cy = arc_r = arc_flatness = arc_tilt = 0;
  arc_start0 = arc_end0 = 0;
  arc_tilt_cos = arc_tilt_sin = 0;
  // These two also drop to 0, so they must be set again after a reset, before any geometry relies
  // on them.
  pi = base_tolerance = 0;
}

static void reset_attributes() {
  show_banner = show_progress = 1;
  draw_outline = exempt_color = exempt_linetype = keep_inside = 0;
  cur_lg = cur_ly = cur_lt = cur_lc = cur_cn = 0;
  // Marked with kNone, while the current values above start at plain 0.
  first_lg = first_ly = first_lt = first_lc = first_cn = kNone;
  clear(z_pending), clear(z_current);
  z_pending_count = z_current_count = 0;
  polygon_pending = kNone;
  polyline_mode = chain_open = 0;
  // Length and terminator are reset together, so the line is empty both to put_line, which goes by
  // len, and to code reading a C string.
  cn_text.len = 0, cn_text.text[0] = '\0';
  cn_font.len = 0, cn_font.text[0] = '\0';
}

// Closes and flushes nothing: a stream still open must go through close_text_in or close_text_out
// first, or its handle and any buffered output are lost.
static void reset_streams() {
  in_file.fp = nullptr, in_file.at_end = in_file.failed = false;
  in_file.pos = in_file.fill = 0;
  for (TextOut* out : {&out_file, &con_out, &con_err}) {
    // A set failed flag stops put_raw and flush_text_out from writing, so it must not outlive the
    // run.
    out->fp = nullptr, out->failed = false, out->fill = 0;
  }
}

void reset_tables() {
  reset_geometry();
  reset_attributes();
  reset_streams();
}
