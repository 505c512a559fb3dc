#!/usr/bin/env python3
"""Writes tests/golden/boundary.case: a room the user erases (or keeps) by
clicking its four corners, at 0, 30 and 37.3 degrees, at scale 100, worked
out here from the rule for what lies on the boundary, not by the program:

- the four walls run along the polygon's edges: they stay whole in both
  modes, written with their own numbers;
- a wall that runs on past two corners stays whole when the inside goes,
  and keeps the stretch between the corners when the inside stays, the
  corners taken onto the wall: along the axis the wall runs less along, so
  that the corner's other coordinate stays as clicked;
- a line beside the right wall, 0.5 and -0.5 of the tolerance off it at its
  ends (so it crosses the wall's carrier halfway), is divided where the wall
  begins and ends, taken onto the line, never where the carriers cross;
- a point marker on a corner stays in both modes;
- the furniture inside (a line, a point, a text) goes, or stays with "-o";
- a line outside stays, or goes with "-o".

Usage: make_boundary_case.py > tests/golden/boundary.case
"""
import fractions
import math

TOLERANCE = 0.00032 * 100
ORIGIN = (10000.0, 5000.0)


def g(v):
    return "%.15g" % v


def field(v):
    return "%-15.15g" % v


def line_record(p, q):
    return " " + " ".join(field(v) for v in (p[0], p[1], q[0], q[1]))


def place(angle, x, y):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return (float(g(ORIGIN[0] + c * x - s * y)), float(g(ORIGIN[1] + s * x + c * y)))


def along(p, q, t, off=0.0):
    """The point at t of the way from p to q, off to its left."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    n = math.hypot(dx, dy)
    return (float(g(p[0] + t * dx - off * dy / n)), float(g(p[1] + t * dy + off * dx / n)))


def onto(p, q, c):
    """Corner c taken onto the line p-q, worked out exactly and rounded once."""
    f = fractions.Fraction
    dx, dy = f(q[0]) - f(p[0]), f(q[1]) - f(p[1])
    if (f(c[0]) - f(p[0])) * dy == (f(c[1]) - f(p[1])) * dx:
        return c
    if abs(dx) >= abs(dy):
        return (c[0], float(f(p[1]) + (f(c[0]) - f(p[0])) * dy / dx))
    return (float(f(p[0]) + (f(c[1]) - f(p[1])) * dx / dy), c[1])


def case(angle, keep):
    c = [place(angle, x, y) for x, y in [(0, 0), (4000, 0), (4000, 3000), (0, 3000)]]
    walls = [(c[0], c[1]), (c[1], c[2]), (c[3], c[2]), (c[3], c[0])]
    past = (along(c[3], c[2], -0.125), along(c[3], c[2], 1.125))
    beside = (along(c[1], c[2], -0.1, 0.5 * TOLERANCE), along(c[1], c[2], 1.1, -0.5 * TOLERANCE))
    furniture = (place(angle, 1000, 1000), place(angle, 3000, 2000))
    spot = place(angle, 2000, 1500)
    text_at, text_end = place(angle, 500, 2500), place(angle, 1500, 2500)
    outside = (place(angle, -1000, -1000), place(angle, 5000, -1000))
    lines = ["=== %s: a room at %s degrees, its corners clicked, scale 100" % ("-o" if keep else "erase", g(angle)),
             "tally: %s" % ("1 2 8" if keep else "3 0 8"),
             "args: -u -c" + (" -o" if keep else ""), "--- in", "hq",
             "hs " + " ".join(["100"] * 16)]
    for k, (x, y) in enumerate(c, 1):
        lines.append("%-6s%s %s" % ("hp%d%s" % (k, "-" if k > 1 else " "), g(x), g(y)))
    marker = "pt %s %s 1 45 3" % (g(c[2][0]), g(c[2][1]))
    text = 'ch %s %s %s %s "desk' % (g(text_at[0]), g(text_at[1]), g(text_end[0] - text_at[0]),
                                     g(text_end[1] - text_at[1]))
    body = [" %s %s %s %s" % (g(p[0]), g(p[1]), g(q[0]), g(q[1])) for p, q in walls + [past, beside, furniture]]
    body += ["pt %s %s" % (g(spot[0]), g(spot[1])), text, marker,
             " %s %s %s %s" % (g(outside[0][0]), g(outside[0][1]), g(outside[1][0]), g(outside[1][1]))]
    lines += ["#", "lc1"] + body + ["--- out", "hd", "#", "lc1"]
    lines += [line_record(p, q) for p, q in walls]
    if keep:
        lines.append(line_record(onto(*past, c[3]), onto(*past, c[2])))
        lines.append(line_record(onto(*beside, c[1]), onto(*beside, c[2])))
        lines.append(line_record(*furniture))
        lines += ["pt %s %s" % (field(spot[0]), field(spot[1])), text, marker]
    else:
        lines += [line_record(*past), line_record(*beside), marker, line_record(*outside)]
    return lines + ["@trailer", ""]


def main():
    print("What lies on the boundary stays: a room whose corners the user clicked,")
    print("in both modes, made by tests/make_boundary_case.py from the rule (see")
    print("there), not by the program.")
    print()
    print("@trailer\ncn20\nlg14\nly14\nlt20\nlc1\n@end\n")
    for angle in (0.0, 30.0, 37.3):
        for keep in (False, True):
            print("\n".join(case(angle, keep)))


if __name__ == "__main__":
    main()
