#!/usr/bin/env python3
"""Polygons whose edges cross one another many times over fills: star
polygons {n/k} of up to 99 points and 99 random clicks, each over a floor
that holds it and a wall across it, erased and kept ("-o"). Every run must
end normally and give the host its answer, and the two runs' pieces of each
fill must tile it (or the fill come back whole from both), as the halves
test checks them. Under the sanitizer build this is the check that no table
of the cut is overrun, however many crossings the polygon has.

Usage: star_test.py PROGRAM
"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import property_test  # noqa: E402

STARS = [(37, 18), (40, 19), (99, 7), (99, 49), (5, 2)]
FILLS = ["sl -100 -100 200 -100 200 200 -100 200",   # a floor around the polygon
         "sl -20 48 120 44 120 56 -20 52"]           # a wall across it


def star(n, k):
    """{n/k}: n points on a circle, each joined to the k-th next; where n
    and k share a factor the walk closes early and starts again one on."""
    order, seen = [], set()
    for start in range(n):
        i = start
        while i not in seen:
            seen.add(i)
            order.append(i)
            i = (i + k) % n
    return [(50 + 40 * math.cos(2 * math.pi * i / n), 50 + 40 * math.sin(2 * math.pi * i / n)) for i in order]


def random_clicks(seed):
    rng = random.Random(seed)
    return [(rng.uniform(0, 100), rng.uniform(0, 100)) for _ in range(99)]


def exchange(points):
    lines = ["hq", "hs " + " ".join(["1"] * 16)]
    lines += ["%-6s%.10g %.10g" % ("hp%d%s" % (i, "-" if i > 1 else " "), x, y) for i, (x, y) in enumerate(points, 1)]
    lines += ["#", "lc10 8421504"]
    for tag, fill in enumerate(FILLS, property_test.FIRST_TAG):
        lines += ["z%d" % tag, fill]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def main():
    program = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="zonecut-stars-")
    polygons = [("{%d/%d}" % nk, star(*nk)) for nk in STARS]
    polygons += [("99 random clicks, seed %d" % seed, random_clicks(seed)) for seed in range(3)]
    failed = 0
    for name, points in polygons:
        data = exchange(points)
        outs = []
        for args in ([], ["-o"]):
            lines = property_test.run([program], data, args, folder)   # stops on an abnormal end
            if "hd" not in lines:
                raise SystemExit("%s %s: no answer for the host" % (name, args))
            outs.append(property_test.tagged_records(lines))
        for tag, fill in enumerate(FILLS, property_test.FIRST_TAG):
            why = property_test.solid_problem(fill, (outs[0].get(tag, []), outs[1].get(tag, [])),
                                              property_test.base_tolerance(), lambda: False,
                                              list(zip(points, points[1:] + points[:1])))
            if why:
                failed += 1
                print("FAIL %s, %s: %s" % (name, fill, why))
    shutil.rmtree(folder, ignore_errors=True)
    print("stars: %d polygons, %d failed" % (len(polygons), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
