// ZONECUT's limits and tolerances: constants only, each with why it is what
// it is. Every rule takes its tolerance from here; set-up scales the base
// tolerance by the group scale into the region, and nothing changes it
// after that.
#pragma once

#include <cstdint>

// ---- Limits -----------------------------------------------------------------

constexpr int kMinVertices = 3;
constexpr int kMaxClickedVertices = 99;          // "hp" numbers 1..99 are vertices
constexpr int kVertexSlots = kMaxClickedVertices + 1;   // slot 0 takes "hp0"
constexpr int kRayTargets = 3;
constexpr int kScaleGroups = 16;                 // layer groups 0..15
constexpr int kZValues = 16;                     // z lines kept for one figure

// "None yet" in the first attribute values and the polygon's state: 20, as
// the DOS program kept it, so a file without an "lg" record gets "lg14" (20
// in hexadecimal) back in the attribute header, and one without "lt" gets
// "lt20".
constexpr int16_t kNone = 20;

// The two modes of an edge test: collect the crossings of a segment that is
// being cut, or count those of a ray of the inside test.
constexpr int kCount = 0;
constexpr int kCollect = 1;

// ---- Tolerances and pi ---------------------------------------------------------

// The tolerance at group scale 1, drawing units: points closer than this in
// x and in y are one point, a crossing this far beyond an edge's end still
// cuts, and what lies within it of the outline lies on it. Set-up multiplies
// it by the group scale.
constexpr double kBaseTolerance = 0.00032;
// The inside test's rays accept crossings within a hundredth of it, so that
// a point the cuts place on an edge is judged by the rays, not by the
// tolerance: tolerance / kCountShare.
constexpr double kCountShare = 100.0;
// A polyline's chain stays open when a line's last piece ends within a
// tenth of it of the line's end: tolerance / kChainEndShare.
constexpr double kChainEndShare = 10.0;
// pi as atan2(0, -1) gives it: the double nearest pi.
constexpr double kPi = 0x1.921fb54442d18p+1;
// The square of the angle, in degrees, that an arc of length t on a circle
// of radius r subtends, 180 t / (pi r), worked out in this order (32400 is
// 180 squared): angles of one arc closer than this merge.
inline double angular_tolerance2(double t, double r) {
  return ((32400 * t) * t) / (((r * r) * kPi) * kPi);
}
// How far a crossing worked out on a segment's carrier line may stand off it,
// relative to the coordinates: far above a few roundings.
constexpr double kHairSlack = 1e-12;

// ---- The edge index --------------------------------------------------------------

// A region of more than kGridFromEdges edges gets a grid over its box of up
// to kGridMaxSide cells a side, about one cell for each edge.
constexpr int kGridFromEdges = 16;
constexpr int kGridMaxSide = 1024;
// Each ray target's fan splits the directions of the region's box into this
// many buckets; kFanSlack, of a direction, is far above its rounding.
constexpr int kFanBuckets = 128;
constexpr double kFanSlack = 1e-12;
// A region of more than kArcGridFromArcs arc edges gets a grid of its own for
// them, about one cell for each arc, up to kGridMaxSide a side. An arc's
// look-up box is its box widened by the tolerance and by kArcLookupSlack of
// its size and place, far above the rounding of its box.
constexpr int kArcGridFromArcs = 16;
constexpr double kArcLookupSlack = 1e-9;

// ---- Table bounds ---------------------------------------------------------------
// Every write into a table sized ahead is checked, in every build: a bound
// that were ever hit stops the run there, before the exchange file is
// touched (the driver removes the work file, says which table, and exits
// with status 1). fail_on_full_table is the driver's.
[[noreturn]] void fail_on_full_table(const char* table);
inline void check_room(bool fits, const char* table) {
  if (!fits) fail_on_full_table(table);
}
