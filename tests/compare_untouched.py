#!/usr/bin/env python3
"""Runs two builds of ZONECUT on generated files, erasing and keeping, and
checks that every figure that comes nowhere near the erase polygon's outline
comes back as the same records from both (nowhere near: farther than the
tolerance from every edge, by the box the cuts widen an edge by, so up to
the square root of two times it beyond a corner): the check for a change to what lies on the boundary, which may
alter only the figures that touch it. Prints how many figures differ and
that all of those touch the outline.

Usage: compare_untouched.py PROGRAM_A PROGRAM_B [FILES]
"""
import math
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_exchange  # noqa: E402
import property_test as pt  # noqa: E402


def segment_distance(p, q, a, b):
    if pt.segments_meet(p, q, a, b):
        return 0.0
    return min(pt.distance_to_segment(p, a, b), pt.distance_to_segment(q, a, b),
               pt.distance_to_segment(a, p, q), pt.distance_to_segment(b, p, q))


def holds(ring, p):
    """p inside the ring by the even-odd rule."""
    inside = False
    for a, b in zip(ring, ring[1:] + ring[:1]):
        if (a[1] > p[1]) != (b[1] > p[1]) and p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]):
            inside = not inside
    return inside


def nearest_approach(source, ring):
    """How near the figure comes to the outline; None for a kind that no
    change here may alter."""
    kind, v = pt.kind_and_numbers(source)
    edges = list(zip(ring, ring[1:] + ring[:1]))
    if kind == "line" or kind == "sl":
        corners = pt.corners_of(v)
        sides = list(zip(corners, corners[1:] + corners[:1])) if len(corners) > 2 else [corners]
        if len(corners) > 2 and any(holds(corners, c) for c in ring):
            return 0.0   # the outline runs through the fill
        return min(segment_distance(p, q, a, b) for p, q in sides for a, b in edges)
    if kind == "pt":
        return pt.distance_to_outline((v[0], v[1]), ring)
    if kind[:1] == "c" and kind != "ci":
        x, y, ex, ey = v[0], v[1], v[0] + v[2], v[1] + v[3]
        return min(pt.distance_to_outline(p, ring) for p in [(x, y), ((x + ex) / 2, (y + ey) / 2), (ex, ey)])
    return None


def main():
    a, b = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 400
    folder = tempfile.mkdtemp(prefix="zonecut-untouched-")
    figures = differ = bad = 0
    for seed in range(files):
        data = gen_exchange.make_snapped_file(seed) if seed % 2 else gen_exchange.make_file(seed, 3 + seed % 97, tagged=True)
        text = data.decode("ascii").split("\r\n")
        sources, ring = pt.tagged_records(text), pt.polygon_of(text)
        tolerance = pt.base_tolerance() * pt.scale_of(text)
        for args in ([], ["-o"]):
            old, new = pt.tagged_records(pt.run(a, data, args, folder)), pt.tagged_records(pt.run(b, data, args, folder))
            for tag, (source,) in sources.items():
                figures += 1
                if old.get(tag, []) == new.get(tag, []):
                    continue
                differ += 1
                near = nearest_approach(source, ring)
                if near is None or near >= tolerance * math.sqrt(2) * (1 + 1e-6):
                    bad += 1
                    if bad <= 10:
                        print("FAIL seed %d %s %r: %r became %r" % (seed, args, source, old.get(tag), new.get(tag)))
    shutil.rmtree(folder, ignore_errors=True)
    print("untouched: %d figures, %d differ, %d of those off the outline" % (figures, differ, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
