#!/usr/bin/env python3
"""zonecut-preview: the SVG is well-formed XML, its view box covers every
figure, and for a small case the drawn primitives are exactly the figures of
the two files (y negated, so the picture has y up).

Usage: preview_test.py ZONECUT_PREVIEW"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
BEFORE = ('hp1   0 0\r\nhp2-  10 0\r\nhp3-  10 10\r\nhp4-  0 10\r\n#\r\n -5 5 15 5\r\n'
          'ci 0 0 5\r\npt 5 5\r\nch 2 2 3 3 "a&b<\x8f\xc1\x8b\x8e\r\n').encode("latin-1")
AFTER = (b"#\r\n -5 5 0 5\r\n 10 5 15 5\r\nci 0 0 5 90 360 1 0\r\nci 20 0 4 270 90 0.5 30\r\n"
         b"sl 10 6 10 4 14 4\r\nsc 30 30 2 1 0 0 6.28318530717959 100\r\n"
         b"sc 30 30 2 1 0 0 1.5707963267949 0\r\n")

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
    if tag == "polygon":
        v = numbers(a["points"])
        return list(zip(v[0::2], v[1::2]))
    if tag == "path":
        v = numbers(a["d"])
        return [(v[0], v[1]), (v[-2], v[-1])]
    if tag == "text":
        return [(float(a["x"]), float(a["y"]))]
    return []


def main():
    tool = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="zonecut-preview-")
    for name, data in (("before.txt", BEFORE), ("after.txt", AFTER)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    svg = os.path.join(folder, "out.svg")
    subprocess.run([tool, "before.txt", "after.txt", "-o", svg], cwd=folder, check=True)
    root = ET.parse(svg).getroot()  # raises unless well-formed
    x0, y0, w, h = numbers(root.attrib["viewBox"])
    for el in root.iter():
        for x, y in extent(el):
            check(x0 <= x <= x0 + w and y0 <= y <= y0 + h, "outside the view box: %s" % el.attrib)

    def kind(tag, cls):
        return [e for e in root.iter(SVG + tag) if e.attrib.get("class", "").split()[0] == cls
                and "solid" not in e.attrib["class"]]

    lines = [[float(e.attrib[k]) for k in ("x1", "y1", "x2", "y2")] for e in kind("line", "after")]
    check(lines == [[-5, -5, 0, -5], [10, -5, 15, -5]], "after lines: %s" % lines)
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
    texts = [e.text for e in root.iter(SVG + "text")]
    check(texts == ["a&b<消去"], "text decoded from Shift-JIS: %s" % texts)
    solids = [numbers(e.attrib["points"]) for e in root.iter(SVG + "polygon") if "solid" in e.attrib["class"]]
    check(solids == [[10, -6, 10, -4, 14, -4]], "the triangle, filled: %s" % solids)
    discs = [e for e in root.iter(SVG + "ellipse") if "solid" in e.attrib["class"]]
    check(len(discs) == 1 and float(discs[0].attrib["rx"]) == 2, "the disc, filled")
    sector = [numbers(e.attrib["d"]) for e in root.iter(SVG + "path") if "solid" in e.attrib["class"]]
    # a quarter from 0 to pi/2: from the centre to (32, 30), round to (30, 32), closed
    check(len(sector) == 1 and sector[0][:4] == [30, -30, 32, -30] and close(sector[0][-2], 30)
          and close(sector[0][-1], -32), "the sector: %s" % sector)
    first_outline = next(i for i, e in enumerate(root) if e.tag in (SVG + "line", SVG + "path")
                         and "solid" not in e.attrib.get("class", ""))
    check(all(i < first_outline for i, e in enumerate(root) if "solid" in e.attrib.get("class", "")),
          "fills lie under the outlines")
    poly = numbers(next(e for e in root.iter(SVG + "polygon") if e.attrib["class"] == "erase").attrib["points"])
    check(poly == [0, -0.0, 10, -0.0, 10, -10, 0, -10], "erase polygon: %s" % poly)
    for f in failures:
        print("FAIL " + f)
    print("preview: %d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
