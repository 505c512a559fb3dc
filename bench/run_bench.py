#!/usr/bin/env python3
"""Whole-run benchmark: in one run, interleaves runs of ZONECUT on a fresh
copy of the generated 50000-line exchange file with runs of the I/O floor, a
shell command that reads the file twice and writes it twice with cat and cp,
as the program does. Prints the median times, their ratio and the program's
peak resident memory.

Usage: run_bench.py PROGRAM EXCHANGE_FILE [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FLOOR = ('cat jwc_temp.txt >/dev/null && cat jwc_temp.txt >"jwc_temp.$$$" && '
         'cp "jwc_temp.$$$" jwc_temp.new && mv jwc_temp.new jwc_temp.txt && rm "jwc_temp.$$$"')


def timed(args, folder, source):
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    start = time.perf_counter()
    p = subprocess.Popen(args, cwd=folder, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit("%s failed with status %d" % (args[0], status))
    return elapsed, usage.ru_maxrss


def peak_rss(program, folder, source):
    """Peak memory from GNU time, which measures only the program itself."""
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.run(["/usr/bin/time", "-f", "%M", program, "-u", "-c"], cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(p.stderr.strip().splitlines()[-1])


def main():
    program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    folder = tempfile.mkdtemp(prefix="zonecut-bench-")
    ours, floor = [], []
    for _ in range(runs):
        ours.append(timed([program, "-u", "-c"], folder, source)[0])
        floor.append(timed(["sh", "-c", FLOOR], folder, source)[0])
    rss = peak_rss(program, folder, source) if os.path.exists("/usr/bin/time") else None
    shutil.rmtree(folder, ignore_errors=True)
    mo, mf = statistics.median(ours), statistics.median(floor)
    print("runs:            %d of each, interleaved" % runs)
    print("zonecut median:  %.2f ms" % (mo * 1000))
    print("I/O floor median: %.2f ms" % (mf * 1000))
    print("ratio:           %.2f" % (mo / mf))
    if rss is not None:
        print("peak RSS:        %d KiB (%.2f MiB)" % (rss, rss / 1024))


if __name__ == "__main__":
    main()
