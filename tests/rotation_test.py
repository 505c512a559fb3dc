#!/usr/bin/env python3
"""A turned plan erases as it was drawn: a small plan (walls on and past the
outline, a door line, a diagonal, door swings, a round column, a wall fill,
markers, a text) with its erase polygon clicked on the room's corners, turned
by a table of angles as the host turns a drawing (each coordinate computed
in doubles and written "%.15g", so that walls come out a hair off vertical
and horizontal). Each answer, turned back, must equal the answer for the plan
as drawn, record for record, in both modes: the same kinds in the same
order, coordinates and the ends of arcs within 1e-9 of the plan's size, and
the same status line.

Usage: rotation_test.py [--wine] PROGRAM
With --wine the program is a Windows build, run by Wine."""
import math
import os
import shutil
import subprocess
import sys
import tempfile

SIZE = 4000.0                    # the room's width, drawing units
CENTRE = (1234.5, 678.9)         # what the plan is turned about
ANGLES = [0.0, 90.0, 180.0, 270.0, 1e-9, -1e-9, 17.3, 123.4, 301.7, 89.9999999]
SCALE = "100"

POLYGON = [(0, 0), (4000, 0), (4000, 3000), (0, 3000)]
# Each figure: its kind and numbers; "line" and "sl" are lists of points,
# "ci" a centre, a radius and an angle range, "pt" a point, "ch" a text from
# a point along a direction.
PLAN = [
    ("line", [(0, 0), (4000, 0)]),
    ("line", [(4000, 0), (4000, 3000)]),
    ("line", [(4000, 3000), (0, 3000)]),
    ("line", [(0, 3000), (0, 0)]),
    ("line", [(-500, 3000), (4500, 3000)]),
    ("line", [(4000, -700), (4000, 3500)]),
    ("line", [(2000, -300), (2000, 400)]),
    ("line", [(-1000, 1500), (5000, 2500)]),
    ("line", [(3990, 100), (3990, 2900)]),
    ("line", [(4010, 100), (4010, 2900)]),
    ("ci", [(2000, 0), 800, 0, 180]),
    ("ci", [(4000, 1500), 600, 90, 270]),
    ("ci", [(4000, 3000), 500]),
    ("sl", [(-200, 1000), (200, 1000), (200, 1200), (-200, 1200)]),
    ("sl", [(3800, -100), (4200, -100), (4200, 3100), (3800, 3100)]),
    ("pt", [(1000, 1000)]),
    ("pt", [(5000, 1000)]),
    ("pt", [(4000, 2000)]),
    ("ch", [(500, 500), (300, 0), "room"]),
    ("ch", [(3800, 2900), (400, 0), "door"]),
]


def g15(v):
    return "%.15g" % v


def turn(p, degrees, about=CENTRE):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y = p[0] - about[0], p[1] - about[1]
    return (about[0] + c * x - s * y, about[1] + s * x + c * y)


def turn_direction(d, degrees):
    return turn(d, degrees, (0.0, 0.0))


def exchange_file(degrees):
    lines = ["hq", "hs " + " ".join([SCALE] * 16)]
    for k, p in enumerate(POLYGON, 1):
        x, y = turn(p, degrees)
        lines.append("%-6s%s %s" % ("hp%d%s" % (k, "-" if k > 1 else " "), g15(x), g15(y)))
    lines += ["#", "lc1", "lt1"]
    for kind, v in PLAN:
        if kind in ("line", "sl"):
            pts = [turn(p, degrees) for p in v]
            lead = "sl " if kind == "sl" else " "
            lines.append(lead + " ".join(g15(c) for p in pts for c in p))
        elif kind == "ci":
            c = turn(v[0], degrees)
            nums = [c[0], c[1], v[1]] + ([v[2] + degrees, v[3] + degrees] if len(v) > 2 else [])
            lines.append("ci " + " ".join(g15(n) for n in nums))
        elif kind == "pt":
            p = turn(v[0], degrees)
            lines.append("pt %s %s" % (g15(p[0]), g15(p[1])))
        else:
            p, d = turn(v[0], degrees), turn_direction(v[1], degrees)
            lines.append('ch %s %s %s %s "%s' % (g15(p[0]), g15(p[1]), g15(d[0]), g15(d[1]), v[2]))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def run(command, data, args, folder):
    path = os.path.join(folder, "jwc_temp.txt")
    with open(path, "wb") as f:
        f.write(data)
    p = subprocess.run(command + ["-u", "-c"] + args, cwd=folder, capture_output=True, timeout=120)
    if p.returncode != 0:
        raise SystemExit("status %d for %s" % (p.returncode, args))
    with open(path, "rb") as f:
        return f.read().decode("cp932").split("\r\n")[:-1]


def turned_back(record, degrees):
    """The record's kind and numbers, its points turned back; a text's own
    words are kept as words."""
    if record.startswith("ch "):
        head, words = record.split('"', 1)
        n = [float(t) for t in head.split()[1:5]]
        p, d = turn((n[0], n[1]), -degrees), turn_direction((n[2], n[3]), -degrees)
        return ("ch", [p[0], p[1], d[0], d[1]], words)
    parts = record.split()
    if record.startswith(" ") or parts[0] in ("sl", "pt"):
        kind = "line" if record.startswith(" ") else parts[0]
        n = [float(t) for t in (parts if kind == "line" else parts[1:])]
        back = []
        for i in range(0, len(n) if kind != "pt" else 2, 2):
            back += list(turn((n[i], n[i + 1]), -degrees))
        return (kind, back + n[len(back):], None)
    if parts[0] == "ci":
        n = [float(t) for t in parts[1:]]
        c = turn((n[0], n[1]), -degrees)
        rest = [n[2]] + ([n[3] - degrees, n[4] - degrees] + n[5:] if len(n) > 3 else [])
        return ("ci", [c[0], c[1]] + rest, "angles")
    return (record, [], None)


def angle_gap(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


def differences(reference, answer, degrees):
    if len(reference) != len(answer):
        return ["%d records, not %d" % (len(answer), len(reference))]
    found = []
    near = 1e-9 * SIZE
    for i, (want, got) in enumerate(zip(reference, answer)):
        if want.startswith("h#") or got.startswith("h#"):
            if want != got:
                found.append("status line %r, not %r" % (got, want))
            continue
        wk, wv, wx = turned_back(want, 0.0)
        gk, gv, gx = turned_back(got, degrees)
        if wk != gk or len(wv) != len(gv) or (wx != gx and wx != "angles"):
            found.append("record %d: %r, not %r" % (i, got, want))
            continue
        for k, (a, b) in enumerate(zip(wv, gv)):
            is_angle = wk == "ci" and k in (3, 4)
            gap = math.radians(angle_gap(a, b)) * wv[2] if is_angle else abs(a - b)
            if gap > near:
                found.append("record %d: %r, not %r" % (i, got, want))
                break
    return found


def main():
    argv = sys.argv[1:]
    wine = argv[:1] == ["--wine"]
    program = os.path.abspath(argv[-1])
    command = ["wine", program] if wine else [program]
    folder = tempfile.mkdtemp(prefix="zonecut-rotation-")
    failed = 0
    try:
        for mode in ([], ["-o"]):
            reference = run(command, exchange_file(0.0), mode, folder)
            for degrees in ANGLES:
                answer = run(command, exchange_file(degrees), mode, folder)
                problems = differences(reference, answer, degrees)
                if problems:
                    failed += 1
                    print("FAIL turned by %r degrees %s: %s" % (degrees, " ".join(mode), "; ".join(problems[:4])))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("rotation: %d passed, %d failed" % (2 * len(ANGLES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
