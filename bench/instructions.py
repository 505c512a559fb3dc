#!/usr/bin/env python3
"""Instruction counts of one run: makes the six benchmark files with
bench/make_exchange.py (8 points, 99 wavy points, the jagged star, fills,
a 5,000-edge outline drawn in the drawing, run with -r99, and the same
outline under the fills),
runs ZONECUT once under callgrind on a fresh copy of each (-u -c), and
prints each file's instruction count beside the lean text floor's
(bench/floor.c, built here with gcc -O3: the text work any correct run must
do on the file, no geometry), their ratio, and the CPU-time ratio against
the I/O floor, measured as bench/run_bench.py measures it. Counts repeat
exactly on any machine; the CPU ratio moves from one sitting to the next.

The text floor is told, for each file, how many numbers the program's
answer holds in lines that are no input line (TOTAL), how many of those the
program formats afresh (FIXED) and how many numbers its second pass parses
(PARSED); PARSED is checked against the floor's own count on the file
(floor 0 0 1 -v), so a benchmark file that has changed is refused.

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

# Each file: its name, how make_exchange.py makes it, the options it runs
# with, and the text floor's TOTAL, FIXED and PARSED for it (None: not
# worked out yet, the floor is left out).
FILES = [("8 points", [], [], (166091, 23324, 182012)),
         ("99 points, wavy", ["--vertices", "99"], [], (170756, 23686, 181847)),
         ("99 points, star", ["--star", "7"], [], (233561, 57091, 181847)),
         ("with fills", ["--solids"], [], (177880, 32859, 183666)),
         ("5,000-edge outline", ["--boundary", "5000"], ["-r99"], (170754, 23698, 181649)),
         ("5,000 edges, fills", ["--boundary", "5000", "--solids"], ["-r99"], None)]
DEFAULT_RUNS = 21
HERE = os.path.dirname(os.path.abspath(__file__))


def make_file(folder, options):
    path = os.path.join(folder, "bench%d.txt" % len(os.listdir(folder)))
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_exchange.py")
    subprocess.run([sys.executable, script] + options + [path], check=True, stdout=subprocess.DEVNULL)
    return path


def build_text_floor(folder):
    """bench/floor.c built as its own notes say: gcc -O3 -o floor floor.c -lm."""
    floor = os.path.join(folder, "floor")
    subprocess.run(["gcc", "-O3", "-o", floor, os.path.join(HERE, "floor.c"), "-lm"], check=True)
    return floor


def instructions(command, source, folder):
    """The Ir total callgrind reports for one run on a fresh copy."""
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + command,
                       cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        sys.exit("%s failed under callgrind with status %d" % (command[0], p.returncode))
    found = re.search(r"Collected\s*:\s*(\d+)", p.stderr)
    if not found:
        sys.exit("no instruction count in callgrind's report")
    return int(found.group(1))


def text_floor_command(floor, figures, args, source, folder):
    """The floor's command line for one file, once the numbers its second
    pass parses on the file are found to be the PARSED it is given."""
    drawn = ["-r"] if any(a.startswith("-r") for a in args) else []
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.run([floor, "0", "0", "1"] + drawn + ["-v"], cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, check=True)
    parsed = int(re.search(r"parsed (\d+)", p.stderr).group(1))
    if parsed != figures[2]:
        sys.exit("the text floor parses %d numbers of %s, not %d" % (parsed, source, figures[2]))
    return [floor] + [str(f) for f in figures] + drawn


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
        text_floor = build_text_floor(files)
        print("%-18s %12s %12s %8s %10s" % ("benchmark file", "program", "text floor", "ratio", "cpu ratio"))
        for name, options, args, figures in FILES:
            source = make_file(files, options)
            count = instructions([program, "-u", "-c"] + args, source, folder)
            ratio = "%10.2f" % cpu_ratio(program, floor, source, folder, runs, args) if runs > 0 else "%10s" % "-"
            if figures is None:
                print("%-18s %10.1f M %12s %8s %s" % (name, count / 1e6, "-", "-", ratio))
                continue
            lean = instructions(text_floor_command(text_floor, figures, args, source, folder), source, folder)
            print("%-18s %10.1f M %10.1f M %8.2f %s" % (name, count / 1e6, lean / 1e6, count / lean, ratio))
    finally:
        shutil.rmtree(files, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
