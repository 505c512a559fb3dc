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

// The state the figure routines are handed; large, so never on the stack.
struct Bench {
  Region region;
  EdgeMarks marks;
  LineCut line;
  ArcCut arc;
  TextOut out;
  Chain chain;
};
Bench bench;

// A nine-vertex star-like polygon about (500, 500), set up at scale 1.
Output set_up_polygon() {
  static FILE* null_file = std::fopen("/dev/null", "wb");
  attach_text_out(&bench.out, null_file);
  double xs[] = {0, 300, 500, 700, 650, 750, 600, 500, 400, 250};
  double ys[] = {0, 300, 250, 300, 450, 650, 700, 600, 720, 500};
  setup_region(&bench.region, &bench.marks, {xs, ys, 9}, 1.0, false, nullptr, &bench.out);
  size_line_cut(&bench.line, bench.region);
  size_arc_cut(&bench.arc, bench.region);
  return {&bench.out, nullptr, 0};
}

void read_line_record(benchmark::State& state) {
  LineRecord line;
  double* const fields[] = {&line.x1, &line.y1, &line.x2, &line.y2};
  for (auto _ : state) {
    benchmark::DoNotOptimize(scan_doubles(" 895.54 176.27 815.202 194.639\n", fields, 4));
  }
}
BENCHMARK(read_line_record);

void format_piece(benchmark::State& state) {
  Output o = set_up_polygon();
  for (auto _ : state) write_line_record(o, 895.54, 176.27, 815.2023456789012, 194.639);
  flush_text_out(&bench.out);
}
BENCHMARK(format_piece);

void trim_line_across_polygon(benchmark::State& state) {
  Output o = set_up_polygon();
  LineRecord line = {100, 480, 900, 520.5};
  for (auto _ : state) {
    benchmark::DoNotOptimize(trim_line(bench.region, line, &bench.chain, o, &bench.line, &bench.marks));
  }
  flush_text_out(&bench.out);
}
BENCHMARK(trim_line_across_polygon);

void trim_arc_across_polygon(benchmark::State& state) {
  Output o = set_up_polygon();
  ArcRecord arc = {500, 500, 180, 0, 360, 1, 0};
  for (auto _ : state) benchmark::DoNotOptimize(trim_arc(bench.region, arc, o, &bench.arc, &bench.marks));
  flush_text_out(&bench.out);
}
BENCHMARK(trim_arc_across_polygon);

}  // namespace

BENCHMARK_MAIN();
