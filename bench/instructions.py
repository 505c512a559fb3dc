#!/usr/bin/env python3
"""Instruction counts of one run: makes the six benchmark files with
bench/make_exchange.py (8 points, 99 wavy points, the jagged star, fills,
a 5,000-edge outline drawn in the drawing, run with -r99, and the same
outline under the fills),
runs ZONECUT once under callgrind on a fresh copy of each (-u -c), and
prints each file's instruction count beside the CPU-time ratio against the
I/O floor, measured as bench/run_bench.py measures it. Counts repeat
exactly on any machine; the ratio moves from one sitting to the next.

Usage: instructions.py PROGRAM IO_FLOOR [RUNS]
A RUNS of 0 leaves the timing out (callgrind only)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402

# Each file: its name, how make_exchange.py makes it, and the options it runs with.
FILES = [("8 points", [], []), ("99 points, wavy", ["--vertices", "99"], []),
         ("99 points, star", ["--star", "7"], []), ("with fills", ["--solids"], []),
         ("5,000-edge outline", ["--boundary", "5000"], ["-r99"]),
         ("5,000 edges, fills", ["--boundary", "5000", "--solids"], ["-r99"])]
DEFAULT_RUNS = 21


def make_file(folder, options):
    path = os.path.join(folder, "bench%d.txt" % len(os.listdir(folder)))
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_exchange.py")
    subprocess.run([sys.executable, script] + options + [path], check=True, stdout=subprocess.DEVNULL)
    return path


def instructions(program, source, folder, args):
    """The Ir total callgrind reports for one run on a fresh copy."""
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                        program, "-u", "-c"] + args, cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        sys.exit("%s failed under callgrind with status %d" % (program, p.returncode))
    found = re.search(r"Collected\s*:\s*(\d+)", p.stderr)
    if not found:
        sys.exit("no instruction count in callgrind's report")
    return int(found.group(1))


def cpu_ratio(program, floor, source, folder, runs, args):
    """The median CPU time of the program over the floor's, run alternately."""
    ours, base = [], []
    for _ in range(runs):
        ours.append(run_bench.timed([program, "-u", "-c"] + args, folder, source))
        base.append(run_bench.timed([floor], folder, source))
    return run_bench.median_of(ours, 1) / run_bench.median_of(base, 1)


def main():
    program, floor = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else DEFAULT_RUNS
    files = tempfile.mkdtemp(prefix="zonecut-files-")
    folder = tempfile.mkdtemp(prefix="zonecut-instr-")
    try:
        print("%-18s %14s %10s" % ("benchmark file", "instructions", "cpu ratio"))
        for name, options, args in FILES:
            source = make_file(files, options)
            count = instructions(program, source, folder, args)
            ratio = "%10.2f" % cpu_ratio(program, floor, source, folder, runs, args) if runs > 0 else "%10s" % "-"
            print("%-18s %12.1f M %s" % (name, count / 1e6, ratio))
    finally:
        shutil.rmtree(files, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
