// Definitions of the global working tables and their start-up values.
// reset_tables puts every one of them back, so a run always starts from the
// same state, however many runs one process makes.
#include <cstring>
#include <initializer_list>

#include "region.h"

double ref_x[kRefSlots], ref_y[kRefSlots];
int16_t vertex_count;
double edge_box[kMaxVertices + 1][4];
double cut_x[kCutSlotsX], cut_y[kCutSlotsY];
int16_t cut_count;
double piece_x1[kPieceSlots1], piece_y1[kPieceSlots1];
double piece_x2[kPieceSlots2], piece_y2[kPieceSlots2];
double line_x1, line_y1, line_x2, line_y2;
double arc_cx, arc_cy, arc_r, arc_flatness, arc_tilt, arc_start0, arc_end0;
float group_scale[kScaleGroups];
double pi, base_tolerance;

int16_t show_banner, show_progress, draw_outline;
int16_t exempt_color, exempt_linetype;
int16_t cur_lg, cur_ly, cur_lt, cur_lc, cur_cn;
int16_t first_lg, first_ly, first_lt, first_lc, first_cn;
int16_t z_pending[kZValues], z_current[kZValues];
int16_t z_pending_count, z_current_count;
int16_t polygon_pending, polyline_mode, chain_open;
Line cn_text, cn_font;

TextIn in_file;
TextOut out_file, con_out, con_err;

template <typename T, size_t N>
static void clear(T (&table)[N]) {
  for (T& v : table) v = 0;
}

static void reset_geometry() {
  clear(ref_x), clear(ref_y), clear(cut_x), clear(cut_y);
  clear(piece_x1), clear(piece_y1), clear(piece_x2), clear(piece_y2);
  clear(group_scale);
  vertex_count = cut_count = 0;
  for (double* box : edge_box) box[0] = box[1] = box[2] = box[3] = 0;
  line_x1 = line_y1 = line_x2 = line_y2 = 0;
  arc_cx = arc_cy = arc_r = arc_flatness = arc_tilt = 0;
  arc_start0 = arc_end0 = 0;
  pi = base_tolerance = 0;
}

static void reset_attributes() {
  show_banner = show_progress = 1;
  draw_outline = exempt_color = exempt_linetype = 0;
  cur_lg = cur_ly = cur_lt = cur_lc = cur_cn = 0;
  first_lg = first_ly = first_lt = first_lc = first_cn = kNone;
  clear(z_pending), clear(z_current);
  z_pending_count = z_current_count = 0;
  polygon_pending = kNone;
  polyline_mode = chain_open = 0;
  cn_text.len = 0, cn_text.text[0] = '\0';
  cn_font.len = 0, cn_font.text[0] = '\0';
}

static void reset_streams() {
  in_file.fp = nullptr, in_file.at_end = in_file.failed = false;
  in_file.pos = in_file.fill = 0;
  for (TextOut* out : {&out_file, &con_out, &con_err}) {
    out->fp = nullptr, out->failed = false, out->fill = 0;
  }
}

void reset_tables() {
  reset_geometry();
  reset_attributes();
  reset_streams();
}
