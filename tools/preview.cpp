// zonecut-preview: draws exchange files as one SVG picture, so a run can be
// judged by eye. The erase polygon ("hp" records) is dashed; with a second
// file, the first is drawn faint and the second strong on top of it. Solids
// are filled in a lighter tone of their file's colour, under everything
// else, so that the edges where they were cut show.
// Usage: zonecut-preview BEFORE.txt [AFTER.txt] -o out.svg
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/text.h"

namespace {

// The kind decides which writer draws the figure and how its v is read. kSolid and kRound go into
// the first pass of write_svg, the others into the second.
enum Kind { kLine, kArc, kPoint, kText, kSolid, kRound };

struct Figure {
  Kind kind;
  int corners;        // kSolid: 2 (a line solid), 3 or 4
  // line: x1 y1 x2 y2; arc: cx cy r start end flatness tilt; solid: corners
  // as x y pairs; round solid: x y r flatness tilt start sweep (radians) kind
  double v[8];
  std::string text;   // text: its characters in UTF-8
};

// polygon_x and polygon_y run in parallel, one entry in each per vertex. The figures keep the
// order of the file, so later ones lie over earlier ones within a pass.
struct Drawing {
  std::vector<Figure> figures;
  std::vector<double> polygon_x, polygon_y;
};

// Starts inside out, so the first point added sets all four sides. While min_x is above max_x
// nothing has been added, and write_svg tests for that.
struct Box {
  double min_x = HUGE_VAL, min_y = HUGE_VAL, max_x = -HUGE_VAL, max_y = -HUGE_VAL;
  void add(double x, double y) {
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
};

Line line;      // one record at a time, as the program reads them
TextIn source;  // the exchange file being drawn
const double kPi = std::atan2(0.0, -1.0);

// Converts through a 256-byte buffer, round by round. E2BIG only means the buffer is full, so the
// loop goes on. On any other error one input byte is skipped and U+FFFD stands for it, which keeps
// the loop moving even when a two-byte character is cut off at the end.
std::string from_shift_jis(const char* p, size_t n) {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out;
  char buf[256];
  char* in = const_cast<char*>(p);
  while (n > 0) {
    char* o = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &in, &n, &o, &room);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) out += "\xEF\xBF\xBD", in++, n--;
  }
  return out;
}

// True only when all n numbers are there and finite; n may be at most 8, the size of fields.
bool read_numbers(const char* s, double* v, int n) {
  double* fields[8];
  for (int k = 0; k < n; k++) fields[k] = &v[k];
  int got = scan_doubles(s, fields, n);
  return got == n && all_finite(v, n);
}

// Sorts a record by its first characters and drops silently what it doesn't know or can't read in
// full. The order of the tests matters: "ci" must come before the general 'c' test, which would
// take an arc with four numbers for a text.
void take_record(Drawing* d) {
  const char* s = line.text;
  Figure f{};
  if (s[0] == 'h' && s[1] == 'p' && line.len > 4) {
    double xy[2];
    if (read_numbers(s + 4, xy, 2)) d->polygon_x.push_back(xy[0]), d->polygon_y.push_back(xy[1]);
  } else if (s[0] == ' ' && read_numbers(s + 1, f.v, 4)) {
    f.kind = kLine, d->figures.push_back(f);
  } else if (s[0] == 'c' && s[1] == 'i') {
    // Defaults for a record that gives only centre and radius: a whole, round, untilted circle.
    // "ci 0 0 5" thus becomes an arc from 0 to 360 with flatness 1.
    f.v[3] = 0, f.v[4] = 360, f.v[5] = 1, f.v[6] = 0;
    double* fields[7];
    for (int k = 0; k < 7; k++) fields[k] = &f.v[k];
    if (scan_doubles(s + 2, fields, 7) >= 3 && all_finite(f.v, 7)) f.kind = kArc, d->figures.push_back(f);
  } else if (s[0] == 's' && s[1] == 'l') {
    double* fields[8];
    for (int k = 0; k < 8; k++) fields[k] = &f.v[k];
    int got = scan_doubles(s + 2, fields, 8);
    // Only whole x y pairs make corners: 6 numbers give a triangle, while 5 or 7 drop the record.
    if ((got == 4 || got == 6 || got == 8) && all_finite(f.v, got)) {
      f.kind = kSolid, f.corners = got / 2, d->figures.push_back(f);
    }
  } else if (s[0] == 's' && s[1] == 'c' && read_numbers(s + 2, f.v, 8)) {
    f.kind = kRound, d->figures.push_back(f);
  } else if (s[0] == 'p' && s[1] == 't' && read_numbers(s + 2, f.v, 2)) {
    f.kind = kPoint, d->figures.push_back(f);
  } else if (s[0] == 'c' && s[1] != 'n' && s[1] != '\n' && read_numbers(s + 2, f.v, 4)) {
    // The first quote opens the text, so later ones belong to it. Without a quote the text stays
    // empty, but the figure is kept and its base line drawn.
    const char* quote = static_cast<const char*>(std::memchr(s, '"', line.len));
    if (quote) f.text = from_shift_jis(quote + 1, line.len - static_cast<size_t>(quote + 1 - s) - 1);
    f.kind = kText, d->figures.push_back(f);
  }
}

// False when the file can't be opened or reading stops for a reason other than its end. What was
// read before such a stop stays in d.
bool read_drawing(const char* name, Drawing* d) {
  if (!open_text_in(&source, name)) return false;
  int r;
  while ((r = read_line(&source, &line)) == kReadLine) take_record(d);
  close_text_in(&source);
  return r == kReadEnd;
}

// The point of an arc or ellipse at angle a (degrees): a circle of radius r
// squeezed by the flatness across its tilted axis.
void arc_point(const Figure& f, double a, double* x, double* y) {
  // The angle a is measured on the circle before it is squeezed, so it isn't the direction seen
  // from the centre. With r 10, flatness 0.5 and no tilt, a = 45 gives about (7.07, 3.54) from the
  // centre, which lies at about 27 degrees.
  double t = f.v[6] * kPi / 180, u = a * kPi / 180;
  double px = f.v[2] * std::cos(u), py = f.v[2] * f.v[5] * std::sin(u);
  *x = f.v[0] + px * std::cos(t) - py * std::sin(t);
  *y = f.v[1] + px * std::sin(t) + py * std::cos(t);
}

// Degrees swept anticlockwise from start to end, above 0 and up to 360. From 350 to 10, fmod gives
// -340 and the result is 20; equal angles give 360, a full turn.
double sweep_of(const Figure& f) {
  double s = std::fmod(f.v[4] - f.v[3], 360.0);
  if (s <= 0) s += 360;
  return s;
}

// Arcs and round solids count as whole circles of their longer semi-axis, whatever their tilt or
// sweep. The box may be too large for them, but never cuts them. A text counts with its base line
// only, not its letters.
void add_to_box(const Drawing& d, Box* box) {
  for (size_t k = 0; k < d.polygon_x.size(); k++) box->add(d.polygon_x[k], d.polygon_y[k]);
  for (const Figure& f : d.figures) {
    if (f.kind == kLine || f.kind == kText) box->add(f.v[0], f.v[1]);
    if (f.kind == kLine) box->add(f.v[2], f.v[3]);
    if (f.kind == kText) box->add(f.v[0] + f.v[2], f.v[1] + f.v[3]);
    if (f.kind == kPoint) box->add(f.v[0], f.v[1]);
    for (int k = 0; f.kind == kSolid && k < f.corners; k++) box->add(f.v[2 * k], f.v[2 * k + 1]);
    if (f.kind == kRound) {
      double r = std::fabs(f.v[2]) * std::fmax(1, std::fabs(f.v[3]));
      box->add(f.v[0] - r, f.v[1] - r), box->add(f.v[0] + r, f.v[1] + r);
    }
    if (f.kind != kArc) continue;
    double r = std::fmax(std::fabs(f.v[2]), std::fabs(f.v[2] * f.v[5]));   // the longer semi-axis
    box->add(f.v[0] - r, f.v[1] - r), box->add(f.v[0] + r, f.v[1] + r);
  }
}

// Fit for text between tags only, as quotes stay unescaped. Control characters other than tab are
// dropped, since XML doesn't allow most of them. The cast keeps UTF-8 bytes from 0x80 up, which
// are negative where char is signed.
std::string xml_escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
  }
  return out;
}

// SVG coordinates are drawing coordinates with y negated, so the picture has
// y up; the view box scales it to fit.
void write_arc(FILE* out, const Figure& f, const char* cls) {
  double sweep = sweep_of(f);
  // A full turn needs an ellipse element, because SVG draws nothing for an arc path whose two ends
  // coincide.
  if (sweep >= 360 || f.v[3] == f.v[4]) {
    // Negating y reverses the sense of rotation, so the tilt is negated too.
    std::fprintf(out, "<ellipse class=\"%s\" cx=\"%.17g\" cy=\"%.17g\" rx=\"%.17g\" ry=\"%.17g\" "
                 "transform=\"rotate(%.17g %.17g %.17g)\"/>\n", cls, f.v[0], -f.v[1],
                 f.v[2], std::fabs(f.v[2] * f.v[5]), -f.v[6], f.v[0], -f.v[1]);
    return;
  }
  // The end points alone leave two arcs possible, and the large-arc flag picks one: 350 to 10
  // sweeps 20 and gives 0, 10 to 350 sweeps 340 and gives 1.
  double x0, y0, x1, y1;
  arc_point(f, f.v[3], &x0, &y0);
  arc_point(f, f.v[4], &x1, &y1);
  // Anticlockwise in the drawing is anticlockwise on the screen: sweep flag 0.
  std::fprintf(out, "<path class=\"%s\" d=\"M %.17g %.17g A %.17g %.17g %.17g %d 0 %.17g %.17g\"/>\n",
               cls, x0, -y0, f.v[2], std::fabs(f.v[2] * f.v[5]), -f.v[6], sweep > 180 ? 1 : 0,
               x1, -y1);
}

// A round solid: the whole (elliptical) disc for kind 100, a sector (kind 0)
// or segment (kind 5) of it, and its outline for any other kind.
void write_round(FILE* out, const Figure& f, const char* cls) {
  const double* v = f.v;
  double rx = std::fabs(v[2]), ry = std::fabs(v[2] * v[3]), tilt = v[4] * 180 / kPi;
  bool sector = v[7] == 0, segment = v[7] == 5;
  if (!sector && !segment) {
    std::fprintf(out, "<ellipse class=\"%s%s\" cx=\"%.17g\" cy=\"%.17g\" rx=\"%.17g\" ry=\"%.17g\" "
                 "transform=\"rotate(%.17g %.17g %.17g)\"/>\n", cls, v[7] == 100 ? " solid" : "",
                 v[0], -v[1], rx, ry, -tilt, v[0], -v[1]);
    return;
  }
  // Rearranged into the layout of an arc, in degrees, so that arc_point can be used. The values
  // come from v, which still points at f; reading them from arc would lose the flatness once
  // arc.v[3] is overwritten.
  Figure arc = f;
  arc.v[3] = v[5] * 180 / kPi, arc.v[4] = (v[5] + v[6]) * 180 / kPi, arc.v[5] = v[3], arc.v[6] = tilt;
  double x0, y0, x1, y1;
  arc_point(arc, arc.v[3], &x0, &y0);
  arc_point(arc, arc.v[4], &x1, &y1);
  // A sector starts at the centre and runs out to the arc; a segment starts on the arc itself. The
  // closing Z then draws the second radius or the chord.
  std::fprintf(out, "<path class=\"%s solid\" d=\"M %.17g %.17g", cls, sector ? v[0] : x0, sector ? -v[1] : -y0);
  if (sector) std::fprintf(out, " L %.17g %.17g", x0, -y0);
  std::fprintf(out, " A %.17g %.17g %.17g %d 0 %.17g %.17g Z\"/>\n", rx, ry, -tilt,
               std::fabs(v[6]) > kPi ? 1 : 0, x1, -y1);
}

// Two corners enclose no area to fill, so they become a line, which the style sheet makes thicker
// than the others.
void write_solid(FILE* out, const Figure& f, const char* cls) {
  const double* v = f.v;
  if (f.corners == 2) {
    std::fprintf(out, "<line class=\"%s solid\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" y2=\"%.17g\"/>\n",
                 cls, v[0], -v[1], v[2], -v[3]);
    return;
  }
  std::fprintf(out, "<polygon class=\"%s solid\" points=\"", cls);
  for (int k = 0; k < f.corners; k++) std::fprintf(out, "%s%.17g,%.17g", k ? " " : "", v[2 * k], -v[2 * k + 1]);
  std::fprintf(out, "\"/>\n");
}

// size is the longer side of the drawing's box. It scales what has no size of its own here: at
// 200, a point is a cross 4 wide and a text has font size 5, whatever its record says.
void write_figure(FILE* out, const Figure& f, const char* cls, double size) {
  const double* v = f.v;
  if (f.kind == kSolid) {
    write_solid(out, f, cls);
  } else if (f.kind == kRound) {
    write_round(out, f, cls);
  } else if (f.kind == kLine) {
    std::fprintf(out, "<line class=\"%s\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" y2=\"%.17g\"/>\n",
                 cls, v[0], -v[1], v[2], -v[3]);
  } else if (f.kind == kArc) {
    write_arc(out, f, cls);
  } else if (f.kind == kPoint) {
    double h = size / 100;
    std::fprintf(out, "<path class=\"%s point\" d=\"M %.17g %.17g h %.17g M %.17g %.17g v %.17g\"/>\n",
                 cls, v[0] - h, -v[1], 2 * h, v[0], -v[1] - h, 2 * h);
  } else {
    // The text follows its base line: a vector of (0, 10) gives 90 degrees, written as -90 because
    // y is flipped.
    double angle = std::atan2(v[3], v[2]) * 180 / kPi;
    std::fprintf(out, "<line class=\"%s\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" y2=\"%.17g\"/>\n",
                 cls, v[0], -v[1], v[0] + v[2], -(v[1] + v[3]));
    std::fprintf(out, "<text class=\"%s\" x=\"%.17g\" y=\"%.17g\" font-size=\"%.6g\" "
                 "transform=\"rotate(%.17g %.17g %.17g)\">%s</text>\n", cls, v[0], -v[1],
                 size / 40, -angle, v[0], -v[1], xml_escaped(f.text).c_str());
  }
}

void write_polygon(FILE* out, const Drawing& d) {
  if (d.polygon_x.empty()) return;
  std::fprintf(out, "<polygon class=\"erase\" points=\"");
  for (size_t k = 0; k < d.polygon_x.size(); k++) {
    std::fprintf(out, "%s%.17g,%.17g", k ? " " : "", d.polygon_x[k], -d.polygon_y[k]);
  }
  std::fprintf(out, "\"/>\n");
}

void write_svg(FILE* out, const Drawing& before, const Drawing* after) {
  Box box;
  add_to_box(before, &box);
  if (after) add_to_box(*after, &box);
  // With nothing to draw, a unit square stands in for the infinite limits.
  if (box.min_x > box.max_x) box.add(0, 0), box.add(1, 1);
  double size = std::max(box.max_x - box.min_x, box.max_y - box.min_y);
  // When all points coincide the box has no extent, and a view box of zero width would show
  // nothing. With size 1 the margins alone make it 0.1 by 0.1.
  if (size <= 0) size = 1;
  // The margin is a twentieth of the longer side. A drawing of 200 by 100 gets m = 10 and a view
  // box of 220 by 120, shown at 640 by 349 pixels.
  double m = size / 20;
  double w = box.max_x - box.min_x + 2 * m, h = box.max_y - box.min_y + 2 * m;
  std::fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
               "viewBox=\"%.17g %.17g %.17g %.17g\">\n", 640.0, 640.0 * h / w,
               box.min_x - m, -box.max_y - m, w, h);
  // Without non-scaling-stroke the widths would be in drawing units and change with the view box.
  // The .solid rules name two classes, so they win over the plain fill: none rules.
  std::fprintf(out, "<style>line, path, ellipse, polygon { fill: none; stroke-width: 1.5px;"
               " vector-effect: non-scaling-stroke }\n.before { stroke: #bbbbbb; fill: none }\n"
               "text.before { fill: #aaaaaa; stroke: none }\n.after { stroke: #c0392b }\n"
               "text.after { fill: #c0392b; stroke: none }\n"
               ".erase { stroke: #2471a3; stroke-dasharray: 6 4 }\n"
               ".solid.before { fill: #999999; fill-opacity: 0.3; stroke-width: 0.5px }\n.solid.after { fill: #c0392b; fill-opacity: 0.3;"
               " stroke-width: 0.5px }\nline.solid { stroke-width: 4px }</style>\n");
  std::fprintf(out, "<rect x=\"%.17g\" y=\"%.17g\" width=\"%.17g\" height=\"%.17g\" fill=\"white\"/>\n",
               box.min_x - m, -box.max_y - m, w, h);
  // A file shown alone takes the strong colour.
  const char* first = after ? "before" : "after";
  // Fills first, so that every outline lies on top of them.
  for (bool solids : {true, false}) {
    for (const Figure& f : before.figures) {
      if ((f.kind == kSolid || f.kind == kRound) == solids) write_figure(out, f, first, size);
    }
    for (size_t k = 0; after && k < after->figures.size(); k++) {
      const Figure& f = after->figures[k];
      if ((f.kind == kSolid || f.kind == kRound) == solids) write_figure(out, f, "after", size);
    }
  }
  // Drawn last, to lie on top of everything, and taken from the first file only.
  write_polygon(out, before);
  std::fprintf(out, "</svg>\n");
}

int usage() {
  std::fprintf(stderr, "usage: zonecut-preview BEFORE.txt [AFTER.txt] -o out.svg\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> inputs;
  const char* output = nullptr;
  for (int i = 1; i < argc; i++) {
    // A last "-o" with no name after it counts as an input; if no output was named before, usage
    // follows.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
    else inputs.push_back(argv[i]);
  }
  if (!output || inputs.empty() || inputs.size() > 2) return usage();
  Drawing before, after;
  // Both inputs are read before the output is opened, so an unreadable one leaves an existing
  // picture as it was.
  for (size_t k = 0; k < inputs.size(); k++) {
    if (!read_drawing(inputs[k], k == 0 ? &before : &after)) {
      std::fprintf(stderr, "zonecut-preview: cannot read %s\n", inputs[k]);
      return 1;
    }
  }
  FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::fprintf(stderr, "zonecut-preview: cannot write %s\n", output);
    return 1;
  }
  write_svg(out, before, inputs.size() == 2 ? &after : nullptr);
  // Buffered output may fail only when fclose flushes it, as on a full disk, so its result decides
  // the exit code.
  return std::fclose(out) == 0 ? 0 : 1;
}
