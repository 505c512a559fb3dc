#!/usr/bin/env python3
"""Whole-run benchmark: runs ZONECUT and the in-process I/O floor
(bench/io_floor, which does exactly the program's file work and nothing
else) alternately on fresh copies of one exchange file, and prints the
medians of wall time and of CPU time (user + system, from each process's own
accounting), both ratios program/floor, and the program's peak resident
memory. The shell floor (cat and cp, as before) is printed as a second
figure.

Usage: run_bench.py PROGRAM IO_FLOOR EXCHANGE_FILE [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SHELL_FLOOR = ('cat jwc_temp.txt >/dev/null && cat jwc_temp.txt >"jwc_temp.$$$" && '
               'cp "jwc_temp.$$$" jwc_temp.new && mv jwc_temp.new jwc_temp.txt && rm "jwc_temp.$$$"')


def timed(args, folder, source):
    """Wall seconds and CPU seconds of one run on a fresh copy."""
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    start = time.perf_counter()
    p = subprocess.Popen(args, cwd=folder, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit("%s failed with status %d" % (args[0], status))
    return elapsed, usage.ru_utime + usage.ru_stime


def peak_rss(program, folder, source):
    """Peak memory from GNU time, which measures only the program itself (a
    process's own accounting still holds the Python it was forked from)."""
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.run(["/usr/bin/time", "-f", "%M", program, "-u", "-c"], cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(p.stderr.strip().splitlines()[-1])


def median_of(runs, k):
    return statistics.median(r[k] for r in runs)


def main():
    program, floor, source = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = max(21, int(sys.argv[4]) if len(sys.argv) > 4 else 21)
    folder = tempfile.mkdtemp(prefix="zonecut-bench-")
    ours, base, shell = [], [], []
    for _ in range(runs):
        ours.append(timed([program, "-u", "-c"], folder, source))
        base.append(timed([floor], folder, source))
        shell.append(timed(["sh", "-c", SHELL_FLOOR], folder, source))
    rss = peak_rss(program, folder, source) if os.path.exists("/usr/bin/time") else None
    shutil.rmtree(folder, ignore_errors=True)
    print("runs:                 %d of each, alternating" % runs)
    print("zonecut   wall %7.2f ms  cpu %7.2f ms" % (median_of(ours, 0) * 1e3, median_of(ours, 1) * 1e3))
    print("I/O floor wall %7.2f ms  cpu %7.2f ms" % (median_of(base, 0) * 1e3, median_of(base, 1) * 1e3))
    print("ratio     wall %7.2f     cpu %7.2f" % (median_of(ours, 0) / median_of(base, 0),
                                                 median_of(ours, 1) / median_of(base, 1)))
    print("shell floor wall ratio %.2f" % (median_of(ours, 0) / median_of(shell, 0)))
    if rss is not None:
        print("peak RSS:             %d KiB (%.2f MiB)" % (rss, rss / 1024))


if __name__ == "__main__":
    main()
