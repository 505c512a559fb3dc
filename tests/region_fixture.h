// A region set up from given points, as the dispatch sets one up from the
// clicked points, for the unit tests that look at the geometry directly.
#pragma once

#include <cstdio>
#include <vector>

#include "region/region.h"

struct RegionFixture {
  Region region;
  EdgeMarks marks;
};

// Vertices xs[i], ys[i] at group scale 1; false when set-up refuses them.
inline bool set_up_region(RegionFixture* f, const std::vector<double>& xs, const std::vector<double>& ys,
                          bool keep_inside = false) {
  std::vector<double> vx(xs.size() + 1), vy(ys.size() + 1);
  for (size_t k = 0; k < xs.size(); k++) vx[k + 1] = xs[k], vy[k + 1] = ys[k];
  static TextOut quiet;   // set-up's message, if any, goes nowhere
  static FILE* null_file = std::fopen("/dev/null", "wb");
  attach_text_out(&quiet, null_file);
  f->region = Region();
  ClickedPolygon clicked = {vx.data(), vy.data(), static_cast<int>(xs.size())};
  return setup_region(&f->region, &f->marks, clicked, 1.0, keep_inside, nullptr, &quiet) == kPolygonReady;
}
