#!/usr/bin/env python3
"""Writes a deterministic, realistic exchange file of 50000 lines: the host's
header records, an erase polygon of 8 vertices (or, with --vertices 99, a
wavy outline of 99 vertices over the same area; with --star SEED, a jagged
star of 99 vertices at random between 40 % and 100 % of its radius from its
centre), colour and line-type groups, mostly lines and arcs with a good share
crossing the polygon, polylines, points and texts. With --solids about a
tenth of the figures are fills instead: walls (thin quadrilaterals), floors
(large ones), triangles and round columns, some across the polygon. The
drawing is the same whatever the polygon.

With --boundary N there is no clicked polygon (no "hp" record): the boundary
is drawn in the drawing instead, a wavy site boundary of N edges over the same
area (as --vertices N would click it), as line records of colour 9 and line
type 9 in one closed "pl" chain right after the header's "#", followed by
"lc2" and "lt1" again; run it with -r99. The rest of the drawing is the one
the 99-point files (--vertices 99, --star) hold, figure for figure, and
with --solids after it, the same fills over the long outline.

Usage: make_exchange.py [--vertices 99 | --star SEED | --boundary N] [--solids] OUT [LINES]"""
import math
import random
import sys


def num(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


EIGHT = [(300, 300), (500, 250), (700, 300), (750, 500), (700, 700),
         (500, 600), (300, 700), (250, 500)]


def wavy(n):
    """n vertices about (500, 500): radius 210 with a wave of 50, 5 lobes."""
    return [(500 + (210 + 50 * math.sin(5 * a)) * math.cos(a),
             500 + (210 + 50 * math.sin(5 * a)) * math.sin(a))
            for a in (2 * math.pi * k / n for k in range(n))]


def star(seed, n=99):
    """A spiky star about (500, 500): radius 260, each vertex at random
    between 40 % and 100 % of it."""
    rng = random.Random(seed)
    return [(500 + 260 * rng.uniform(0.4, 1.0) * math.cos(a), 500 + 260 * rng.uniform(0.4, 1.0) * math.sin(a))
            for a in (2 * math.pi * k / n for k in range(n))]


def solid_record(rng):
    """A wall, a floor, a filled triangle or a round column."""
    x, y = point(rng)
    roll = rng.random()
    if roll < 0.6:
        a, d, w = rng.uniform(0, 2 * math.pi), rng.uniform(30, 300), rng.uniform(2, 20)
        c, s = math.cos(a), math.sin(a)
        corners = [(x, y), (x + d * c, y + d * s), (x + d * c - w * s, y + d * s + w * c), (x - w * s, y + w * c)]
    elif roll < 0.75:
        w, h = rng.uniform(50, 300), rng.uniform(50, 300)
        corners = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    elif roll < 0.9:
        corners = [(x, y), point(rng), point(rng)]
    else:
        return "sc %s %s %s 1 0 0 6.28318530717959 100" % (num(x), num(y), num(rng.uniform(3, 30)))
    return "sl " + " ".join(num(v) for p in corners for v in p)


def header(lines, polygon):
    lines += ["hq", "hk 0", "hs " + " ".join(["100"] * 16),
              "hcw 2 2.5 3 4 5 6 7 8 9 10", "hch 2 2.5 3 4 5 6 7 8 9 10",
              "hcd 0 0 0 0 0 0 0 0 0 0", "hcc 1 1 1 2 2 2 2 2 2 2",
              "hn 0 0 1000 1000"]
    for k, (x, y) in enumerate(polygon, 1):
        tag = "hp%d%s" % (k, "-" if k > 1 else " ")
        lines.append("%-6s%s %s" % (tag, num(x), num(y)))
    lines += ["lg0", "ly0", "lc2", "lt1", "cn0 3 3 0.5 2", "#"]


# The drawn boundary's colour and line type, and the clicked polygon the rest
# of the drawing is made for: its figures are those of a file with that many
# "hp" records.
BOUNDARY_PAIR = (9, 9)
BODY_AS_FOR_VERTICES = 99


def drawn_boundary(lines, n):
    """The wavy outline of n edges as one closed chain of line records in its
    own colour and line type, then the header's colour and line type again."""
    corners = wavy(n)
    lines += ["lc%d" % BOUNDARY_PAIR[0], "lt%d" % BOUNDARY_PAIR[1], "pl"]
    for k, (x, y) in enumerate(corners):
        nx, ny = corners[(k + 1) % n]
        lines.append(" %s %s %s %s" % (num(x), num(y), num(nx), num(ny)))
    lines += ["#", "lc2", "lt1"]


def point(rng):
    return rng.uniform(0, 1000), rng.uniform(0, 1000)


def line_record(rng):
    x, y = point(rng)
    a, d = rng.uniform(0, 2 * math.pi), rng.uniform(5, 400)
    return " %s %s %s %s" % (num(x), num(y), num(x + d * math.cos(a)), num(y + d * math.sin(a)))


def arc_record(rng):
    x, y = point(rng)
    r = rng.uniform(5, 200)
    if rng.random() < 0.4:
        return "ci %s %s %s" % (num(x), num(y), num(r))
    flat = 1 if rng.random() < 0.9 else 0.5
    return "ci %s %s %s %s %s %s %s" % (num(x), num(y), num(r), num(rng.uniform(0, 360)),
                                       num(rng.uniform(0, 360)), flat, num(rng.uniform(0, 90)))


def polyline(rng, lines):
    x, y = point(rng)
    lines.append("pl")
    for _ in range(rng.randint(3, 8)):
        nx, ny = x + rng.uniform(-120, 120), y + rng.uniform(-120, 120)
        lines.append(" %s %s %s %s" % (num(x), num(y), num(nx), num(ny)))
        x, y = nx, ny
    lines.append("#")


def body(rng, lines, total, solids, numbered_from=0):
    """Figures up to total lines; each text is numbered by its line, counted
    from numbered_from lines before the start of lines."""
    while len(lines) < total - 12:
        roll = rng.random()
        if solids and rng.random() < 0.1:
            lines += ["lc10 %d" % rng.choice([8421504, 14737632]), solid_record(rng)]
        elif roll < 0.03:
            lines.append("lc%d" % rng.randint(1, 9))
            lines.append("lt%d" % rng.randint(1, 6))
        elif roll < 0.55:
            lines.append(line_record(rng))
        elif roll < 0.80:
            lines.append(arc_record(rng))
        elif roll < 0.86:
            polyline(rng, lines)
        elif roll < 0.93:
            lines.append("pt %s %s" % tuple(num(v) for v in point(rng)))
        else:
            x, y = point(rng)
            lines.append('ch %s %s %s 0 "text %d' % (num(x), num(y), num(rng.uniform(10, 80)),
                                                   numbered_from + len(lines)))
    while len(lines) < total:
        lines.append("lc2")


def main():
    args = sys.argv[1:]
    polygon = EIGHT
    if args[:1] == ["--vertices"]:
        polygon, args = wavy(int(args[1])), args[2:]
    if args[:1] == ["--star"]:
        polygon, args = star(int(args[1])), args[2:]
    boundary = 0
    if args[:1] == ["--boundary"]:
        polygon, boundary, args = [], int(args[1]), args[2:]
    solids = args[:1] == ["--solids"]
    args = args[1:] if solids else args
    total = int(args[1]) if len(args) > 1 else 50000
    rng = random.Random(20011)
    lines = []
    header(lines, polygon)
    body_lines, numbered_from = total, 0
    if boundary:
        before = len(lines)
        drawn_boundary(lines, boundary)
        # The body stops by the line count, and numbers its texts by it: as
        # many lines later as the boundary's records outnumber the 99 "hp"
        # records.
        numbered_from = BODY_AS_FOR_VERTICES - (len(lines) - before)
        body_lines -= numbered_from
    body(rng, lines, body_lines, solids, numbered_from)
    with open(args[0], "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
