// The program's own atan2, sin and cos against correctly rounded results
// worked out in 80-digit decimals (tests/make_trig_vectors.py), bit for bit,
// and their special values as C gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "region/region.h"
#include "trig/trig.h"

namespace {

#include "trig_vectors.inc"

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Trig, Atan2GivesTheNearestDoubleOnTheVectors) {
  int wrong = 0;
  for (const auto& v : kAtan2Vectors) {
    double got = portable_atan2(v[0], v[1]);
    if (!same_bits(got, v[2]) && ++wrong <= 5) {
      ADD_FAILURE() << std::hexfloat << "atan2(" << v[0] << ", " << v[1] << ") = " << got
                    << ", want " << v[2];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Trig, SinAndCosGiveTheNearestDoubleOnTheVectors) {
  int wrong = 0;
  for (const auto& v : kSinCosVectors) {
    double s = portable_sin(v[0]), c = portable_cos(v[0]);
    if ((!same_bits(s, v[1]) || !same_bits(c, v[2])) && ++wrong <= 5) {
      ADD_FAILURE() << std::hexfloat << "x " << v[0] << ": sin " << s << " want " << v[1]
                    << ", cos " << c << " want " << v[2];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Trig, SpecialValuesAsC) {
  const double inf = std::numeric_limits<double>::infinity(), pi = std::atan2(0.0, -1.0);
  struct Case {
    double y, x, want;
  };
  const Case cases[] = {
      {0.0, -1.0, pi},      {-0.0, -1.0, -pi},    {0.0, -0.0, pi},       {-0.0, -0.0, -pi},
      {0.0, 0.0, 0.0},      {-0.0, 0.0, -0.0},    {0.0, 5.0, 0.0},       {-0.0, 5.0, -0.0},
      {3.0, 0.0, pi / 2},   {-3.0, -0.0, -pi / 2}, {inf, 2.0, pi / 2},   {-inf, -2.0, -pi / 2},
      {2.0, inf, 0.0},      {-2.0, inf, -0.0},    {2.0, -inf, pi},       {-2.0, -inf, -pi},
      {inf, inf, pi / 4},   {-inf, -inf, -3 * pi / 4},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same_bits(portable_atan2(c.y, c.x), c.want)) << c.y << ", " << c.x;
  }
  EXPECT_TRUE(std::isnan(portable_atan2(std::nan(""), 1.0)));
  EXPECT_TRUE(same_bits(portable_sin(-0.0), -0.0));
  EXPECT_EQ(portable_cos(0.0), 1.0);
  EXPECT_TRUE(std::isnan(portable_sin(inf)));
}

// The series against the rounded sin and cos at angles all round, at the
// multiples of 45 degrees where it changes quadrant, and a hair either side.
TEST(Trig, SeriesSinAndCosLieWithin2e15OfTheRoundedOnes) {
  std::vector<double> angles;
  for (int k = 0; k <= 3600; k++) angles.push_back(k / 10.0 + (k % 7) * 0.0137);
  for (int k = 0; k <= 8; k++) {
    for (double e : {0.0, 1e-12, -1e-12, 1e-6, -1e-6}) angles.push_back(45.0 * k + e);
  }
  int wrong = 0;
  for (double d : angles) {
    if (d < 0 || d > 360) continue;
    double s, c, want_s, want_c;
    series_sin_cos_degrees(d, &s, &c);
    portable_sin_cos((kPi * d) / 180, &want_s, &want_c);
    if ((std::fabs(s - want_s) > 2e-15 || std::fabs(c - want_c) > 2e-15) && ++wrong <= 5) {
      ADD_FAILURE() << d << " degrees: sin " << s << " want " << want_s << ", cos " << c << " want " << want_c;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

// Every angle of the program is reckoned with kPi, which must be the bits
// both atan2(0, -1) give.
TEST(Trig, PiIsTheBitsOfAtan2OfZeroAndMinusOne) {
  EXPECT_EQ(kPi, portable_atan2(0.0, -1.0));
  EXPECT_EQ(kPi, std::atan2(0.0, -1.0));
}
