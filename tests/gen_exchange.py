#!/usr/bin/env python3
"""Generated exchange files for the tests that need many: a host-like header,
an erase polygon of a chosen number of vertices (star-shaped, so often
concave, sometimes on a whole-number grid so that figures run through its
vertices and along its edges), and a body of every kind of figure the host
writes: lines, polylines, circles, arcs, ellipses, points, point markers,
texts, solids, z lines and attribute records.

make_file(seed, vertices) gives the file's bytes; the same seed always
gives the same file. make_file(seed, vertices, tagged=True) gives a file in
which every figure the program judges is preceded by a z line of its own
(1000 and on), so that each output record can be traced to its figure; it
leaves out what passes whole in either mode (round solids, figures of no
length) and, with ellipses=False, ellipses.

make_snapped_fills_file(seed) gives a drawing of wall fills turned by a
random angle whose polygon is clicked on a wall's corners and along its
edges, with fills on the polygon's corners and along its edges.
make_rooms_file(seed) gives two rooms with columns drawn as the region (run
with "-r99"), with walls along their edges, floors and walls across both.
make_rounds_file(seed) gives a floor of many round columns and bays drawn as
the region (run with "-r99"), with figures touching and crossing them.

make_hostile_file(seed) gives a file of extreme numbers instead: subnormals,
values near the largest double, nearly vertical edges and lines, scales far
from 1, for the checks that a change alters no byte even at the edges of
what doubles hold.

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


class Tags:
    """Hands out the z line that names the next figure, when tagging."""
    def __init__(self, on):
        self.on, self.next = on, 1000

    def put(self, lines):
        if self.on:
            lines.append("z%d" % self.next)
            self.next += 1


def other_spot(rng, vertices, x, y):
    u, v = spot(rng, vertices)
    while num(u) == num(x) and num(v) == num(y):
        u, v = spot(rng, vertices)
    return u, v


def solid_corners(rng, vertices, a, b):
    """A line solid, a triangle or quadrilateral of spots (some concave, some
    with crossing edges), a wall (a thin rectangle along a-b) or a floor
    that holds the whole polygon."""
    roll = rng.random()
    if roll < 0.5:
        return [a, b] + [spot(rng, vertices) for _ in range(rng.choice([0, 1, 2]))]
    if roll < 0.75:
        dx, dy = b[0] - a[0], b[1] - a[1]
        w = rng.uniform(0.1, 3) / max(math.hypot(dx, dy), 1e-9)
        return [a, b, (b[0] - w * dy, b[1] + w * dx), (a[0] - w * dy, a[1] + w * dx)]
    if roll < 0.85:
        c = spot(rng, vertices)
        mid = ((a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3)
        return [a, b, ((mid[0] + b[0]) / 2, (mid[1] + b[1]) / 2), c]   # an arrowhead
    lo, hi = rng.uniform(-30, -5), rng.uniform(105, 130)
    floor = [(lo, lo), (hi, lo), (hi, hi), (lo, hi)]
    return floor if rng.random() < 0.5 else floor[::-1]


def figure(rng, vertices, lines, tags, ellipses=True):
    roll = rng.random()
    x, y = spot(rng, vertices)
    u, v = other_spot(rng, vertices, x, y)
    if roll < 0.35:
        tags.put(lines)
        lines.append(" %s %s %s %s" % (num(x), num(y), num(u), num(v)))
    elif roll < 0.45:
        lines.append("pl")
        for _ in range(rng.randint(2, 6)):
            tags.put(lines)
            lines.append(" %s %s %s %s" % (num(x), num(y), num(u), num(v)))
            x, y = u, v
            u, v = other_spot(rng, vertices, x, y)
        lines.append("#")
    elif roll < 0.60:
        r = rng.uniform(1, 40)
        tags.put(lines)
        if rng.random() < 0.4:
            lines.append("ci %s %s %s" % (num(x), num(y), num(r)))
        else:
            flat = rng.choice(["1", "1", "1", "0.5", "1.5"] if ellipses else ["1"])
            lines.append("ci %s %s %s %s %s %s %s" % (
                num(x), num(y), num(r), num(rng.uniform(0, 360)), num(rng.uniform(0, 360)),
                flat, num(rng.choice([0, 0, rng.uniform(0, 360)]))))
    elif roll < 0.70:
        tags.put(lines)
        marker = " 1 45 3" if rng.random() < 0.3 else ""
        lines.append("pt %s %s%s" % (num(x), num(y), marker))
    elif roll < 0.80:
        tags.put(lines)
        lines.append('ch %s %s %s %s "text %d' % (num(x), num(y), num(rng.uniform(-20, 20)),
                                                num(rng.uniform(-5, 5)), len(lines)))
    elif roll < 0.90:
        tags.put(lines)
        corners = solid_corners(rng, vertices, (x, y), (u, v))
        lines.append("sl " + " ".join(num(c) for p in corners for c in p))
    elif roll < 0.93:
        if not tags.on:
            lines.append("sc %s %s 3 1 0 0 6.28318530717959 100" % (num(x), num(y)))
    elif roll < 0.97:
        if not tags.on:
            lines += ["z%d" % rng.randint(1, 5) for _ in range(rng.randint(1, 3))]
    else:
        lines += ["lc%d" % rng.randint(1, 9), "lt%d" % rng.randint(1, 6)]


def make_file(seed, vertices, figures=60, tagged=False, ellipses=True):
    rng = random.Random(seed)
    corners = polygon(rng, vertices)
    lines = []
    header(rng, corners, lines)
    corners = [(float(x), float(y)) for x, y in corners]
    tags = Tags(tagged)
    for _ in range(figures):
        figure(rng, corners, lines, tags, ellipses)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def g15(v):
    return "%.15g" % v


def turned(points, angle, centre):
    c, s = math.cos(angle), math.sin(angle)
    return [(centre[0] + c * (x - centre[0]) - s * (y - centre[1]),
             centre[1] + s * (x - centre[0]) + c * (y - centre[1])) for x, y in points]


def wall_polygon(rng, wall):
    """A polygon clicked on the wall's corners and along its edges (wall a,
    b, c, d from its start along the bottom edge): taking its right half,
    cutting a notch, holding it and sharing its bottom edge, touching its
    bottom edge from outside, or clicks on its corners, on its edges and
    about it, in turn round their middle."""
    a, b, c, d = wall
    def at(u, v):   # u along the wall (0..1), v across it (0..1)
        return (a[0] + u * (b[0] - a[0]) + v * (d[0] - a[0]), a[1] + u * (b[1] - a[1]) + v * (d[1] - a[1]))
    u, w = sorted(rng.uniform(0.1, 0.9) for _ in range(2))
    roll = rng.random()
    if roll < 0.2:
        return [at(u, 0), b, c, at(u, 1)]
    if roll < 0.4:
        return [at(u, 1), at(u, 0.5), at(w, 0.5), at(w, 1)] + ([at(w, 3), at(u, 3)] if rng.random() < 0.5 else [])
    if roll < 0.55:
        return [a, b, at(1, 4), at(0, 4)]
    if roll < 0.7:
        return [at(u, 0), at(w, 0), at(w, -2), at(u, -2)]
    spots = [rng.choice(wall) for _ in range(rng.randint(1, 3))]
    spots += [at(rng.uniform(0, 1), rng.choice([0, 1])) for _ in range(rng.randint(1, 4))]
    spots += [at(rng.uniform(-0.5, 1.5), rng.uniform(-3, 4)) for _ in range(rng.randint(2, 5))]
    mx, my = sum(x for x, _ in spots) / len(spots), sum(y for _, y in spots) / len(spots)
    return sorted(set(spots), key=lambda p: math.atan2(p[1] - my, p[0] - mx))


def make_snapped_fills_file(seed):
    """A drawing of wall fills turned by a random angle, its erase polygon
    clicked on one wall's corners and along its edges, with fills on the
    polygon's corners, thin fills along an edge within the tolerance, fills
    with a corner a fraction of the tolerance off an edge, other walls about
    and sometimes a floor under all. Every number as the host writes it
    ("%.15g"), every fill tagged with a z line of its own."""
    rng = random.Random(seed)
    scale = rng.choice([1.0, 100.0])
    length, width = (1000.0, 120.0) if scale == 100 else (10.0, 1.2)
    tol = 0.00032 * scale
    walls = [[(0, 0), (length, 0), (length, width), (0, width)]]
    for _ in range(rng.randint(1, 3)):
        x, y = rng.uniform(-length, length), rng.uniform(-length, length)
        walls.append([(x, y), (x + length, y), (x + length, y + width), (x, y + width)])
    angle = rng.choice([0.0, math.radians(30), math.radians(37.3), rng.uniform(0, 2 * math.pi)])
    centre = (0.3 * length, 0.2 * length)
    walls = [[(float(g15(x)), float(g15(y))) for x, y in turned(w, angle, centre)] for w in walls]
    ring = [(float(g15(x)), float(g15(y))) for x, y in wall_polygon(rng, walls[0])]
    lines = ["hq", "hs " + " ".join([g15(scale)] * 16)]
    for k, (x, y) in enumerate(ring, 1):
        lines.append("%-6s%s %s" % ("hp%d%s" % (k, "-" if k > 1 else " "), g15(x), g15(y)))
    lines += ["lg0", "lc2", "lt1", "#", "lc10 8421504"]
    fills = list(walls)
    if rng.random() < 0.3:
        far = 3 * length
        fills.append(turned([(-far, -far), (far, -far), (far, far), (-far, far)], angle, centre))
    n = len(ring)
    for _ in range(rng.randint(2, 6)):
        k = rng.randrange(n)
        p, q, r = ring[k], ring[(k + 1) % n], ring[(k + 2) % n]
        dx, dy = q[0] - p[0], q[1] - p[1]
        norm = math.hypot(dx, dy) or 1.0
        off = tol * rng.choice([0.3, 0.5, -0.5, 0.9, 2]) / norm
        roll = rng.random()
        if roll < 0.35:     # on three of the polygon's corners
            fills.append([p, q, r])
        elif roll < 0.6:    # a thin fill along an edge, within the tolerance of it
            fills.append([p, q, (q[0] - off * dy, q[1] + off * dx), (p[0] - off * dy, p[1] + off * dx)])
        else:               # a wall along an edge, its near side a fraction of the tolerance off it
            t0, t1, side = rng.uniform(-0.3, 0.5), rng.uniform(0.5, 1.3), rng.choice([-1, 1]) * width / norm
            near = [(p[0] + t * dx - off * dy, p[1] + t * dy + off * dx) for t in (t0, t1)]
            fills.append(near + [(x - side * dy, y + side * dx) for x, y in near[::-1]])
    tags = Tags(True)
    for fill in fills:
        tags.put(lines)
        lines.append("sl " + " ".join(g15(v) for p in fill for v in p))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


EXTREMES = [0.0, -0.0, 1e-310, 5e-324, 1e-300, 1e300, 1.7e308, -1.7e308, 1e15,
            123456789012345.6, 1e-9, 3.0000000001]


def make_hostile_file(seed):
    rng = random.Random(seed)

    def value():
        roll = rng.random()
        if roll < 0.15:
            return rng.choice(EXTREMES)
        return float(rng.randint(-3, 13)) if roll < 0.3 else rng.uniform(-5, 15)

    corners = []
    for _ in range(rng.choice([3, 4, 5, 8, 20, 40])):
        x, y = value(), value()
        if corners and rng.random() < 0.3:   # a nearly vertical edge
            x = corners[-1][0] + rng.choice([0.0, 1e-12, 5e-324, 1e-9])
        corners.append((x, y))
    lines = ["hq", "hs " + rng.choice(["1", "100", "1e-300", "1e300"]) + " 1" * 15]
    for k, (x, y) in enumerate(corners, 1):
        lines.append("%-6s%r %r" % ("hp%d%s" % (k, "-" if k > 1 else " "), x, y))
    lines += ["lc1", "#"]
    for _ in range(30):
        roll = rng.random()
        if roll < 0.5:
            x1, y1 = value(), value()
            x2 = x1 + rng.choice([0.0, 1e-12, 5e-324, 1e-9, value()])
            lines.append(" %r %r %r %r" % (x1, y1, x2, value()))
        elif roll < 0.8:
            lines.append("ci %r %r %r %r %r %s %r" % (value(), value(), abs(value()), value(), value(),
                                                      rng.choice(["1", "0.5", "2", "1e-300"]), value()))
        elif roll < 0.9:
            lines.append("pt %r %r" % (value(), value()))
        else:
            lines.append('ch %r %r %r %r "t' % (value(), value(), value(), value()))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def rotated(points, angle, centre):
    c, s = math.cos(angle), math.sin(angle)
    return [(centre[0] + c * (x - centre[0]) - s * (y - centre[1]),
             centre[1] + s * (x - centre[0]) + c * (y - centre[1])) for x, y in points]


def g15(v):
    return "%.15g" % v


def snapped_figures(rng, ring, tol, lines, tags):
    """Figures drawn on the polygon's corners and along its edges, as a user
    who snapped the polygon to them would find them: walls from corner to
    corner, walls past a corner, a stretch of an edge, lines a fraction of
    the tolerance beside an edge or nearly parallel to it, lines from a
    corner, markers and texts at corners and on edges."""
    n = len(ring)
    for _ in range(rng.randint(15, 30)):
        k = rng.randrange(n)
        a, b = ring[k], ring[(k + 1) % n]
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        if length == 0:
            continue
        ux, uy = dx / length, dy / length
        def at(t, off=0.0):
            return (a[0] + t * dx - off * uy, a[1] + t * dy + off * ux)
        roll = rng.random()
        if roll < 0.2:
            p, q = (a, b) if rng.random() < 0.5 else (b, a)
        elif roll < 0.35:
            p, q = at(-rng.uniform(0.05, 0.5)), at(1 + rng.uniform(0.05, 0.5))
        elif roll < 0.45:
            p, q = at(rng.uniform(0.1, 0.9)), at(rng.uniform(1.1, 1.5))
        elif roll < 0.55:
            off = tol * rng.choice([0.3, 0.9, -0.5, 1.5, 3])
            p, q = at(-0.2, off), at(1.2, off)
        elif roll < 0.62:
            off = tol * rng.choice([0.5, 5, 50])
            p, q = at(-0.1, off), at(1.1, -off)
        elif roll < 0.75:
            p, q = a, (a[0] + rng.uniform(-30, 30), a[1] + rng.uniform(-30, 30))
        elif roll < 0.85:
            tags.put(lines)
            x, y = a if rng.random() < 0.5 else at(rng.uniform(0, 1), tol * rng.choice([0, 0.5, 2]))
            lines.append("pt %s %s%s" % (g15(x), g15(y), " 1 45 3" if rng.random() < 0.3 else ""))
            continue
        elif roll < 0.93:
            tags.put(lines)
            e = b if rng.random() < 0.5 else at(0.5)
            lines.append('ch %s %s %s %s "text %d' % (g15(a[0]), g15(a[1]), g15(e[0] - a[0]),
                                                    g15(e[1] - a[1]), len(lines)))
            continue
        else:
            tags.put(lines)
            lines.append("ci %s %s %s" % (g15(a[0]), g15(a[1]), g15(rng.uniform(1, 20))))
            continue
        if g15(p[0]) == g15(q[0]) and g15(p[1]) == g15(q[1]):
            continue
        tags.put(lines)
        kind = "sl " if rng.random() < 0.15 else " "
        lines.append(kind + " ".join(g15(v) for v in (p[0], p[1], q[0], q[1])))


def make_snapped_file(seed, figures=30):
    """A drawing turned by a random angle whose erase polygon the user
    snapped to the corners of its rooms: its figures lie on the polygon's
    corners and along its edges, and other figures lie about."""
    rng = random.Random(seed)
    scale = rng.choice([1.0, 100.0])
    size = 1000.0 if scale == 100 else 10.0
    roll = rng.random()
    if roll < 0.4:
        ring = [(0, 0), (size, 0), (size, 0.7 * size), (0, 0.7 * size)]
    elif roll < 0.7:
        ring = [(0, 0), (size, 0), (size, 0.5 * size), (0.5 * size, 0.5 * size), (0.5 * size, size), (0, size)]
    else:
        ring = polygon(rng, rng.randint(3, 12))
        ring = [((x - 50) * size / 50, (y - 50) * size / 50) for x, y in ring]
    if rng.random() < 0.3:   # a clicked point on a straight edge
        a, b = ring[0], ring[1]
        ring.insert(1, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
    if rng.random() < 0.5:
        ring = ring[::-1]
    angle = rng.choice([0.0, math.radians(30), math.radians(37.3), rng.uniform(0, 2 * math.pi),
                        math.radians(90), math.radians(180), math.radians(270)])
    ring = [(float(g15(x)), float(g15(y))) for x, y in rotated(ring, angle, (0.3 * size, 0.2 * size))]
    lines = ["hq", "hs " + " ".join([g15(scale)] * 16)]
    for k, (x, y) in enumerate(ring, 1):
        lines.append("%-6s%s %s" % ("hp%d%s" % (k, "-" if k > 1 else " "), g15(x), g15(y)))
    lines += ["lg0", "lc2", "lt1", "#"]
    tags = Tags(True)
    snapped_figures(rng, ring, 0.00032 * scale, lines, tags)
    spread = [((x - 50) * size / 40, (y - 50) * size / 40) for x, y in polygon(rng, 12)]
    for _ in range(figures):
        p, q = rng.choice(spread), rng.choice(ring)
        tags.put(lines)
        lines.append(" " + " ".join(g15(v) for v in (p[0], p[1], q[0], q[1])))
    steep_lines(rng, ring, size, lines, tags)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def steep_lines(rng, ring, size, lines, tags):
    """Lines a hair off vertical or horizontal (their run across the axis
    1e-15 to 1e-6 of their length), as a turned plan has them: across the
    polygon, and along its edges from past one corner to past the next."""
    xs, ys = [p[0] for p in ring], [p[1] for p in ring]
    for _ in range(rng.randint(4, 10)):
        hair = 10 ** rng.uniform(-15, -6) * rng.choice([1, -1])
        if rng.random() < 0.5:
            k = rng.randrange(len(ring))
            a, b = ring[k], ring[(k + 1) % len(ring)]
            p = (a[0] - 0.2 * (b[0] - a[0]), a[1] - 0.2 * (b[1] - a[1]))
            q = (b[0] + 0.2 * (b[0] - a[0]), b[1] + 0.2 * (b[1] - a[1]))
        else:
            x = rng.uniform(min(xs), max(xs))
            p, q = (x, min(ys) - 0.3 * size), (x, max(ys) + 0.3 * size)
            if rng.random() < 0.5:
                y = rng.uniform(min(ys), max(ys))
                p, q = (min(xs) - 0.3 * size, y), (max(xs) + 0.3 * size, y)
        length = math.hypot(q[0] - p[0], q[1] - p[1])
        if length == 0:
            continue
        if abs(q[0] - p[0]) < abs(q[1] - p[1]):
            q = (q[0] + hair * length, q[1])
        else:
            q = (q[0], q[1] + hair * length)
        if g15(p[0]) == g15(q[0]) and g15(p[1]) == g15(q[1]):
            continue
        tags.put(lines)
        lines.append(" " + " ".join(g15(v) for v in (p[0], p[1], q[0], q[1])))


def wavy_ring(rng, n):
    """A ring that curves gently: n corners about (50, 50) at a radius of 20
    to 40, with a wave of a tenth of it and 3 to 7 lobes."""
    size, lobes = rng.uniform(20, 40), rng.randint(3, 7)
    return [(50 + size * (1 + 0.1 * math.sin(lobes * a)) * math.cos(a),
             50 + size * (1 + 0.1 * math.sin(lobes * a)) * math.sin(a))
            for a in (2 * math.pi * k / n for k in range(n))]


def make_drawn_file(seed, figures=40):
    """A drawing whose erase region is drawn in it, in lines of colour 9 and
    line type 9 (run with "-r99"): a star-shaped outline of 3 to 3000
    edges with up to two holes, turned by a random angle, each ring drawn as
    separate lines or as a "pl" chain, in either direction, the rings in any
    order; then figures of every kind about it, walls along its edges among
    them. The boundary's own lines carry no tag. For one seed in seven the
    outline curves gently, in 400 edges or more at scale 100: edges far
    shorter than the tolerance allows a straight run of them to stray."""
    rng = random.Random(seed)
    gentle = seed % 7 == 0
    n = rng.choice([3, 4, 7, 12, 40, 99, 200, 1000, 3000])
    outer = wavy_ring(rng, max(n, 400)) if gentle else polygon(rng, n)
    rings = [[(float(x), float(y)) for x, y in outer]]
    for _ in range(rng.choice([0, 1, 2])):
        cx, cy, s = 50 + rng.uniform(-4, 4), 50 + rng.uniform(-4, 4), rng.uniform(1, 3)
        rings.append([(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy + s), (cx - s, cy + s)])
    angle = rng.uniform(0, 2 * math.pi)
    rings = [[(float(g15(x)), float(g15(y))) for x, y in rotated(r, angle, (50.0, 50.0))] for r in rings]
    scale = "100" if gentle else rng.choice(["1", "1", "100"])
    lines = ["hq", "hs " + " ".join([scale] * 16), "lg0", "#", "lc9", "lt9"]
    rng.shuffle(rings)
    write_ring_lines(rng, rings, lines)
    lines += ["lc2", "lt1"]
    tags = Tags(True)
    corners = [p for r in rings for p in r]
    snapped_figures(rng, rings[0], 0.00032 * float(scale), lines, tags)
    for _ in range(figures):
        figure(rng, rng.sample(corners, min(len(corners), 60)), lines, tags)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def drawn_ring_lines(rng, rings, lines):
    """Each ring as separate lines or as a "pl" chain, in either direction,
    the rings in any order."""
    rings = list(rings)
    rng.shuffle(rings)
    write_ring_lines(rng, rings, lines)


def write_ring_lines(rng, rings, lines):
    """Each ring, in the order given, as separate lines or as a "pl" chain,
    in either direction."""
    for ring in rings:
        if rng.random() < 0.5:
            ring = ring[::-1]
        edges = [(ring[k], ring[(k + 1) % len(ring)]) for k in range(len(ring))]
        chained = rng.random() < 0.4
        if chained:
            lines.append("pl")
        else:
            rng.shuffle(edges)
        for a, b in edges:
            if not chained and rng.random() < 0.5:
                a, b = b, a
            lines.append(" " + " ".join(g15(v) for v in (a[0], a[1], b[0], b[1])))
        if chained:
            lines.append("#")


def band(a, b, width):
    """The quadrilateral of width `width` to the left of a-b (a wall whose
    edge runs along a-b; negative widths lie to its right)."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy) or 1.0
    ox, oy = -dy / n * width, dx / n * width
    return [a, b, (b[0] + ox, b[1] + oy), (a[0] + ox, a[1] + oy)]


def make_rooms_file(seed):
    """Two rooms drawn in the drawing in lines of colour 9 and line type 9
    (run with "-r99"), side by side with a gap between them or touching at
    a corner, each with one or two columns (holes), the whole turned by a
    random angle: walls along the rooms' and the columns' edges on either
    side, each room's floor, a floor under both, walls across both rooms
    and through their columns, and triangles about. Every number as the
    host writes it ("%.15g"), every fill tagged with a z line of its own."""
    rng = random.Random(seed)
    scale = rng.choice([1.0, 100.0])
    unit = 10.0 if scale == 1 else 1000.0
    touching = rng.random() < 0.4
    a = [(0, 0), (unit, 0), (unit, 0.7 * unit), (0, 0.7 * unit)]
    if touching:
        b = [(unit, 0.7 * unit), (2 * unit, 0.7 * unit), (2 * unit, 1.3 * unit), (unit, 1.3 * unit)]
    else:
        gap = rng.uniform(0.1, 0.4) * unit
        b = [(unit + gap, 0), (2 * unit + gap, 0), (2 * unit + gap, 0.7 * unit), (unit + gap, 0.7 * unit)]
    columns = []
    for room in (a, b):
        for _ in range(rng.choice([1, 1, 2])):
            x = rng.uniform(room[0][0] + 0.15 * unit, room[1][0] - 0.3 * unit)
            y = rng.uniform(room[0][1] + 0.15 * unit, room[2][1] - 0.3 * unit)
            side = rng.uniform(0.05, 0.12) * unit
            column = [(x, y), (x + side, y), (x + side, y + side), (x, y + side)]
            if not any(abs(x - c[0][0]) < 0.2 * unit and abs(y - c[0][1]) < 0.2 * unit for c in columns):
                columns.append(column)
    rings = [a, b] + columns
    fills = []
    for ring in rings:
        for k in range(len(ring)):
            if rng.random() < 0.4:
                fills.append(band(ring[k], ring[(k + 1) % 4], rng.choice([1, -1]) * rng.uniform(0.01, 0.1) * unit))
    fills += [a, b][: rng.choice([0, 1, 2])]
    if rng.random() < 0.4:
        fills.append([(-0.5 * unit, -0.5 * unit), (2.7 * unit, -0.5 * unit), (2.7 * unit, 1.8 * unit),
                      (-0.5 * unit, 1.8 * unit)])
    for column in columns:
        y = rng.uniform(column[0][1], column[2][1])
        fills.append(band((-0.2 * unit, y), (2.6 * unit, y), rng.uniform(0.02, 0.2) * unit))
    centres = [((r[0][0] + r[2][0]) / 2, (r[0][1] + r[2][1]) / 2) for r in (a, b)]
    fills.append(band((centres[0][0] - 0.8 * unit, centres[0][1]), (centres[1][0] + 0.8 * unit, centres[1][1]),
                      rng.uniform(0.05, 0.3) * unit))
    for _ in range(rng.randint(2, 5)):
        fills.append([(rng.uniform(-0.3, 2.3) * unit, rng.uniform(-0.3, 1.5) * unit) for _ in range(3)])
    angle = rng.choice([0.0, math.radians(30), rng.uniform(0, 2 * math.pi)])
    centre = (0.3 * unit, 0.2 * unit)
    def written(points):
        return [(float(g15(x)), float(g15(y))) for x, y in rotated(points, angle, centre)]
    lines = ["hq", "hs " + " ".join([g15(scale)] * 16), "lg0", "#", "lc9", "lt9"]
    drawn_ring_lines(rng, [written(r) for r in rings], lines)
    lines += ["lc10 8421504"]
    tags = Tags(True)
    for fill in fills:
        tags.put(lines)
        lines.append("sl " + " ".join(g15(v) for p in written(fill) for v in p))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def make_rounds_file(seed):
    """A floor drawn as the region (run with "-r99"): a square room with 5 to
    200 round columns (whole circles, and turned ellipses) and up to ten
    small rooms closed by a bay of an arc of a circle or an ellipse, with
    lines touching and crossing the columns, circles and arcs about them,
    ellipses, points on and near them, fills and round fills, texts."""
    rng = random.Random(seed)
    w = 1000
    lines = ["hq", "#", "lc9", "lt9", " 0 0 %d 0" % w, " %d 0 %d %d" % (w, w, w), " %d %d 0 %d" % (w, w, w),
             " 0 %d 0 0" % w]
    columns = []
    for _ in range(rng.choice([5, 20, 60, 200])):
        x, y, r = rng.uniform(30, w - 30), rng.uniform(30, w - 30), rng.uniform(2, 25)
        if rng.random() < 0.3:
            f, t = rng.choice([0.5, 1.7, 0.3]), rng.uniform(0, 180)
            lines.append("ci %.12g %.12g %.12g 0 360 %g %.12g" % (x, y, r, f, t))
            columns.append((x, y, r, f, t))
        else:
            lines.append("ci %.12g %.12g %.12g" % (x, y, r))
            columns.append((x, y, r, 1, 0))
    for _ in range(rng.choice([0, 3, 10])):
        # A room from (x0, y0), s a side, its right wall a bay bulging out.
        x0, y0, s = rng.uniform(50, w - 150), rng.uniform(50, w - 150), rng.uniform(20, 80)
        lines += [" %.12g %.12g %.12g %.12g" % (x0 + s, y0, x0, y0), " %.12g %.12g %.12g %.12g" % (x0, y0, x0, y0 + s),
                  " %.12g %.12g %.12g %.12g" % (x0, y0 + s, x0 + s, y0 + s)]
        if rng.random() < 0.5:
            lines.append("ci %.15g %.15g %.15g 270 90" % (x0 + s, y0 + s / 2, s / 2))
        else:
            lines.append("ci %.15g %.15g %.15g 180 360 %g 90" % (x0 + s, y0 + s / 2, s / 2, rng.choice([0.5, 0.8, 1.4])))
    lines += ["lc1", "lt1"]
    for _ in range(3000):
        x, y, r, f, t = rng.choice(columns)
        kind = rng.random()
        if kind < 0.3:   # a line touching the column, or near it
            a = rng.uniform(0, 2 * math.pi)
            d = r * rng.choice([1, 1, 0.5, 1.5, 1 + 1e-9])
            px, py, b, h = x + d * math.cos(a), y + d * math.sin(a), a + math.pi / 2, rng.uniform(1, 60)
            lines.append(" %.15g %.15g %.15g %.15g" % (px - h * math.cos(b), py - h * math.sin(b),
                                                       px + h * math.cos(b), py + h * math.sin(b)))
        elif kind < 0.45:   # a circle or arc about it, or across it
            rr = r * rng.choice([1, 0.5, 1.2, 1 + 1e-10])
            cx, cy = (x, y) if rng.random() < 0.5 else (x + rng.uniform(-r, r), y + rng.uniform(-r, r))
            if rng.random() < 0.5:
                lines.append("ci %.15g %.15g %.15g" % (cx, cy, rr))
            else:
                lines.append("ci %.15g %.15g %.15g %.6g %.6g" % (cx, cy, rr, rng.uniform(0, 360), rng.uniform(0, 360)))
        elif kind < 0.55:
            lines.append("ci %.15g %.15g %.15g %.6g %.6g %g %.6g" % (
                x + rng.uniform(-r, r), y + rng.uniform(-r, r), r * rng.uniform(0.5, 1.5), 0, 360,
                rng.choice([0.5, 2]), rng.uniform(0, 180)))
        elif kind < 0.7:
            a, d = rng.uniform(0, 2 * math.pi), r * rng.choice([1, 0.9, 1.1])
            lines.append("pt %.15g %.15g" % (x + d * math.cos(a), y + d * math.sin(a)))
        elif kind < 0.85:
            cx, cy, s = x + rng.uniform(-r, r), y + rng.uniform(-r, r), rng.uniform(0.5, r)
            lines.append("sl %.15g %.15g %.15g %.15g %.15g %.15g %.15g %.15g" % (cx, cy, cx + s, cy, cx + s, cy + s, cx, cy + s))
        elif kind < 0.92:
            lines.append("sc %.15g %.15g %.15g 1 0 0 6.28318530717959 100" % (
                x + rng.uniform(-2 * r, 2 * r), y + rng.uniform(-2 * r, 2 * r), rng.uniform(0.5, r)))
        else:
            lines.append("ch %.15g %.15g 1 0 ab" % (x + rng.uniform(-r, r), y + rng.uniform(-r, r)))
    return ("\r\n".join(lines) + "\r\n").encode()


if __name__ == "__main__":
    with open(sys.argv[3], "wb") as f:
        f.write(make_file(int(sys.argv[1]), int(sys.argv[2])))
