// Micro-benchmarks of the per-record paths: reading a line record's numbers,
// formatting a piece, trimming a line across a 9-vertex polygon and trimming
// an arc. Output goes to the null device through the program's own stream.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "arcs/arcs.h"
#include "lines/lines.h"
#include "region/region.h"

namespace {

// A nine-vertex star-like polygon about (500, 500), set up at scale 1.
void set_up_polygon() {
  reset_tables();
  pi = kPi;
  base_tolerance = kBaseTolerance;
  const double xs[] = {300, 500, 700, 650, 750, 600, 500, 400, 250};
  const double ys[] = {300, 250, 300, 450, 650, 700, 600, 720, 500};
  for (int k = 0; k < 9; k++) vertex_x[k + 1] = xs[k], vertex_y[k + 1] = ys[k];
  vertex_count = 9;
  setup_erase_polygon();
  static FILE* null_file = std::fopen("/dev/null", "wb");
  attach_text_out(&out_file, null_file);
  attach_text_out(&con_out, null_file);
}

void read_line_record(benchmark::State& state) {
  double* const fields[] = {&line_x1, &line_y1, &line_x2, &line_y2};
  for (auto _ : state) {
    benchmark::DoNotOptimize(scan_doubles(" 895.54 176.27 815.202 194.639\n", fields, 4));
  }
}
BENCHMARK(read_line_record);

void format_piece(benchmark::State& state) {
  set_up_polygon();
  for (auto _ : state) write_line_record(895.54, 176.27, 815.2023456789012, 194.639);
  flush_text_out(&out_file);
}
BENCHMARK(format_piece);

void trim_line_across_polygon(benchmark::State& state) {
  set_up_polygon();
  for (auto _ : state) {
    line_x1 = 100, line_y1 = 480, line_x2 = 900, line_y2 = 520.5;
    benchmark::DoNotOptimize(trim_line());
  }
  flush_text_out(&out_file);
}
BENCHMARK(trim_line_across_polygon);

void trim_arc_across_polygon(benchmark::State& state) {
  set_up_polygon();
  for (auto _ : state) {
    arc_cx = 500, arc_cy = 500, arc_r = 180, arc_flatness = 1, arc_tilt = 0;
    arc_angle[1] = 0, arc_angle[2] = 360;
    benchmark::DoNotOptimize(trim_arc());
  }
  flush_text_out(&out_file);
}
BENCHMARK(trim_arc_across_polygon);

}  // namespace

BENCHMARK_MAIN();
