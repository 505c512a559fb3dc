#!/usr/bin/env python3
"""Two runs started at once in one folder, many times, the second at a
random moment of the first: the runs take turns, so "jwc_temp.txt" is
afterwards the old file, one run's answer, or the answer to that answer,
the one that the number of successful runs says, and never anything else;
both runs succeed, and no work or new file stays behind.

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

EXCHANGE = "jwc_temp.txt"
ARGS = ["-u", "-c"]
LEFT_ALONE = {EXCHANGE, "zonecut.lck"}   # what a folder holds after its runs


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def answer(command, folder, data):
    """The exchange file after one run on data, alone in its folder."""
    write(os.path.join(folder, EXCHANGE), data)
    subprocess.run(command, cwd=folder, check=True, stdout=subprocess.DEVNULL)
    return read(os.path.join(folder, EXCHANGE))


def race(command, folder, old, offset):
    """Both runs' statuses and what they left in the folder."""
    write(os.path.join(folder, EXCHANGE), old)
    first = subprocess.Popen(command, cwd=folder, stdout=subprocess.DEVNULL)
    time.sleep(offset)
    second = subprocess.Popen(command, cwd=folder, stdout=subprocess.DEVNULL)
    statuses = (first.wait(), second.wait())
    return statuses, read(os.path.join(folder, EXCHANGE)), set(os.listdir(folder)) - LEFT_ALONE


def main():
    argv = sys.argv[1:]
    wine = argv[:1] == ["--wine"]
    if wine:
        argv = argv[1:]
    program, maker = os.path.abspath(argv[0]), argv[1]
    trials = int(argv[2]) if len(argv) > 2 else 40
    command = (["wine", program] if wine else [program]) + ARGS
    if wine:
        subprocess.run(["wineserver", "-p", "30"], stderr=subprocess.DEVNULL)
    root = tempfile.mkdtemp(prefix="zonecut-race-")
    folder = os.path.join(root, "run")
    os.mkdir(folder)
    source = os.path.join(root, "source.txt")
    subprocess.run([sys.executable, maker, source], check=True)
    old = read(source)
    start = time.perf_counter()
    once = answer(command, folder, old)
    duration = time.perf_counter() - start
    twice = answer(command, folder, once)
    chain = [old, once, twice]   # the drawing after 0, 1 and 2 successful runs
    failures = []
    if len(set(chain)) != 3:
        failures.append("the old file, one answer and two answers are not all different")
    rng = random.Random(1)
    for k in range(trials):
        offset = rng.uniform(0, duration)
        statuses, left, extra = race(command, folder, old, offset)
        done = sum(1 for s in statuses if s == 0)
        what = "trial %d (second run %.0f ms later)" % (k, offset * 1000)
        if statuses != (0, 0):
            failures.append("%s: statuses %s" % (what, statuses))
        if left != chain[done]:
            name = {old: "the old file", once: "one answer", twice: "two answers"}.get(left, "none of them")
            failures.append("%s: %d runs succeeded, jwc_temp.txt is %d bytes, %s" % (what, done, len(left), name))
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
