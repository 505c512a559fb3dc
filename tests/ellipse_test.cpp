// Ellipses cut in their own frame, checked where it matters: every point of
// each arc written back lies outside the erase polygon, and every point of
// the ellipse's range that no written arc covers lies inside it. Points are
// sampled along the parameter angle; those within a hair of the outline are
// passed over, since the cut itself is decided there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "arcs/arcs.h"
#include "region/region.h"
#include "region_fixture.h"

namespace {

struct Polygon {
  const char* name;
  std::vector<std::pair<double, double>> points;
};

// A square and a concave arrow, at group scale 1.
const Polygon kPolygons[] = {
    {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    {"arrow", {{0, 0}, {12, 5}, {0, 10}, {4, 5}}},
};

RegionFixture fixture;   // large: never on the stack
ArcCut arc_cut;

void set_up(const Polygon& p) {
  std::vector<double> xs, ys;
  for (auto [x, y] : p.points) xs.push_back(x), ys.push_back(y);
  ASSERT_TRUE(set_up_region(&fixture, xs, ys));
  size_arc_cut(&arc_cut, fixture.region);
}

double distance_to_outline(const Polygon& p, double x, double y) {
  double best = HUGE_VAL;
  size_t n = p.points.size();
  for (size_t i = 0; i < n; i++) {
    auto [x1, y1] = p.points[i];
    auto [x2, y2] = p.points[(i + 1) % n];
    double dx = x2 - x1, dy = y2 - y1;
    double t = std::fmax(0, std::fmin(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)));
    best = std::fmin(best, std::hypot(x - x1 - t * dx, y - y1 - t * dy));
  }
  return best;
}

bool is_inside(const Polygon& p, double x, double y) {
  bool in = false;
  size_t n = p.points.size();
  for (size_t i = 0; i < n; i++) {
    auto [x1, y1] = p.points[i];
    auto [x2, y2] = p.points[(i + 1) % n];
    if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) in = !in;
  }
  return in;
}

struct Ellipse {
  double cx, cy, r, start, end, f, tilt;
};

// The arcs written for one ellipse, as (start, end) parameter angles.
std::vector<std::pair<double, double>> cut(const Ellipse& e) {
  FILE* out = std::tmpfile();
  static TextOut text_out;
  attach_text_out(&text_out, out);
  ArcRecord arc = {e.cx, e.cy, e.r, e.start, e.end, e.f, e.tilt};
  Output o = {&text_out, nullptr, 0};
  EXPECT_NE(trim_arc(fixture.region, arc, o, &arc_cut, &fixture.marks), kPassedBack);
  flush_text_out(&text_out);
  std::rewind(out);
  std::vector<std::pair<double, double>> arcs;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    double v[7];
    EXPECT_EQ(std::sscanf(line, "ci %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3],
                          &v[4], &v[5], &v[6]), 7) << line;
    EXPECT_EQ(v[5], e.f);
    EXPECT_EQ(v[6], e.tilt);   // an ellipse keeps its tilt
    arcs.push_back({v[3], v[4]});
  }
  std::fclose(out);
  return arcs;
}

bool is_on(double a, double start, double end) {
  return start < end ? start <= a && a <= end : a >= start || a <= end;
}

TEST(Ellipse, WrittenArcsLieOutsideAndTheRestInside) {
  std::mt19937 rng(20260);
  std::uniform_real_distribution<double> coord(-4, 14), radius(1, 9), angle(0, 360),
      flat(0.2, 2.5);
  int samples = 0;
  for (const Polygon& p : kPolygons) {
    for (int n = 0; n < 300; n++) {
      set_up(p);
      bool whole = n % 3 == 0;
      auto draw = [&rng](std::uniform_real_distribution<double>& d) {   // 4 decimals, as drawn
        return std::round(d(rng) * 1e4) / 1e4;
      };
      Ellipse e = {draw(coord), draw(coord), draw(radius), whole ? 0 : draw(angle),
                   whole ? 360 : draw(angle), draw(flat), draw(angle)};
      if (e.f == 1) continue;
      auto arcs = cut(e);
      double t = (kPi * e.tilt) / 180;
      for (int s = 0; s < 720; s++) {
        double a = s * 0.5;
        if (!is_on(a, e.start, e.end)) continue;
        double u = e.r * std::cos(a * kPi / 180), w = e.r * std::sin(a * kPi / 180) * e.f;
        double x = e.cx + u * std::cos(t) - w * std::sin(t);
        double y = e.cy + u * std::sin(t) + w * std::cos(t);
        if (distance_to_outline(p, x, y) < 1e-3) continue;
        bool written = false;
        for (auto [from, to] : arcs) written = written || is_on(a, from, to);
        samples++;
        EXPECT_NE(written, is_inside(p, x, y))
            << p.name << " ellipse " << e.cx << " " << e.cy << " " << e.r << " " << e.start
            << " " << e.end << " " << e.f << " " << e.tilt << " at " << a;
      }
    }
  }
  EXPECT_GT(samples, 100000);
}

}  // namespace
