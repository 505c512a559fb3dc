#!/usr/bin/env python3
"""Fills and lines across a bay window: a room of three walls closed by an arc of the
boundary pair (of a circle or an ellipse, upright or tilted; bulging out,
shallow, or bulging in), with a column. Each
fill runs in both modes; the parts the two runs write back must add up to
the fill, and the part kept with -o must be the fill's overlap with the
room as this test works it out itself, with the arc flattened to a hair,
within the tolerance times the fill's size (the program cuts at chords
that keep within a quarter of the tolerance of the arc). The pieces of
each line from the two runs add up to it, and those kept with -o to its
length inside the room.

Then a round room alone (a circle of the boundary pair) with fills across
it, and three floors of 48 round columns, circles and turned ellipses (see
check_floor): lines, ellipses, fills and points against the test's own
crossings and sides.

Usage: bay_test.py PROGRAM
"""
import math
import os
import random
import subprocess
import sys
import tempfile

TOLERANCE = 0.00032
FLAT_POINTS = 20000

# Each room: the arc (centre, radius, start and end in degrees, flatness and
# tilt, as the "ci" record gives them) joining (8, 6) and (8, 0). An
# ellipse's angles are parameter angles from its tilted axis: its point at t
# is (r cos t, r flatness sin t) turned by the tilt. The tilted ellipse about
# (8, 3) passes through (8, 6) at t0, where (0, 3) turned back by 30 degrees
# is (1.5, 3 cos 30) = (r cos t0, r 0.5 sin t0), and so through (8, 0) at t0
# + 180. The ellipse about (11, 3), of flatness 0.8, passes through (8, 6)
# and (8, 0) at 180 -+ (180 - IN_T); turned by 180 degrees it is the same
# ellipse, its angles 180 on.
TILTED_R = math.sqrt(1.5 ** 2 + (3 * math.cos(math.radians(30)) / 0.5) ** 2)
TILTED_T0 = math.degrees(math.atan2(3 * math.cos(math.radians(30)) / 0.5, 1.5))
IN_R = math.sqrt(3 ** 2 + (3 / 0.8) ** 2)
IN_T = math.degrees(math.atan2(3 / (0.8 * IN_R), -3 / IN_R))
ROOMS = [
    ("bay out", (8, 3, 3, 270, 90, 1, 0)),
    ("shallow bay", (5, 3, math.sqrt(18), -45, 45, 1, 0)),
    ("bay in", (11, 3, math.sqrt(18), 135, 225, 1, 0)),
    ("elliptical bay out", (8, 3, 3, 180, 360, 0.5, 90)),
    ("elliptical bay out, wider across", (8, 3, 1.5, -90, 90, 2, 0)),
    ("tilted elliptical bay out", (8, 3, TILTED_R, TILTED_T0 + 180, TILTED_T0 + 360, 0.5, 30)),
    ("elliptical bay in", (11, 3, IN_R, IN_T, 360 - IN_T, 0.8, 0)),
    ("elliptical bay in, turned half a turn", (11, 3, IN_R, IN_T + 180, 540 - IN_T, 0.8, 180)),
]
FILLS = [
    [(9, 1), (12, 1), (12, 2.5), (9, 2.5)],
    [(7, 2), (12, 2), (12, 4), (7, 4)],
    [(6, 0.5), (12, 3), (6, 5.5)],
    [(1.5, 1.5), (12, 1.5), (12, 1.8), (1.5, 1.8)],
    [(7.5, -1), (10.5, 3), (7.5, 7)],
]
COLUMN = [(1, 1), (2, 1), (2, 2), (1, 2)]


def area(poly):
    return 0.5 * sum(poly[i - 1][0] * poly[i][1] - poly[i][0] * poly[i - 1][1] for i in range(len(poly)))


def clip_convex(subject, clipper):
    """Sutherland-Hodgman: the subject (any simple polygon) cut by a convex
    anticlockwise clipper; its area is the overlap's."""
    out = subject
    for i in range(len(clipper)):
        a, b = clipper[i - 1], clipper[i]
        side = lambda p: (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
        src, out = out, []
        for j in range(len(src)):
            p, q = src[j - 1], src[j]
            sp, sq = side(p), side(q)
            if sq >= 0:
                if sp < 0:
                    t = sp / (sp - sq)
                    out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
                out.append(q)
            elif sp >= 0:
                t = sp / (sp - sq)
                out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
        if not out:
            return []
    return out


def arc_point(arc, degrees):
    cx, cy, r, _, _, flatness, tilt = arc
    t, turn = math.radians(degrees), math.radians(tilt)
    u, w = r * math.cos(t), r * flatness * math.sin(t)
    return (cx + u * math.cos(turn) - w * math.sin(turn), cy + u * math.sin(turn) + w * math.cos(turn))


def outer_ring(arc):
    a, b = arc[3], arc[4]
    ring = [(8, 0), (0, 0), (0, 6), (8, 6)]
    # The arc from (8, 6) back to (8, 0): from the end nearer (8, 6).
    forwards = math.dist(arc_point(arc, a), (8, 6)) < math.dist(arc_point(arc, b), (8, 6))
    span = (b - a) % 360
    for k in range(1, FLAT_POINTS):
        ring.append(arc_point(arc, a + span * (k / FLAT_POINTS if forwards else 1 - k / FLAT_POINTS)))
    return ring


LINES = [
    ((4, 3), (12, 3)),
    ((6, -1), (11, 7)),
    ((9.5, -1), (9.5, 7)),
    ((1.5, 1.5), (12, 2.2)),
    ((8, 1), (8, 5)),
]


def is_inside(rings, p):
    """Even-odd over the rings."""
    inside = False
    for ring in rings:
        for i in range(len(ring)):
            a, b = ring[i - 1], ring[i]
            if (a[1] > p[1]) != (b[1] > p[1]) and p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]):
                inside = not inside
    return inside


def length_inside(rings, a, b):
    """The length of the segment from a to b inside the rings: split where
    it crosses their edges, each stretch judged by its middle."""
    ts = [0.0, 1.0]
    dx, dy = b[0] - a[0], b[1] - a[1]
    for ring in rings:
        for i in range(len(ring)):
            p, q = ring[i - 1], ring[i]
            ex, ey = q[0] - p[0], q[1] - p[1]
            den = dx * ey - dy * ex
            if den == 0:
                continue
            t = ((p[0] - a[0]) * ey - (p[1] - a[1]) * ex) / den
            u = ((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / den
            if 0 < t < 1 and 0 <= u <= 1:
                ts.append(t)
    ts.sort()
    total = 0.0
    for t0, t1 in zip(ts, ts[1:]):
        m = (t0 + t1) / 2
        if is_inside(rings, (a[0] + m * dx, a[1] + m * dy)):
            total += (t1 - t0) * math.hypot(dx, dy)
    return total


def g(v):
    return "%.15g" % v


def exchange(arc, fill, line=None):
    numbers = arc if arc[5] != 1 else arc[:5]
    lines = ["hq", "#", "lc9", "lt9", " 8 0 0 0", " 0 0 0 6", " 0 6 8 6", "ci " + " ".join(g(v) for v in numbers)]
    lines += [" %s %s %s %s" % (COLUMN[i - 1] + COLUMN[i]) for i in range(4)]
    lines += ["lc1", "lt1"]
    lines += [" " + " ".join(g(c) for p in line for c in p)] if line else ["sl " + " ".join(g(c) for p in fill for c in p)]
    return ("\r\n".join(lines) + "\r\n").encode()


def run(program, data, args):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "jwc_temp.txt"), "wb") as f:
            f.write(data)
        p = subprocess.run([program] + args, cwd=folder, capture_output=True)
        if p.returncode != 0:
            raise AssertionError("status %d" % p.returncode)
        with open(os.path.join(folder, "jwc_temp.txt"), "rb") as f:
            return f.read().decode("cp932").split("\r\n")


def kept_area(program, data, args):
    out = run(program, data, args)
    total = 0.0
    for line in out:
        if line.startswith("sl "):
            v = [float(x) for x in line.split()[1:]]
            poly = [(v[i], v[i + 1]) for i in range(0, len(v), 2)]
            if area(poly) == 0:
                raise AssertionError("a part of no area: " + line)
            total += abs(area(poly))
    return total


def kept_length(program, data, args):
    """The pieces of the one line of colour 1 the run writes back."""
    total, colour = 0.0, None
    for line in run(program, data, args):
        if line.startswith("lc"):
            colour = line[2:]
        elif line.startswith(" ") and colour == "1":
            v = [float(x) for x in line.split()]
            total += math.hypot(v[2] - v[0], v[3] - v[1])
    return total


# ---- A floor of many round columns -------------------------------------------
# A square room of side 100 with 48 columns, circles and turned ellipses on a
# jittered grid (none touching another or the walls), more than the program
# tries one by one: its arcs' grid answers. Lines across the floor must come
# back in pieces adding up to them, those kept with -o to their length
# inside the room and outside the columns, as this test works the crossings
# out itself (a line against an ellipse in the ellipse's frame); fills must
# come back as for the bay; points far from every outline from the one run
# of their side.
FLOOR = 100


def make_columns(rng):
    columns = []
    for i in range(8):
        for j in range(6):
            x, y = 8 + 12 * i + rng.uniform(-2, 2), 10 + 16 * j + rng.uniform(-2, 2)
            r = rng.uniform(1, 3.5)
            flatness, tilt = (1, 0) if rng.random() < 0.6 else (rng.uniform(0.4, 1.4), rng.uniform(0, 180))
            columns.append((x, y, r, flatness, tilt))
    return columns


def to_frame(column, p):
    """p in the column's frame: from its centre, turned back by its tilt,
    the axis across divided by its flatness, where it is the circle of its
    radius."""
    x, y, _, flatness, tilt = column
    c, s = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    dx, dy = p[0] - x, p[1] - y
    return dx * c + dy * s, (dy * c - dx * s) / flatness


def in_column(column, p):
    u, v = to_frame(column, p)
    return u * u + v * v < column[2] ** 2


def column_crossings(column, a, b):
    """The parameters t in (0, 1) where the segment from a to b crosses the
    column's outline."""
    (u0, v0), (u1, v1) = to_frame(column, a), to_frame(column, b)
    du, dv = u1 - u0, v1 - v0
    qa, qb, qc = du * du + dv * dv, 2 * (u0 * du + v0 * dv), u0 * u0 + v0 * v0 - column[2] ** 2
    disc = qb * qb - 4 * qa * qc
    if qa == 0 or disc <= 0:
        return []
    root = math.sqrt(disc)
    return [t for t in ((-qb - root) / (2 * qa), (-qb + root) / (2 * qa)) if 0 < t < 1]


def in_floor(columns, p):
    return 0 < p[0] < FLOOR and 0 < p[1] < FLOOR and not any(in_column(c, p) for c in columns)


def floor_length_inside(columns, a, b):
    ts = [0.0, 1.0]
    for c in columns:
        ts += column_crossings(c, a, b)
    dx, dy = b[0] - a[0], b[1] - a[1]
    for axis, lo_hi in ((0, dx), (1, dy)):
        if lo_hi != 0:
            for wall in (0, FLOOR):
                t = (wall - a[axis]) / lo_hi
                if 0 < t < 1:
                    ts.append(t)
    ts.sort()
    return sum((t1 - t0) * math.hypot(dx, dy) for t0, t1 in zip(ts, ts[1:])
               if in_floor(columns, (a[0] + (t0 + t1) / 2 * dx, a[1] + (t0 + t1) / 2 * dy)))


COLUMN_POINTS = 4000   # a column's polygon stands off it by at most 3.5 * 3e-7


def column_polygon(column):
    x, y, r, flatness, tilt = column
    c, s = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    points = []
    for k in range(COLUMN_POINTS):
        t = 2 * math.pi * k / COLUMN_POINTS
        u, w = r * math.cos(t), r * flatness * math.sin(t)
        points.append((x + u * c - w * s, y + u * s + w * c))
    return points


def floor_exchange(columns, figures):
    lines = ["hq", "#", "lc9", "lt9", " 0 0 100 0", " 100 0 100 100", " 100 100 0 100", " 0 100 0 0"]
    for x, y, r, flatness, tilt in columns:
        numbers = (x, y, r) if flatness == 1 else (x, y, r, 0, 360, flatness, tilt)
        lines.append("ci " + " ".join(g(v) for v in numbers))
    lines += ["lc1", "lt1"] + figures
    return ("\r\n".join(lines) + "\r\n").encode()


def is_on_piece(t, piece):
    a, b = piece
    return (a <= t <= b) if a < b else (t >= a or t <= b)


def ellipse_problems(program, columns, figure):
    """A whole ellipse across the columns: at each parameter angle whose
    point lies clearly on one side, the pieces of the run of that side hold
    the angle and those of the other run do not."""
    x, y, r, flatness, tilt = figure
    data = floor_exchange(columns, ["ci %s 0 360 %s %s" % (" ".join(g(v) for v in (x, y, r)), g(flatness), g(tilt))])
    pieces = []
    for args in (["-u", "-c", "-r99"], ["-u", "-c", "-o", "-r99"]):
        colour, found = None, []
        for line in run(program, data, args):
            if line.startswith("lc"):
                colour = line[2:]
            elif line.startswith("ci ") and colour == "1":
                v = [float(n) for n in line.split()[1:]]
                found.append((v[3], v[4]))
        pieces.append(found)
    c, s = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    problems = []
    for k in range(720):
        t = k / 2 + 0.25
        u, w = r * math.cos(math.radians(t)), r * flatness * math.sin(math.radians(t))
        p = (x + u * c - w * s, y + u * s + w * c)
        sides = set(in_floor(columns, (p[0] + dx, p[1] + dy)) for dx in (-0.01, 0.01) for dy in (-0.01, 0.01))
        if len(sides) != 1:
            continue
        inside = sides.pop()
        held = tuple(any(is_on_piece(t, piece) for piece in run_pieces) for run_pieces in pieces)
        if held != (not inside, inside):
            problems.append("ellipse %s at %g degrees (%s): held by the runs %s" % (figure, t, "inside" if inside else "outside", held))
            break
    return problems


def check_floor(program, seed):
    rng = random.Random(seed)
    columns = make_columns(rng)
    problems = []
    for _ in range(12):
        a = (rng.uniform(-10, 110), rng.uniform(-10, 110))
        b = (rng.uniform(-10, 110), rng.uniform(-10, 110))
        data = floor_exchange(columns, [" " + " ".join(g(v) for v in a + b)])
        gone = kept_length(program, data, ["-u", "-c", "-r99"])
        kept = kept_length(program, data, ["-u", "-c", "-o", "-r99"])
        inside, whole = floor_length_inside(columns, a, b), math.dist(a, b)
        if abs(gone + kept - whole) > 1e-9 * whole or abs(kept - inside) > 4 * TOLERANCE:
            problems.append("line %s %s: pieces %.12g and %.12g of %.12g, inside %.12g" % (a, b, gone, kept, whole, inside))
    for _ in range(6):
        c = rng.choice(columns)
        x0, y0, s = c[0] - rng.uniform(0, 6), c[1] - rng.uniform(0, 6), rng.uniform(2, 8)
        fill = [(x0, y0), (x0 + s, y0), (x0 + s, y0 + s), (x0, y0 + s)]
        inside = abs(area(clip_convex([(0, 0), (FLOOR, 0), (FLOOR, FLOOR), (0, FLOOR)], fill) or [(0, 0)] * 3))
        for column in columns:
            if max(abs(column[0] - (x0 + s / 2)), abs(column[1] - (y0 + s / 2))) < s / 2 + column[2] * max(1, column[3]):
                inside -= abs(area(clip_convex(column_polygon(column), fill) or [(0, 0)] * 3))
        data = floor_exchange(columns, ["sl " + " ".join(g(v) for p in fill for v in p)])
        gone = kept_area(program, data, ["-u", "-c", "-r99"])
        kept = kept_area(program, data, ["-u", "-c", "-o", "-r99"])
        if abs(gone + kept - s * s) > 1e-9 * s * s or abs(kept - inside) > TOLERANCE * s:
            problems.append("fill %s: parts %.12g and %.12g of %.12g, inside %.12g" % (fill, gone, kept, s * s, inside))
    for _ in range(6):
        c = rng.choice(columns)
        figure = (c[0] + rng.uniform(-3, 3), c[1] + rng.uniform(-3, 3), rng.uniform(1, 6), rng.choice([0.5, 2]),
                  rng.uniform(0, 180))
        problems += ellipse_problems(program, columns, figure)
    for _ in range(3):
        # An ellipse twice as tall as wide whose top pokes into a column:
        # the whole column lies farther from its centre than its radius
        # along x.
        c = rng.choice(columns)
        re = 2 * c[2] * max(1, c[3]) + rng.uniform(0.5, 2)
        problems += ellipse_problems(program, columns, (c[0], c[1] - 2 * re + 0.6 * c[2], re, 2, 0))
    points = [(rng.uniform(-5, 105), rng.uniform(-5, 105)) for _ in range(200)]
    data = floor_exchange(columns, ["pt %s %s" % (g(x), g(y)) for x, y in points])
    runs = [set(tuple(float(v) for v in line.split()[1:3]) for line in run(program, data, args) if line.startswith("pt "))
            for args in (["-u", "-c", "-r99"], ["-u", "-c", "-o", "-r99"])]
    for p in points:
        q = (float(g(p[0])), float(g(p[1])))
        near = [(q[0] + dx, q[1] + dy) for dx in (-0.01, 0.01) for dy in (-0.01, 0.01)]
        sides = set(in_floor(columns, n) for n in near)
        if len(sides) != 1:
            continue   # too near an outline to tell here
        want = (False, True) if sides.pop() else (True, False)
        if (q in runs[0], q in runs[1]) != want:
            problems.append("point %s: back from the runs %s" % (q, (q in runs[0], q in runs[1])))
    return problems


# ---- A round room alone ------------------------------------------------------
# A circle of the boundary pair is the whole region: fills across it are cut
# at its polygon, whichever of their corners lies far from it.
ROUND_FILLS = [
    [(20, 0), (0, -1), (0, 1)],
    [(-1, -1), (1, -1), (1, 1), (-1, 1)],
    [(4, -8), (6, 9), (3, 9)],
    [(0, 0), (9, 0), (9, 0.5)],
]


def round_room_problems(program):
    disc = column_polygon((0, 0, 5, 1, 0))
    problems = []
    for fill in ROUND_FILLS:
        clipper = fill if area(fill) > 0 else fill[::-1]
        inside = abs(area(clip_convex(disc, clipper) or [(0, 0)] * 3))
        head = ["hq", "#", "lc9", "lt9", "ci 0 0 5", "lc1", "lt1"]
        data = ("\r\n".join(head + ["sl " + " ".join(g(v) for p in fill for v in p)]) + "\r\n").encode()
        gone = kept_area(program, data, ["-u", "-c", "-r99"])
        kept = kept_area(program, data, ["-u", "-c", "-o", "-r99"])
        whole = abs(area(fill))
        size = max(max(p[0] for p in fill) - min(p[0] for p in fill), max(p[1] for p in fill) - min(p[1] for p in fill))
        if abs(gone + kept - whole) > 1e-9 * whole or abs(kept - inside) > TOLERANCE * size:
            problems.append("fill %s: parts %.12g and %.12g of %.12g, inside %.12g" % (fill, gone, kept, whole, inside))
    return problems


def main():
    program = os.path.abspath(sys.argv[1])
    failures = 0
    for problem in round_room_problems(program):
        failures += 1
        print("FAIL round room, %s" % problem)
    for seed in range(3):
        for problem in check_floor(program, seed):
            failures += 1
            print("FAIL floor of columns %d, %s" % (seed, problem))
    for name, arc in ROOMS:
        ring = outer_ring(arc)
        for fill in FILLS:
            clipper = fill if area(fill) > 0 else fill[::-1]
            inside = abs(area(clip_convex(ring, clipper) or [(0, 0)] * 3))
            inside -= abs(area(clip_convex(COLUMN, clipper) or [(0, 0)] * 3))
            data = exchange(arc, fill)
            gone = kept_area(program, data, ["-u", "-c", "-r99"])
            kept = kept_area(program, data, ["-u", "-c", "-o", "-r99"])
            whole = abs(area(fill))
            size = max(max(p[0] for p in fill) - min(p[0] for p in fill), max(p[1] for p in fill) - min(p[1] for p in fill))
            problems = []
            if abs(gone + kept - whole) > 1e-9 * whole:
                problems.append("parts add up to %.12g of %.12g" % (gone + kept, whole))
            if abs(kept - inside) > TOLERANCE * size:
                problems.append("kept %.12g, the overlap is %.12g" % (kept, inside))
            if problems:
                failures += 1
                print("FAIL %s, fill %s: %s" % (name, fill, "; ".join(problems)))
        for line in LINES:
            data = exchange(arc, None, line)
            inside = length_inside([ring, COLUMN], *line)
            whole = math.dist(*line)
            gone = kept_length(program, data, ["-u", "-c", "-r99"])
            kept = kept_length(program, data, ["-u", "-c", "-o", "-r99"])
            # What lies along the outline stays in both runs (the line up
            # the bay's opening lies along nothing and is judged as drawn).
            if abs(gone + kept - whole) > 1e-9 * whole or abs(kept - inside) > 4 * TOLERANCE:
                failures += 1
                print("FAIL %s, line %s: pieces %.12g and %.12g of %.12g, inside %.12g" % (name, line, gone, kept, whole, inside))
    print("bay: %d rooms x %d fills and %d lines, a round room, 3 floors of columns, %d failed"
          % (len(ROOMS), len(FILLS), len(LINES), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
