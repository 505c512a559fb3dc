// The geometric rules where a wrong slot or a wrong comparison shows most
// directly: the three-ray inside test at vertices, edges and corners, the
// collected crossings and the direction classes; and the edge index (fans,
// grid, the circles' look-up), each checked against every edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>

#include <vector>

#include "arcs/arcs.h"
#include "lines/lines.h"
#include "region/region.h"
#include "region_fixture.h"

namespace {

RegionFixture fixture;   // large: never on the stack
const Region& region = fixture.region;
EdgeMarks* marks = &fixture.marks;

// The square (0, 0), (10, 0), (10, 10), (0, 10) at group scale 1.
void set_up_square() { ASSERT_TRUE(set_up_region(&fixture, {0, 10, 10, 0}, {0, 0, 10, 10})); }

struct Probe {
  double x, y;
  int inside;
};

TEST(InsideTest, VerticesEdgesAndCornersOfTheSquare) {
  set_up_square();
  EXPECT_EQ(region.ray_x[0], -10);
  EXPECT_EQ(region.ray_x[1], -10.5);
  EXPECT_EQ(region.ray_x[2], -11);
  EXPECT_EQ(region.ray_y[0], -8);
  const Probe probes[] = {
      {5, 5, 1},   {15, 5, 0}, {-1, -1, 0},  {5, 4, 1},  // (5, 4): one ray through (0, 0)
      {0, 5, 1},   {5, 0, 1},  {10, 5, 0},   {5, 10, 0},  // on the edges
      {10, 10, 1}, {0, 0, 0},  {10, 0, 0},   {0, 10, 0},  // corners
      {5, 9.9999999, 0},                                   // within the count tolerance
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(is_point_inside(region, p.x, p.y, marks), p.inside) << p.x << ", " << p.y;
  }
}

// The rays accept a crossing within a hundredth of the tolerance beyond an
// edge's end, and no farther: a ray from the square's inside to the first
// target, through the bottom edge's carrier 0.9 and 1.1 times that beyond
// the corner (0, 0), crosses the left edge and, only in the first case, the
// bottom edge too.
TEST(InsideTest, RaysCountCrossingsWithinAHundredthOfTheToleranceBeyondACorner) {
  set_up_square();
  const double count_tolerance = kBaseTolerance / kCountShare;
  const struct {
    double share;
    int crossings;
  } cases[] = {{0.9, 2}, {1.1, 1}};
  for (const auto& c : cases) {
    double d = c.share * count_tolerance;   // the ray meets y = 0 at x = -d
    double x = -d + 0.5 * (-d - region.ray_x[0]), y = 0.5 * -region.ray_y[0];
    EXPECT_EQ(count_ray_crossings(region, x, y, 0, marks), c.crossings) << c.share;
  }
}

// Star-shaped polygons of 3 to 99 vertices, at several sizes and offsets,
// some with edges snapped level or upright; each ray aimed at or just past a
// vertex must count with the fan what it counts over every edge.
void set_up_random_polygon(uint64_t* bits, int n, double size, double offset) {
  auto next = [bits] {
    *bits ^= *bits << 13, *bits ^= *bits >> 7, *bits ^= *bits << 17;
    return static_cast<double>(*bits >> 11) * 0x1p-53;
  };
  bool snap = next() < 0.3;
  std::vector<double> xs(n), ys(n);
  for (int k = 0; k < n; k++) {
    double angle = 2 * kPi * (k + 0.8 * next()) / n, radius = size * (0.3 + 0.7 * next());
    xs[k] = offset + radius * std::cos(angle), ys[k] = offset + radius * std::sin(angle);
    if (snap && k > 0 && next() < 0.5) {
      if (next() < 0.5) xs[k] = xs[k - 1];
      else ys[k] = ys[k - 1];
    }
  }
  ASSERT_TRUE(set_up_region(&fixture, xs, ys));
}

// Runs f with the edge index out of the way: no fans and no grid, so every
// edge is tried.
template <typename F>
auto over_every_edge(F f) {
  EdgeIndex& g = fixture.region.index;
  bool ready = g.fans_ready;
  int cols = g.cols, arc_cols = g.arc_cols;
  g.fans_ready = false, g.cols = 0, g.arc_cols = 0;
  auto result = f();
  g.fans_ready = ready, g.cols = cols, g.arc_cols = arc_cols;
  return result;
}

// The crossings collected on a segment, in the order found: x, then y.
CutPoints cuts;
std::vector<double> collected(double x1, double y1, double x2, double y2) {
  size_cut_points(&cuts, region.edges.size());
  collect_crossings(region, make_segment(region, x1, y1, x2, y2, kCollect), marks, &cuts);
  return std::vector<double>(cuts.x.begin() + 3, cuts.x.begin() + cuts.count);
}

std::vector<double> collected_y() { return std::vector<double>(cuts.y.begin() + 3, cuts.y.begin() + cuts.count); }

double uniform(uint64_t* bits) {
  *bits ^= *bits << 13, *bits ^= *bits >> 7, *bits ^= *bits << 17;
  return static_cast<double>(*bits >> 11) * 0x1p-53;
}

TEST(InsideTest, FanCountsWhatEveryEdgeWouldCount) {
  uint64_t bits = 0x2545F4914F6CDD1Dull;
  const double sizes[] = {1e-2, 1, 300, 1e5};
  const double offsets[] = {0, 500, -1e5, 1e6};
  const double reaches[] = {0.5, 0.999999999, 1, 1.000000001, 1.5, 4};
  int fanned_polygons = 0;
  for (int round = 0; round < 160; round++) {
    int n = 3 + round % 97;
    set_up_random_polygon(&bits, n, sizes[round % 4], offsets[(round / 4) % 4]);
    fanned_polygons += region.index.fans_ready;
    for (const clip::Point& v : region.corner) {
      for (int t = 0; t < kRayTargets; t++) {
        for (double reach : reaches) {   // along the ray from target t through the vertex
          double x = region.ray_x[t] + reach * (v.x - region.ray_x[t]);
          double y = region.ray_y[t] + reach * (v.y - region.ray_y[t]);
          for (int r = 0; r < kRayTargets; r++) {
            int fanned = count_ray_crossings(region, x, y, r, marks);
            ASSERT_EQ(fanned, over_every_edge([&] { return count_ray_crossings(region, x, y, r, marks); }))
                << "polygon " << round << " vertex " << v.x << "," << v.y << " reach " << reach << " ray " << r;
          }
        }
      }
    }
  }
  EXPECT_EQ(fanned_polygons, 160);
}

// The point grid answers only what the rays would answer: on random
// polygons, at random points, at points along the rays through each vertex
// and beside each edge within and beyond the margin, its answer where it
// gives one is the rays' vote.
TEST(PointGrid, AnswersWhatTheRaysAnswer) {
  uint64_t bits = 0x8F1BBCDCBFA53E0Aull;
  auto next = [&bits] {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    return static_cast<double>(bits >> 11) * 0x1p-53;
  };
  int answered = 0, asked = 0;
  for (int round = 0; round < 120; round++) {
    set_up_random_polygon(&bits, 3 + round % 97, round % 2 ? 300 : 1, round % 3 ? 0 : 1e5);
    ASSERT_GT(region.located.cols, 0) << round;
    const double* box = region.box;
    double w = box[2] - box[0], h = box[3] - box[1], m = region.located.margin;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 400; i++) points.push_back({box[0] - w / 2 + 2 * w * next(), box[1] - h / 2 + 2 * h * next()});
    for (const Edge& e : region.edges) {
      for (double off : {0.5, 1.0, 1.5, 3.0}) {
        double t = next(), dx = e.xb - e.xa, dy = e.yb - e.ya, len = std::hypot(dx, dy);
        points.push_back({e.xa + t * dx - off * m * dy / len, e.ya + t * dy + off * m * dx / len});
      }
      for (int t = 0; t < kRayTargets; t++) {
        double reach = 1 + 0.5 * next();   // beyond the vertex, on the ray from target t
        points.push_back({region.ray_x[t] + reach * (e.xa - region.ray_x[t]), region.ray_y[t] + reach * (e.ya - region.ray_y[t])});
      }
    }
    for (auto [x, y] : points) {
      int known = locate_point(region, x, y);
      asked++;
      if (known == kCellMixed) continue;
      answered++;
      ASSERT_EQ(known == kCellInside ? 1 : 0, vote_of_rays(region, x, y, marks)) << "round " << round << " at " << x << ", " << y;
    }
  }
  EXPECT_GT(answered, asked / 2);   // the grid answers most points itself
}

struct Crossings {
  double x1, y1, x2, y2;
  std::vector<std::pair<double, double>> points;
};

TEST(EdgeCrossing, CollectModeAppendsEdgeByEdge) {
  const Crossings cases[] = {
      {-5, 5, 15, 5, {{10, 5}, {0, 5}}},
      // Along the bottom edge: its two corners, and each edge beside it
      // offers the corner it shares before its own crossing there.
      {-5, 0, 15, 0, {{0, 0}, {10, 0}, {10, 0}, {10, 0}, {0, 0}, {0, 0}}},
      {0, -5, 0, 15, {{0, 0}, {0, 0}, {0, 10}, {0, 10}, {0, 10}, {0, 0}}},
      // 0.0001 beside the bottom edge, within the tolerance: the corners
      // taken onto the line, where the edges beside it cross it too.
      {-5, 0.0001, 15, 0.0001, {{0, 0.0001}, {10, 0.0001}, {10, 0.0001}, {10, 0.0001}, {0, 0.0001}, {0, 0.0001}}},
      // Nearly parallel to the bottom edge, crossing its carrier at x = 5:
      // divided at the edge's corners taken onto the line, never at 5.
      {-5, 0.0002, 15, -0.0002, {{0, 0.0001}, {10, -0.0001}, {10, -0.0001}, {10, -0.0001}, {0, 0.0001}, {0, 0.0001}}},
      {2, 2, 8, 8, {}},
  };
  for (const Crossings& c : cases) {
    set_up_square();
    std::vector<double> xs = collected(c.x1, c.y1, c.x2, c.y2), ys = collected_y();
    ASSERT_EQ(xs.size(), c.points.size()) << c.x1 << "," << c.y1;
    for (size_t k = 0; k < c.points.size(); k++) {
      EXPECT_DOUBLE_EQ(xs[k], c.points[k].first);
      EXPECT_DOUBLE_EQ(ys[k], c.points[k].second);
    }
  }
}

// A crossing is as accurate as the coordinates whatever the two directions:
// a triangle with one long edge through P at angle a, a segment through P at
// angle b, both turned a hair off the axes or at random; the crossing
// collected lies within a few units in the last place of the coordinates
// of the true crossing of the two segments as their ends stand (worked out
// in long double, parametrically), over the sine of their angle. A steep
// segment read off its slope form y = m x + b misses by m times that.
TEST(EdgeCrossing, AccurateInEveryDirection) {
  uint64_t bits = 0x3C6EF372FE94F82Bull;
  const double hairs[] = {0, 1e-15, 1e-13, 1e-10, 1e-7};
  const double quarters[] = {0, kPi / 2, kPi, 3 * kPi / 2};
  int checked = 0;
  for (int round = 0; round < 4000; round++) {
    auto angle = [&](int k) {
      if (k % 3 == 2) return 2 * kPi * uniform(&bits);
      double hair = hairs[static_cast<int>(uniform(&bits) * 5)] * (uniform(&bits) < 0.5 ? -1 : 1);
      return quarters[static_cast<int>(uniform(&bits) * 4)] + hair;
    };
    double a = angle(round), b = angle(round / 3 + 1);
    if (std::fabs(std::sin(a - b)) < 1e-3) continue;
    double px = 1000 * (uniform(&bits) - 0.5), py = 1000 * (uniform(&bits) - 0.5), len = 700;
    double ax = px - len * std::cos(a), ay = py - len * std::sin(a);
    double bx = px + len * std::cos(a), by = py + len * std::sin(a);
    double cx = ax + 50 * std::cos(a + 2), cy = ay + 50 * std::sin(a + 2);
    ASSERT_TRUE(set_up_region(&fixture, {ax, bx, cx}, {ay, by, cy}));
    double x1 = px - 300 * std::cos(b), y1 = py - 300 * std::sin(b);
    double x2 = px + 300 * std::cos(b), y2 = py + 300 * std::sin(b);
    std::vector<double> xs = collected(x1, y1, x2, y2), ys = collected_y();
    long double dx = (long double)x2 - x1, dy = (long double)y2 - y1;
    long double ex = (long double)bx - ax, ey = (long double)by - ay;
    long double t = (((long double)ax - x1) * ey - ((long double)ay - y1) * ex) / (dx * ey - dy * ex);
    long double tx = x1 + t * dx, ty = y1 + t * dy;
    // Units of the last place of the largest coordinate (below 1500), over
    // the sine of the angle between the two, which magnifies any crossing's
    // error.
    double ulp = 1500 * 0x1p-52 / std::fabs(std::sin(a - b));
    bool found = false;
    for (size_t k = 0; k < xs.size(); k++) {
      if (std::fabs(xs[k] - (double)tx) < 1e-3 && std::fabs(ys[k] - (double)ty) < 1e-3) {
        found = true;
        EXPECT_LE(std::fabs(xs[k] - tx), 8 * ulp) << "round " << round << " angles " << a << ", " << b;
        EXPECT_LE(std::fabs(ys[k] - ty), 8 * ulp) << "round " << round << " angles " << a << ", " << b;
      }
    }
    EXPECT_TRUE(found) << "round " << round << " angles " << a << ", " << b;
    checked++;
  }
  EXPECT_GT(checked, 3000);
}

// The pieces trim_line writes for a line, as numbers: x1 y1 x2 y2 each.
std::vector<std::vector<double>> written_pieces(const LineRecord& line, LineCut* cut) {
  static TextOut out;
  FILE* f = std::tmpfile();
  attach_text_out(&out, f);
  Output o = {&out, nullptr, 0};
  Chain chain = {false, false};
  trim_line(region, line, &chain, o, cut, marks);
  flush_text_out(&out);
  std::rewind(f);
  std::vector<std::vector<double>> pieces;
  double v[4];
  while (std::fscanf(f, "%lg %lg %lg %lg", &v[0], &v[1], &v[2], &v[3]) == 4) pieces.push_back({v[0], v[1], v[2], v[3]});
  std::fclose(f);
  return pieces;
}

// Pieces are turned to run with their line: on lines in every direction
// through a narrow upright box, those a hair off level or upright among
// them (a line running left a hair below level has the angle -pi, its
// level pieces pi), every piece written runs the way its line runs.
TEST(PieceOrder, PiecesRunWithTheirLine) {
  ASSERT_TRUE(set_up_region(&fixture, {753, 760, 760, 753}, {600, 600, 700, 700}));
  static LineCut cut;
  size_line_cut(&cut, region);
  const double hairs[] = {0, 2e-15, -2e-15, 1e-9, -1e-9};
  int checked = 0;
  for (int eighth = 0; eighth < 8; eighth++) {
    for (double hair : hairs) {
      double a = eighth * kPi / 4 + hair, c = std::cos(a), s = std::sin(a);
      LineRecord line = {756.5 - 500 * c, 650 - 500 * s, 756.5 + 500 * c, 650 + 500 * s};
      for (bool keep_inside : {false, true}) {
        fixture.region.keep_inside = keep_inside;
        for (const auto& p : written_pieces(line, &cut)) {
          double along = (p[2] - p[0]) * (line.x2 - line.x1) + (p[3] - p[1]) * (line.y2 - line.y1);
          EXPECT_GT(along, 0) << "angle " << a << " piece " << p[0] << "," << p[1] << " " << p[2] << "," << p[3];
          checked++;
        }
      }
    }
  }
  fixture.region.keep_inside = false;
  EXPECT_GE(checked, 80 * 3 / 2);
}

}  // namespace

namespace {

// A segment's crossings, and their order, are the same whether its edges
// come from the grid or from every edge: on segments at random, through
// vertices, and level or upright within and beyond the tolerance of them.
TEST(EdgeIndex, GridGathersForCutsWhatEveryEdgeGives) {
  uint64_t bits = 0x9E3779B97F4A7C15ull;
  const double sizes[] = {1, 300, 1e5};
  const double nears[] = {-1.1, -0.9, 0, 0.9, 1.1};
  for (int round = 0; round < 120; round++) {
    set_up_random_polygon(&bits, 3 + round % 97, sizes[round % 3], 0);
    const double* box = region.box;
    double w = box[2] - box[0], h = box[3] - box[1], t = region.tolerance;
    auto check = [&](double x1, double y1, double x2, double y2) {
      std::vector<double> xs = collected(x1, y1, x2, y2), ys = collected_y();
      over_every_edge([&] {
        EXPECT_EQ(collected(x1, y1, x2, y2), xs) << "round " << round;
        EXPECT_EQ(collected_y(), ys) << "round " << round;
        return 0;
      });
    };
    for (int i = 0; i < 40; i++) {
      check(box[0] - w / 4 + 1.5 * w * uniform(&bits), box[1] - h / 4 + 1.5 * h * uniform(&bits),
            box[0] - w / 4 + 1.5 * w * uniform(&bits), box[1] - h / 4 + 1.5 * h * uniform(&bits));
    }
    for (const clip::Point& v : region.corner) {
      for (double near : nears) {
        check(box[0] - 1, v.y + near * t, box[2] + 1, v.y + near * t);
        check(v.x + near * t, box[1] - 1, v.x + near * t, box[3] + 1);
      }
    }
  }
}

// The cut angles of a circle are the same whether its edges come from the
// grid or from every edge.
// Whole circles, and arcs over one quadrant or a few, ending on the quarter
// angles or a hair either side of them, through 0 or not, which ask the
// grid only in the quadrants they pass through.
TEST(EdgeIndex, CirclesGatherWhatEveryEdgeGives) {
  uint64_t bits = 0xD1B54A32D192ED03ull;
  static ArcCut cut;
  const double ranges[][2] = {{0, 360}, {0, 90},  {90, 180},       {180, 270},      {270, 360},
                              {315, 45}, {80, 100}, {90 - 1e-9, 180}, {170, 270 + 1e-9}, {-1, -1}};
  for (int round = 0; round < 120; round++) {
    set_up_random_polygon(&bits, 3 + round % 97, 100, 0);
    size_arc_cut(&cut, region);
    const double* box = region.box;
    double w = box[2] - box[0], h = box[3] - box[1];
    for (int i = 0; i < 40; i++) {
      ArcRecord arc = {box[0] + w * uniform(&bits), box[1] + h * uniform(&bits),
                       (i % 4 == 0 ? 0.01 : 1) * w * uniform(&bits) + 1e-9, 0, 360, 1, 0};
      const double* range = ranges[i % 10];
      double start = range[0] >= 0 ? range[0] : 360 * uniform(&bits);
      double end = range[1] >= 0 ? range[1] : 360 * uniform(&bits);
      auto angles = [&] {
        cut.count = 3;
        cut.angle[1] = start, cut.angle[2] = end, cut.start0 = start, cut.end0 = end;
        collect_arc_cuts(region, arc, &cut, marks);
        return std::vector<double>(cut.angle.begin() + 3, cut.angle.begin() + cut.count);
      };
      std::vector<double> got = angles();
      EXPECT_EQ(got, over_every_edge(angles)) << "round " << round << " arc " << i << " from " << start;
    }
  }
}

}  // namespace

namespace {

// A room of three straight walls, x 0 to 8 and y 0 to 6, closed on the
// right by a bay window, the half circle about (8, 3) of radius 3 from -90
// to 90 degrees, with a square column from (2, 2) to (3, 3): the arc runs
// from corner 1 to corner 2 of the outer ring. The rest of the bay's circle
// (x from 5 to 8) is no part of the outline.
void set_up_bay_window() {
  const double x[] = {0, 8, 8, 0, 2, 3, 3, 2}, y[] = {0, 0, 6, 6, 2, 2, 3, 3};
  const int32_t first[] = {0, 4, 8}, arc[] = {-1, 0, -1, -1, -1, -1, -1, -1};
  const DrawnArc bay = {8, 3, 3, -90, 90, 1, 0};
  DrawnRings rings = {x, y, first, 2, arc};
  ASSERT_EQ(setup_region_with_arcs(&fixture.region, &fixture.marks, rings, &bay, 1, nullptr, 0, 1, false),
            kPolygonReady);
}

struct ArcProbe {
  double x, y;
  int inside;
  bool on_outline;
};

// Inside the bay and the room, a hair either side of the arc's chord (where
// no wall stands), in the column, past the arc, off the circle beyond the
// arc's ends; on the arc and on the circle where the arc is not.
TEST(OpenArcEdge, TheBayIsPartOfTheRoomAndOnlyItsArcIsOutline) {
  set_up_bay_window();
  const ArcProbe probes[] = {
      {10, 3, 1, false},         {10.9, 3, 1, false},   {11.1, 3, 0, false},   {8, 3, 1, false},
      {8 + 1e-12, 3, 1, false},  {8 - 1e-12, 1, 1, false}, {8, 0.5, 1, false}, {2.5, 2.5, 0, false},
      {10, 5.5, 0, false},       {10, 0.5, 0, false},   {-1, 3, 0, false},     {9, -0.5, 0, false},
      {11, 3, 0, true},          {5, 3, 1, false},      {8, 6, 0, true},       {8, 6.0001, 0, true},
      {8.0001, 6.2, 0, false},   {7.9, 6.0001, 0, true}, {3.0001, 2.5, 1, true},
  };
  for (const ArcProbe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(vote_of_rays(region, p.x, p.y, marks), p.inside);
    EXPECT_EQ(is_point_inside(region, p.x, p.y, marks), p.inside);
    EXPECT_EQ(is_on_outline(region, p.x, p.y, marks), p.on_outline);
  }
}

// The same room closed by half an ellipse instead: about (8, 3), 3 along
// its axis turned upright and 1.5 across, from 180 to 360 degrees, so that
// it bulges out to x = 9.5; or the same half ellipse written 1.5 along x
// and twice that across, from -90 to 90. The rest of the ellipse (x from
// 6.5 to 8) is no part of the outline: its distance is to the arc's ends
// there.
class EllipticalBay : public testing::TestWithParam<DrawnArc> {};
INSTANTIATE_TEST_SUITE_P(OpenArcEdge, EllipticalBay,
                         testing::Values(DrawnArc{8, 3, 3, 180, 360, 0.5, 90}, DrawnArc{8, 3, 1.5, -90, 90, 2, 0}));
TEST_P(EllipticalBay, IsPartOfTheRoomAndOnlyItsArcIsOutline) {
  const double x[] = {0, 8, 8, 0, 2, 3, 3, 2}, y[] = {0, 0, 6, 6, 2, 2, 3, 3};
  const int32_t first[] = {0, 4, 8}, arc[] = {-1, 0, -1, -1, -1, -1, -1, -1};
  const DrawnArc bay = GetParam();
  DrawnRings rings = {x, y, first, 2, arc};
  ASSERT_EQ(setup_region_with_arcs(&fixture.region, &fixture.marks, rings, &bay, 1, nullptr, 0, 1, false),
            kPolygonReady);
  const double t10 = 10 * kPi / 180;   // the rest of the ellipse at 10 degrees
  const ArcProbe probes[] = {
      {9.4, 3, 1, false},    {9.6, 3, 0, false},    {9.5001, 3, 0, true}, {8.5, 5.9, 0, false},
      {9, 1, 1, false},      {6.5, 3, 1, false},    {6.5001, 3, 1, false},
      {8 - 1.5 * std::sin(t10), 3 + 3 * std::cos(t10), 1, false},
  };
  for (const ArcProbe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(vote_of_rays(region, p.x, p.y, marks), p.inside);
    EXPECT_EQ(is_point_inside(region, p.x, p.y, marks), p.inside);
    EXPECT_EQ(is_on_outline(region, p.x, p.y, marks), p.on_outline);
  }
  const ArcEdge& e = region.arcs[0];
  EXPECT_NEAR(distance_to_arc_edge(e, 9.7, 3), 0.2, 1e-12);
  EXPECT_NEAR(distance_to_arc_edge(e, 8, 7), 1, 1e-12);
  EXPECT_NEAR(distance_to_arc_edge(e, 6.3, 3), std::hypot(1.7, 3), 1e-12);   // to an end, not the ellipse
  EXPECT_TRUE(does_stretch_run_along_outline(region, 9.5, 3, 9.4995, 3.05, marks));
  EXPECT_FALSE(does_stretch_run_along_outline(region, 6.5, 3, 6.5005, 3.05, marks));
}

// Over a grid of points, the inside test and the point grid answer the
// room with its bay as the geometry does (the room, or the bay's half disc,
// but not the column), wherever a point keeps 0.01 off the outline, with
// the walls' corners where the arc ends and with them 0.0002 along the
// walls from there (the join merges ends within the tolerance), where the
// ring's edges and the arc do not quite meet.
TEST(OpenArcEdge, EveryPointOffTheOutlineIsJudgedAsTheRoomIs) {
  for (double gap : {0.0, 0.0002}) {
    SCOPED_TRACE(gap);
    const double x[] = {0, 8 - gap, 8 - gap, 0, 2, 3, 3, 2}, y[] = {0, 0, 6, 6, 2, 2, 3, 3};
    const int32_t first[] = {0, 4, 8}, arc[] = {-1, 0, -1, -1, -1, -1, -1, -1};
    const DrawnArc bay = {8, 3, 3, -90, 90, 1, 0};
    DrawnRings rings = {x, y, first, 2, arc};
    ASSERT_EQ(setup_region_with_arcs(&fixture.region, &fixture.marks, rings, &bay, 1, nullptr, 0, 1, false),
              kPolygonReady);
    int wrong = 0;
    for (int i = 0; i <= 260; i++) {
      for (int j = 0; j <= 160; j++) {
        double px = -1 + i * 0.05 + 0.0013, py = -1 + j * 0.05 + 0.0007;
        double to_bay = std::hypot(px - 8, py - 3);
        bool in_room = px > 0 && px < 8 && py > 0 && py < 6, in_bay = px >= 8 && to_bay < 3;
        bool in_column = px > 2 && px < 3 && py > 2 && py < 3;
        double off = std::min({std::fabs(px), std::fabs(px - 2), std::fabs(px - 3), std::fabs(py), std::fabs(py - 2),
                               std::fabs(py - 3), std::fabs(py - 6), px >= 8 ? std::fabs(to_bay - 3) : 1.0});
        if (off < 0.01) continue;
        int expected = (in_room || in_bay) && !in_column ? 1 : 0;
        wrong += is_point_inside(region, px, py, marks) != expected || vote_of_rays(region, px, py, marks) != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A line across the room and the bay is cut at the walls it crosses, the
// column, and the arc, never where it crosses the rest of the circle; a
// line along the chord meets nothing there.
TEST(OpenArcEdge, LinesAreCutOnlyWhereTheArcIs) {
  set_up_bay_window();
  auto cut = [](double x1, double y1, double x2, double y2) {
    size_cut_points(&cuts, region.edges.size() + region.arcs.size());
    collect_crossings(region, make_segment(region, x1, y1, x2, y2, kCollect), marks, &cuts);
    return std::vector<double>(cuts.x.begin() + 3, cuts.x.begin() + cuts.count);
  };
  std::vector<double> across = cut(-1, 2.5, 12, 2.5);
  ASSERT_EQ(across.size(), 4u);
  EXPECT_EQ(across[0], 0);
  EXPECT_EQ(across[1], 3);
  EXPECT_EQ(across[2], 2);
  EXPECT_NEAR(across[3], 8 + std::sqrt(8.75), 1e-12);
  EXPECT_EQ(cut(8, 1, 8, 5).size(), 0u);
  std::vector<double> upright = cut(6, -1, 6, 7);   // through the circle's hidden part
  EXPECT_EQ(upright.size(), 2u);
  EXPECT_TRUE(does_stretch_run_along_outline(region, 11, 3, 11, 3.01, marks));
  EXPECT_FALSE(does_stretch_run_along_outline(region, 5, 3, 5, 3.01, marks));
}

// A floor of many round columns, circles and turned ellipses: the arcs'
// grid names every arc that trying each one in turn finds, for points near
// and on the columns (the inside test and the outline), lines touching and
// crossing them, and circles about them.
TEST(EdgeIndex, ArcGridAnswersAsEveryArcDoes) {
  uint64_t bits = 0xA0761D6478BD642Full;
  std::vector<PickedShape> rounds;
  for (int k = 0; k < 150; k++) {
    double flatness = k % 3 == 0 ? 0.4 + 2 * uniform(&bits) : 1;
    rounds.push_back({1000 * uniform(&bits), 1000 * uniform(&bits), 1 + 30 * uniform(&bits), flatness,
                      180 * uniform(&bits)});
  }
  DrawnRings none = {nullptr, nullptr, nullptr, 0, nullptr};
  ASSERT_EQ(setup_region_from_drawn(&fixture.region, &fixture.marks, none, rounds.data(),
                                    static_cast<int>(rounds.size()), 1, false),
            kPolygonReady);
  ASSERT_GT(region.index.arc_cols, 0);
  static ArcCut cut;
  size_arc_cut(&cut, region);
  for (int i = 0; i < 3000; i++) {
    const PickedShape& c = rounds[size_t(i) % rounds.size()];
    double a = 2 * kPi * uniform(&bits), d = c.r * (i % 4 == 0 ? 1 : 0.5 + uniform(&bits)) * (i % 8 == 0 ? c.flatness : 1);
    double x = c.cx + d * std::cos(a), y = c.cy + d * std::sin(a), l = 60 * uniform(&bits);
    SCOPED_TRACE(testing::Message() << "probe " << i);
    EXPECT_EQ(vote_of_rays(region, x, y, marks), over_every_edge([&] { return vote_of_rays(region, x, y, marks); }));
    EXPECT_EQ(is_on_outline(region, x, y, marks), over_every_edge([&] { return is_on_outline(region, x, y, marks); }));
    auto crossings = [&] {
      size_cut_points(&cuts, region.edges.size() + region.arcs.size());
      collect_crossings(region, make_segment(region, x - l * std::sin(a), y + l * std::cos(a), x + l * std::sin(a),
                                             y - l * std::cos(a), kCollect), marks, &cuts);
      return std::vector<double>(cuts.x.begin() + 3, cuts.x.begin() + cuts.count);
    };
    EXPECT_EQ(crossings(), over_every_edge(crossings));
    ArcRecord arc = {x, y, l / 2 + 0.01, 0, 360, i % 5 == 0 ? 0.5 : 1, 30};
    auto angles = [&] {
      cut.count = 3;
      cut.angle[1] = 0, cut.angle[2] = 360, cut.start0 = 0, cut.end0 = 360;
      cut.tilt_cos = std::cos(kPi / 6), cut.tilt_sin = 0.5;
      collect_arc_cuts(region, arc, &cut, marks);
      return std::vector<double>(cut.angle.begin() + 3, cut.angle.begin() + cut.count);
    };
    EXPECT_EQ(angles(), over_every_edge(angles));
  }
}

}  // namespace
