// Joining drawn boundary segments into rings: outlines drawn as lines or
// chains in any order and direction, holes, outlines touching at a corner,
// ends just inside and just outside the tolerance (across grid cells too),
// the refusals with their points and records, and outlines of many edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "boundary/boundary.h"

namespace {

using boundary::Boundary;
using Corner = std::pair<double, double>;
using Ring = std::vector<Corner>;

struct Seg {
  double x1, y1, x2, y2;
};

// The ring started at its least corner and turned towards the lesser of its
// two neighbours, so that equal rings compare equal however they were walked.
Ring canonical(Ring r) {
  std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
  if (r.size() > 2 && r.back() < r[1]) std::reverse(r.begin() + 1, r.end());
  return r;
}

std::vector<Ring> canonical(std::vector<Ring> rings) {
  for (Ring& r : rings) r = canonical(r);
  std::sort(rings.begin(), rings.end());
  return rings;
}

std::vector<Ring> rings_of(const Boundary& b) {
  std::vector<Ring> rings;
  for (int32_t r = 0; r < b.ring_count; r++) {
    Ring ring;
    for (int32_t k = b.ring_first[r]; k < b.ring_first[r + 1]; k++) ring.push_back({b.ring_x[k], b.ring_y[k]});
    rings.push_back(ring);
  }
  return rings;
}

// What holds of every join: each ring has three corners or more and none
// twice, and every segment is in one ring or counted as dropped.
void expect_sound_rings(const Boundary& b) {
  ASSERT_EQ(b.ring_first.size(), static_cast<size_t>(b.ring_count) + 1);
  for (const Ring& r : rings_of(b)) {
    EXPECT_GE(r.size(), 3u);
    Ring sorted = r;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a corner twice in a ring";
  }
  EXPECT_EQ(b.ring_x.size() + 2 * size_t(b.dropped_pairs) + size_t(b.dropped_short), b.edge.size());
}

int join(Boundary* b, const std::vector<Seg>& segs, double tolerance) {
  boundary::prepare_boundary(b);
  for (const Seg& s : segs) boundary::add_boundary_edge(b, s.x1, s.y1, s.x2, s.y2);
  return boundary::join_boundary(b, tolerance);
}

// A closed outline through the corners, one segment per edge, in order.
std::vector<Seg> chain(const Ring& corners) {
  std::vector<Seg> segs;
  for (size_t k = 0; k < corners.size(); k++) {
    const Corner& a = corners[k];
    const Corner& b = corners[(k + 1) % corners.size()];
    segs.push_back({a.first, a.second, b.first, b.second});
  }
  return segs;
}

std::vector<Seg> operator+(std::vector<Seg> a, const std::vector<Seg>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Seg> operator+(std::vector<Seg> a, Seg b) { return a + std::vector<Seg>{b}; }
std::vector<Seg> operator+(Seg a, const std::vector<Seg>& b) { return std::vector<Seg>{a} + b; }

const Ring kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

struct JoinCase {
  const char* name;
  std::vector<Seg> segs;
  std::vector<Ring> want;
  int dropped_short, dropped_pairs;
};

TEST(JoinBoundary, JoinsOutlinesDrawnInAnyOrderAndDirection) {
  const Ring room = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
  const Ring column = {{40, 30}, {60, 30}, {60, 50}, {40, 50}};
  const Ring far_triangle = {{200, 0}, {260, 0}, {230, 40}};
  std::vector<Seg> column_reversed = chain({{40, 50}, {60, 50}, {60, 30}, {40, 30}});
  const JoinCase cases[] = {
      {"a square as one chain", chain(kSquare), {kSquare}, 0, 0},
      {"a square reversed and out of order",
       {{10, 10, 10, 0}, {0, 0, 0, 10}, {10, 0, 0, 0}, {0, 10, 10, 10}}, {kSquare}, 0, 0},
      {"two separate loops, interleaved",
       {{0, 0, 10, 0}, {200, 0, 260, 0}, {10, 0, 10, 10}, {230, 40, 200, 0},
        {10, 10, 0, 10}, {260, 0, 230, 40}, {0, 10, 0, 0}},
       {kSquare, far_triangle}, 0, 0},
      {"a room and its column, the column as a reversed chain", chain(room) + column_reversed,
       {room, column}, 0, 0},
      {"the column first, its lines scattered",
       {column_reversed[2], column_reversed[0], {0, 80, 0, 0}, column_reversed[3], {100, 0, 100, 80},
        {0, 0, 100, 0}, column_reversed[1], {100, 80, 0, 80}},
       {room, column}, 0, 0},
      // The walk reaches the shared corner along the first square and takes
      // the second square's segment there, as it comes earlier; each square
      // must still come out as a ring of its own.
      {"two squares touching at a corner",
       {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 20, 10}, {20, 10, 20, 20}, {20, 20, 10, 20},
        {10, 20, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}},
       {kSquare, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, 0, 0},
      {"a triangular column touching the room's corner from inside",
       std::vector<Seg>{{10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}} + chain({{0, 0}, {3, 1}, {1, 3}})
           + Seg{0, 0, 10, 0},
       {kSquare, {{0, 0}, {3, 1}, {1, 3}}}, 0, 0},
      {"the corner stands where its first end was seen",
       {{0.3, 0.2, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}},
       {{{0.3, 0.2}, {10, 0}, {10, 10}, {0, 10}}}, 0, 0},
      {"a line drawn twice out of a corner encloses nothing",
       Seg{0, 0, 5, -5} + chain(kSquare) + Seg{5, -5, 0, 0}, {kSquare}, 0, 1},
      {"a segment shorter than the tolerance at a corner",
       Seg{10, 0, 10.4, 0} + chain(kSquare), {kSquare}, 1, 0},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Boundary b;
    ASSERT_EQ(join(&b, c.segs, 0.5), boundary::kJoined);
    expect_sound_rings(b);
    EXPECT_EQ(canonical(rings_of(b)), canonical(c.want));
    EXPECT_EQ(b.dropped_short, c.dropped_short);
    EXPECT_EQ(b.dropped_pairs, c.dropped_pairs);
  }
}

// The square with its corner (0, 0), where grid cells meet, drawn by an end
// off by (dx, dy) tolerances: the ends merge when that is closer than the
// tolerance, as a distance; the corner stays where it was first seen.
TEST(JoinBoundary, MergesEndsCloserThanTheToleranceAcrossCells) {
  struct Case {
    double dx, dy;
    bool merges;
  };
  const Case cases[] = {
      {0.9, 0, true},  {-0.9, 0, true}, {0, -0.9, true}, {-0.6, -0.6, true},
      {0.7, 0.7, true}, {1.1, 0, false}, {-1.1, 0, false}, {1.0, 0, false},
      {0, -1.0, false}, {0.8, 0.8, false}, {-0.8, 0.75, false},
      {0.6, 0.8, false}, {-0.8, -0.6, false},   // the tolerance itself, aslant
  };
  struct Place {
    double x0, y0, tolerance;
  };
  // On cell corners at the origin and away from it, and so far off that the
  // cell numbers are clamped; the last two take the offsets exactly.
  const Place places[] = {{0, 0, 0.032}, {-40, 3.75, 0.625}, {2e14, -2e14, 80}};
  for (const Place& p : places) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << p.x0 << " " << c.dx << " " << c.dy);
      const double t = p.tolerance, x0 = p.x0, y0 = p.y0;
      const double side = 400 * t;
      const Ring square = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
      std::vector<Seg> segs = chain(square);
      segs.back().x2 = x0 + c.dx * t;
      segs.back().y2 = y0 + c.dy * t;
      Boundary b;
      int verdict = join(&b, segs, t);
      if (c.merges) {
        ASSERT_EQ(verdict, boundary::kJoined);
        EXPECT_EQ(canonical(rings_of(b)), canonical(std::vector<Ring>{square}));
      } else {
        ASSERT_EQ(verdict, boundary::kOpen);
        EXPECT_EQ(b.open_x, x0);   // the first odd corner met: the first end
        EXPECT_EQ(b.open_y, y0);
      }
    }
  }
}

TEST(JoinBoundary, RefusesOddCornersAtTheFirstMet) {
  struct Case {
    const char* name;
    std::vector<Seg> segs;
    double x, y;
  };
  const Case cases[] = {
      {"an open outline", {{10, 0, 10, 10}, {10, 10, 0, 10}, {0, 0, 10, 0}}, 0, 10},
      {"a branch of three", chain(kSquare) + Seg{15, 15, 10, 10}, 10, 10},
      {"a square with one edge drawn twice", Seg{10, 10, 0, 10} + chain(kSquare), 10, 10},
      // (0.4, 0.1) lies as near (0, 0) as (0.8, 0), both within the
      // tolerance: it joins the first corner, which then has three ends.
      {"an end as near two corners joins the first",
       chain({{0, 0}, {0.8, 0}, {10, 0}, {10, 10}}) + Seg{20, 20, 0.4, 0.1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boundary b;
    ASSERT_EQ(join(&b, c.segs, 0.5), boundary::kOpen);
    EXPECT_EQ(b.open_x, c.x);
    EXPECT_EQ(b.open_y, c.y);
    EXPECT_EQ(b.ring_count, 0);
  }
}

TEST(JoinBoundary, FindsNothingToEraseWithoutAnEnclosingRing) {
  const std::vector<Seg> cases[] = {
      {},
      {{5, 5, 5, 5}, {1, 1, 1.1, 1}},
      {{0, 0, 10, 0}, {10, 0, 0, 0}},
  };
  for (const std::vector<Seg>& segs : cases) {
    Boundary b;
    EXPECT_EQ(join(&b, segs, 0.5), boundary::kEmpty) << segs.size();
    EXPECT_EQ(b.ring_count, 0);
  }
}

constexpr double kPi = 3.141592653589793;

// A wavy ring of n corners about (500, 500), radius 210 and a wave of 50.
Ring wavy(int n) {
  Ring r;
  for (int k = 0; k < n; k++) {
    double a = 2 * kPi * k / n, radius = 210 + 50 * std::sin(5 * a);
    r.push_back({500 + radius * std::cos(a), 500 + radius * std::sin(a)});
  }
  return r;
}

// The ring's segments shuffled and every third one turned round, by a fixed
// sequence.
std::vector<Seg> scrambled(const Ring& r) {
  std::vector<Seg> segs = chain(r);
  uint32_t state = 12345;
  for (size_t k = segs.size(); k > 1; k--) {
    state = state * 1103515245u + 12345u;
    std::swap(segs[k - 1], segs[(state >> 8) % k]);
  }
  for (size_t k = 0; k < segs.size(); k += 3) segs[k] = {segs[k].x2, segs[k].y2, segs[k].x1, segs[k].y1};
  return segs;
}

#ifdef NDEBUG
constexpr double kMostJoinSeconds = 10;
#else
constexpr double kMostJoinSeconds = 120;
#endif

TEST(JoinBoundary, JoinsManyEdgesQuickly) {
  for (int n : {5000, int(boundary::kMostBoundaryEdges)}) {
    SCOPED_TRACE(n);
    const Ring ring = wavy(n);
    std::vector<Seg> segs = scrambled(ring);
    Boundary b;
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(join(&b, segs, 0.001), boundary::kJoined);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(canonical(rings_of(b)), canonical(std::vector<Ring>{ring}));
    // Far above n log n (a quarter of a second in an optimised build, a few
    // seconds under the sanitizers); trying every pair of the largest
    // outline's ends would take minutes, or hours under the sanitizers.
    EXPECT_LT(seconds, kMostJoinSeconds);
  }
}

TEST(JoinBoundary, RefusesMoreThanTheMostEdges) {
  Boundary b;
  boundary::prepare_boundary(&b);
  const Ring ring = wavy(boundary::kMostBoundaryEdges + 1);
  std::vector<Seg> segs = chain(ring);
  for (size_t k = 0; k + 1 < segs.size(); k++) {
    ASSERT_TRUE(boundary::add_boundary_edge(&b, segs[k].x1, segs[k].y1, segs[k].x2, segs[k].y2));
  }
  EXPECT_FALSE(boundary::add_boundary_edge(&b, segs.back().x1, segs.back().y1, segs.back().x2, segs.back().y2));
  EXPECT_EQ(boundary::join_boundary(&b, 0.001), boundary::kTooMany);
  EXPECT_EQ(b.ring_count, 0);
}

TEST(OpenMessage, NamesTheCornerInShiftJis) {
  char out[boundary::kOpenMessageBytes];
  size_t len = boundary::format_open_message(-2.5, 0.1, out);
  const std::string want =
      "he  \x8b\xab\x8a\x45\x90\xfc\x82\xaa\x95\xc2\x82\xb6\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1"
      " (-2.5, 0.1)\n";
  EXPECT_EQ(std::string(out, len), want);
  EXPECT_EQ(std::strlen(out), len);
  len = boundary::format_open_message(-1.7976931348623157e308, -2.2250738585072014e-308, out);
  EXPECT_EQ(std::string(out, len).substr(26), " (-1.79769313486232e+308, -2.2250738585072e-308)\n");
}

}  // namespace

// Arcs join the outline at their ends as lines do, and each ring names the
// segment walked from each of its corners, so that the arcs among its
// edges are known. A line and an arc, or two arcs, between the same two
// corners enclose an area and make a ring of two corners; two lines so do
// not. An arc whose ends merge is dropped as of zero length.
struct ArcSeg {
  double x1, y1, x2, y2;
  int32_t arc;   // -1 for a line
};

struct ArcJoinCase {
  const char* name;
  std::vector<ArcSeg> segs;
  int verdict;
  // Each ring as its corners with, for each, the arc walked from it (-1 a
  // line), started at its least corner as canonical() does.
  std::vector<std::vector<std::pair<Corner, int32_t>>> rings;
  int32_t dropped_short, dropped_pairs;
};

TEST(JoinBoundary, JoinsArcsAtTheirEndsAndNamesThem) {
  const double t = 0.001;
  const std::vector<ArcJoinCase> cases = {
      // Three walls and a bay window from (10, 0) to (10, 8), its ends a
      // hair off the walls' ends, drawn last and backwards.
      {"bay window",
       {{0, 0, 10, 0, -1}, {10, 8, 0, 8, -1}, {0, 8, 0, 0, -1}, {10.0004, 7.9996, 9.9996, 0.0003, 7}},
       boundary::kJoined,
       {{{{0, 0}, -1}, {{0, 8}, -1}, {{10, 8}, 7}, {{10, 0}, -1}}},
       0,
       0},
      {"half disc", {{0, 0, 4, 0, -1}, {4, 0, 0, 0, 0}}, boundary::kJoined, {{{{0, 0}, -1}, {{4, 0}, 0}}}, 0, 0},
      {"lens", {{0, 0, 4, 0, 1}, {0, 0, 4, 0, 0}}, boundary::kJoined, {{{{0, 0}, 1}, {{4, 0}, 0}}}, 0, 0},
      {"line drawn twice", {{0, 0, 4, 0, -1}, {4, 0, 0, 0, -1}}, boundary::kEmpty, {}, 0, 1},
      {"arc closed on itself", {{0, 0, 0.0005, 0, 3}}, boundary::kEmpty, {}, 1, 0},
      {"arc left open", {{0, 0, 4, 0, -1}, {4, 0, 4, 4, 2}}, boundary::kOpen, {}, 0, 0},
  };
  for (const ArcJoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Boundary b;
    boundary::prepare_boundary(&b);
    for (const ArcSeg& s : c.segs) {
      if (s.arc < 0) boundary::add_boundary_edge(&b, s.x1, s.y1, s.x2, s.y2);
      else boundary::add_boundary_arc(&b, s.x1, s.y1, s.x2, s.y2, s.arc);
    }
    ASSERT_EQ(boundary::join_boundary(&b, t), c.verdict);
    if (c.verdict == boundary::kOpen) continue;
    EXPECT_EQ(b.dropped_short, c.dropped_short);
    EXPECT_EQ(b.dropped_pairs, c.dropped_pairs);
    ASSERT_EQ(b.ring_count, static_cast<int32_t>(c.rings.size()));
    ASSERT_EQ(b.ring_edge.size(), b.ring_x.size());
    for (int32_t r = 0; r < b.ring_count; r++) {
      std::vector<std::pair<Corner, int32_t>> got;
      for (int32_t k = b.ring_first[r]; k < b.ring_first[r + 1]; k++) {
        got.push_back({{b.ring_x[k], b.ring_y[k]}, b.edge[b.ring_edge[k]].arc});
      }
      // Start at the least corner; walked the other way round, each corner
      // takes the edge that ran into it.
      std::rotate(got.begin(), std::min_element(got.begin(), got.end()), got.end());
      if (got.size() > 2 && got.back().first < got[1].first) {
        std::vector<std::pair<Corner, int32_t>> back = {{got[0].first, got.back().second}};
        for (size_t k = got.size() - 1; k >= 1; k--) back.push_back({got[k].first, got[k - 1].second});
        got = back;
      }
      EXPECT_EQ(got, c.rings[size_t(r)]);
    }
  }
}
