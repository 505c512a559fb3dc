#!/usr/bin/env python3
"""A run killed at any moment (SIGKILL, at moments spread over a whole run)
leaves "jwc_temp.txt" either as it was or as the complete answer, never in
between, and a second run in that folder, on the old drawing again, gives
the answer.

Usage: crash_test.py PROGRAM MAKE_EXCHANGE [MOMENTS]"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    program, maker = os.path.abspath(sys.argv[1]), sys.argv[2]
    moments = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    folder = tempfile.mkdtemp(prefix="zonecut-crash-")
    source = os.path.join(folder, "source.txt")
    subprocess.run([sys.executable, maker, source], check=True)
    old = read(source)
    work = os.path.join(folder, "run")
    os.mkdir(work)
    exchange = os.path.join(work, "jwc_temp.txt")
    shutil.copy(source, exchange)
    start = time.perf_counter()
    subprocess.run([program, "-u", "-c"], cwd=work, check=True)
    duration = time.perf_counter() - start
    new = read(exchange)
    failures, seen = [], {"old": 0, "new": 0}
    for k in range(moments):
        shutil.rmtree(work)
        os.mkdir(work)
        shutil.copy(source, exchange)
        p = subprocess.Popen([program, "-u", "-c"], cwd=work)
        time.sleep(duration * 1.2 * (k + 0.5) / moments)
        p.send_signal(signal.SIGKILL)
        p.wait()
        left = read(exchange)
        if left not in (old, new):
            failures.append("moment %d: jwc_temp.txt is %d bytes, neither the old nor the new" % (k, len(left)))
            continue
        seen["old" if left == old else "new"] += 1
        # What the killed run left in the folder does not stop the next run
        # on the drawing; an answer the killed run completed is no new
        # exchange, so the next run is given the old drawing again.
        shutil.copy(source, exchange)
        again = subprocess.run([program, "-u", "-c"], cwd=work, capture_output=True)
        if again.returncode != 0:
            failures.append("moment %d: the second run ended with status %d" % (k, again.returncode))
        elif read(exchange) != new:
            failures.append("moment %d: the second run's answer is not the answer" % k)
    shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("crash: %d moments over %.0f ms, %d left the old file, %d the new; %d failed"
          % (moments, duration * 1000, seen["old"], seen["new"], len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
