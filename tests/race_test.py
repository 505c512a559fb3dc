#!/usr/bin/env python3
"""Two runs started at once in one folder, many times, the second at a
random moment of the first: the runs take turns, so the one that takes the
folder's lock first answers the drawing (status 0) and the other finds that
answer, which is no new exchange, and leaves it as it is (status 1, its
message); "jwc_temp.txt" is afterwards the one answer and never anything
else, and no work or new file stays behind.

Usage: race_test.py [--wine] PROGRAM MAKE_EXCHANGE [TRIALS]
With --wine the program is a Windows build, run by Wine (WINEPREFIX may
name the prefix); the runs share one wineserver, as two host windows share
one Windows, and one that stays up between runs, so that a run's time is
its own work more than Wine's start.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runs  # noqa: E402

EXCHANGE = "jwc_temp.txt"
ARGS = ["-u", "-c"]
REFUSED = b"Not a new exchange file (no hq): " + EXCHANGE.encode()
LEFT_ALONE = {EXCHANGE, "zonecut.lck"}   # what a folder holds after its runs


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def answer(command, folder, data):
    """The status, standard error and exchange file after one run on data,
    alone in its folder."""
    write(os.path.join(folder, EXCHANGE), data)
    p = runs.run(command, folder)
    return p.returncode, p.stderr, read(os.path.join(folder, EXCHANGE))


def race(command, folder, old, offset):
    """Both runs' statuses and messages, sorted by status, and what they
    left in the folder."""
    write(os.path.join(folder, EXCHANGE), old)
    first = runs.start(command, folder)
    time.sleep(offset)
    second = runs.start(command, folder)
    ended = sorted((p.returncode, p.stderr) for p in (runs.finish(first), runs.finish(second)))
    return ended, read(os.path.join(folder, EXCHANGE)), set(os.listdir(folder)) - LEFT_ALONE


def main():
    argv = sys.argv[1:]
    wine = argv[:1] == ["--wine"]
    if wine:
        argv = argv[1:]
    program, maker = os.path.abspath(argv[0]), argv[1]
    trials = int(argv[2]) if len(argv) > 2 else 40
    command = (["wine", program] if wine else [program]) + ARGS
    if wine:
        runs.start_wineserver()
    root = tempfile.mkdtemp(prefix="zonecut-race-")
    folder = os.path.join(root, "run")
    os.mkdir(folder)
    source = os.path.join(root, "source.txt")
    subprocess.run([sys.executable, maker, source], check=True)
    old = read(source)
    start = time.perf_counter()
    status, _, once = answer(command, folder, old)
    duration = time.perf_counter() - start
    failures = []
    if status != 0 or once == old:
        failures.append("a run alone did not answer the drawing (status %d)" % status)
    if answer(command, folder, once) != (1, REFUSED, once):
        failures.append("a run on an answer did not leave it as it was, with status 1 and its message")
    rng = random.Random(1)
    for k in range(trials):
        offset = rng.uniform(0, duration)
        ended, left, extra = race(command, folder, old, offset)
        what = "trial %d (second run %.0f ms later)" % (k, offset * 1000)
        if ended != [(0, b""), (1, REFUSED)]:
            failures.append("%s: statuses and messages %r" % (what, ended))
        if left != once:
            name = "the old file" if left == old else "not the answer"
            failures.append("%s: jwc_temp.txt is %d bytes, %s" % (what, len(left), name))
        if extra:
            failures.append("%s: left behind: %s" % (what, ", ".join(sorted(extra))))
            for name in extra:
                os.remove(os.path.join(folder, name))
    shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("race: %d trials, offsets up to %.0f ms; %d failed" % (trials, duration * 1000, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
