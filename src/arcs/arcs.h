// Arc trimming: a circle, arc or ellipse record cut by angle where the
// region's edges meet it, its arcs on the kept side written back as "ci"
// records; an ellipse is cut by parameter angle in its own frame.
#pragma once

#include <vector>

#include "region/region.h"

// A "ci" record's numbers as the dispatch reads them: centre and radius
// (drawing units), start and end angle (degrees; 0 and 360 when not given),
// flatness (1 when not given) and tilt (degrees, 0 when not given).
struct ArcRecord {
  double cx, cy, r, start, end, flatness, tilt;
};

// The work lists of one cut, filled anew for each record. angle: from slot
// 1, the start, the end and the cut angles (degrees), then sorted, merged
// and closed by a copy of the first; count is the next free slot. start0,
// end0: the record's range once reduced. piece_start, piece_end: the kept
// arcs from slot 1. frame: the corners in an ellipse's frame (frame units).
// from_edge: for each cut angle, the edge that gave it (collect_arc_cuts's
// own). Sized by size_arc_cut once the region is known.
struct ArcCut {
  std::vector<double> angle;
  std::vector<uint32_t> from_edge;
  int count;
  double start0, end0;
  double tilt_cos, tilt_sin;      // an ellipse's tilted axis
  std::vector<double> piece_start, piece_end;
  std::vector<clip::Point> frame;
  bool uncut;                     // the roots at an arc edge could not be told: written back whole (collect_arc_cuts's)
};

constexpr int kOffArc = 5;   // the piece's middle is not on the arc
// An ellipse meets a circle in at most four points; room for twice that at
// each arc edge.
constexpr int kEllipseRootsPerArc = 8;

void size_arc_cut(ArcCut* cut, const Region& region);
// Angles in degrees as the cut takes them: a start into [0, 360), an end
// into [0, 360] (an end of 360, or one above 360 that reduces to 0, ends a
// full turn); never -0.
double reduce_start_angle(double a);
double reduce_end_angle(double a);
// An Outcome; kPassedBack: write it back whole.
int trim_arc(const Region& region, ArcRecord arc, const Output& o, ArcCut* cut, EdgeMarks* marks);
// The angles where the edges meet the circle (or the ellipse in its frame)
// within the arc's range, appended to cut->angle.
void collect_arc_cuts(const Region& region, const ArcRecord& arc, ArcCut* cut, EdgeMarks* marks);
bool is_angle_on_arc(double angle, double s, double e);
