#!/usr/bin/env python3
"""Fills over a drawn outline of many short edges, turned: walls across a
gently curving room of 400 to 3000 edges ("-r99"), whose runs of edges a
wall holds deep inside it stand for them as one segment, and triangles
anywhere, the whole plan turned by 90, 180 and 270 degrees ((x, y) to
(-y, x), exact in doubles and in "%.15g"). Each answer's pieces, turned
back, must be the pieces of the plan as drawn, in both modes, and the
status line the same. (A part with a hole is bridged from the hole's
rightmost corner, so its triangles depend on the turn; the plans here have
none.)

Usage: turned_fills_test.py PROGRAM [PLANS]"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_exchange  # noqa: E402


def g15(v):
    return float("%.15g" % v)


def turn(p, quarters):
    x, y = p
    for _ in range(quarters % 4):
        x, y = -y, x
    return x + 0.0, y + 0.0


def plan(seed):
    """The room's corners and the fills' corners."""
    rng = random.Random(seed)
    room = [(g15(x), g15(y)) for x, y in gen_exchange.wavy_ring(rng, rng.choice([400, 1000, 3000]))]
    fills = []
    for _ in range(25):
        if rng.random() < 0.6:   # a wall across the room's side
            a, r = rng.uniform(0, 2 * math.pi), rng.uniform(15, 45)
            t, half = rng.uniform(0.2, 2), rng.uniform(2, 15)
            cx, cy, ux, uy = 50 + r * math.cos(a), 50 + r * math.sin(a), math.cos(a), math.sin(a)
            corners = [(cx - half * ux - t * uy, cy - half * uy + t * ux), (cx + half * ux - t * uy, cy + half * uy + t * ux),
                       (cx + half * ux + t * uy, cy + half * uy - t * ux), (cx - half * ux + t * uy, cy - half * uy - t * ux)]
        else:
            corners = [(rng.uniform(0, 100), rng.uniform(0, 100)) for _ in range(3)]
        fills.append([(g15(x), g15(y)) for x, y in corners])
    return room, fills


def exchange_file(room, fills, quarters):
    lines = ["hq", "hs " + " ".join(["1"] * 16), "lg0", "#", "lc9", "lt9"]
    for i, p in enumerate(room):
        a, b = turn(p, quarters), turn(room[(i + 1) % len(room)], quarters)
        lines.append(" %.15g %.15g %.15g %.15g" % (a + b))
    lines.append("lc10 8421504")
    for f in fills:
        lines.append("sl " + " ".join("%.15g" % c for p in f for c in turn(p, quarters)))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def answer(program, data, args, folder, quarters):
    """The pieces turned back (each from its least corner on) and the
    status line, sorted."""
    with open(os.path.join(folder, "jwc_temp.txt"), "wb") as f:
        f.write(data)
    subprocess.run([program, "-u", "-c", "-r99"] + args, cwd=folder, capture_output=True, check=False)
    with open(os.path.join(folder, "jwc_temp.txt"), "rb") as f:
        text = f.read().decode("cp932").split("\r\n")
    records = []
    for line in text:
        if line.startswith("sl"):
            v = [float(t) for t in line.split()[1:]]
            corners = [turn((v[i], v[i + 1]), -quarters) for i in range(0, len(v), 2)]
            k = corners.index(min(corners))
            records.append(repr(corners[k:] + corners[:k]))
        elif line.startswith("h#"):
            records.append(line)
    return sorted(records)


def main():
    program = os.path.abspath(sys.argv[1])
    plans = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    folder = tempfile.mkdtemp(prefix="zonecut-turned-fills-")
    failed = checked = 0
    for seed in range(plans):
        room, fills = plan(seed)
        for args in ([], ["-o"]):
            drawn = answer(program, exchange_file(room, fills, 0), args, folder, 0)
            for quarters in (1, 2, 3):
                checked += 1
                turned = answer(program, exchange_file(room, fills, quarters), args, folder, quarters)
                if turned != drawn:
                    failed += 1
                    print("FAIL plan %d %s turned by %d degrees: %d records, %d as drawn"
                          % (seed, args, 90 * quarters, len(turned), len(drawn)))
    shutil.rmtree(folder, ignore_errors=True)
    print("turned fills: %d passed, %d failed (%d plans)" % (checked - failed, failed, plans))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
