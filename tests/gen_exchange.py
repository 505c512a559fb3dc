#!/usr/bin/env python3
"""Generated exchange files for the tests that need many: a host-like header,
an erase polygon of a chosen number of vertices (star-shaped, so often
concave, sometimes on a whole-number grid so that figures run through its
vertices and along its edges), and a body of every kind of figure the host
writes: lines, polylines, circles, arcs, ellipses, points, point markers,
texts, solids, z lines and attribute records.

make_file(seed, vertices) gives the file's bytes; the same seed always
gives the same file.

Usage: gen_exchange.py SEED VERTICES OUT
"""
import math
import random
import sys


def num(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") or "0"


def polygon(rng, n):
    grid = rng.random() < 0.4
    cx, cy, size = 50.0, 50.0, rng.uniform(20, 40)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    points = []
    for a in angles:
        r = size * rng.uniform(0.35, 1.0)
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        points.append((round(x), round(y)) if grid else (x, y))
    return points


def header(rng, vertices, lines):
    scale = rng.choice(["1", "1", "100", "50"])
    lines += ["hq", "hk 0", "hs " + " ".join([scale] * 16),
              "hcw 2 2.5 3 4 5 6 7 8 9 10", "hch 2 2.5 3 4 5 6 7 8 9 10",
              "hn 0 0 100 100"]
    for k, (x, y) in enumerate(vertices, 1):
        tag = "hp%d%s" % (k, "-" if k > 1 else " ")
        lines.append("%-6s%s %s" % (tag, num(x), num(y)))
    lines += ["lg0", "ly0", "lc2", "lt1", "cn0 3 3 0.5 2", 'cn"$<font>', "#"]


def spot(rng, vertices):
    """A point anywhere near the polygon, now and then one of its vertices."""
    if rng.random() < 0.1:
        return rng.choice(vertices)
    if rng.random() < 0.3:
        return float(rng.randint(0, 100)), float(rng.randint(0, 100))
    return rng.uniform(-10, 110), rng.uniform(-10, 110)


def figure(rng, vertices, lines):
    roll = rng.random()
    (x, y), (u, v) = spot(rng, vertices), spot(rng, vertices)
    if roll < 0.35:
        lines.append(" %s %s %s %s" % (num(x), num(y), num(u), num(v)))
    elif roll < 0.45:
        lines.append("pl")
        for _ in range(rng.randint(2, 6)):
            lines.append(" %s %s %s %s" % (num(x), num(y), num(u), num(v)))
            x, y = u, v
            u, v = spot(rng, vertices)
        lines.append("#")
    elif roll < 0.60:
        r = rng.uniform(1, 40)
        if rng.random() < 0.4:
            lines.append("ci %s %s %s" % (num(x), num(y), num(r)))
        else:
            flat = rng.choice(["1", "1", "1", "0.5", "1.5"])
            lines.append("ci %s %s %s %s %s %s %s" % (
                num(x), num(y), num(r), num(rng.uniform(0, 360)), num(rng.uniform(0, 360)),
                flat, num(rng.choice([0, 0, rng.uniform(0, 360)]))))
    elif roll < 0.70:
        marker = " 1 45 3" if rng.random() < 0.3 else ""
        lines.append("pt %s %s%s" % (num(x), num(y), marker))
    elif roll < 0.80:
        lines.append('ch %s %s %s %s "text %d' % (num(x), num(y), num(rng.uniform(-20, 20)),
                                                num(rng.uniform(-5, 5)), len(lines)))
    elif roll < 0.90:
        corners = [spot(rng, vertices) for _ in range(rng.choice([2, 3, 4]))]
        lines.append("sl " + " ".join(num(c) for p in corners for c in p))
    elif roll < 0.93:
        lines.append("sc %s %s 3 1 0 0 6.28318530717959 100" % (num(x), num(y)))
    elif roll < 0.97:
        lines += ["z%d" % rng.randint(1, 5) for _ in range(rng.randint(1, 3))]
    else:
        lines += ["lc%d" % rng.randint(1, 9), "lt%d" % rng.randint(1, 6)]


def make_file(seed, vertices, figures=60):
    rng = random.Random(seed)
    corners = polygon(rng, vertices)
    lines = []
    header(rng, corners, lines)
    corners = [(float(x), float(y)) for x, y in corners]
    for _ in range(figures):
        figure(rng, corners, lines)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


if __name__ == "__main__":
    with open(sys.argv[3], "wb") as f:
        f.write(make_file(int(sys.argv[1]), int(sys.argv[2])))
