#!/usr/bin/env python3
"""zonecut-preview: the SVG is well-formed XML that scales to its window, the
drawing's view box covers every figure, and for a small case the drawn
primitives are exactly the figures of the two files (y negated, so the
picture has y up), each in its own colour, the fills of one colour one path,
the region drawn from the clicked points or from an outline drawn in the
drawing (-rNN), with a legend. Where Chromium is installed, one preview is
rendered in it and the picture checked: not blank, a kept fill in its own
colour with no seam between its triangles, the erased fill told apart by
its hatch; otherwise that part is skipped with a message.

Usage: preview_test.py ZONECUT_PREVIEW"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
BEFORE = ('hq\r\nhp1   0 0\r\nhp2-  10 0\r\nhp3-  10 10\r\nhp4-  0 10\r\n#\r\nlc3\r\n -5 5 15 5\r\n'
          'ci 0 0 5\r\npt 5 5\r\nch 2 2 3 3 "a&b<\x8f\xc1\x8b\x8e\r\n').encode("latin-1")
AFTER = (b"hd\r\n#\r\nlc3\r\n -5 5 0 5\r\n 10 5 15 5\r\nci 0 0 5 90 360 1 0\r\nci 20 0 4 270 90 0.5 30\r\n"
         b"lc10 65280\r\nsl 10 6 10 4 14 4\r\nsl 14 4 14 6 10 6\r\nsc 30 30 2 1 0 0 6.28318530717959 100\r\n"
         b"sc 30 30 2 1 0 0 1.5707963267949 0\r\n")
# A square outline drawn in colour 9 and line type 9 around a hole, as -r99
# takes it.
DRAWN = (b"hq\r\n#\r\nlc9\r\nlt9\r\n 0 0 10 0\r\n 10 0 10 10\r\n 10 10 0 10\r\n 0 10 0 0\r\n"
         b" 4 4 6 4\r\n 6 4 6 6\r\n 6 6 4 6\r\n 4 6 4 4\r\nlc1\r\nlt1\r\n -5 5 15 5\r\n")
# For the rendering: a red floor of 30 by 30 about the square (0, 0) to
# (10, 10), and the answer's frame left of it in eight triangles, with a
# blue triangle kept inside the square (as -o would keep one).
FLOOR = b"hq\r\nhp1   0 0\r\nhp2-  10 0\r\nhp3-  10 10\r\nhp4-  0 10\r\n#\r\nlc10 255\r\nsl -10 -10 20 -10 20 20 -10 20\r\n"
FRAME_TRIANGLES = [((-10, -10), (20, -10), (10, 0)), ((-10, -10), (10, 0), (0, 0)),
                   ((20, -10), (20, 20), (10, 10)), ((20, -10), (10, 10), (10, 0)),
                   ((20, 20), (-10, 20), (0, 10)), ((20, 20), (0, 10), (10, 10)),
                   ((-10, 20), (-10, -10), (0, 0)), ((-10, 20), (0, 0), (0, 10))]
FRAME = b"hd\r\n#\r\nlc10 255\r\n" + b"".join(
    b"sl " + b" ".join(b"%d %d" % p for p in t) + b"\r\n" for t in FRAME_TRIANGLES) + \
    b"lc10 16711680\r\nsl 2 3 8 3 5 9\r\n"
RED, BLUE = (255, 0, 0), (0, 0, 255)

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def close(a, b):
    return abs(a - b) < 1e-9


def numbers(text):
    return [float(t) for t in re.findall(r"[-+0-9.e]+", text)]


def extent(el):
    """The points that an element's figure reaches, in SVG coordinates."""
    tag = el.tag[len(SVG):]
    a = el.attrib
    if tag == "line":
        return [(float(a["x1"]), float(a["y1"])), (float(a["x2"]), float(a["y2"]))]
    if tag == "ellipse":
        cx, cy, r = float(a["cx"]), float(a["cy"]), max(float(a["rx"]), float(a["ry"]))
        return [(cx - r, cy - r), (cx + r, cy + r)]
    if tag == "path":
        v = numbers(a["d"])
        return [(v[0], v[1]), (v[-2], v[-1])]
    if tag == "text":
        return [(float(a["x"]), float(a["y"]))]
    return []


def preview(tool, folder, files, extra=()):
    names = []
    for k, data in enumerate(files):
        names.append("in%d.txt" % k)
        with open(os.path.join(folder, names[-1]), "wb") as f:
            f.write(data)
    svg = os.path.join(folder, "out.svg")
    subprocess.run([tool] + names + list(extra) + ["-o", svg], cwd=folder, check=True)
    return svg, ET.parse(svg).getroot()   # raises unless well-formed


def classes(el):
    return el.attrib.get("class", "").split()


def drawing_of(root):
    return next(e for e in root.iter(SVG + "svg") if "drawing" in classes(e))


def check_structure(root):
    check(root.attrib.get("width") == "100%" and "height" not in root.attrib and "viewBox" in root.attrib,
          "the picture does not scale to its window: %s" % root.attrib)
    drawing = drawing_of(root)
    x0, y0, w, h = numbers(drawing.attrib["viewBox"])
    for el in drawing.iter():
        for x, y in extent(el):
            check(x0 <= x <= x0 + w and y0 <= y <= y0 + h, "outside the view box: %s" % el.attrib)

    def kind(tag, cls):
        return [e for e in drawing.iter(SVG + tag) if classes(e)[:1] == [cls] and "fill" not in classes(e)]

    lines = [[float(e.attrib[k]) for k in ("x1", "y1", "x2", "y2")] for e in kind("line", "after")]
    check(lines == [[-5, -5, 0, -5], [10, -5, 15, -5]], "after lines: %s" % lines)
    check([e.attrib["stroke"] for e in kind("line", "after")] == ["#00a000"] * 2, "lc3 lines in the table's green")
    check(len(kind("line", "before")) == 2, "before: the line and the text's base line")
    check(len(kind("ellipse", "before")) == 1, "before: the full circle as one ellipse")
    arcs = kind("path", "after")
    check(len(arcs) == 2, "after: two arcs")
    v = numbers(arcs[0].attrib["d"])   # 90 to 360 on radius 5: from (0, 5) to (5, 0)
    check(close(v[0], 0) and close(v[1], -5) and close(v[-2], 5) and close(v[-1], 0),
          "arc ends: %s" % v)
    check(v[2:7] == [5, 5, -0.0, 1, 0], "arc radii, rotation, large-arc and sweep flags: %s" % v)
    v = numbers(arcs[1].attrib["d"])   # ellipse piece 270 to 90, tilt 30: a half, tilted
    check(v[2:7] == [4, 2, -30, 0, 0], "tilted half ellipse flags: %s" % v)
    # at 270 degrees: (0, -2) on the squeezed circle, turned by 30 degrees
    check(close(v[0], 21) and close(v[1], 3 ** 0.5), "ellipse start: %s" % v)
    check(len(kind("path", "before")) == 1, "before: the point's cross")
    texts = [e.text for e in drawing.iter(SVG + "text")]
    check(texts == ["a&b<消去"], "text decoded from Shift-JIS: %s" % texts)
    # The two triangles of one colour ("lc10 65280", green) are one path,
    # each turning the same way.
    pieces = [e for e in drawing.iter(SVG + "path") if "fill" in classes(e) and "round" not in classes(e)]
    check(len(pieces) == 1 and "#00ff00" in pieces[0].attrib.get("style", ""),
          "the triangles of one colour, one path in that colour: %s" % [p.attrib for p in pieces])
    if len(pieces) == 1:
        subpaths = [numbers(t) for t in pieces[0].attrib["d"].split("Z")[:-1]]
        check(subpaths == [[10, -6, 10, -4, 14, -4], [14, -4, 14, -6, 10, -6]], "the triangles: %s" % subpaths)
    discs = [e for e in drawing.iter(SVG + "ellipse") if "fill" in classes(e)]
    check(len(discs) == 1 and float(discs[0].attrib["rx"]) == 2, "the disc, filled")
    sector = [numbers(e.attrib["d"]) for e in drawing.iter(SVG + "path") if "round" in classes(e)]
    # a quarter from 0 to pi/2: from the centre to (32, 30), round to (30, 32), closed
    check(len(sector) == 1 and sector[0][:4] == [30, -30, 32, -30] and close(sector[0][-2], 30)
          and close(sector[0][-1], -32), "the sector: %s" % sector)
    figures = [e for e in drawing if e.tag in (SVG + "line", SVG + "path", SVG + "ellipse", SVG + "text")
               and not {"region", "erase"} & set(classes(e))]
    first_outline = next(i for i, e in enumerate(figures) if "fill" not in classes(e))
    check(all(i < first_outline for i, e in enumerate(figures) if "fill" in classes(e)),
          "fills lie under the outlines")
    outline = [e for e in drawing.iter(SVG + "path") if "erase" in classes(e)]
    check(len(outline) == 1 and numbers(outline[0].attrib["d"]) == [0, -0.0, 10, -0.0, 10, -10, 0, -10],
          "the clicked region: %s" % [e.attrib for e in outline])
    legend = [e.text for e in root.iter(SVG + "text") if e not in set(drawing.iter())]
    check(legend == ["kept", "erased", "kept fill", "erased fill", "region: clicked points"], "legend: %s" % legend)


def check_drawn_region(tool, folder):
    _, root = preview(tool, folder, [DRAWN], ["-r99"])
    outline = [e for e in root.iter(SVG + "path") if "erase" in classes(e)]
    rings = [numbers(t) for t in outline[0].attrib["d"].split("Z")[:-1]] if len(outline) == 1 else []
    corners = [sorted(zip(r[0::2], r[1::2])) for r in rings]
    check(sorted(corners) == [[(0, -10), (0, 0), (10, -10), (10, 0)], [(4, -6), (4, -4), (6, -6), (6, -4)]],
          "-r99: the region is the two rings of the drawn outline: %s" % rings)
    legend = [e.text for e in root.iter(SVG + "text")]
    check(legend == ["region: drawn outline"], "-r99, one file: legend %s" % legend)


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, chunks = 8, {}
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert depth == 8 and colour in (2, 6), "PNG of depth %d, colour type %d" % (depth, colour)
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(chunks[b"IDAT"]), width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        prev = line
    return width, height, rows


def check_rendering(tool, folder):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        print("preview: rendering in Chromium skipped (no chromium installed)")
        return
    svg, root = preview(tool, folder, [FLOOR, FRAME])
    _, _, width, height = numbers(root.attrib["viewBox"])
    png = os.path.join(folder, "out.png")
    profile = os.path.join(folder, "profile")
    subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--user-data-dir=" + profile, "--screenshot=" + png,
                    "--window-size=%d,%d" % (width, int(height) + 1), "file://" + svg],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    if not os.path.exists(png):
        return check(False, "Chromium made no picture of %s" % svg)
    w, h, rows = read_png(png)
    check(w == int(width), "the picture is %d pixels wide in a window of %d" % (w, width))
    # Drawing units to pixels: the drawing's view box fills the picture's width.
    x0, y0, dw, _ = numbers(drawing_of(root).attrib["viewBox"])
    scale = width / dw

    def pixel(x, y):
        return rows[int((-y - y0) * scale)][int((x - x0) * scale)]

    painted = sum(1 for row in rows for p in row if p != (255, 255, 255))
    check(painted > w * h // 4, "the picture is nearly blank: %d of %d pixels painted" % (painted, w * h))
    # Along every edge between two of the frame's triangles, well inside the
    # frame: the kept floor's own red, no lighter seam.
    edges = {frozenset(e) for t in FRAME_TRIANGLES for e in zip(t, t[1:] + t[:1])}
    seams = [tuple(e) for e in edges if sum(1 for u in FRAME_TRIANGLES if e <= set(u)) == 2]
    stray = []
    for (ax, ay), (bx, by) in seams:
        for k in range(1, 40):
            x, y = ax + (bx - ax) * k / 40, ay + (by - ay) * k / 40
            if min(abs(x - e) for e in (-10, 0, 10, 20)) > 1 and min(abs(y - e) for e in (-10, 0, 10, 20)) > 1:
                if pixel(x, y) != RED:
                    stray.append((x, y, pixel(x, y)))
    check(len(seams) == 8 and not stray, "seams in the kept fill: %s" % stray[:5])
    # A kept fill inside the region is its own colour, nothing over it.
    check(pixel(5, 5) == BLUE, "the kept fill inside the region is %s, not its blue" % (pixel(5, 5),))
    # The erased middle, below the blue triangle: neither the kept red nor
    # white, and striped (the hatch), so it differs from the kept part by
    # more than its tint.
    middle = {pixel(1 + 8 * i / 20, 0.5 + 2 * j / 20) for i in range(21) for j in range(21)}
    check(RED not in middle and (255, 255, 255) not in middle and len(middle) >= 2,
          "the erased fill is not told apart: %s" % sorted(middle)[:6])


def main():
    tool = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="zonecut-preview-")
    _, root = preview(tool, folder, [BEFORE, AFTER])
    check_structure(root)
    check_drawn_region(tool, folder)
    check_rendering(tool, folder)
    shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("preview: %d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
