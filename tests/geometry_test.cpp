// The geometric rules where a wrong slot or a wrong comparison shows most
// directly: the three-ray inside test at vertices, edges and corners, the
// collected crossings and the direction classes; and the edge index (fans,
// grid, the circles' look-up), each checked against every edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <vector>

#include "arcs/arcs.h"
#include "lines/lines.h"
#include "region/region.h"

namespace {

// The square (0, 0), (10, 0), (10, 10), (0, 10) at group scale 1.
void set_up_square() {
  reset_tables();
  pi = kPi;
  base_tolerance = kBaseTolerance;
  const double xs[] = {0, 10, 10, 0}, ys[] = {0, 0, 10, 10};
  for (int k = 0; k < 4; k++) vertex_x[k + 1] = xs[k], vertex_y[k + 1] = ys[k];
  vertex_count = 4;
  group_scale[0] = 1;
  ASSERT_EQ(setup_erase_polygon(), kPolygonReady);
}

struct Probe {
  double x, y;
  int inside;
};

TEST(InsideTest, VerticesEdgesAndCornersOfTheSquare) {
  set_up_square();
  EXPECT_EQ(ray_target_x[0], -10);
  EXPECT_EQ(ray_target_x[1], -10.5);
  EXPECT_EQ(ray_target_x[2], -11);
  EXPECT_EQ(ray_target_y[0], -8);
  const Probe probes[] = {
      {5, 5, 1},   {15, 5, 0}, {-1, -1, 0},  {5, 4, 1},  // (5, 4): one ray through (0, 0)
      {0, 5, 1},   {5, 0, 1},  {10, 5, 0},   {5, 10, 0},  // on the edges
      {10, 10, 1}, {0, 0, 0},  {10, 0, 0},   {0, 10, 0},  // corners
      {5, 9.9999999, 0},                                   // within the count tolerance
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(is_midpoint_inside(p.x, p.y, p.x, p.y), p.inside) << p.x << ", " << p.y;
  }
}

// Star-shaped polygons of 3 to 99 vertices, at several sizes and offsets,
// some with edges snapped level or upright; each ray aimed at or just past a
// vertex must count with the fan what it counts over every edge.
void set_up_random_polygon(uint64_t* bits, int n, double size, double offset) {
  reset_tables();
  pi = kPi;
  base_tolerance = kBaseTolerance;
  group_scale[0] = 1;
  auto next = [bits] {
    *bits ^= *bits << 13, *bits ^= *bits >> 7, *bits ^= *bits << 17;
    return static_cast<double>(*bits >> 11) * 0x1p-53;
  };
  bool snap = next() < 0.3;
  for (int k = 1; k <= n; k++) {
    double angle = 2 * pi * (k - 1 + 0.8 * next()) / n, radius = size * (0.3 + 0.7 * next());
    vertex_x[k] = offset + radius * std::cos(angle), vertex_y[k] = offset + radius * std::sin(angle);
    if (snap && k > 1 && next() < 0.5) {
      if (next() < 0.5) vertex_x[k] = vertex_x[k - 1];
      else vertex_y[k] = vertex_y[k - 1];
    }
  }
  vertex_count = static_cast<int16_t>(n);
  ASSERT_EQ(setup_erase_polygon(), kPolygonReady);
}

// Runs f with the edge index out of the way: no fans and no grid, so every
// edge is tried.
template <typename F>
auto over_every_edge(F f) {
  int16_t ready = fan_ready, cols = grid_cols;
  fan_ready = 0, grid_cols = 0;
  auto result = f();
  fan_ready = ready, grid_cols = cols;
  return result;
}

int count_over_every_edge(int t) {
  return over_every_edge([t] { return count_ray_crossings(t); });
}

// The crossings collected on a segment, in the order found.
std::vector<double> collected(double x1, double y1, double x2, double y2) {
  cut_count = 3;
  intersect_polygon(make_segment(x1, y1, x2, y2, kCollect), kCollect);
  return std::vector<double>(cut_x + 3, cut_x + cut_count);
}

std::vector<double> collected_y() { return std::vector<double>(cut_y + 3, cut_y + cut_count); }

TEST(InsideTest, FanCountsWhatEveryEdgeWouldCount) {
  uint64_t bits = 0x2545F4914F6CDD1Dull;
  const double sizes[] = {1e-2, 1, 300, 1e5};
  const double offsets[] = {0, 500, -1e5, 1e6};
  const double reaches[] = {0.5, 0.999999999, 1, 1.000000001, 1.5, 4};
  int fanned_polygons = 0;
  for (int round = 0; round < 160; round++) {
    int n = 3 + round % 97;
    set_up_random_polygon(&bits, n, sizes[round % 4], offsets[(round / 4) % 4]);
    fanned_polygons += fan_ready;
    for (int k = 1; k <= vertex_count; k++) {
      for (int t = 0; t < kRayTargets; t++) {
        for (double reach : reaches) {   // along the ray from target t through vertex k
          probe_x = ray_target_x[t] + reach * (vertex_x[k] - ray_target_x[t]);
          probe_y = ray_target_y[t] + reach * (vertex_y[k] - ray_target_y[t]);
          for (int r = 0; r < kRayTargets; r++) {
            ASSERT_EQ(count_ray_crossings(r), count_over_every_edge(r))
                << "polygon " << round << " vertex " << k << " reach " << reach << " ray " << r;
          }
        }
      }
    }
  }
  EXPECT_EQ(fanned_polygons, 160);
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
    line_x1 = c.x1, line_y1 = c.y1, line_x2 = c.x2, line_y2 = c.y2;
    cut_count = 3;
    collect_line_cuts();
    ASSERT_EQ(cut_count, 3 + static_cast<int>(c.points.size())) << c.x1 << "," << c.y1;
    for (size_t k = 0; k < c.points.size(); k++) {
      EXPECT_DOUBLE_EQ(cut_x[3 + k], c.points[k].first);
      EXPECT_DOUBLE_EQ(cut_y[3 + k], c.points[k].second);
    }
  }
}

TEST(DirectionClass, SectorsOfWholeRadians) {
  pi = kPi;
  // The class is that of the vector from the end back to the start.
  auto class_at = [](double a) { return direction_class(std::cos(a), std::sin(a), 0, 0); };
  EXPECT_EQ(class_at(0.5), 1);
  EXPECT_EQ(class_at(1.8), 1);
  EXPECT_EQ(class_at(-0.5), 1);
  EXPECT_EQ(class_at(2.5), 2);
  EXPECT_EQ(class_at(-2.5), 3);
  EXPECT_EQ(class_at(-1.5), 4);
  EXPECT_EQ(direction_class(3, 4, 3, 4), 0);
  for (double a = -3.1; a < 3.1; a += 0.05) EXPECT_NE(class_at(a), class_at(a > 0 ? a - pi : a + pi)) << a;
}

}  // namespace

namespace {

double uniform(uint64_t* bits) {
  *bits ^= *bits << 13, *bits ^= *bits >> 7, *bits ^= *bits << 17;
  return static_cast<double>(*bits >> 11) * 0x1p-53;
}

// A segment's crossings, and their order, are the same whether its edges
// come from the grid or from every edge: on segments at random, through
// vertices, and level or upright within and beyond the tolerance of them.
TEST(EdgeIndex, GridGathersForCutsWhatEveryEdgeGives) {
  uint64_t bits = 0x9E3779B97F4A7C15ull;
  const double sizes[] = {1, 300, 1e5};
  const double nears[] = {-1.1, -0.9, 0, 0.9, 1.1};
  for (int round = 0; round < 120; round++) {
    set_up_random_polygon(&bits, 3 + round % 97, sizes[round % 3], 0);
    const double* box = edge_box[0];
    double w = box[2] - box[0], h = box[3] - box[1], t = base_tolerance;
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
    for (int k = 1; k <= vertex_count; k++) {
      for (double near : nears) {
        check(box[0] - 1, vertex_y[k] + near * t, box[2] + 1, vertex_y[k] + near * t);
        check(vertex_x[k] + near * t, box[1] - 1, vertex_x[k] + near * t, box[3] + 1);
      }
    }
  }
}

// The cut angles of a circle are the same whether its edges come from the
// grid and the steep list or from every edge.
TEST(EdgeIndex, CirclesGatherWhatEveryEdgeGives) {
  uint64_t bits = 0xD1B54A32D192ED03ull;
  for (int round = 0; round < 120; round++) {
    set_up_random_polygon(&bits, 3 + round % 97, 100, 0);
    const double* box = edge_box[0];
    double w = box[2] - box[0], h = box[3] - box[1];
    auto angles = [] {
      angle_count = 3;
      arc_angle[1] = 0, arc_angle[2] = 360, arc_start0 = 0, arc_end0 = 360;
      collect_arc_cuts();
      return std::vector<double>(arc_angle + 3, arc_angle + angle_count);
    };
    for (int i = 0; i < 40; i++) {
      arc_cx = box[0] + w * uniform(&bits), arc_cy = box[1] + h * uniform(&bits);
      arc_r = (i % 4 == 0 ? 0.01 : 1) * w * uniform(&bits) + 1e-9, arc_flatness = 1, arc_tilt = 0;
      std::vector<double> got = angles();
      EXPECT_EQ(got, over_every_edge(angles)) << "round " << round << " circle " << i;
    }
  }
}

}  // namespace
