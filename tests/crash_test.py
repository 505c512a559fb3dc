#!/usr/bin/env python3
"""A run killed at any moment (SIGKILL, at moments spread over a whole run)
leaves "jwc_temp.txt" either as it was or as the complete answer, never in
between, and a second run in that folder succeeds.

Usage: crash_test.py PROGRAM MAKE_EXCHANGE [MOMENTS]"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def main():
    program, maker = os.path.abspath(sys.argv[1]), sys.argv[2]
    moments = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    folder = tempfile.mkdtemp(prefix="zonecut-crash-")
    source = os.path.join(folder, "source.txt")
    subprocess.run([sys.executable, maker, source], check=True)
    with open(source, "rb") as f:
        old = f.read()
    work = os.path.join(folder, "run")
    os.mkdir(work)
    exchange = os.path.join(work, "jwc_temp.txt")
    shutil.copy(source, exchange)
    start = time.perf_counter()
    subprocess.run([program, "-u", "-c"], cwd=work, check=True)
    duration = time.perf_counter() - start
    with open(exchange, "rb") as f:
        new = f.read()
    failures, seen = [], {"old": 0, "new": 0}
    for k in range(moments):
        shutil.rmtree(work)
        os.mkdir(work)
        shutil.copy(source, exchange)
        p = subprocess.Popen([program, "-u", "-c"], cwd=work)
        time.sleep(duration * 1.2 * (k + 0.5) / moments)
        p.send_signal(signal.SIGKILL)
        p.wait()
        with open(exchange, "rb") as f:
            left = f.read()
        if left not in (old, new):
            failures.append("moment %d: jwc_temp.txt is %d bytes, neither the old nor the new" % (k, len(left)))
            continue
        seen["old" if left == old else "new"] += 1
        again = subprocess.run([program, "-u", "-c"], cwd=work, capture_output=True)
        if again.returncode != 0:
            failures.append("moment %d: the second run ended with status %d" % (k, again.returncode))
    shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("crash: %d moments over %.0f ms, %d left the old file, %d the new; %d failed"
          % (moments, duration * 1000, seen["old"], seen["new"], len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
