#!/usr/bin/env python3
"""The two halves of one cut: on generated files with polygons of 3 to 99
vertices, the run that erases the inside and the run with "-o" that keeps it
together give back exactly the figures of the input. Every figure carries a
z line of its own, which comes back before each of its pieces: the pieces of
a line from the two runs tile the line, the arcs of a circle tile its range,
the triangles of a filled triangle or quadrilateral tile it (each a true
triangle or convex quadrilateral, none overlapping another, their areas
adding up to the solid's), and each point, text and round fill comes back
from exactly one run, or from both where it lies on the outline (a text
that touches it and lies nowhere outside always from both). A fifth of the
files are drawings of wall fills turned by random angles whose polygon is
clicked on a wall's corners and along its edges: a fill that lies along the
outline within the tolerance comes back whole from both runs, and the pieces
of any other tile it as it was snapped to the polygon (within the tolerance
of its outline). Two fifths take their region from an outline drawn in the
drawing (-r99): stars with holes, and two rooms with columns under walls and
floors; a fill over them is cut as over a clicked polygon, and comes back
whole from both runs only where the outline's rings meet one another. No
piece has no area.

Usage: property_test.py [--wine] PROGRAM [FILES | --seeds N,N,...]
With --wine the program is a Windows build, run by Wine.
"""
import collections
import fractions
import functools
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_exchange  # noqa: E402

FIRST_TAG = 1000


def base_tolerance():
    """The tolerance at scale 1, from the one place the program defines it."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "limits", "limits.h")
    with open(header) as f:
        return float(re.search(r"constexpr double kBaseTolerance = ([0-9.e-]+);", f.read()).group(1))


def g15(v):
    return "%.15g" % v


def run(program, data, args, folder):
    """program: the command that starts the program, as a list."""
    with open(os.path.join(folder, "jwc_temp.txt"), "wb") as f:
        f.write(data)
    p = subprocess.run(program + ["-u", "-c"] + args, cwd=folder, capture_output=True)
    if p.returncode != 0:
        raise SystemExit("%s %s: status %d" % (program, args, p.returncode))
    with open(os.path.join(folder, "jwc_temp.txt"), "rb") as f:
        return f.read().decode("latin-1").split("\r\n")[:-1]


def tagged_records(lines):
    """Each figure record with the tag of the z line before it, in order."""
    records, tag = collections.defaultdict(list), None
    for ln in lines:
        if ln.startswith("z") and ln[1:].isdigit() and int(ln[1:]) >= FIRST_TAG:
            tag = int(ln[1:])
        elif tag is not None and (ln[:1] in " c" and ln[:2] != "cn" or ln[:2] in ("pt", "sl")):
            records[tag].append(ln)
            tag = None
    return records


def kind_and_numbers(record):
    kind = "line" if record.startswith(" ") else record[:2]
    text = record if kind == "line" else record[2:]
    if kind == "ch":
        text = text.split('"')[0]
    return kind, [float(t) for t in text.split()]


def arc_range(v):
    """The range an arc record's pieces must tile, as the program folds it:
    a circle's tilt turns its angles, an ellipse's angles are its own."""
    if len(v) == 3:
        return 0.0, 360.0
    turn = v[6] if v[5] == 1 else 0.0
    start, end = (v[3] + turn) % 360, (v[4] + turn) % 360
    end = 360.0 if end == 0 and v[4] + turn > 0 else end
    return (0.0, 360.0) if start == end else (start, end)


def arc_length(a, b):
    return b - a if b > a else b - a + 360


def arcs_tile(source, pieces, tolerance):
    """Walks the arcs anticlockwise from the range's start: each must begin
    where the last ended, and the walk must end at the range's end. Angles
    closer than the angular tolerance merge (an end into a cut just below
    it), so a gap of up to that much may stand where one vanished."""
    start, end = arc_range(source)
    spans = [(p[3], p[4]) if len(p) == 7 else (0.0, 360.0) for p in pieces]
    tol = 180 * tolerance / (math.pi * source[2])
    full = (start, end) == (0.0, 360.0)
    if full and spans:
        start = end = spans[0][0]
    def offset_of(a):   # anticlockwise from the start; a hair below 360 is 0
        offset = (a - start) % 360
        return offset - 360 if offset > 360 - 1e-9 else offset

    spans.sort(key=lambda ab: offset_of(ab[0]))
    position, length = 0.0, arc_length(start, end)
    for a, b in spans:
        offset = offset_of(a)
        if not -1e-9 < offset - position <= tol + 1e-9:
            return False
        position = offset + arc_length(a, b)
    return abs(length - position) <= tol + 1e-9


def distance_to_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    len2 = dx * dx + dy * dy
    t = 0.0 if len2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2))
    return math.hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy))


def distance_to_outline(p, edges):
    return min(distance_to_segment(p, a, b) for a, b in edges)


def runs_along_one_edge(p, q, edges, limit):
    """Both ends within limit of one edge: the straight stretch between them
    then lies within it along its whole length."""
    return any(distance_to_segment(p, a, b) < limit and distance_to_segment(q, a, b) < limit
               for a, b in edges)


def lines_tile(source, pieces_by_run, ring, tolerance):
    """The pieces of the two runs cover the line once, each run's own pieces
    without overlap and each in the line's direction; where the two runs
    overlap, the stretch they share lies along the outline within the
    tolerance (it stays in both). A line that lies along one edge within the
    tolerance comes back whole from both runs."""
    x1, y1, x2, y2 = source
    dx, dy = x2 - x1, y2 - y1
    len2 = dx * dx + dy * dy
    length = math.sqrt(len2)
    eps = 1e-12 * max(1.0, abs(x1), abs(y1), abs(x2), abs(y2)) / length
    def param(x, y):
        return ((x - x1) * dx + (y - y1) * dy) / len2
    def point(t):
        return (x1 + t * dx, y1 + t * dy)
    spans = []
    for run, pieces in enumerate(pieces_by_run):
        own = []
        for p in pieces:
            if (p[2] - p[0]) * dx + (p[3] - p[1]) * dy <= 0:
                return False
            if abs((p[0] - x1) * dy - (p[1] - y1) * dx) > 1e-9 * len2 or \
               abs((p[2] - x1) * dy - (p[3] - y1) * dx) > 1e-9 * len2:
                return False
            own.append((param(p[0], p[1]), param(p[2], p[3]), run))
        own.sort()
        if any(b[0] < a[1] - eps for a, b in zip(own, own[1:])):
            return False
        spans += own
    limit = tolerance * (1 + 1e-6) + eps * length
    if runs_along_one_edge((x1, y1), (x2, y2), ring, tolerance * (1 - 1e-6)):
        whole = [len(pieces) == 1 and [g15(v) for v in pieces[0]] == [g15(v) for v in source]
                 for pieces in pieces_by_run]
        return all(whole)
    spans.sort()
    reach = 0.0
    for a, b, run in spans:
        if a > reach + eps:
            return False
        reach = max(reach, b)
    if abs(reach - 1) > eps:
        return False
    for a in spans:
        for b in spans:
            if a[2] == 0 and b[2] == 1:
                lo, hi = max(a[0], b[0]), min(a[1], b[1])
                if hi > lo + eps and not runs_along_outline(lo, hi, param, point, ring, limit):
                    return False
    return True


def is_inside(p, edges):
    """Even-odd over every edge, by a ray towards +x."""
    inside = False
    for a, b in edges:
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) / (b[1] - a[1]) * (b[0] - a[0])
            if x > p[0]:
                inside = not inside
    return inside


MOST_EDGES_FOR_SIDES = 200


def line_side_problem(source, pieces_by_run, ring, tolerance):
    """Each piece ends at one of the line's ends or within the tolerance of
    the outline, and lies on its run's side: divided where the outline
    crosses it, no part of a piece farther than the tolerance from the
    outline lies inside (erasing) or outside (with -o). The tiling alone
    passes a line cut in the wrong place, or kept by one run and dropped by
    the other."""
    if len(ring) > MOST_EDGES_FOR_SIDES:
        return None
    ends = [(source[0], source[1]), (source[2], source[3])]
    scale = max(1.0, *(abs(v) for v in source))
    near = tolerance * (1 + 1e-6) + 1e-9 * scale
    for run, pieces in enumerate(pieces_by_run):
        for p in pieces:
            a, b = (p[0], p[1]), (p[2], p[3])
            for q in (a, b):
                if q not in ends and distance_to_outline(q, ring) > near:
                    return "a piece ends at (%r, %r), off the outline" % q
            cuts = {0.0, 1.0}
            for e0, e1 in ring:
                da, db = cross(a, b, e0), cross(a, b, e1)
                if da * db < 0:
                    c = (e0[0] + da / (da - db) * (e1[0] - e0[0]), e0[1] + da / (da - db) * (e1[1] - e0[1]))
                    dx, dy = b[0] - a[0], b[1] - a[1]
                    t = ((c[0] - a[0]) * dx + (c[1] - a[1]) * dy) / (dx * dx + dy * dy)
                    if 0 < t < 1:
                        cuts.add(t)
            cuts = sorted(cuts)
            for t0, t1 in zip(cuts, cuts[1:]):
                t = (t0 + t1) / 2
                m = (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))
                if distance_to_outline(m, ring) <= near:
                    continue
                if is_inside(m, ring) == (run == 0):
                    side = ("erasing", "inside") if run == 0 else ("-o", "outside")
                    return "a piece of the %s run lies %s at (%r, %r)" % (side + m)
    return None


def runs_along_outline(lo, hi, param, point, ring, limit):
    """The stretch of the line from parameter lo to hi lies along the
    outline: along one edge, or, divided where the polygon's corners fall
    on it and where its edges cross it, each part along one edge."""
    if runs_along_one_edge(point(lo), point(hi), ring, limit):
        return True
    p, q = point(0), point(1)
    crossings = set()
    for a, b in ring:
        da, db = cross(p, q, a), cross(p, q, b)
        if da * db < 0:
            c = (a[0] + da / (da - db) * (b[0] - a[0]), a[1] + da / (da - db) * (b[1] - a[1]))
            crossings.add(param(*c))
    cuts = sorted({lo, hi} | {t for t in (param(*c) for e in ring for c in e) if lo < t < hi}
                  | {t for t in crossings if lo < t < hi})
    if all(runs_along_one_edge(point(a), point(b), ring, limit) for a, b in zip(cuts, cuts[1:])):
        return True
    return is_covered_by_bands(lo, hi, point, ring, limit)


def is_covered_by_bands(lo, hi, point, ring, limit):
    """Whether every point of the stretch lies within limit of some edge:
    the points within limit of one edge form one interval of the line (the
    distance to a segment is convex along a line), found by ternary search
    for its nearest point and bisection for its ends; the stretch must lie
    in their union. A stretch may pass from one edge's band to another's
    where no corner falls on it, as across two edges nearly parallel."""
    def distance(t, e):
        return distance_to_segment(point(t), e[0], e[1])
    spans = []
    for e in ring:
        a, b = lo, hi
        for _ in range(100):
            m1, m2 = a + (b - a) / 3, b - (b - a) / 3
            if distance(m1, e) < distance(m2, e):
                b = m2
            else:
                a = m1
        best = (a + b) / 2
        if distance(best, e) >= limit:
            continue
        def edge_of(inside, outside):
            for _ in range(60):
                mid = (inside + outside) / 2
                if distance(mid, e) < limit:
                    inside = mid
                else:
                    outside = mid
            return inside
        start = lo if distance(lo, e) < limit else edge_of(best, lo)
        end = hi if distance(hi, e) < limit else edge_of(best, hi)
        spans.append((start, end))
    reach = lo
    for a, b in sorted(spans):
        if a > reach + 1e-12 * (hi - lo):
            return False
        reach = max(reach, b)
    return reach >= hi - 1e-12 * (hi - lo)


def is_inside(p, edges):
    """The even-odd rule: the ray from p towards +x crosses an odd number of
    edges."""
    inside = False
    for (ax, ay), (bx, by) in edges:
        if (ay > p[1]) != (by > p[1]) and p[0] < ax + (p[1] - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def point_problem(points, outs, ring, tolerance, is_text):
    """A point on the outline (within the tolerance) stays in both runs, any
    other in one; a text is in at least one, and in both only when one of
    its points lies on the outline: always so when none of them lies
    outside."""
    near = [distance_to_outline(p, ring) for p in points]
    counts = [len(outs[0]), len(outs[1])]
    if any(c > 1 for c in counts) or counts == [0, 0]:
        return "comes back %d and %d times" % tuple(counts)
    on = any(d < tolerance * (1 - 1e-6) for d in near)
    maybe_on = any(d < tolerance * (1 + 1e-6) for d in near)
    if counts == [1, 1] and not maybe_on:
        return "comes back from both runs, off the outline"
    if not is_text and on and counts != [1, 1]:
        return "lies on the outline but comes back from one run"
    on_or_in = all(d < tolerance * (1 - 1e-6) or (d > tolerance * (1 + 1e-6) and is_inside(p, ring))
                   for p, d in zip(points, near))
    if is_text and on and on_or_in and counts != [1, 1]:
        return "touches the outline, nowhere outside, but comes back from one run"
    return None


def corners_of(v):
    return [(v[i], v[i + 1]) for i in range(0, len(v), 2)]


def area(ring):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:] + ring[:1])) / 2


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def segments_cross(a, b, c, d):
    return cross(a, b, c) * cross(a, b, d) < 0 and cross(c, d, a) * cross(c, d, b) < 0


def is_bow_tie_or_flat(ring):
    if len(ring) == 4 and (segments_cross(*ring[0:2], *ring[2:4]) or
                           segments_cross(ring[1], ring[2], ring[3], ring[0])):
        return True
    exact = [(fractions.Fraction(x), fractions.Fraction(y)) for x, y in ring]
    return area(exact) == 0


def has_no_area(ring):
    """Corners in a row: an area below a billionth of the square of its
    perimeter (a piece thinner than the tolerance because the part is that
    thin there keeps far more)."""
    perimeter = sum(math.dist(p, q) for p, q in zip(ring, ring[1:] + ring[:1]))
    return abs(area(ring)) <= 1e-9 * perimeter * perimeter


def is_convex(ring):
    turns = [cross(a, b, c) for a, b, c in zip(ring, ring[1:] + ring[:1], ring[2:] + ring[:2])]
    return all(t > 0 for t in turns) or all(t < 0 for t in turns)


def clip_convex(subject, window):
    """Sutherland-Hodgman: the part of subject inside the convex window."""
    if area(window) < 0:
        window = window[::-1]
    out = subject
    for a, b in zip(window, window[1:] + window[:1]):
        src, out = out, []
        for p, q in zip(src, src[1:] + src[:1]):
            p_in, q_in = cross(a, b, p) >= 0, cross(a, b, q) >= 0
            if p_in:
                out.append(p)
            if p_in != q_in:
                t = cross(a, b, p) / (cross(a, b, p) - cross(a, b, q))
                out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
        if not out:
            return []
    return out


def exact_side(a, b, c):
    f = fractions.Fraction
    return (f(a[0]) - f(c[0])) * (f(b[1]) - f(c[1])) - (f(a[1]) - f(c[1])) * (f(b[0]) - f(c[0]))


def segments_meet(a, b, c, d):
    def on(p, q, r):
        return min(p[0], q[0]) <= r[0] <= max(p[0], q[0]) and min(p[1], q[1]) <= r[1] <= max(p[1], q[1])
    o = [exact_side(a, b, c), exact_side(a, b, d), exact_side(c, d, a), exact_side(c, d, b)]
    if o[0] * o[1] < 0 and o[2] * o[3] < 0:
        return True
    return any(v == 0 and on(*seg, r) for v, seg, r in
               zip(o, [(a, b), (a, b), (c, d), (c, d)], [c, d, a, b]))


def is_simple(ring):
    """No two edges meet but neighbours at their corner, and none folds back."""
    n = len(ring)
    for i in range(n):
        a, b = ring[i], ring[(i + 1) % n]
        for j in range(i + 1, n):
            c, d = ring[j], ring[(j + 1) % n]
            if j == i + 1 or (i == 0 and j == n - 1):
                p, q, r = (a, b, d) if j == i + 1 else (c, a, b)
                if exact_side(p, q, r) == 0 and (q[0] - p[0]) * (r[0] - q[0]) + (q[1] - p[1]) * (r[1] - q[1]) < 0:
                    return False
            elif segments_meet(a, b, c, d):
                return False
    return True


def distance2_to_segment(p, a, b):
    dx, dy, px, py = b[0] - a[0], b[1] - a[1], p[0] - a[0], p[1] - a[1]
    len2 = dx * dx + dy * dy
    t = 0.0 if len2 == 0 else max(0.0, min(1.0, (px * dx + py * dy) / len2))
    return (px - t * dx) ** 2 + (py - t * dy) ** 2


def is_thin_along_outline(ring, edges, tolerance):
    """The fill lies along the outline within the tolerance (on the
    boundary), and stays in both runs: every corner within it of one edge,
    or thinner than it (no disc of radius tolerance fits in it, as twice its
    area below tolerance times its perimeter shows) with each of its edges
    along the outline: divided at the polygon's corners near it, each part
    with both ends near one edge."""
    polygon = [a for a, _ in edges]
    def near(p, a, b):
        return distance2_to_segment(p, a, b) < tolerance ** 2
    if any(all(near(p, a, b) for p in ring) for a, b in edges):
        return True
    perimeter = sum(math.dist(p, q) for p, q in zip(ring, ring[1:] + ring[:1]))
    if not 2 * abs(area(ring)) < tolerance * perimeter:
        return False
    for p, q in zip(ring, ring[1:] + ring[:1]):
        dx, dy = q[0] - p[0], q[1] - p[1]
        len2 = dx * dx + dy * dy
        ts = sorted({0.0, 1.0} | {((c[0] - p[0]) * dx + (c[1] - p[1]) * dy) / len2 for c in polygon
                                 if near(c, p, q)})
        ts = [t for t in ts if 0 <= t <= 1]
        points = [(p[0] + t * dx, p[1] + t * dy) for t in ts]
        if not all(any(near(u, a, b) and near(v, a, b) for a, b in edges) for u, v in zip(points, points[1:])):
            return False
    return True


def solid_problem(source, outs, tolerance, polygon_is_simple, edges):
    """A solid comes back whole from both runs only when it lies along the
    outline within the tolerance or cannot be cut: its edges cross, it has
    no area, or (where the cut of a polygon whose edges cross each other
    cannot be made consistent) it is judged whole. A thin solid along an
    edge must come back whole from both."""
    ring = corners_of(kind_and_numbers(source)[1])
    whole = [outs[0].count(source), outs[1].count(source)]
    # Judged with a hair less and a hair more than the tolerance: rounding at
    # its very edge may fall either way.
    thin = is_thin_along_outline(ring, edges, tolerance * (1 - 1e-6))
    maybe_thin = is_thin_along_outline(ring, edges, tolerance * (1 + 1e-6))
    if thin and whole != [1, 1]:
        return "lies along the outline within the tolerance but does not come back whole from both runs"
    if whole == [1, 1]:
        if maybe_thin or is_bow_tie_or_flat(ring) or not polygon_is_simple():
            return None
        return "comes back whole from both runs"
    pieces = [corners_of(kind_and_numbers(r)[1]) for r in outs[0] + outs[1] if r != source]
    pieces += [ring] * sum(whole)
    if any(len(p) not in (3, 4) or not is_convex(p) for p in pieces if p is not ring):
        return "a piece that is no true triangle or convex quadrilateral"
    if any(has_no_area(p) for p in pieces if p is not ring):
        return "a piece of no area"
    perimeter = sum(math.dist(a, b) for a, b in zip(ring, ring[1:] + ring[:1]))
    slack = 1e-9 * abs(area(ring)) + tolerance * perimeter
    total = sum(abs(area(p)) for p in pieces)
    if abs(total - abs(area(ring))) > slack:
        return "pieces of area %.12g for a solid of %.12g" % (total, abs(area(ring)))
    boxes = [(min(x for x, _ in p), min(y for _, y in p), max(x for x, _ in p), max(y for _, y in p))
             for p in pieces]
    overlap = sum(abs(area(clip_convex(a, b)))
                  for i, a in enumerate(pieces) for j, b in enumerate(pieces[i + 1:], i + 1)
                  if is_convex(b) and boxes[i][0] < boxes[j][2] and boxes[j][0] < boxes[i][2]
                  and boxes[i][1] < boxes[j][3] and boxes[j][1] < boxes[i][3])
    return "pieces overlap by %.3g" % overlap if overlap > slack else None


class OutlineGrid:
    """The outline's edges in a grid of cells, for the side of many points:
    the even-odd rule by a ray towards +x through the cells of the point's
    row, and whether a point lies within a distance of an edge."""

    def __init__(self, edges):
        self.edges = edges
        xs = [x for e in edges for x, _ in e]
        ys = [y for e in edges for _, y in e]
        self.side = max(1, int(math.sqrt(len(edges))))
        self.x0, self.y0 = min(xs), min(ys)
        self.w = (max(xs) - self.x0) / self.side or 1.0
        self.h = (max(ys) - self.y0) / self.side or 1.0
        self.cells = collections.defaultdict(list)
        for k, (a, b) in enumerate(edges):
            for cx in range(self.col(min(a[0], b[0])), self.col(max(a[0], b[0])) + 1):
                for cy in range(self.row(min(a[1], b[1])), self.row(max(a[1], b[1])) + 1):
                    self.cells[cx, cy].append(k)

    def col(self, x):
        return min(self.side - 1, max(0, int((x - self.x0) / self.w)))

    def row(self, y):
        return min(self.side - 1, max(0, int((y - self.y0) / self.h)))

    def is_inside(self, p):
        row, seen = self.row(p[1]), set()
        for cx in range(self.col(p[0]), self.side):
            seen.update(self.cells.get((cx, row), ()))
        return is_inside(p, [self.edges[k] for k in seen])

    def is_near(self, p, d):
        near = set()
        for cx in range(self.col(p[0] - d), self.col(p[0] + d) + 1):
            for cy in range(self.row(p[1] - d), self.row(p[1] + d) + 1):
                near.update(self.cells.get((cx, cy), ()))
        return any(distance_to_segment(p, *self.edges[k]) <= d for k in near)


def solid_side_problem(source, outs, tolerance, grid):
    """Each piece lies on its run's side: no point of it (its centroid, and
    halfway from there to each corner) farther than the tolerance from the
    outline lies inside (erasing) or outside (with -o). The tiling alone
    passes a part whose edge cuts across the outline, off it by more than
    the tolerance."""
    ring = corners_of(kind_and_numbers(source)[1])
    scale = max(1.0, *(abs(v) for p in ring for v in p))
    near = tolerance * (1 + 1e-6) + 1e-9 * scale
    for run, out in enumerate(outs):
        for record in out:
            if record == source:
                continue
            piece = corners_of(kind_and_numbers(record)[1])
            c = (sum(x for x, _ in piece) / len(piece), sum(y for _, y in piece) / len(piece))
            for m in [c] + [((c[0] + x) / 2, (c[1] + y) / 2) for x, y in piece]:
                if grid.is_inside(m) == (run == 0) and not grid.is_near(m, near):
                    side = ("erasing", "inside") if run == 0 else ("-o", "outside")
                    return "a piece of the %s run lies %s at (%r, %r)" % (side + m)
    return None


@functools.lru_cache(maxsize=1)
def grid_of_edges(edges):
    return OutlineGrid(list(edges))


def grid_of(ring):
    return grid_of_edges(tuple(ring))


def figure_problem(source, outs, tolerance, polygon_is_simple, ring):
    kind, v = kind_and_numbers(source)
    both = outs[0] + outs[1]
    if kind == "sl" and len(v) in (6, 8):
        return (solid_problem(source, outs, tolerance, polygon_is_simple, ring) or
                solid_side_problem(source, outs, tolerance, grid_of(ring)))
    if kind == "line" or (kind == "sl" and len(v) == 4):
        pieces_by_run = [[kind_and_numbers(r)[1] for r in out] for out in outs]
        if not lines_tile(v, pieces_by_run, ring, tolerance):
            return "the pieces do not tile the line"
        return line_side_problem(v, pieces_by_run, ring, tolerance)
    if kind == "ci":
        ok = arcs_tile(v, [kind_and_numbers(r)[1] for r in both], tolerance)
        return None if ok else "the arcs do not tile the range"
    if kind == "pt":
        return point_problem([(v[0], v[1])], outs, ring, tolerance, False)
    if kind == "ch" or kind[:1] == "c":
        x, y, ex, ey = v[0], v[1], v[0] + v[2], v[1] + v[3]
        return point_problem([(x, y), ((x + ex) / 2, (y + ey) / 2), (ex, ey)], outs, ring, tolerance, True)
    if [len(outs[0]), len(outs[1])] not in ([1, 0], [0, 1]):
        return "comes back %d and %d times" % (len(outs[0]), len(outs[1]))
    return None


def outline_of(lines):
    """The region's edges: the clicked polygon's, closed, or the boundary
    pair's lines (colour 9, line type 9) drawn after the header; a line
    drawn twice encloses nothing, and the program leaves both out."""
    ring = polygon_of(lines)
    if ring:
        return list(zip(ring, ring[1:] + ring[:1]))
    edges, lc, lt, body = [], None, None, False
    for ln in lines:
        if ln.startswith("#"):
            body = True
        elif ln.startswith("lc") or ln.startswith("lt"):
            lc, lt = (ln[2:], lt) if ln[1] == "c" else (lc, ln[2:])
        elif ln.startswith(" ") and body and (lc, lt) == ("9", "9"):
            v = [float(t) for t in ln.split()]
            edges.append(((v[0], v[1]), (v[2], v[3])))
    twice = collections.Counter(frozenset(e) for e in edges)
    return [e for e in edges if twice[frozenset(e)] % 2 == 1]


def is_outline_simple(edges):
    """The drawn outline's rings meet nowhere but where ring neighbours share
    a corner: no corner is shared by more than two edges, no two edges that
    share one fold back onto each other, and no two others meet (edges near
    each other found from a grid of their boxes)."""
    ends = collections.Counter(p for e in edges for p in e)
    if any(count != 2 for count in ends.values()):
        return False
    xs = [x for e in edges for x, _ in e]
    ys = [y for e in edges for _, y in e]
    side = max(1, int(math.sqrt(len(edges))))
    x0, y0 = min(xs), min(ys)
    w = (max(xs) - x0) / side or 1.0
    h = (max(ys) - y0) / side or 1.0
    cells = collections.defaultdict(list)
    for k, (a, b) in enumerate(edges):
        for cx in range(int((min(a[0], b[0]) - x0) / w), int((max(a[0], b[0]) - x0) / w) + 1):
            for cy in range(int((min(a[1], b[1]) - y0) / h), int((max(a[1], b[1]) - y0) / h) + 1):
                cells[cx, cy].append(k)
    tried = set()
    for members in cells.values():
        for i in members:
            for j in members:
                if i >= j or (i, j) in tried:
                    continue
                tried.add((i, j))
                (a, b), (c, d) = edges[i], edges[j]
                shared = {a, b} & {c, d}
                if len(shared) == 2:
                    return False
                if shared:   # ring neighbours: they must not fold back onto each other
                    v = shared.pop()
                    p, q = (b if a == v else a), (d if c == v else c)
                    if exact_side(p, v, q) == 0 and (v[0] - p[0]) * (q[0] - v[0]) + (v[1] - p[1]) * (q[1] - v[1]) < 0:
                        return False
                    continue
                if segments_meet(a, b, c, d):
                    return False
    return True


def polygon_of(lines):
    """The erase polygon as the program sets it up: repeated vertices gone."""
    ring = []
    for ln in lines:
        if ln.startswith("hp"):
            p = tuple(float(t) for t in ln[6:].split()[:2])
            if p not in ring:
                ring.append(p)
    return ring


def scale_of(lines):
    """The scale of layer group 0, which the generated files use."""
    return float(next(ln for ln in lines if ln.startswith("hs ")).split()[1])


def program_and_seeds(argv, default_files):
    """From [--wine] PROGRAM [FILES | --seeds N,N,...]: the command that
    starts the program, as a list, and the seeds of the files to make."""
    wine = argv[:1] == ["--wine"]
    argv = argv[1:] if wine else argv
    program = (["wine"] if wine else []) + [os.path.abspath(argv[0])]
    if len(argv) > 2 and argv[1] == "--seeds":
        return program, [int(v) for v in argv[2].split(",")]
    return program, range(int(argv[1]) if len(argv) > 1 else default_files)


def main():
    program, seeds = program_and_seeds(sys.argv[1:], 500)
    files = len(seeds)
    folder = tempfile.mkdtemp(prefix="zonecut-halves-")
    failed = figures = 0
    for seed in seeds:
        family = seed % 5
        drawn = family >= 3
        if family == 4:
            data = gen_exchange.make_rooms_file(seed)
        elif family == 3:
            data = gen_exchange.make_drawn_file(seed)
        elif family == 2:
            data = gen_exchange.make_snapped_file(seed)
        elif family == 1:
            data = gen_exchange.make_snapped_fills_file(seed)
        else:
            data = gen_exchange.make_file(seed, 3 + seed % 97, tagged=True)
        text = data.decode("ascii").split("\r\n")
        extra = ["-r99"] if drawn else []
        sources = tagged_records(text)
        tolerance = base_tolerance() * scale_of(text)
        outline = outline_of(text)
        simple = functools.lru_cache()(lambda: is_outline_simple(outline) if drawn else is_simple(polygon_of(text)))
        erased, kept = run(program, data, extra, folder), run(program, data, ["-o"] + extra, folder)
        outs = tagged_records(erased), tagged_records(kept)
        for tag, (source,) in sources.items():
            figures += 1
            why = figure_problem(source, (outs[0].get(tag, []), outs[1].get(tag, [])), tolerance, simple,
                                 outline)
            if why:
                failed += 1
                if failed <= 10:
                    print("FAIL seed %d, %r: %s" % (seed, source, why))
    shutil.rmtree(folder, ignore_errors=True)
    print("halves: %d passed, %d failed (%d files)" % (figures - failed, failed, files))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
