// The erase region, set up once at the first "#" record from the clicked
// points: the vertex count is checked, repeated vertices go, the outline may
// be drawn, the tolerance takes the group scale, the edges are placed and
// the three ray targets put outside the region.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "region.h"
#include "trig/trig.h"

// "消去範囲の指定が変です pp= " in Shift-JIS.
static const char kBadPolygon[] =
    "\x8f\xc1\x8b\x8e\x94\xcd\x88\xcd\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x95\xcf"
    "\x82\xc5\x82\xb7 pp= ";

int reject_polygon(TextOut* con_out, int count) {
  put_text(con_out, kBadPolygon);
  put_int(con_out, count);
  put_text(con_out, "\n");
  return kPolygonUnusable;
}

static bool are_vertices_finite(ClickedPolygon c) {
  for (int k = 1; k <= c.count; k++) {
    if (!std::isfinite(c.x[k]) || !std::isfinite(c.y[k])) return false;
  }
  return true;
}

// A missing, zero, negative or non-finite scale would put the ray targets on
// or inside the region and zero the tolerance, so such a group counts as
// scale 1.
double usable_scale(double s) { return (std::isfinite(s) && s > 0.0) ? s : 1.0; }

// Every later exact copy of an earlier vertex goes; the rest keep their order.
static void take_distinct_vertices(ClickedPolygon c, std::vector<clip::Point>* corner) {
  corner->clear();
  for (int k = 1; k <= c.count; k++) {
    bool seen = false;
    for (const clip::Point& p : *corner) seen = seen || (p.x == c.x[k] && p.y == c.y[k]);
    if (!seen) corner->push_back({c.x[k], c.y[k]});
  }
}

// The targets lie on one line 8 s below and 10 to 11 s left of the region's
// lowest and leftmost coordinates (its corners' and its arcs' boxes'), 0.5 s
// apart: outside it for any s > 0.
static void place_ray_targets(Region* r, double s) {
  double min_x = r->corner.empty() ? r->arcs[0].box[0] : r->corner[0].x;
  double min_y = r->corner.empty() ? r->arcs[0].box[1] : r->corner[0].y;
  for (const clip::Point& p : r->corner) {
    if (p.x < min_x) min_x = p.x;
    if (p.y < min_y) min_y = p.y;
  }
  for (const ArcEdge& a : r->arcs) min_x = std::min(min_x, a.box[0]), min_y = std::min(min_y, a.box[1]);
  r->ray_x[0] = min_x - 10.0 * s;
  r->ray_x[1] = min_x - 10.5 * s;
  r->ray_x[2] = min_x - 11.0 * s;
  r->ray_y[0] = r->ray_y[1] = r->ray_y[2] = min_y - 8.0 * s;
}

// Each corner's edge runs to the next corner of its ring.
static void place_edges(Region* r) {
  r->edges.assign(r->corner.size(), Edge());
  for (size_t ring = 0; ring + 1 < r->ring_first.size(); ring++) {
    uint32_t first = r->ring_first[ring], end = r->ring_first[ring + 1];
    for (uint32_t i = first; i < end; i++) {
      uint32_t next = i + 1 < end ? i + 1 : first;
      Edge& e = r->edges[i];
      e.xa = r->corner[i].x, e.ya = r->corner[i].y;
      e.xb = r->corner[next].x, e.yb = r->corner[next].y;
      e.end_corner = next;
      e.arc = -1;
    }
  }
}

static void draw_outline(const Region& r, const Output& o) {
  for (const Edge& e : r.edges) write_line_record(o, e.xa, e.ya, e.xb, e.yb);
  put_text(o.out, "##\n");
}

// Everything but the corners and arcs: the tolerance at the scale, the ray
// targets, the edge index, and the look-ups' marks sized for the edges (for
// one at least, as a region of arcs alone has none).
static int finish_region(Region* region, EdgeMarks* marks, double group_scale, bool keep_inside) {
  double s = usable_scale(group_scale);
  region->tolerance = kBaseTolerance * s;
  region->keep_inside = keep_inside;
  place_ray_targets(region, s);
  place_edge_index(region);
  size_t room = std::max<size_t>(1, region->edges.size());
  marks->seen.assign(room, 0);
  marks->list.assign(room, 0);
  marks->count = 0;
  size_t arc_room = std::max<size_t>(1, region->arcs.size());
  marks->arc_seen.assign(arc_room, 0);
  marks->arc_list.assign(arc_room, 0);
  marks->arc_count = 0;
  place_point_grid(region, marks);
  return kPolygonReady;
}

int setup_region(Region* region, EdgeMarks* marks, ClickedPolygon clicked, double group_scale,
                 bool keep_inside, const Output* outline_out, TextOut* con_out) {
  if (clicked.count < kMinVertices || clicked.count > kMaxClickedVertices || !are_vertices_finite(clicked)) {
    return reject_polygon(con_out, clicked.count);
  }
  take_distinct_vertices(clicked, &region->corner);
  region->arcs.clear();
  int count = static_cast<int>(region->corner.size());
  if (count < kMinVertices) return reject_polygon(con_out, count);
  region->ring_first = {0, uint32_t(count)};
  place_edges(region);
  if (outline_out) draw_outline(*region, *outline_out);
  return finish_region(region, marks, group_scale, keep_inside);
}

int setup_region_from_rings(Region* region, EdgeMarks* marks, DrawnRings rings, double group_scale,
                            bool keep_inside) {
  return setup_region_from_drawn(region, marks, rings, nullptr, 0, group_scale, keep_inside);
}

// A circle or ellipse is a ring of one arc edge and no corner. A circle's
// tilt does not matter; an ellipse's box holds it: its half-widths are
// sqrt((a cos t)^2 + (b sin t)^2) and sqrt((a sin t)^2 + (b cos t)^2).
static ArcEdge make_arc_edge(PickedShape p) {
  assert(std::isfinite(p.cx) && std::isfinite(p.cy) && std::isfinite(p.r) && p.r > 0 && p.flatness > 0);
  ArcEdge a = {};
  a.cx = p.cx, a.cy = p.cy, a.r = p.r, a.flatness = p.flatness;
  a.tilt_cos = 1, a.tilt_sin = 0;
  a.whole = true;
  double half_x = p.r, half_y = p.r;
  if (!is_circle_edge(a)) {
    portable_sin_cos((kPi * p.tilt) / 180, &a.tilt_sin, &a.tilt_cos);
    double b = p.r * p.flatness;
    half_x = std::sqrt((p.r * a.tilt_cos) * (p.r * a.tilt_cos) + (b * a.tilt_sin) * (b * a.tilt_sin));
    half_y = std::sqrt((p.r * a.tilt_sin) * (p.r * a.tilt_sin) + (b * a.tilt_cos) * (b * a.tilt_cos));
  }
  a.box[0] = p.cx - half_x, a.box[1] = p.cy - half_y, a.box[2] = p.cx + half_x, a.box[3] = p.cy + half_y;
  return a;
}

int setup_region_from_picked(Region* region, EdgeMarks* marks, PickedShape p, double group_scale,
                             bool keep_inside, const Output* outline_out) {
  region->corner.clear();
  region->ring_first.assign(1, 0);
  region->edges.clear();
  region->arcs.assign(1, make_arc_edge(p));
  if (outline_out) {
    double seven[] = {p.cx, p.cy, p.r, 0, 360, p.flatness, p.tilt};
    write_figure_record(*outline_out, "ci", seven, is_circle_edge(region->arcs[0]) ? 3 : 7);
    put_text(outline_out->out, "##\n");
  }
  return finish_region(region, marks, group_scale, keep_inside);
}

int setup_region_from_drawn(Region* region, EdgeMarks* marks, DrawnRings rings, const PickedShape* rounds,
                            int round_count, double group_scale, bool keep_inside) {
  return setup_region_with_arcs(region, marks, rings, nullptr, 0, rounds, round_count, group_scale, keep_inside);
}

static void place_arc_point(DrawnArc arc, double tilt_sin, double tilt_cos, double angle, double p[2]) {
  double s, c;
  portable_sin_cos((kPi * angle) / 180, &s, &c);
  if (arc.flatness == 1) {
    p[0] = arc.cx + arc.r * c, p[1] = arc.cy + arc.r * s;
    return;
  }
  double u = arc.r * c, w = (arc.r * s) * arc.flatness;
  p[0] = arc.cx + (u * tilt_cos - w * tilt_sin), p[1] = arc.cy + (u * tilt_sin + w * tilt_cos);
}

void place_arc_ends(DrawnArc arc, double start[2], double end[2]) {
  double tilt_sin = 0, tilt_cos = 1;
  if (arc.flatness != 1) portable_sin_cos((kPi * arc.tilt) / 180, &tilt_sin, &tilt_cos);
  place_arc_point(arc, tilt_sin, tilt_cos, arc.a, start);
  place_arc_point(arc, tilt_sin, tilt_cos, arc.b, end);
}

// An open arc of a circle or an ellipse: its ends in the drawing and in its
// frame (the same doubles as place_in_arc_frame gives), its box its whole
// circle's or ellipse's.
static ArcEdge make_open_arc_edge(DrawnArc d) {
  assert(std::isfinite(d.cx) && std::isfinite(d.cy) && std::isfinite(d.r) && d.r > 0 && d.a < d.b);
  assert(std::isfinite(d.flatness) && d.flatness > 0 && std::isfinite(d.tilt));
  ArcEdge a = make_arc_edge({d.cx, d.cy, d.r, d.flatness, d.tilt});
  a.whole = false;
  place_arc_ends(d, a.start_xy, a.end_xy);
  place_in_arc_frame(a, a.start_xy[0], a.start_xy[1], &a.start[0], &a.start[1]);
  place_in_arc_frame(a, a.end_xy[0], a.end_xy[1], &a.end[0], &a.end[1]);
  return a;
}

// Edge i stands for open arc k: the arc's chord runs between the edge's
// corners, the one nearer its start first.
static void join_arc_to_corners(Region* r, size_t i, int32_t k) {
  Edge& e = r->edges[i];
  ArcEdge& a = r->arcs[size_t(k)];
  e.arc = k;
  double d_start = std::sqrt((e.xa - a.start_xy[0]) * (e.xa - a.start_xy[0]) + (e.ya - a.start_xy[1]) * (e.ya - a.start_xy[1]));
  double d_end = std::sqrt((e.xa - a.end_xy[0]) * (e.xa - a.end_xy[0]) + (e.ya - a.end_xy[1]) * (e.ya - a.end_xy[1]));
  bool forwards = d_start <= d_end;
  place_in_arc_frame(a, forwards ? e.xa : e.xb, forwards ? e.ya : e.yb, &a.chord_start[0], &a.chord_start[1]);
  place_in_arc_frame(a, forwards ? e.xb : e.xa, forwards ? e.yb : e.ya, &a.chord_end[0], &a.chord_end[1]);
}

// The arc edges are the whole ones first, then the open ones in the order
// given; an edge between two corners that an open arc joins stands for it.
int setup_region_with_arcs(Region* region, EdgeMarks* marks, DrawnRings rings, const DrawnArc* arcs,
                           int arc_count, const PickedShape* rounds, int round_count, double group_scale,
                           bool keep_inside) {
  region->corner.clear();
  region->ring_first.assign(1, 0);
  for (int r = 0; r < rings.count; r++) {
    assert(rings.first[r + 1] - rings.first[r] >= (rings.arc ? 2 : kMinVertices));
    for (int32_t k = rings.first[r]; k < rings.first[r + 1]; k++) region->corner.push_back({rings.x[k], rings.y[k]});
    region->ring_first.push_back(static_cast<uint32_t>(region->corner.size()));
  }
  place_edges(region);
  region->arcs.clear();
  for (int k = 0; k < round_count; k++) region->arcs.push_back(make_arc_edge(rounds[k]));
  for (int k = 0; k < arc_count; k++) region->arcs.push_back(make_open_arc_edge(arcs[k]));
  if (rings.arc) {
    for (size_t i = 0; i < region->edges.size(); i++) {
      if (rings.arc[i] >= 0) join_arc_to_corners(region, i, round_count + rings.arc[i]);
    }
  }
  return finish_region(region, marks, group_scale, keep_inside);
}
