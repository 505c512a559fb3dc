#!/usr/bin/env python3
"""Cost against size: runs ZONECUT on the 8-point benchmark drawing of 50000
lines and on the same drawing carried on to 1,000,000 lines, and prints the
CPU time per line of each (median of several runs), their ratio, and the
peak resident memory of the large run.

Usage: scale.py PROGRAM [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))


def cpu_of(program, folder, source):
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.Popen([program, "-u", "-c"], cwd=folder, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit("status %d" % status)
    return usage.ru_utime + usage.ru_stime


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    folder = tempfile.mkdtemp(prefix="zonecut-scale-")
    per_line = {}
    for lines in (50000, 1000000):
        source = os.path.join(folder, "source%d.txt" % lines)
        subprocess.run([sys.executable, os.path.join(here, "make_exchange.py"), source, str(lines)], check=True)
        cpu = statistics.median(cpu_of(program, folder, source) for _ in range(runs))
        per_line[lines] = cpu / lines
        print("%8d lines: %.1f ms CPU, %.1f ns a line" % (lines, cpu * 1e3, per_line[lines] * 1e9))
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    p = subprocess.run(["/usr/bin/time", "-f", "%M", program, "-u", "-c"], cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    print("per line, 1,000,000 against 50000: %.3f" % (per_line[1000000] / per_line[50000]))
    print("peak RSS of the large run: %s KiB" % p.stderr.strip().splitlines()[-1])
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
