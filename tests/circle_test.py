#!/usr/bin/env python3
"""The two halves of one cut at a picked circle or ellipse ("-k"): on generated files the
run that erases the inside of the circle and the run with "-o" that keeps it
together give back exactly the figures of the input, and each piece is
checked against an independent computation of the circle in exact decimal
arithmetic, or of the ellipse by a search of its own (the program works in
doubles and writes 15 digits):

- the pieces of a line from the two runs tile it, overlapping only where both
  lie within the tolerance of the circle; a piece ends at one of the line's
  ends or on the circle; no piece of the erasing run comes nearer the centre
  than the radius less the tolerance, and none of the keeping run reaches
  farther than the radius and the tolerance (sqrt(2) tolerances for a
  piece that ends at an end of its line, into which a crossing closer than
  the tolerance in x and in y merges);
- the arcs of a circle or arc, an ellipse or elliptical arc, tile its range
  in the same way, end at its range's ends or where it crosses the circle,
  and keep to their run's side (exactly for a circle, at 200 points along
  an elliptical arc);
- the pieces of a filled triangle or quadrilateral tile it as the halves
  test checks over a clicked polygon (against the polygon of the circle
  that the program cuts fills at), and keep to their run's side within
  twice the tolerance;
- each point comes back from exactly one run, the one of its side, or from
  both when it lies within the tolerance of the circle; a text from at least
  one run, from both only when one of its points lies on the circle.

The drawings are made about circles (and, in a third of the files,
ellipses of flatness 0.3 to 3) of radii from 0.5 to 50000 anywhere in a
square of 10^6, the figures turned by a random angle about the centre:
lines tangent to the circle within a fraction of the tolerance on either
side, lines crossing it near its top and bottom (nearly level there) and its
sides (nearly upright), chords, lines from the circle's points, circles
crossing it, touching it from inside and outside, and along it, ellipses
crossing it, touching it at a vertex, and osculating it at a vertex (the
circle of curvature there), small fills across it.

Usage: circle_test.py [--wine] PROGRAM [FILES | --seeds N,N,...]
"""
import decimal
import math
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import property_test  # noqa: E402

D = decimal.Decimal
decimal.getcontext().prec = 60
FIRST_TAG = property_test.FIRST_TAG
# How far a printed end may stand from where it belongs, relative to the
# drawing's coordinates: 15 digits and the rounding of the computation.
RELATIVE_SLACK = 1e-11


def g15(v):
    return "%.15g" % v


def make_file(seed):
    rng = random.Random(seed)
    scale = rng.choice([1, 1, 50, 100])
    tol = 0.00032 * scale
    cx, cy = rng.uniform(-5e5, 5e5) * rng.choice([0, 1e-6, 1]), rng.uniform(-5e5, 5e5) * rng.choice([0, 1e-6, 1])
    r = rng.choice([0.5, 3, 40, 700, 50000]) * rng.uniform(0.5, 2)
    turn = rng.uniform(0, 2 * math.pi)
    # A third of the files pick an ellipse, its axis along the turn: its
    # radius across is rv.
    flat = 1.0 if seed % 3 else rng.choice([0.3, 0.7, 1.5, 3]) * rng.uniform(0.9, 1.1)
    rv = r * flat
    figures = []

    def at(u, v):   # a point in the circle's frame, turned
        c, s = math.cos(turn), math.sin(turn)
        return cx + u * c - v * s, cy + u * s + v * c

    def line(p, q):
        figures.append(" %s %s %s %s" % (g15(p[0]), g15(p[1]), g15(q[0]), g15(q[1])))

    for _ in range(40):
        kind = rng.randrange(11)
        if kind == 0:   # tangent at the top or bottom, within a few tolerances, nearly level
            v = rng.choice([-1, 1]) * (rv + rng.uniform(-3, 3) * tol)
            tilt = rng.choice([0, 1e-12, 1e-9, 1e-6]) * rng.uniform(-1, 1)
            w = r * rng.uniform(0.2, 3)
            line(at(-w, v - tilt * w), at(w, v + tilt * w))
        elif kind == 1:   # the same at the sides, nearly upright
            u = rng.choice([-1, 1]) * (r + rng.uniform(-3, 3) * tol)
            tilt = rng.choice([0, 1e-12, 1e-9, 1e-6]) * rng.uniform(-1, 1)
            w = r * rng.uniform(0.2, 3)
            line(at(u - tilt * w, -w), at(u + tilt * w, w))
        elif kind == 2:   # across, near the top or bottom
            v = rng.choice([-1, 1]) * rv * rng.uniform(0.9, 0.999999)
            line(at(-2 * r, v + rng.uniform(-1, 1) * 1e-3 * r), at(2 * r, v))
        elif kind == 3:   # a chord through two points of the circle, extended or not
            a, b = rng.uniform(0, 2 * math.pi), rng.uniform(0, 2 * math.pi)
            k = rng.choice([1, 1.5, rng.uniform(0.1, 0.9)])
            pa, pb = (r * math.cos(a), rv * math.sin(a)), (r * math.cos(b), rv * math.sin(b))
            mid = ((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2)
            line(at(mid[0] + k * (pa[0] - mid[0]), mid[1] + k * (pa[1] - mid[1])),
                 at(mid[0] + k * (pb[0] - mid[0]), mid[1] + k * (pb[1] - mid[1])))
        elif kind == 4:   # from a random point anywhere near
            line(at(rng.uniform(-2, 2) * r, rng.uniform(-2, 2) * r), at(rng.uniform(-2, 2) * r, rng.uniform(-2, 2) * r))
        elif kind == 5:   # a circle or arc crossing, touching or along the circle
            d = rng.choice([0, rng.uniform(0, 2) * r, r + rng.uniform(-2, 2) * tol])
            a = rng.uniform(0, 2 * math.pi)
            rho = rng.choice([r - d + rng.uniform(-2, 2) * tol, abs(d - r) + rng.uniform(-2, 2) * tol,
                              rng.uniform(0.1, 2) * r, r + rng.uniform(-2, 2) * tol])
            if rho <= 0:
                rho = r / 3
            p = at(d * math.cos(a), d * math.sin(a))
            if rng.random() < 0.5:
                figures.append("ci %s %s %s" % (g15(p[0]), g15(p[1]), g15(rho)))
            else:
                figures.append("ci %s %s %s %s %s 1 0" % (g15(p[0]), g15(p[1]), g15(rho),
                                                        g15(rng.uniform(0, 360)), g15(rng.uniform(0, 360))))
        elif kind == 6:   # a point, on the circle within a few tolerances or anywhere near
            a = rng.uniform(0, 2 * math.pi)
            rho = rng.choice([r + rng.uniform(-3, 3) * tol, rng.uniform(0, 2) * r])
            p = at(rho * math.cos(a), rho * flat * math.sin(a))
            figures.append("pt %s %s" % (g15(p[0]), g15(p[1])))
        elif kind == 7:   # a text across or near the circle
            a = rng.uniform(0, 2 * math.pi)
            rho = rng.choice([r, rng.uniform(0, 2) * r])
            p = at(rho * math.cos(a), rho * math.sin(a))
            figures.append('ch %s %s %s %s "t' % (g15(p[0]), g15(p[1]), g15(rng.uniform(-1, 1) * r / 2),
                                                g15(rng.uniform(-1, 1) * r / 2)))
        elif kind == 8:   # an ellipse crossing it, touching it at a vertex, or osculating it there
            a = rng.uniform(0.2, 2) * r
            f = rng.choice([rng.uniform(0.2, 0.95), rng.uniform(1.05, 3)])
            tilt = rng.uniform(0, 360)
            dirn = rng.uniform(0, 2 * math.pi)
            shape = rng.randrange(3)
            if shape == 1:   # a vertex on the circle, within a few tolerances
                e = r - a + rng.uniform(-2, 2) * tol
            elif shape == 2:   # the vertex's circle of curvature is the circle
                a = r * rng.uniform(1.2, 3)
                f = math.sqrt(r / a)
                e = r - a
            else:
                e = rng.uniform(0, 1.5) * r
            p = at(e * math.cos(dirn), e * math.sin(dirn))
            tilt = math.degrees(dirn + turn) if shape else tilt
            ends = "0 360" if rng.random() < 0.5 else "%s %s" % (g15(rng.uniform(0, 360)), g15(rng.uniform(0, 360)))
            figures.append("ci %s %s %s %s %s %s" % (g15(p[0]), g15(p[1]), g15(a), ends, g15(f), g15(tilt)))
        elif kind == 9:   # a filled triangle or quadrilateral across or near the circle
            a = rng.uniform(0, 2 * math.pi)
            rho = rng.choice([r, r, rng.uniform(0, 2) * r])
            # small beside the circle: each of its pieces' triangles is
            # checked against every other
            size = r * rng.choice([0.002, 0.01, 0.05 if r < 100 else 0.002])
            corners = []
            for k in range(rng.choice([3, 4])):
                t = a + (k + rng.uniform(-0.3, 0.3)) * 2 * math.pi / 4
                corners.append(at(rho * math.cos(a) + size * math.cos(t), rho * math.sin(a) + size * math.sin(t)))
            figures.append("sl " + " ".join(g15(c) for p in corners for c in p))
        else:   # a line with one end on the circle
            a = rng.uniform(0, 2 * math.pi)
            line(at(r * math.cos(a), rv * math.sin(a)), at(rng.uniform(-2, 2) * r, rng.uniform(-2, 2) * r))
    picked = "ci %s %s %s" % (g15(cx), g15(cy), g15(r))
    if flat != 1:
        picked += " 0 360 %s %s" % (g15(flat), g15(math.degrees(turn)))
    out = ["hq", "hs " + " ".join([str(scale)] * 16), "hp1ci %s %s" % (g15(cx + r), g15(cy)), "#", "lc1", "hhp1ci",
           picked]
    for k, f in enumerate(figures):
        out += ["z%d" % (FIRST_TAG + k), f]
    return ("\r\n".join(out) + "\r\n").encode("ascii")


def distance(p, c):
    return float((((D(p[0]) - D(c[0])) ** 2 + (D(p[1]) - D(c[1])) ** 2)).sqrt())


def golden_minimum(f, lo, hi, steps):
    """Where f, one dip between lo and hi, is least: a golden-section search
    of steps steps."""
    g = (math.sqrt(5) - 1) / 2
    for _ in range(steps):
        m1, m2 = hi - g * (hi - lo), lo + g * (hi - lo)
        if f(m1) < f(m2):
            hi = m2
        else:
            lo = m1
    return (lo + hi) / 2


class Outline:
    """The picked circle or ellipse. Signed distances, negative inside: for a
    circle in exact decimal arithmetic, for an ellipse by its own search
    (the nearest of 256 points of it, refined by golden sections), both
    convex along a straight stretch."""
    def __init__(self, cx, cy, r, flatness, tilt, tol, size):
        self.c, self.r, self.f, self.tol = (cx, cy), r, flatness, tol
        self.tilt = math.radians(tilt)
        self.slack = RELATIVE_SLACK * size

    def is_circle(self):
        return self.f == 1

    def sd(self, p):
        if self.is_circle():
            return distance(p, self.c) - self.r
        dx, dy = p[0] - self.c[0], p[1] - self.c[1]
        c, s = math.cos(self.tilt), math.sin(self.tilt)
        u, w = dx * c + dy * s, dy * c - dx * s
        a, b = self.r, self.r * self.f
        def d2(t):
            return (a * math.cos(t) - u) ** 2 + (b * math.sin(t) - w) ** 2
        n = 256
        k = min(range(n), key=lambda k: d2(2 * math.pi * k / n))
        t = golden_minimum(d2, 2 * math.pi * (k - 1) / n, 2 * math.pi * (k + 1) / n, 80)
        d = math.sqrt(d2(t))
        return -d if (u / a) ** 2 + (w / b) ** 2 < 1 else d

    def least_sd(self, a, b):
        """The least signed distance along the segment ab."""
        if self.is_circle():
            return self.near_distance(a, b) - self.r
        def at(t):
            return self.sd((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
        return min(at(golden_minimum(at, 0.0, 1.0, 60)), at(0.0), at(1.0))

    def near_distance(self, a, b):
        """The distance from the centre to the nearest point of segment ab."""
        ax, ay, bx, by = D(a[0]), D(a[1]), D(b[0]), D(b[1])
        cx, cy = D(self.c[0]), D(self.c[1])
        dx, dy = bx - ax, by - ay
        dd = dx * dx + dy * dy
        t = ((cx - ax) * dx + (cy - ay) * dy) / dd if dd else D(0)
        t = min(D(1), max(D(0), t))
        return distance((ax + t * dx, ay + t * dy), self.c)

    def in_band(self, a, b):
        return (abs(self.sd(a)) < self.tol + self.slack and abs(self.sd(b)) < self.tol + self.slack and
                self.least_sd(a, b) > -self.tol - self.slack)


def line_problem(src, outs, circle):
    a, b = (src[0], src[1]), (src[2], src[3])
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    if abs(dx) < circle.tol and abs(dy) < circle.tol:
        return None   # its ends are one point: it may go from both runs
    spans = []
    for run, pieces in enumerate(outs):
        for p in pieces:
            ends = [(p[0], p[1]), (p[2], p[3])]
            for e in ends:
                if abs((e[0] - a[0]) * dy - (e[1] - a[1]) * dx) / math.sqrt(length2) > circle.slack:
                    return "piece %r off the line" % (p,)
                if e not in (a, b) and abs(circle.sd(e)) > circle.slack:
                    return "piece end %r neither an end of the line nor on the circle" % (e,)
            t = [((e[0] - a[0]) * dx + (e[1] - a[1]) * dy) / length2 for e in ends]
            if t[0] > t[1]:
                return "piece %r runs against its line" % (p,)
            # A crossing closer than the tolerance to an end in x and in y
            # merges into the end, which may then lie up to sqrt(2)
            # tolerances beyond the circle.
            reach = circle.tol * (math.sqrt(2) if a in ends or b in ends else 1) + circle.slack
            if run == 0 and circle.least_sd(*ends) < -reach:
                return "piece %r of the erasing run reaches inside the circle" % (p,)
            if run == 1 and max(circle.sd(e) for e in ends) > reach:
                return "piece %r of the keeping run reaches outside the circle" % (p,)
            spans.append((t[0], t[1], run))
    spans.sort()
    gap = 1e-9 + circle.slack / math.sqrt(length2)
    position = 0.0
    for t0, t1, run in spans:
        if t0 > position + gap:
            return "a stretch from %g to %g comes back from neither run" % (position, t0)
        if t0 < position - gap:
            lo, hi = t0, min(t1, position)
            pa = (a[0] + lo * dx, a[1] + lo * dy)
            pb = (a[0] + hi * dx, a[1] + hi * dy)
            if not circle.in_band(pa, pb):
                return "both runs keep the stretch from %g to %g, off the circle" % (lo, hi)
        position = max(position, t1)
    if position < 1 - gap:
        return "the line's end comes back from neither run"
    return None


def arc_extremes(cx, cy, rho, a, b, c):
    """The nearest and farthest distance from c of the arc about (cx, cy)
    from angle a to b (degrees, a < b)."""
    def point(t):
        return cx + rho * math.cos(math.radians(t)), cy + rho * math.sin(math.radians(t))
    ds = [distance(point(a), c), distance(point(b), c)]
    theta = math.degrees(math.atan2(cy - c[1], cx - c[0]))
    d = distance((cx, cy), c)
    for k in range(-2, 3):
        if a <= theta + 360 * k <= b:
            ds.append(d + rho)
        if a <= theta + 180 + 360 * k <= b:
            ds.append(abs(d - rho))
    return min(ds), max(ds)


def arc_problem(src, outs, circle):
    cx, cy, rho = src[0], src[1], src[2]
    f = src[5] if len(src) == 7 else 1.0
    tilt = math.radians(src[6]) if f != 1 else 0.0
    start, end = property_test.arc_range(src)
    length = property_test.arc_length(start, end)
    slack_deg = math.degrees(circle.slack / rho) + 1e-9
    merge = math.degrees(circle.tol / rho) + slack_deg   # the angular merge of close cuts

    def point(t):
        u, w = rho * math.cos(math.radians(t)), rho * f * math.sin(math.radians(t))
        return cx + u * math.cos(tilt) - w * math.sin(tilt), cy + u * math.sin(tilt) + w * math.cos(tilt)

    def extremes(a, b):   # signed: exact for a circle on a circle; else at 200 points and the ends
        if f == 1 and circle.is_circle():
            near, far = arc_extremes(cx, cy, rho, a, b, circle.c)
            return near - circle.r, far - circle.r
        ds = [circle.sd(point(a + (b - a) * k / 200)) for k in range(201)]
        return min(ds), max(ds)

    def is_range_end(t):
        return min(abs((t - start + 180) % 360 - 180), abs((t - end + 180) % 360 - 180)) <= merge

    spans = []
    for run, pieces in enumerate(outs):
        for p in pieces:
            if p[:3] != src[:3] or (f != 1 and p[5:] != src[5:]):
                return "piece %r of another figure" % (p,)
            a, b = (p[3], p[4]) if len(p) == 7 else (0.0, 360.0)
            for t in ((a, b) if (a, b) != (0.0, 360.0) else ()):
                if not is_range_end(t) and abs(circle.sd(point(t))) > circle.slack:
                    return "arc end %r at %g neither an end of the range nor on the circle" % (p, t)
            lo = (a - start) % 360
            if lo > length - 1e-9 and lo > 360 - 1e-9:
                lo -= 360
            span = property_test.arc_length(a, b) if (a, b) != (0.0, 360.0) else 360.0
            if a == b:
                span = 360.0
            near, far = extremes(lo + start, lo + start + span)
            if run == 0 and near < -circle.tol - circle.slack:
                return "arc %r of the erasing run reaches inside the circle" % (p,)
            if run == 1 and far > circle.tol + circle.slack:
                return "arc %r of the keeping run reaches outside the circle" % (p,)
            spans.append((lo, lo + span, run))
    spans.sort()
    position = spans[0][0] if spans and length == 360 else 0.0
    first = position
    for t0, t1, run in spans:
        if t0 > position + merge:
            return "the arc from %g to %g comes back from neither run" % (position + start, t0 + start)
        if t0 < position - merge:
            near, far = extremes(t0 + start, min(t1, position) + start)
            if not (near > -circle.tol - circle.slack and far < circle.tol + circle.slack):
                return "both runs keep the arc from %g to %g, off the circle" % (t0 + start, position + start)
        position = max(position, t1)
    if position < first + length - merge:
        return "the range's end comes back from neither run"
    return None


def point_problem(points, outs, circle, is_text):
    counts = [len(outs[0]), len(outs[1])]
    if any(c > 1 for c in counts) or counts == [0, 0]:
        return "comes back %d and %d times" % tuple(counts)
    offs = [circle.sd(p) for p in points]
    on = [abs(o) < circle.tol * (1 - 1e-6) for o in offs]
    unsure = [abs(abs(o) - circle.tol) <= circle.tol * 1e-6 + circle.slack for o in offs]
    if any(unsure):
        return None
    if counts == [1, 1] and not any(on):
        return "comes back from both runs, off the circle"
    if not is_text:
        if on[0] and counts != [1, 1]:
            return "lies on the circle but comes back from one run"
        if not on[0] and counts[0 if offs[0] > 0 else 1] != 1:
            return "comes back from the run of the other side"
    return None


def polygon_of_circle(circle):
    """The polygon the program cuts fills at: 8 ceil(2 pi / sqrt(8 (tol / 4)
    / R) / 8) corners on the circle (R the larger radius of an ellipse), the
    first at (parameter) angle 0."""
    cx, cy, r = circle.c[0], circle.c[1], circle.r
    big = max(r, r * circle.f)
    n = 8 * max(1, math.ceil(2 * math.pi / math.sqrt(8 * (circle.tol / 4) / big) / 8))
    c, s = math.cos(circle.tilt), math.sin(circle.tilt)
    points = []
    for k in range(n):
        u, w = r * math.cos(2 * math.pi * k / n), r * circle.f * math.sin(2 * math.pi * k / n)
        points.append((cx + u * c - w * s, cy + u * s + w * c))
    return n, list(zip(points, points[1:] + points[:1]))


def solid_side_problem(outs, circle, corners):
    """Every piece of the erasing run lies outside the polygon, every piece of
    the keeping run inside the outline, within twice the tolerance: the cut
    snaps the fill and the polygon's edges near it together within the
    tolerance, and the polygon's corners on a run that is straight within it
    (many chords of a large circle) are no corners to it. The polygon's
    chords lie within a quarter of the tolerance inside the outline."""
    for run, pieces in enumerate(outs):
        for p in pieces:
            ring = property_test.corners_of(p)
            if run == 1 and max(circle.sd(q) for q in ring) > 2 * circle.tol + circle.slack:
                return "fill piece %r of the keeping run reaches outside the outline" % (ring,)
            if run == 0:
                holds = all(property_test.cross(a, b, circle.c) >= 0 for a, b in zip(ring, ring[1:] + ring[:1])) or all(
                    property_test.cross(a, b, circle.c) <= 0 for a, b in zip(ring, ring[1:] + ring[:1]))
                if holds or min(circle.least_sd(a, b) for a, b in zip(ring, ring[1:] + ring[:1])) < \
                        -2.25 * circle.tol - circle.slack:
                    return "fill piece %r of the erasing run reaches inside the outline" % (ring,)
    return None


def figure_problem(source, outs, circle):
    kind, v = property_test.kind_and_numbers(source)
    if kind == "sl":
        corners, edges = circle.polygon
        # Moved to the solid's first corner, exactly (nearby doubles subtract
        # without rounding), so that areas are not lost to the size of the
        # coordinates.
        ox, oy = v[0], v[1]
        def moved(record):
            numbers = property_test.kind_and_numbers(record)[1]
            return "sl " + " ".join(repr(n - (ox if k % 2 == 0 else oy)) for k, n in enumerate(numbers))
        near = [((a[0] - ox, a[1] - oy), (b[0] - ox, b[1] - oy)) for a, b in edges]
        why = property_test.solid_problem(moved(source), [[moved(p) for p in out] for out in outs], circle.tol,
                                          lambda: True, near)
        if why:
            return why
        whole = [out.count(source) for out in outs]
        return solid_side_problem([[property_test.kind_and_numbers(p)[1] for p in out if p != source or whole != [1, 1]]
                                   for out in outs], circle, corners)
    pieces = [[property_test.kind_and_numbers(p)[1] for p in run] for run in outs]
    if kind == "line":
        return line_problem(v, pieces, circle)
    if kind == "ci":
        return arc_problem(v, pieces, circle)
    if kind == "pt":
        return point_problem([(v[0], v[1])], pieces, circle, False)
    x, y, dx, dy = v
    return point_problem([(x, y), (x + dx / 2, y + dy / 2), (x + dx, y + dy)], pieces, circle, True)


def main():
    program, seeds = property_test.program_and_seeds(sys.argv[1:], 200)
    folder = tempfile.mkdtemp(prefix="zonecut-circle-")
    failed = figures = 0
    for seed in seeds:
        data = make_file(seed)
        text = data.decode("ascii").split("\r\n")
        _, picked = property_test.kind_and_numbers(text[6])
        cx, cy, r = picked[:3]
        flatness, tilt = (picked[5], picked[6]) if len(picked) == 7 else (1.0, 0.0)
        tol = property_test.base_tolerance() * property_test.scale_of(text)
        size = max(abs(cx), abs(cy)) + 4 * r * max(1, flatness)
        circle = Outline(cx, cy, r, flatness, tilt, tol, size)
        circle.polygon = polygon_of_circle(circle)
        sources = property_test.tagged_records(text)
        erased, kept = (property_test.run(program, data, ["-k"], folder),
                        property_test.run(program, data, ["-k", "-o"], folder))
        outs = property_test.tagged_records(erased), property_test.tagged_records(kept)
        for tag, (source,) in sources.items():
            figures += 1
            why = figure_problem(source, (outs[0].get(tag, []), outs[1].get(tag, [])), circle)
            if why:
                failed += 1
                if failed <= 10:
                    print("FAIL seed %d, %r: %s" % (seed, source, why))
    shutil.rmtree(folder, ignore_errors=True)
    print("circle halves: %d passed, %d failed (%d files)" % (figures - failed, failed, len(seeds)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
