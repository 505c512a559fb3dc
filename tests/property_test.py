#!/usr/bin/env python3
"""The two halves of one cut: on generated files with polygons of 3 to 99
vertices, the run that erases the inside and the run with "-o" that keeps it
together give back exactly the figures of the input. Every figure carries a
z line of its own, which comes back before each of its pieces: the pieces of
a line from the two runs tile the line, the arcs of a circle tile its range,
and each point, text and filled shape comes back from exactly one run.

Usage: property_test.py PROGRAM [FILES]
"""
import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_exchange  # noqa: E402

FIRST_TAG = 1000


def g15(v):
    return "%.15g" % v


def run(program, data, args, folder):
    with open(os.path.join(folder, "jwc_temp.txt"), "wb") as f:
        f.write(data)
    p = subprocess.run([program, "-u", "-c"] + args, cwd=folder, capture_output=True)
    if p.returncode != 0:
        raise SystemExit("%s %s: status %d" % (program, args, p.returncode))
    with open(os.path.join(folder, "jwc_temp.txt"), "rb") as f:
        return f.read().decode("ascii").split("\r\n")[:-1]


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


def lines_tile(source, pieces):
    x1, y1, x2, y2 = source
    starts = collections.Counter((g15(p[0]), g15(p[1])) for p in pieces)
    ends = collections.Counter((g15(p[2]), g15(p[3])) for p in pieces)
    starts[(g15(x2), g15(y2))] += 1
    ends[(g15(x1), g15(y1))] += 1
    length = math.hypot(x2 - x1, y2 - y1)
    total = sum(math.hypot(p[2] - p[0], p[3] - p[1]) for p in pieces)
    along = all((p[2] - p[0]) * (x2 - x1) + (p[3] - p[1]) * (y2 - y1) > 0 for p in pieces)
    return starts == ends and abs(total - length) <= 1e-9 * max(1.0, length) and along


def figure_problem(source, outs, tolerance):
    kind, v = kind_and_numbers(source)
    both = outs[0] + outs[1]
    if kind == "line" or (kind == "sl" and len(v) == 4):
        ok = lines_tile(v, [kind_and_numbers(r)[1] for r in both])
        return None if ok else "the pieces do not tile the line"
    if kind == "ci":
        ok = arcs_tile(v, [kind_and_numbers(r)[1] for r in both], tolerance)
        return None if ok else "the arcs do not tile the range"
    if [len(outs[0]), len(outs[1])] not in ([1, 0], [0, 1]):
        return "comes back %d and %d times" % (len(outs[0]), len(outs[1]))
    return None


def scale_of(lines):
    """The scale of layer group 0, which the generated files use."""
    return float(next(ln for ln in lines if ln.startswith("hs ")).split()[1])


def main():
    program = os.path.abspath(sys.argv[1])
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    folder = tempfile.mkdtemp(prefix="zonecut-halves-")
    failed = figures = 0
    for seed in range(files):
        data = gen_exchange.make_file(seed, 3 + seed % 97, tagged=True)
        text = data.decode("ascii").split("\r\n")
        sources = tagged_records(text)
        tolerance = 0.00032 * scale_of(text)
        erased, kept = run(program, data, [], folder), run(program, data, ["-o"], folder)
        outs = tagged_records(erased), tagged_records(kept)
        for tag, (source,) in sources.items():
            figures += 1
            why = figure_problem(source, (outs[0].get(tag, []), outs[1].get(tag, [])), tolerance)
            if why:
                failed += 1
                if failed <= 10:
                    print("FAIL seed %d, %r: %s" % (seed, source, why))
    shutil.rmtree(folder, ignore_errors=True)
    print("halves: %d passed, %d failed (%d files)" % (figures - failed, failed, files))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
