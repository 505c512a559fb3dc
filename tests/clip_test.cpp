// The exact predicates and the triangulation the fills' cuts rest on: signs
// that rounded arithmetic gets wrong, the even-odd rule where rays meet
// corners and where edges cross, and triangle counts of outlines with holes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "clip/clip.h"

using clip::Point;

// The cuts' tables, as a run keeps them; large, so never on the stack.
static clip::Workspace work;

// Points within a few units of 2^-53 of the line y = x: the rounded
// determinant misjudges many of them; the exact sign is that of j - i.
TEST(Orient, DecidesNearlyCollinearPointsExactly) {
  const double ulp = std::ldexp(1.0, -53);
  for (int i = 0; i < 16; i++) {
    for (int j = 0; j < 16; j++) {
      Point p = {0.5 + i * ulp, 0.5 + j * ulp};
      int want = (j > i) - (j < i);
      EXPECT_EQ(clip::orient({12, 12}, {24, 24}, p), want) << i << " " << j;
      EXPECT_EQ(clip::orient({24, 24}, {12, 12}, p), -want) << i << " " << j;
    }
  }
}

TEST(Locate, CountsRaysThroughCornersOnceAndFindsTheBoundary) {
  const Point diamond[] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  struct Case { Point p; int want; };
  const Case cases[] = {
      {{5, 5}, clip::kInside},   {{1, 5}, clip::kInside},      // rays through the corner (10, 5)
      {{-1, 5}, clip::kOutside}, {{11, 5}, clip::kOutside},    // and beyond the corners
      {{5, 0}, clip::kOnBoundary}, {{7.5, 2.5}, clip::kOnBoundary},
      {{2, 0}, clip::kOutside},  {{5, -1e-300}, clip::kOutside},
  };
  for (const Case& c : cases) EXPECT_EQ(clip::locate(diamond, 4, c.p), c.want) << c.p.x << " " << c.p.y;
}

// A polygon whose edges cross (a bow tie) has its area on different sides of
// one edge before and after the crossing.
TEST(Locate, SideOfAnEdgeFollowsTheEvenOddRuleWhereEdgesCross) {
  const Point bow_tie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  EXPECT_EQ(clip::locate(bow_tie, 4, {2, 5}), clip::kInside);
  EXPECT_EQ(clip::locate(bow_tie, 4, {5, 2}), clip::kOutside);
  EXPECT_EQ(clip::side_inside_left(bow_tie, 4, 0, {2, 2}), clip::kInside);   // left of (0,0)->(10,10) below the crossing
  EXPECT_EQ(clip::side_inside_left(bow_tie, 4, 0, {8, 8}), clip::kOutside);
  EXPECT_EQ(clip::side_inside_left(bow_tie, 4, 1, {10, 5}), clip::kOutside);   // upright, going down: east of it
  EXPECT_EQ(clip::side_inside_left(bow_tie, 4, 3, {0, 5}), clip::kInside);     // going down: east of it
  EXPECT_FALSE(clip::is_simple(bow_tie, 4));
  const Point fold[] = {{0, 0}, {10, 0}, {5, 0}, {5, 5}};
  EXPECT_FALSE(clip::is_simple(fold, 4));
  const Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(clip::is_simple(square, 4));
}

static clip::Loops loops_of(const std::vector<std::vector<Point>>& rings) {
  clip::Loops loops;
  loops.count = 0;
  loops.first.assign(rings.size() + 1, 0);
  for (const auto& ring : rings) loops.corner.resize(loops.corner.size() + ring.size());
  int n = 0;
  for (const auto& ring : rings) {
    loops.first[loops.count++] = n;
    for (Point p : ring) loops.corner[n++] = p;
  }
  loops.first[loops.count] = n;
  return loops;
}

static double area_of(const clip::Pieces& t) {
  double sum = 0;
  for (int i = 0; i < t.count; i++) {
    EXPECT_GT(clip::signed_area(t.t[i].p, t.t[i].count), 0) << "triangle " << i;
    sum += clip::signed_area(t.t[i].p, t.t[i].count);
  }
  return sum;
}

// At most V - 2 + 2H triangles for an outline of V corners with H holes
// (fewer where a corner comes to lie straight on the way), each turning
// left, together covering the outline less its holes.
TEST(Triangulate, OutlinesWithHolesGiveAtMostVMinusTwoPlusTwoHTriangles) {
  static clip::Pieces t;
  clip::size_triangulation(&work, 64);
  clip::size_pieces_for(64, &t);
  const std::vector<Point> outer = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  const std::vector<Point> hole1 = {{5, 5}, {5, 10}, {10, 10}, {10, 5}};        // clockwise
  const std::vector<Point> hole2 = {{20, 20}, {20, 25}, {22, 27}, {25, 25}, {25, 20}};
  struct Case { std::vector<std::vector<Point>> rings; int triangles; double area; };
  const Case cases[] = {
      {{outer}, 2, 900},
      {{outer, hole1}, 4 + 4 - 2 + 2, 875},
      {{outer, hole1, hole2}, 4 + 4 + 5 - 2 + 4, 875 - 30},
      {{{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}}}, 3, 200},   // (10, 0) lies on the way
      {{{{0, 0}, {10, 5}, {20, 0}, {20, 10}, {0, 10}}}, 3, 150},   // concave
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(clip::triangulate(&work, loops_of(c.rings), 0, &t));
    EXPECT_LE(t.count, c.triangles);
    EXPECT_DOUBLE_EQ(area_of(t), c.area);
  }
}

static clip::Point as_is(clip::Point p) { return p; }

// The outline of one ring as a cut takes it.
static clip::Outline outline_of(const std::vector<Point>& ring, bool simple) {
  clip::Outline outline;
  const int first[] = {0, static_cast<int>(ring.size())};
  clip::take_rings(ring.data(), first, 1, simple, &outline);
  return outline;
}

// The solid cut by the whole ring, its reference point placed within the
// solid's hull (or at *reference) and its side counted by a ray.
static bool cut_by(const clip::Outline& outline, const Point* solid, int n, double tolerance, bool inside,
                   clip::Pieces* out, bool* whole, const Point* reference = nullptr) {
  clip::Polygon polygon = clip::polygon_of(outline, tolerance);
  if (reference) {
    polygon.reference = *reference;
  } else if (!clip::place_reference(solid, n, outline, &polygon.reference)) {
    return false;
  }
  polygon.reference_inside = clip::count_outline_crossings(outline, polygon.reference) % 2 == 1;
  return clip::cut_polygon(&work, solid, n, polygon, inside, as_is, out, whole);
}

// The two parts of a solid tile it, on a polygon whose edges cross.
TEST(CutPolygon, InsideAndOutsideTileTheSolidAcrossCrossingEdges) {
  static clip::Pieces in, out;
  const clip::Outline tie = outline_of({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false);
  const Point wall[] = {{-2, 4}, {12, 4}, {12, 6}, {-2, 6}};
  bool whole = true;
  ASSERT_TRUE(cut_by(tie, wall, 4, 0, true, &in, &whole));
  EXPECT_FALSE(whole);
  ASSERT_TRUE(cut_by(tie, wall, 4, 0, false, &out, &whole));
  EXPECT_FALSE(whole);
  EXPECT_DOUBLE_EQ(area_of(in) + area_of(out), 28);
  // Each lobe of the tie holds 4.5 of the band below its tip and 4.5 above.
  EXPECT_DOUBLE_EQ(area_of(in), 18);
}

// Snapping within the tolerance (0.01 here): a solid corner near a polygon
// corner becomes it; one near an edge is led into that edge; a polygon
// corner near a solid edge is led into that edge. Farther than the
// tolerance nothing moves.
TEST(SnapTogether, LeadsCornersWithinTheToleranceIntoTheOtherOutline) {
  const clip::Outline square = outline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  const clip::Polygon polygon = clip::polygon_of(square, 0.01);
  static clip::Snapped snapped;
  struct Case {
    std::vector<Point> solid, want_solid, want_polygon;
  };
  const Case cases[] = {
      // a corner 0.005 from the corner (10, 10): it is that corner
      {{{8, 8}, {10.005, 9.996}, {8, 12}}, {{8, 8}, {10, 10}, {8, 12}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      // corners 0.005 beyond the right edge: the edge runs through them, in order along it
      {{{10.005, 6}, {14, 6}, {14, 4}, {10.005, 4}}, {{10.005, 6}, {14, 6}, {14, 4}, {10.005, 4}},
       {{0, 0}, {10, 0}, {10.005, 4}, {10.005, 6}, {10, 10}, {0, 10}}},
      // a solid edge 0.005 above the bottom edge, past its corner (10, 0): the
      // corner is led into the solid's edge, taken onto its line as a line
      // drawn there is cut (straight across it, to (10, 0.005)), and the
      // solid's corner into the polygon's edge, so the two run along each
      // other from (8, 0.005) to (10, 0.005)
      {{{8, 0.005}, {12, 0.005}, {12, 3}}, {{8, 0.005}, {10, 0.005}, {12, 0.005}, {12, 3}},
       {{0, 0}, {8, 0.005}, {10, 0.005}, {10, 10}, {0, 10}}},
      // 0.02 off: nothing moves
      {{{10.02, 6}, {14, 6}, {14, 4}, {10.02, 4}}, {{10.02, 6}, {14, 6}, {14, 4}, {10.02, 4}},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(clip::snap_together(&work, c.solid.data(), static_cast<int>(c.solid.size()), polygon, 0.01, as_is, &snapped));
    std::vector<Point> solid(snapped.solid.begin(), snapped.solid.begin() + snapped.solid_count);
    const clip::Outline& edges = snapped.outline;
    auto same = [](const std::vector<Point>& a, const std::vector<Point>& b) {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); i++) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
      }
      return true;
    };
    EXPECT_TRUE(same(solid, c.want_solid)) << c.solid[0].x << " " << c.solid[0].y;
    // The edges run round the ring wanted, one after the other; those that
    // took a corner of the solid may meet others.
    const size_t n = c.want_polygon.size();
    ASSERT_EQ(static_cast<size_t>(edges.count), n) << c.solid[0].x << " " << c.solid[0].y;
    for (size_t i = 0; i < n; i++) {
      EXPECT_TRUE(same({edges.from[i], edges.to[i]}, {c.want_polygon[i], c.want_polygon[(i + 1) % n]})) << i;
    }
    EXPECT_EQ(snapped.polygon_moved, n != 4);
    bool any_meets = false;
    for (size_t i = 0; i < n; i++) any_meets = any_meets || edges.may_meet[i];
    EXPECT_EQ(any_meets, n != 4);
  }
  // A solid whose corners all snap onto one corner has no area left.
  const Point speck[] = {{10.001, 10}, {10, 10.001}, {10.002, 10.002}};
  EXPECT_FALSE(clip::snap_together(&work, speck, 3, polygon, 0.01, as_is, &snapped));
}

// Within the tolerance is nearer than it: a corner exactly the tolerance
// (1/64, so that the squares are exact) from the corner (10, 10), and from
// the two edges that meet there, stays where it is, and so do the edges.
TEST(SnapTogether, ACornerExactlyTheToleranceAwayStays) {
  const clip::Outline square = outline_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  const double tolerance = 1.0 / 64;
  const clip::Polygon polygon = clip::polygon_of(square, tolerance);
  static clip::Snapped snapped;
  const Point wall[] = {{10 + tolerance, 10}, {14, 9}, {14, 11}};
  ASSERT_TRUE(clip::snap_together(&work, wall, 3, polygon, tolerance, as_is, &snapped));
  ASSERT_EQ(snapped.solid_count, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(snapped.solid[i].x, wall[i].x) << i;
    EXPECT_EQ(snapped.solid[i].y, wall[i].y) << i;
  }
  EXPECT_FALSE(snapped.polygon_moved);
  ASSERT_EQ(snapped.outline.count, 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(snapped.outline.may_meet[i], 0) << i;
}

// A polygon with far more crossings than the tables may grow to hold: the
// cut is refused, never written past them (the sanitizer build checks every
// access); with room to grow it is made.
TEST(CutPolygon, RefusesACutThatDoesNotFitTheTables) {
  static clip::Pieces in;
  std::vector<Point> star;
  for (int i = 0; i < 99; i++) {
    double a = 2 * 3.14159265358979 * ((i * 49) % 99) / 99;
    star.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
  }
  const Point floor[] = {{-100, -100}, {200, -100}, {200, 200}, {-100, 200}};
  const clip::Outline polygon = outline_of(star, false);
  bool whole = false;
  work.cut.most_entries = 2000;   // far below the star's crossings
  EXPECT_FALSE(cut_by(polygon, floor, 4, 0, true, &in, &whole));
  work.cut.most_entries = clip::kMostTableEntries;
  ASSERT_TRUE(cut_by(polygon, floor, 4, 0, true, &in, &whole));
  EXPECT_GT(area_of(in), 0);
}

// Corners of the polygon on a straight run along its boundary, within the
// tolerance of it, are no corners: the part inside a floor of a square with
// points clicked on its bottom edge (one 0.001 off the line) is one
// quadrilateral; without a tolerance the clicked points stay corners.
TEST(CutPolygon, DropsPolygonCornersOnAStraightRun) {
  static clip::Pieces in;
  const clip::Outline clicked = outline_of({{0, 0}, {2, 0}, {4, 0.001}, {6, 0}, {8, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  const Point floor[] = {{-10, -10}, {20, -10}, {20, 20}, {-10, 20}};
  bool whole = false;
  ASSERT_TRUE(cut_by(clicked, floor, 4, 0.01, true, &in, &whole));
  EXPECT_EQ(in.count, 1);
  EXPECT_EQ(in.t[0].count, 4);
  EXPECT_DOUBLE_EQ(area_of(in), 100);
  ASSERT_TRUE(cut_by(clicked, floor, 4, 0, true, &in, &whole));
  EXPECT_GT(in.count, 1);
}

// A gentle curve of 101 corners a unit apart on a circle of radius 2000:
// each corner lies 0.00025 off the segment between its neighbours, well
// within the tolerance (0.01), yet 40 of them together bow 0.1 off the
// segment from the first to the last. The part inside (under the curve)
// must keep within the tolerance of it: its area within 0.01 times the
// curve's length of the area under the curve itself.
TEST(CutPolygon, StraightCornersKeepThePartWithinTheToleranceOfACurve) {
  static clip::Pieces in;
  std::vector<Point> ring;
  double under = 0;
  for (int i = 0; i <= 100; i++) {
    double x = i, y = std::sqrt(2000.0 * 2000.0 - (x - 50) * (x - 50)) - 2000;
    if (i > 0) under += (ring.back().y + y) / 2 + 20;
    ring.push_back({x, y});
  }
  ring.push_back({100, -50}), ring.push_back({0, -50});
  const clip::Outline curve = outline_of(ring, true);
  const Point floor[] = {{-10, -20}, {110, -20}, {110, 60}, {-10, 60}};
  bool whole = false;
  ASSERT_TRUE(cut_by(curve, floor, 4, 0.01, true, &in, &whole));
  EXPECT_NEAR(area_of(in), under, 0.01 * 100);
}

// Sides counted from the reference point (0.5, 0.5), beside the square,
// where a fragment's midpoint (3, 3) lies on an edge whose line runs through
// the reference point (either way along it) or square to the line from it:
// the triangle's area, 2, is inside and the rest of the square, 14,
// outside, whichever way the triangle turns; and the same from the point
// place_reference finds.
TEST(CutPolygon, SidesFromTheReferencePointWhereItsLineRunsAlongOrAcrossAnEdge) {
  static clip::Pieces in, out;
  const Point square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  const std::vector<std::vector<Point>> triangles = {
      {{2, 2}, {4, 4}, {2, 4}}, {{2, 4}, {4, 4}, {2, 2}},   // an edge on the line y = x
      {{4, 2}, {4, 4}, {2, 4}}, {{2, 4}, {4, 4}, {4, 2}},   // an edge square to it
  };
  for (const auto& triangle : triangles) {
    const clip::Outline outline = outline_of(triangle, true);
    bool whole = true;
    const Point beside = {0.5, 0.5};
    for (const Point* reference : {&beside, static_cast<const Point*>(nullptr)}) {
      ASSERT_TRUE(cut_by(outline, square, 4, 0, true, &in, &whole, reference));
      ASSERT_TRUE(cut_by(outline, square, 4, 0, false, &out, &whole, reference));
      EXPECT_DOUBLE_EQ(area_of(in), 2) << triangle[0].x << " " << triangle[0].y;
      EXPECT_DOUBLE_EQ(area_of(out), 14) << triangle[0].x << " " << triangle[0].y;
    }
  }
}

// A room with a column, and a ring far away: the cut given only the edges
// near the solid and the side of its reference point (counted over every
// edge) gives the pieces of the cut given all of them.
TEST(CutPolygon, EdgesNearTheSolidAndTheReferenceSideGiveTheWholeOutlinesCut) {
  static clip::Pieces all, near;
  const Point rings[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20},
                         {100, 0}, {110, 0}, {110, 10}, {100, 10}};
  const int first[] = {0, 4, 8, 12};
  clip::Outline outline, close;
  clip::take_rings(rings, first, 3, false, &outline);
  const Point band[] = {{5, 12}, {25, 12}, {25, 14}, {5, 14}};
  close.count = 0;
  for (int i = 0; i < outline.count; i++) {
    Point a = outline.from[i], b = outline.to[i];
    if (std::max(a.x, b.x) < 5 - 1 || std::min(a.x, b.x) > 25 + 1 || std::max(a.y, b.y) < 12 - 1 ||
        std::min(a.y, b.y) > 14 + 1) {
      continue;
    }
    close.from.push_back(a), close.to.push_back(b), close.may_meet.push_back(1), close.count++;
  }
  ASSERT_EQ(close.count, 2);   // the column's upright edges: the room's are left out
  for (bool inside : {true, false}) {
    bool whole = true;
    ASSERT_TRUE(cut_by(outline, band, 4, 0, inside, &all, &whole));
    clip::Polygon polygon = clip::polygon_of(close, 0);
    ASSERT_TRUE(clip::place_reference(band, 4, close, &polygon.reference));
    polygon.reference_inside = clip::count_outline_crossings(outline, polygon.reference) % 2 == 1;
    ASSERT_TRUE(clip::cut_polygon(&work, band, 4, polygon, inside, as_is, &near, &whole));
    ASSERT_EQ(near.count, all.count);
    for (int i = 0; i < all.count; i++) {
      ASSERT_EQ(near.t[i].count, all.t[i].count);
      for (int k = 0; k < all.t[i].count; k++) {
        EXPECT_EQ(near.t[i].p[k].x, all.t[i].p[k].x);
        EXPECT_EQ(near.t[i].p[k].y, all.t[i].p[k].y);
      }
    }
    EXPECT_DOUBLE_EQ(area_of(near), 20);   // the band in the room but not in the column, and in the column
  }
}

// The smallest area of a piece, and whether two corners of one piece on the
// line y = at lie closer together than d.
static double smallest_area(const clip::Pieces& t) {
  double least = HUGE_VAL;
  for (int i = 0; i < t.count; i++) least = std::min(least, std::fabs(clip::signed_area(t.t[i].p, t.t[i].count)));
  return least;
}

static bool has_corners_closer_than(const clip::Pieces& t, double at, double d) {
  for (int i = 0; i < t.count; i++) {
    for (int j = 0; j < t.t[i].count; j++) {
      for (int k = j + 1; k < t.t[i].count; k++) {
        if (t.t[i].p[j].y == at && t.t[i].p[k].y == at && std::hypot(t.t[i].p[j].x - t.t[i].p[k].x, t.t[i].p[j].y - t.t[i].p[k].y) < d) return true;
      }
    }
  }
  return false;
}

// Ears thinner than the tolerance wait for others. A wall's part outside a
// polygon turned by 30 degrees, whose bottom edge runs on through four
// corners as the written digits leave them (1e-11 off a straight line):
// no piece of no area, and no more than V - 2 of them. A needle thinner than
// the tolerance throughout still gives its one triangle.
TEST(Triangulate, EarsThinnerThanTheToleranceWaitForOthers) {
  static clip::Pieces t;
  clip::size_triangulation(&work, 64);
  clip::size_pieces_for(64, &t);
  const std::vector<Point> wall_part = {
      {1000, -2000}, {1086.52975591454, -1949.87414498115}, {1081.51717041265, -1941.22116938969},
      {1072.86419482119, -1946.23375489158}, {1075.37048757214, -1950.56024268731},
      {1049.41156079778, -1965.59799919296}, {1046.90526804684, -1961.27151139723},
      {1029.59931686393, -1971.29668240101}, {1032.10560961487, -1975.62317019673},
      {1006.14668284051, -1990.66092670239}, {1003.64039008957, -1986.33443890666},
      {994.987414498115, -1991.34702440855}};
  ASSERT_TRUE(clip::triangulate(&work, loops_of({wall_part}), 0.00032, &t));
  EXPECT_LE(t.count, 10);
  EXPECT_GT(smallest_area(t), 1);
  EXPECT_NEAR(area_of(t), clip::signed_area(wall_part.data(), 12), 1e-6);
  // Without the tolerance the first ear found is cut, three corners in a row
  // among them.
  ASSERT_TRUE(clip::triangulate(&work, loops_of({wall_part}), 0, &t));
  EXPECT_LT(smallest_area(t), 1e-6);
  const std::vector<Point> needle = {{10, 5.00007142857143}, {12, 5.0001}, {10, 5.00012857142857}};
  ASSERT_TRUE(clip::triangulate(&work, loops_of({needle}), 0.00032, &t));
  EXPECT_EQ(t.count, 1);
}

// A corner of the polygon 0.005 beyond a wall's edge, its two edges crossing
// the edge 0.0001 apart (tolerance 0.001): one crossing, no piece with two
// corners a hair apart on that edge. A spike of no width in the outline,
// which goes out and comes back along one line (a hair off it), is no
// corner of a part: no piece of no area.
TEST(CutPolygon, CrossingsWithinTheToleranceAndSpikesOfNoWidth) {
  static clip::Pieces in, out;
  const clip::Outline spike = outline_of({{0, 0}, {10, 0}, {10, 10}, {5.0001, 10}, {5, 10.01}, {4.9999, 10}, {0, 10}}, true);
  const Point wall[] = {{-2, 9}, {12, 9}, {12, 10.005}, {-2, 10.005}};
  bool whole = true;
  for (bool inside : {true, false}) {
    clip::Pieces* part = inside ? &in : &out;
    ASSERT_TRUE(cut_by(spike, wall, 4, 0.001, inside, part, &whole));
    EXPECT_FALSE(has_corners_closer_than(*part, 10.005, 0.001)) << inside;
  }
  EXPECT_NEAR(area_of(in) + area_of(out), 14 * 1.005, 1e-9);
  const clip::Outline folded = outline_of({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6 + 1e-10, 14}, {6, 12}, {0, 10}}, false);
  const Point floor[] = {{-10, -10}, {20, -10}, {20, 20}, {-10, 20}};
  for (bool inside : {true, false}) {
    clip::Pieces* part = inside ? &in : &out;
    ASSERT_TRUE(cut_by(folded, floor, 4, 0.001, inside, part, &whole));
    EXPECT_GT(smallest_area(*part), 1e-3) << inside;
  }
}
