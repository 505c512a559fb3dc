// The record dispatch: each line of the exchange file is echoed, replaced,
// dropped, taken into the attribute state, or handed on as a figure. A figure
// that cannot be judged (before the polygon exists, exempt, with a number
// missing or not finite) is written back unchanged with its z line.

#include <cmath>
#include <cstring>

#include "driver.h"

constexpr int kSolidNumbers = 8;   // "sl": two, three or four corners

// "he  範囲エラー\n" in Shift-JIS.
static const char kRangeError[] = "he  \x94\xcd\x88\xcd\x83\x47\x83\x89\x81\x5b\n";

const char* field_at(const Line* line, size_t pos) {
  return pos - 1 <= line->len ? line->text + pos - 1 : line->text + line->len;
}

// Where the current figure's records go: the work file, after its z lines,
// with the texts of the numbers its record gave.
static Output figure_output(Run* run) {
  Header* h = &run->header;
  return {&run->io.out, h->z_current, h->z_current_count, &h->numbers_read};
}

static void count_figure(Run* run, int outcome) {
  run->tally.count[outcome == kPassedBack ? kKeptWhole : outcome]++;
}

// A figure written back as it came.
static void pass_back(Run* run, const Line* line) {
  write_record_unchanged(figure_output(run), line);
  count_figure(run, kKeptWhole);
}

// What a figure routine made of the record: it wrote the pieces itself, or
// it passes the record back to be written as it came.
static void settle(Run* run, const Line* line, int outcome) {
  if (outcome == kPassedBack) write_record_unchanged(figure_output(run), line);
  count_figure(run, outcome);
}

static bool is_before_polygon(const Run* run) { return run->header.polygon_pending == kNone; }
static bool is_exempt(const Run* run) {
  return run->settings.exempt_color == run->header.cur_lc && run->settings.exempt_linetype == run->header.cur_lt;
}
// A line of the drawn outline: it passes untouched, as an exempt one does.
static bool is_boundary_line(const Run* run) {
  const Settings& s = run->settings;
  return s.boundary_drawn && s.boundary_color == run->header.cur_lc && s.boundary_linetype == run->header.cur_lt;
}

// A "ci" record that is a whole circle or ellipse: three numbers at least,
// all finite, a radius and a flatness (when given) above 0, and no range
// (three or four numbers, or an end a whole number of turns from the start).
static bool read_whole_round(const Line* line, PickedShape* shape) {
  double v[7] = {0, 0, 0, 0, 360, 1, 0};
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]};
  int got = scan_doubles(field_at(line, 3), fields, 7, nullptr);
  if (got < 3 || !all_finite(v, 7) || !(v[2] > 0) || !(v[5] > 0)) return false;
  if (got >= 5 && std::fmod(v[4] - v[3], 360.0) != 0) return false;
  *shape = {v[0], v[1], v[2], v[5], v[6]};
  return true;
}

// A "ci" record that is an open arc of a circle or an ellipse: five numbers
// at least, all finite, a radius and a flatness (when given) above 0, and
// an end that is no whole number of turns from the start. Its range is
// taken as the cut takes it (a circle's tilt folded into the angles, an
// ellipse's kept; reduced to a turn), running from a to b > a.
static bool read_open_arc(const Line* line, DrawnArc* arc) {
  double v[7] = {0, 0, 0, 0, 360, 1, 0};
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]};
  int got = scan_doubles(field_at(line, 3), fields, 7, nullptr);
  if (got < 5 || !all_finite(v, 7) || !(v[2] > 0) || !(v[5] > 0)) return false;
  if (std::fmod(v[4] - v[3], 360.0) == 0) return false;
  bool circle = v[5] == 1;
  double turn = circle ? v[6] : 0;
  double a = reduce_start_angle(v[3] + turn), b = reduce_end_angle(v[4] + turn);
  if (a == b) return false;
  if (b < a) b += 360;
  *arc = {v[0], v[1], v[2], a, b, v[5], circle ? 0.0 : v[6]};
  return true;
}

static void read_int(const Line* line, size_t pos, int base, int16_t* field) {
  long long v;
  if (scan_int(field_at(line, pos), base, &v)) *field = wrap_int16(v);
}

bool read_figure(const Line* line, size_t pos, double* const fields[], int n, ReadTexts* read) {
  int got = scan_doubles(field_at(line, pos), fields, n, read);
  for (int k = 0; k < got; k++) {
    if (!all_finite(fields[k], 1)) return false;
  }
  return got == n;
}

// Every z line read since the last figure belongs to the next one, in order.
static void take_z_value(Header* h, const Line* line) {
  long long v;
  if (h->z_pending_count == kZValues || !scan_int(field_at(line, 2), 10, &v)) return;
  h->z_pending[h->z_pending_count++] = wrap_int16(v);
}

static void begin_figure(Header* h) {
  for (int k = 0; k < h->z_pending_count; k++) h->z_current[k] = h->z_pending[k];
  h->z_current_count = h->z_pending_count;
  h->z_pending_count = 0;
}

static void keep_first(int16_t* first, int16_t value) {
  if (*first == kNone) *first = value;
}

static void take_attribute(Run* run, const Line* line) {
  Header* h = &run->header;
  switch (line->text[1]) {
    case 'g': read_int(line, 3, 16, &h->cur_lg), keep_first(&h->first_lg, h->cur_lg); break;
    case 'y': read_int(line, 3, 16, &h->cur_ly), keep_first(&h->first_ly, h->cur_ly); break;
    case 't': read_int(line, 3, 10, &h->cur_lt), keep_first(&h->first_lt, h->cur_lt); break;
    case 'c': read_int(line, 3, 10, &h->cur_lc), keep_first(&h->first_lc, h->cur_lc); break;
  }
  put_line(&run->io.out, line);
}

// A point is judged by its first two numbers; a third makes it a marker.
static void take_point(Run* run, const Line* line) {
  double x, y, scale;
  double* const fields[] = {&x, &y, &scale};
  int got = scan_doubles(field_at(line, 3), fields, 3, &run->header.numbers_read);
  double xy[] = {x, y};
  if (got < 2 || !all_finite(xy, 2) || is_before_polygon(run)) return pass_back(run, line);
  count_figure(run, erase_point(run->region, figure_output(run), line, x, y, got == 3, &run->scratch.marks));
}

static void take_p_record(Run* run, const Line* line) {
  begin_figure(&run->header);
  if (line->text[1] == 'n') put_line(&run->io.out, line);
  else if (line->text[1] == 't') take_point(run, line);
  else if (line->text[1] == 'l') run->chain.polyline_mode = true;
}

// The header at the end gives the host its first text kind back: the first
// "cn" record, whole when it is a free size (kind 0), and the first font line
// ("cn\"...") after it.
static void take_text_kind(Run* run, const Line* line) {
  Header* h = &run->header;
  bool is_first = h->first_cn == kNone;
  read_int(line, 3, 10, &h->cur_cn);
  keep_first(&h->first_cn, h->cur_cn);
  if (is_first && h->first_cn == 0) copy_line(&h->cn_text, line);
  if (!is_first && line->text[2] == '"' && h->cn_font.len == 0) copy_line(&h->cn_font, line);
  put_line(&run->io.out, line);
}

static void take_circle(Run* run, const Line* line) {
  if (is_exempt(run) || is_before_polygon(run)) return pass_back(run, line);
  PickedShape round;
  if (is_boundary_line(run) && read_whole_round(line, &round)) return pass_back(run, line);   // a ring of the outline
  DrawnArc open_arc;
  if (is_boundary_line(run) && read_open_arc(line, &open_arc)) return pass_back(run, line);   // an edge of the outline
  ArcRecord arc = {0, 0, 0, 0.0, 360.0, 1.0, 0.0};
  double* const fields[] = {&arc.cx, &arc.cy, &arc.r, &arc.start, &arc.end, &arc.flatness, &arc.tilt};
  int got = scan_doubles(field_at(line, 3), fields, 7, &run->header.numbers_read);
  double seven[] = {arc.cx, arc.cy, arc.r, arc.start, arc.end, arc.flatness, arc.tilt};
  if (got < 3 || !all_finite(seven, 7)) return pass_back(run, line);
  settle(run, line, trim_arc(run->region, arc, figure_output(run), &run->scratch.arc, &run->scratch.marks));
}

// A text goes whole or stays whole; the record itself is written back.
static void take_text(Run* run, const Line* line) {
  double x, y, dx, dy;
  double* const fields[] = {&x, &y, &dx, &dy};
  bool judged = read_figure(line, 3, fields, 4, nullptr) && !is_before_polygon(run);
  if (judged && !keep_text(run->region, x, y, dx, dy, &run->scratch.marks)) return count_figure(run, kErased);
  pass_back(run, line);
}

static void take_c_record(Run* run, const Line* line) {
  begin_figure(&run->header);
  if (line->text[1] == 'n') take_text_kind(run, line);
  else if (line->text[1] == 'i') take_circle(run, line);
  else if (line->text[1] == 'c') write_record_unchanged(figure_output(run), line);   // "cc": where texts stand, no figure
  else take_text(run, line);
}

// Solids: a line solid ("sl" with two ends) is cut as a line, a triangle or
// quadrilateral is cut as a region, a round fill goes or stays whole; any
// other solid passes. The exempt pair does not apply to them.
static void take_round_solid(Run* run, const Line* line) {
  double v[kRoundSolidNumbers];
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]};
  if (!read_figure(line, 3, fields, kRoundSolidNumbers, nullptr)) return pass_back(run, line);
  settle(run, line, judge_round_solid(run->region, v, &run->scratch.marks));
}

static int cut_line_solid(Run* run, const double* v) {
  LineRecord solid = {v[0], v[1], v[2], v[3]};
  if (solid.x1 == solid.x2 && solid.y1 == solid.y2) return kPassedBack;   // a dot
  return trim_line_solid(run->region, solid, figure_output(run), &run->scratch.line, &run->scratch.marks);
}

static void take_solid(Run* run, const Line* line) {
  begin_figure(&run->header);
  if (is_before_polygon(run) || (line->text[1] != 'l' && line->text[1] != 'c')) return pass_back(run, line);
  if (line->text[1] == 'c') return take_round_solid(run, line);
  double v[kSolidNumbers];
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]};
  int got = scan_doubles(field_at(line, 3), fields, kSolidNumbers, &run->header.numbers_read);
  if ((got != 4 && got != 6 && got != 8) || !all_finite(v, got)) return pass_back(run, line);
  int outcome = got == 4 ? cut_line_solid(run, v)
                         : trim_solid(run->region, v, got / 2, figure_output(run), &run->scratch.fill,
                                      &run->scratch.marks);
  settle(run, line, outcome);
}

static void pass_line_back(Run* run, const Line* line) {
  write_line_unchanged(line, &run->chain, figure_output(run));
  count_figure(run, kKeptWhole);
}

static void take_line(Run* run, const Line* line) {
  begin_figure(&run->header);
  if (is_exempt(run) || is_before_polygon(run) || is_boundary_line(run)) return pass_line_back(run, line);
  LineRecord record;
  double* const fields[] = {&record.x1, &record.y1, &record.x2, &record.y2};
  if (!read_figure(line, 2, fields, 4, &run->header.numbers_read)) return pass_line_back(run, line);
  if (record.x1 == record.x2 && record.y1 == record.y2) return count_figure(run, kErased);
  Output o = figure_output(run);
  int outcome = trim_line(run->region, record, &run->chain, o, &run->scratch.line, &run->scratch.marks);
  if (outcome == kPassedBack) write_line_unchanged(line, &run->chain, o);
  count_figure(run, outcome);
}

// A point step that picks a figure ("hp1ci", "hp2ln", "hp3ch": the number,
// then letters) holds the clicked point only: it is no vertex.
static bool is_pick_record(const Line* line) {
  const char* t = field_at(line, 3);
  while (*t >= '0' && *t <= '9') t++;
  return (*t >= 'a' && *t <= 'z') || (*t >= 'A' && *t <= 'Z');
}

// Vertices are taken only before the polygon is set up, and only for slots
// of the vertex table; an unreadable number names the current count. The
// host writes "hp", the number, a blank or "-", then x and y: from position 5
// after one digit, from position 6 after two.
static void take_vertex(Run* run, const Line* line) {
  if (!is_before_polygon(run) || is_pick_record(line)) return;
  Header* h = &run->header;
  long long k = h->vertex_count;
  bool numbered = scan_int(field_at(line, 3), 10, &k);
  if (numbered && (k < 0 || k >= kVertexSlots)) return;
  h->vertex_count = static_cast<int16_t>(k);
  double* const fields[] = {&h->vertex_x[k], &h->vertex_y[k]};
  scan_doubles(field_at(line, numbered && k >= 10 ? 6 : 5), fields, 2);
}

// A picked figure's tag, "hhp1ci": the figure record after it is the
// circle picked at point step 1.
static bool is_pick_tag(const Line* line) {
  const char* t = line->text;
  return line->len >= 6 && std::memcmp(t, "hhp1ci", 6) == 0 && (t[6] == '\n' || t[6] == ' ' || t[6] == '\0');
}

// The records the dispatch takes as figures: lines, circles, texts, points
// and solids.
static bool is_figure_record(const Line* line) {
  const char* t = line->text;
  return t[0] == ' ' || t[0] == 's' || (t[0] == 'p' && t[1] == 't') || (t[0] == 'c' && t[1] != 'n' && t[1] != 'c');
}

// Only the first tag counts; the tag itself is not written back.
static void take_tag(Run* run, const Line* line) {
  Header* h = &run->header;
  if (!run->settings.boundary_picked || h->pick_tag_met || !is_pick_tag(line)) return;
  h->pick_tag_met = h->picked_next = true;
}

// The picked figure is the region's outline: it comes back as it came.
static void take_picked_figure(Run* run, const Line* line) {
  run->header.picked_next = false;
  begin_figure(&run->header);
  pass_back(run, line);
}

static void take_h_record(Run* run, const Line* line) {
  if (line->text[1] == 'q') put_text(&run->io.out, "hd\n");
  else if (line->text[1] == 'h') take_tag(run, line);
  else if (line->text[1] == 'p') take_vertex(run, line);
  else if (line->text[1] == 's') scan_floats(field_at(line, 4), run->header.group_scale, kScaleGroups);
}

// The scale of the current layer group, which set-up takes for the
// tolerance; a group outside the table counts as scale 1.
static double current_group_scale(const Header& h) {
  if (h.cur_lg < 0 || h.cur_lg >= kScaleGroups) return 1.0;
  return h.group_scale[h.cur_lg];
}

// A region that cannot be made: its "he" record for the host, which then
// draws nothing, and the record loop stops.
static int refuse_region(Run* run, const char* record) {
  put_text(&run->io.out, record);
  run->tally.error_record_written = true;
  return kPolygonUnusable;
}

// The region from the clicked points.
static int set_up_clicked_region(Run* run) {
  const Header& h = run->header;
  Output outline = {&run->io.out, nullptr, 0};
  ClickedPolygon clicked = {h.vertex_x, h.vertex_y, h.vertex_count};
  int ready = setup_region(&run->region, &run->scratch.marks, clicked, current_group_scale(h),
                           run->settings.keep_inside, run->settings.draw_outline ? &outline : nullptr,
                           &run->io.con_out);
  return ready == kPolygonReady ? ready : refuse_region(run, kRangeError);
}

// "境界線が見つかりません (線色 ", "境界線が何も囲んでいません (線色 " and
// "・線種 " in Shift-JIS.
static const char kNoOutline[] = "\x8b\xab\x8a\x45\x90\xfc\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x20\x28\x90\xfc\x90\x46\x20";
static const char kNothingEnclosed[] = "\x8b\xab\x8a\x45\x90\xfc\x82\xaa\x89\xbd\x82\xe0\x88\xcd\x82\xf1\x82\xc5\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x20\x28\x90\xfc\x90\x46\x20";
static const char kLinetype[] = "\x81\x45\x90\xfc\x8e\xed\x20";

// On the console: no line of the boundary pair was among the figures, or
// those there enclose nothing (lines of no length, pairs of lines back and
// forth), with the pair the user gave.
static void report_no_outline(Run* run, bool no_line) {
  TextOut* con_out = &run->io.con_out;
  put_text(con_out, no_line ? kNoOutline : kNothingEnclosed);
  put_int(con_out, run->settings.boundary_color);
  put_text(con_out, kLinetype);
  put_int(con_out, run->settings.boundary_linetype);
  put_text(con_out, ")\n");
}

// The arcs the rings use, each once, numbered in ring order, and each ring
// corner's arc among them: an arc the join dropped is no edge.
static void list_ring_arcs(Run* run) {
  const boundary::Boundary& b = run->boundary;
  run->ring_arcs.clear();
  run->corner_arc.assign(b.ring_x.size(), -1);
  for (size_t k = 0; k < b.ring_x.size(); k++) {
    int32_t arc = b.edge[size_t(b.ring_edge[k])].arc;
    if (arc < 0) continue;
    run->corner_arc[k] = static_cast<int32_t>(run->ring_arcs.size());
    run->ring_arcs.push_back(run->drawn_arcs[size_t(arc)]);
  }
}

// The region from the outline drawn in the boundary pair's lines, which the
// counting pass gathered: joined into rings at the tolerance of the group
// scale. An outline with an open end, too many edges or none at all is
// refused; the clicked points are not used, and no outline is drawn.
static int set_up_drawn_region(Run* run) {
  double scale = usable_scale(current_group_scale(run->header));
  boundary::Boundary* b = &run->boundary;
  int verdict = boundary::join_boundary(b, kBaseTolerance * scale);
  if (verdict == boundary::kTooMany) return refuse_region(run, boundary::kTooManyText);
  if (verdict == boundary::kOpen) {
    char text[boundary::kOpenMessageBytes];
    boundary::format_open_message(b->open_x, b->open_y, text);
    return refuse_region(run, text);
  }
  if (run->drawn_round_total > kMostDrawnRounds) return refuse_region(run, boundary::kTooManyText);
  bool rounds = !run->drawn_rounds.empty();
  if (verdict == boundary::kEmpty && !rounds) {
    report_no_outline(run, b->edge.empty());
    return refuse_region(run, kRangeError);
  }
  DrawnRings rings = {b->ring_x.data(), b->ring_y.data(), b->ring_first.data(), b->ring_count, nullptr};
  if (verdict == boundary::kEmpty) rings.count = 0;
  if (!run->drawn_arcs.empty() && rings.count > 0) {
    list_ring_arcs(run);
    rings.arc = run->corner_arc.data();
    return setup_region_with_arcs(&run->region, &run->scratch.marks, rings, run->ring_arcs.data(),
                                  static_cast<int>(run->ring_arcs.size()), run->drawn_rounds.data(),
                                  static_cast<int>(run->drawn_rounds.size()), scale, run->settings.keep_inside);
  }
  if (!rounds) return setup_region_from_rings(&run->region, &run->scratch.marks, rings, scale, run->settings.keep_inside);
  return setup_region_from_drawn(&run->region, &run->scratch.marks, rings, run->drawn_rounds.data(),
                                 static_cast<int>(run->drawn_rounds.size()), scale, run->settings.keep_inside);
}

// "he  円が指定されていません\n" and the same on the console, in Shift-JIS.
static const char kNoCircleRecord[] =
    "he  \x89\x7e\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\n";

// The region from the picked circle that the counting pass found; with no
// tag, or no circle after it, nothing is erased.
static int set_up_picked_region(Run* run) {
  const PickedCircle& p = run->picked;
  if (!p.found) {
    put_text(&run->io.con_out, kNoCircleRecord + 4);
    return refuse_region(run, kNoCircleRecord);
  }
  Output outline = {&run->io.out, nullptr, 0};
  return setup_region_from_picked(&run->region, &run->scratch.marks, p.shape, current_group_scale(run->header),
                                  run->settings.keep_inside, run->settings.draw_outline ? &outline : nullptr);
}

// The region, and the work lists sized for it.
static int set_up_region(Run* run) {
  const Settings& s = run->settings;
  int ready = s.boundary_drawn ? set_up_drawn_region(run) : s.boundary_picked ? set_up_picked_region(run)
                                                                               : set_up_clicked_region(run);
  if (ready != kPolygonReady) return ready;
  size_line_cut(&run->scratch.line, run->region);
  size_arc_cut(&run->scratch.arc, run->region);
  return ready;
}

// The first "#" record closes the header: the region is set up from the
// "hp" records read so far, or from the drawn outline. Every "#" ends a
// polyline.
static int take_hash(Run* run, const Line* line) {
  put_line(&run->io.out, line);
  int go_on = 1;
  if (run->header.polygon_pending == kNone) {
    if (set_up_region(run) == kPolygonUnusable) go_on = 0;
    run->header.polygon_pending = 0;
  }
  run->chain.polyline_mode = false;
  run->chain.chain_open = false;
  return go_on;
}

// A record's numbers are the only ones its figure's pieces are copied from.
int dispatch_record(Run* run, const Line* line) {
  run->header.numbers_read.count = 0;
  if (run->header.picked_next && is_figure_record(line)) {
    take_picked_figure(run, line);
    return 1;
  }
  switch (line->text[0]) {
    case 'l': take_attribute(run, line); break;
    case 'p': take_p_record(run, line); break;
    case 'c': take_c_record(run, line); break;
    case 'z': take_z_value(&run->header, line); break;
    case 's': take_solid(run, line); break;
    case ' ': take_line(run, line); break;
    case '#': return take_hash(run, line);
    case 'B': case 'm': put_line(&run->io.out, line); break;
    case 'h': take_h_record(run, line); break;
  }
  return 1;
}

static void put_first_values(TextOut* out, const Header& h) {
  put_text(out, "lg"), put_hex(out, h.first_lg), put_text(out, "\n");
  put_text(out, "ly"), put_hex(out, h.first_ly), put_text(out, "\n");
  put_text(out, "lt"), put_int(out, h.first_lt), put_text(out, "\n");
  put_text(out, "lc"), put_int(out, h.first_lc), put_text(out, "\n");
}

// "h#範囲内を消去: 消去 " and "h#範囲外を消去: 消去 " ("-o"), "・切断 " and
// "・そのまま " in Shift-JIS.
static const char kStatusErase[] = "h#\x94\xcd\x88\xcd\x93\xe0\x82\xf0\x8f\xc1\x8b\x8e: \x8f\xc1\x8b\x8e ";
static const char kStatusKeep[] = "h#\x94\xcd\x88\xcd\x8aO\x82\xf0\x8f\xc1\x8b\x8e: \x8f\xc1\x8b\x8e ";
static const char kStatusCut[] = "\x81\x45\x90\xd8\x92\x66 ";
static const char kStatusWhole[] = "\x81\x45\x82\xbb\x82\xcc\x82\xdc\x82\xdc ";

void write_status_line(Run* run) {
  if (run->tally.error_record_written) return;
  TextOut* out = &run->io.out;
  put_text(out, run->settings.keep_inside ? kStatusKeep : kStatusErase);
  put_int(out, run->tally.count[kErased]);
  put_text(out, kStatusCut);
  put_int(out, run->tally.count[kCutUp]);
  put_text(out, kStatusWhole);
  put_int(out, run->tally.count[kKeptWhole]);
  put_text(out, "\n");
}

void write_attribute_header(Run* run) {
  const Header& h = run->header;
  TextOut* out = &run->io.out;
  if (h.first_cn > 0) {
    put_text(out, "cn"), put_int(out, h.first_cn), put_text(out, "\n");
  } else {
    put_line(out, &h.cn_text);
  }
  put_line(out, &h.cn_font);
  put_first_values(out, h);
}

// The counting pass tracks "lc" and "lt" as the dispatch does and, once the
// header has ended, takes every line record of the boundary pair with its
// four numbers, in a polyline or not, every whole circle or ellipse of the
// pair, and every open arc of a circle or an ellipse of the pair, which
// joins the outline at its ends.
void gather_boundary_line(Run* run, BoundaryScan* scan, const Line* line) {
  const char* text = line->text;
  if (text[0] == '#') scan->in_body = true;
  else if (text[0] == 'l' && text[1] == 't') read_int(line, 3, 10, &scan->lt);
  else if (text[0] == 'l' && text[1] == 'c') read_int(line, 3, 10, &scan->lc);
  const Settings& s = run->settings;
  if (!scan->in_body || scan->lc != s.boundary_color || scan->lt != s.boundary_linetype) return;
  PickedShape round;
  if (text[0] == 'c' && text[1] == 'i' && read_whole_round(line, &round)) {
    if (++run->drawn_round_total <= kMostDrawnRounds) run->drawn_rounds.push_back(round);
    return;
  }
  DrawnArc arc;
  if (text[0] == 'c' && text[1] == 'i' && read_open_arc(line, &arc)) {
    double start[2], end[2];
    place_arc_ends(arc, start, end);
    int32_t number = static_cast<int32_t>(run->drawn_arcs.size());
    if (boundary::add_boundary_arc(&run->boundary, start[0], start[1], end[0], end[1], number)) {
      run->drawn_arcs.push_back(arc);
    }
    return;
  }
  if (text[0] != ' ') return;
  double x1, y1, x2, y2;
  double* const fields[] = {&x1, &y1, &x2, &y2};
  if (read_figure(line, 2, fields, 4, nullptr)) boundary::add_boundary_edge(&run->boundary, x1, y1, x2, y2);
}

// The first tag marks the next figure record; it is the picked circle when
// it is a "ci" record of at least three finite numbers, a radius above 0,
// and a flatness above 0 if it gives one: a circle or an ellipse, or an arc
// of one, which counts as the whole of it.
void find_picked_circle(Run* run, const Line* line) {
  PickedCircle* p = &run->picked;
  if (!p->tag_seen) {
    p->tag_seen = p->awaiting = is_pick_tag(line);
    return;
  }
  if (!p->awaiting || !is_figure_record(line)) return;
  p->awaiting = false;
  if (line->text[0] != 'c' || line->text[1] != 'i') return;
  double v[7] = {0, 0, 0, 0, 360, 1, 0};
  double* const fields[] = {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]};
  int got = scan_doubles(field_at(line, 3), fields, 7, nullptr);
  if (got < 3 || !all_finite(v, 7) || !(v[2] > 0) || !(v[5] > 0)) return;
  p->found = true;
  p->shape = {v[0], v[1], v[2], v[5], v[6]};
}
