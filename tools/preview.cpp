// zonecut-preview: draws exchange files as one SVG picture, so a run can be
// judged by eye. Every figure is drawn in its own colour: "lc10 N" is the
// free colour N = R + G*256 + B*65536, the host's colour numbers 1 to 9 come
// from a table of this preview's own, after the host's usual colours on
// white paper. With a second file (the answer), the first file's figures are
// drawn as erased (lines dashed and faint, fills faint and hatched) and the
// answer's on top as kept (lines solid, fills in full colour), so what stays
// covers what it was and what went shows only as erased. Fills lie under
// every line; the pieces of one colour are one path, so no seam shows
// between the triangles of a cut fill. The region is drawn as a tinted area
// with a dashed outline: the clicked polygon ("hp" records), or with -rNN
// the outline drawn in the first file's lines of colour NN / 10 and line
// type NN % 10, joined into rings (even-odd, as the program takes it). A
// legend under the drawing says which is which; the picture scales to the
// width of its window.
// Usage: zonecut-preview BEFORE.txt [AFTER.txt] [-rNN] -o out.svg
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boundary/boundary.h"
#include "limits/limits.h"
#include "text/text.h"

namespace {

// The kind decides which writer draws the figure and how its v is read. kSolid and kRound go into
// the first pass of write_svg, the others into the second.
enum Kind { kLine, kArc, kPoint, kText, kSolid, kRound };

constexpr double kPictureWidth = 640;   // the picture's own units across
constexpr double kLegendHeight = 34;    // the legend's band under the drawing, same units
constexpr int kFreeColour = 10;         // "lc10 N": N is an RGB colour
constexpr uint32_t kBlack = 0x000000;

// The host's colour numbers 1 to 9 on white paper: light blue, black,
// green, yellow (darkened to show on white), magenta, blue, dark grey, red,
// and the auxiliary colour 9 in grey.
constexpr uint32_t kColourTable[10] = {kBlack,   0x00a0c8, kBlack,   0x00a000, 0xc8a000,
                                       0xd000d0, 0x0000ff, 0x606060, 0xe00000, 0xa0a0a0};

struct Figure {
  Kind kind;
  int corners;        // kSolid: 2 (a line solid), 3 or 4
  // line: x1 y1 x2 y2; arc: cx cy r start end flatness tilt; solid: corners
  // as x y pairs; round solid: x y r flatness tilt start sweep (radians) kind
  double v[8];
  uint32_t colour;    // 0xRRGGBB, from the "lc" state when it was read
  std::string text;   // text: its characters in UTF-8
};

// One file as drawn; filled by read_drawing.
struct Drawing {
  std::vector<Figure> figures;
  std::vector<double> polygon_x, polygon_y;   // the "hp" points, as read
  boundary::Boundary outline;                 // with -rNN: the pair's lines after the header
  double group_scale = 1;                     // of the current layer group at the first "#"
};

// What the reading keeps of the attribute records: the current colour as
// the host gives it, the line type and layer group, the header's scales.
struct ReadState {
  int lc = 0, lt = 0, lg = 0;
  uint32_t colour = kBlack;
  float scale[kScaleGroups] = {};
  bool in_body = false;
};

// The picture's options, from the command line.
struct Options {
  bool boundary_drawn = false;
  int boundary_colour = 0, boundary_linetype = 0;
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

int read_int_at(const char* s, int base, int fallback) {
  long long v;
  return scan_int(s, base, &v) ? wrap_int16(v) : fallback;
}

// "lcN", or "lc10 N" with the free colour N = R + G*256 + B*65536.
uint32_t colour_of(const char* s, int lc) {
  if (lc == kFreeColour) {
    double v[2];
    double* fields[] = {&v[0], &v[1]};
    if (scan_doubles(s, fields, 2) == 2 && v[1] >= 0 && v[1] <= 0xffffff) {
      uint32_t n = static_cast<uint32_t>(v[1]);
      return (n & 0xff) << 16 | (n & 0xff00) | (n >> 16 & 0xff);
    }
  }
  return lc >= 1 && lc <= 9 ? kColourTable[lc] : kBlack;
}

void take_attribute(ReadState* st, const char* s) {
  if (s[1] == 'c') st->lc = read_int_at(s + 2, 10, st->lc), st->colour = colour_of(s + 2, st->lc);
  else if (s[1] == 't') st->lt = read_int_at(s + 2, 10, st->lt);
  else if (s[1] == 'g') st->lg = read_int_at(s + 2, 16, st->lg);
}

// The first "#" ends the header: the region's tolerance takes the scale of
// the layer group current there.
void end_header(ReadState* st, Drawing* d) {
  if (st->in_body) return;
  st->in_body = true;
  double scale = st->lg >= 0 && st->lg < kScaleGroups ? st->scale[st->lg] : 1.0;
  d->group_scale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

void take_figure(const char* s, uint32_t colour, Drawing* d) {
  Figure f{};
  f.colour = colour;
  if (s[0] == ' ' && read_numbers(s + 1, f.v, 4)) {
    f.kind = kLine, d->figures.push_back(f);
  } else if (s[0] == 'c' && s[1] == 'i') {
    f.v[3] = 0, f.v[4] = 360, f.v[5] = 1, f.v[6] = 0;
    double* fields[7];
    for (int k = 0; k < 7; k++) fields[k] = &f.v[k];
    if (scan_doubles(s + 2, fields, 7) >= 3 && all_finite(f.v, 7)) f.kind = kArc, d->figures.push_back(f);
  } else if (s[0] == 's' && s[1] == 'l') {
    double* fields[8];
    for (int k = 0; k < 8; k++) fields[k] = &f.v[k];
    int got = scan_doubles(s + 2, fields, 8);
    if ((got == 4 || got == 6 || got == 8) && all_finite(f.v, got)) {
      f.kind = kSolid, f.corners = got / 2, d->figures.push_back(f);
    }
  } else if (s[0] == 's' && s[1] == 'c' && read_numbers(s + 2, f.v, 8)) {
    f.kind = kRound, d->figures.push_back(f);
  } else if (s[0] == 'p' && s[1] == 't' && read_numbers(s + 2, f.v, 2)) {
    f.kind = kPoint, d->figures.push_back(f);
  } else if (s[0] == 'c' && s[1] != 'n' && s[1] != 'c' && s[1] != '\n' && read_numbers(s + 2, f.v, 4)) {
    const char* quote = static_cast<const char*>(std::memchr(s, '"', line.len));
    if (quote) f.text = from_shift_jis(quote + 1, line.len - static_cast<size_t>(quote + 1 - s) - 1);
    f.kind = kText, d->figures.push_back(f);
  }
}

void take_record(ReadState* st, const Options& o, Drawing* d) {
  const char* s = line.text;
  if (s[0] == 'h' && s[1] == 'p' && line.len > 4 && !st->in_body) {
    double xy[2];
    if (read_numbers(s + 4, xy, 2)) d->polygon_x.push_back(xy[0]), d->polygon_y.push_back(xy[1]);
  } else if (s[0] == 'h' && s[1] == 's') {
    scan_floats(s + 3, st->scale, kScaleGroups);
  } else if (s[0] == 'l') {
    take_attribute(st, s);
  } else if (s[0] == '#') {
    end_header(st, d);
  } else {
    size_t had = d->figures.size();
    take_figure(s, st->colour, d);
    bool of_outline = o.boundary_drawn && st->in_body && st->lc == o.boundary_colour &&
                      st->lt == o.boundary_linetype && d->figures.size() > had && d->figures.back().kind == kLine;
    if (of_outline) {
      const double* v = d->figures.back().v;
      boundary::add_boundary_edge(&d->outline, v[0], v[1], v[2], v[3]);
    }
  }
}

bool read_drawing(const char* name, const Options& o, Drawing* d) {
  if (!open_text_in(&source, name)) return false;
  boundary::prepare_boundary(&d->outline);
  ReadState st;
  for (float& s : st.scale) s = 1;
  int r;
  while ((r = read_line(&source, &line)) == kReadLine) take_record(&st, o, d);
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

std::string hex_colour(uint32_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(c & 0xffffff));
  return text;
}

// SVG coordinates are drawing coordinates with y negated, so the picture has
// y up; the drawing's view box scales it to fit.
void write_arc(FILE* out, const Figure& f, const char* cls) {
  std::string stroke = hex_colour(f.colour);
  double sweep = sweep_of(f);
  if (sweep >= 360 || f.v[3] == f.v[4]) {
    std::fprintf(out, "<ellipse class=\"%s\" stroke=\"%s\" cx=\"%.17g\" cy=\"%.17g\" rx=\"%.17g\" ry=\"%.17g\" "
                 "transform=\"rotate(%.17g %.17g %.17g)\"/>\n", cls, stroke.c_str(), f.v[0], -f.v[1],
                 f.v[2], std::fabs(f.v[2] * f.v[5]), -f.v[6], f.v[0], -f.v[1]);
    return;
  }
  double x0, y0, x1, y1;
  arc_point(f, f.v[3], &x0, &y0);
  arc_point(f, f.v[4], &x1, &y1);
  // Anticlockwise in the drawing is anticlockwise on the screen: sweep flag 0.
  std::fprintf(out, "<path class=\"%s\" stroke=\"%s\" d=\"M %.17g %.17g A %.17g %.17g %.17g %d 0 %.17g %.17g\"/>\n",
               cls, stroke.c_str(), x0, -y0, f.v[2], std::fabs(f.v[2] * f.v[5]), -f.v[6], sweep > 180 ? 1 : 0,
               x1, -y1);
}

// A round solid: the whole (elliptical) disc for kind 100, a sector (kind 0)
// or segment (kind 5) of it, and its outline for any other kind. paint is
// the fill: the figure's colour, or the erased fills' hatch. Fills are given
// in the element's own style, which the style sheet's "fill: none" for
// outlines cannot override.
void write_round(FILE* out, const Figure& f, const char* cls, const std::string& paint) {
  const double* v = f.v;
  double rx = std::fabs(v[2]), ry = std::fabs(v[2] * v[3]), tilt = v[4] * 180 / kPi;
  bool sector = v[7] == 0, segment = v[7] == 5;
  if (!sector && !segment) {
    bool disc = v[7] == 100;
    std::fprintf(out, "<ellipse class=\"%s %s\" style=\"fill: %s\" stroke=\"%s\" cx=\"%.17g\" cy=\"%.17g\" "
                 "rx=\"%.17g\" ry=\"%.17g\" transform=\"rotate(%.17g %.17g %.17g)\"/>\n", cls,
                 disc ? "fill round" : "round-outline", disc ? paint.c_str() : "none",
                 disc ? "none" : hex_colour(f.colour).c_str(), v[0], -v[1], rx, ry, -tilt, v[0], -v[1]);
    return;
  }
  Figure arc = f;
  arc.v[3] = v[5] * 180 / kPi, arc.v[4] = (v[5] + v[6]) * 180 / kPi, arc.v[5] = v[3], arc.v[6] = tilt;
  double x0, y0, x1, y1;
  arc_point(arc, arc.v[3], &x0, &y0);
  arc_point(arc, arc.v[4], &x1, &y1);
  std::fprintf(out, "<path class=\"%s fill round\" style=\"fill: %s\" d=\"M %.17g %.17g", cls, paint.c_str(),
               sector ? v[0] : x0, sector ? -v[1] : -y0);
  if (sector) std::fprintf(out, " L %.17g %.17g", x0, -y0);
  std::fprintf(out, " A %.17g %.17g %.17g %d 0 %.17g %.17g Z\"/>\n", rx, ry, -tilt,
               std::fabs(v[6]) > kPi ? 1 : 0, x1, -y1);
}

// A triangle or quadrilateral as one closed piece of a path, always turning
// the same way on the screen, so that pieces of one path that share an edge
// cover it without a seam.
void append_piece(std::string* d, const Figure& f) {
  double area = 0;
  for (int k = 0; k < f.corners; k++) {
    int n = (k + 1) % f.corners;
    area += f.v[2 * k] * f.v[2 * n + 1] - f.v[2 * n] * f.v[2 * k + 1];
  }
  char text[96];
  for (int i = 0; i < f.corners; i++) {
    int k = area >= 0 ? i : f.corners - 1 - i;
    std::snprintf(text, sizeof text, "%s%.17g %.17g ", i ? "L " : "M ", f.v[2 * k], -f.v[2 * k + 1]);
    *d += text;
  }
  *d += "Z ";
}

bool is_fill(const Figure& f) { return f.kind == kRound || (f.kind == kSolid && f.corners > 2); }
// A disc, sector or segment: the kinds that fill an area.
bool is_round_fill(const Figure& f) { return f.kind == kRound && (f.v[7] == 0 || f.v[7] == 5 || f.v[7] == 100); }

// A file's fills: the triangles and quadrilaterals of each colour as one
// path, in the order their colours first appear, then the round fills, and
// the erased ones once more with the hatch over them.
void write_fills(FILE* out, const Drawing& d, const char* cls, bool erased) {
  std::vector<uint32_t> order;
  std::map<uint32_t, std::string> paths;
  for (const Figure& f : d.figures) {
    if (f.kind != kSolid || f.corners < 3) continue;
    if (!paths.count(f.colour)) order.push_back(f.colour);
    append_piece(&paths[f.colour], f);
  }
  for (int layer = 0; layer < (erased ? 2 : 1); layer++) {
    for (uint32_t c : order) {
      std::string paint = layer == 1 ? "url(#hatch)" : hex_colour(c);
      std::fprintf(out, "<path class=\"%s fill%s\" style=\"fill: %s\" d=\"%s\"/>\n", cls, layer == 1 ? " hatch" : "",
                   paint.c_str(), paths[c].c_str());
    }
    for (const Figure& f : d.figures) {
      if (f.kind != kRound || (layer == 1 && !is_round_fill(f))) continue;
      write_round(out, f, layer == 1 ? (std::string(cls) + " hatch").c_str() : cls,
                  layer == 1 ? "url(#hatch)" : hex_colour(f.colour));
    }
  }
}

void write_figure(FILE* out, const Figure& f, const char* cls, double size) {
  const double* v = f.v;
  std::string colour = hex_colour(f.colour);
  if (f.kind == kSolid) {   // a line solid: a thick line
    std::fprintf(out, "<line class=\"%s line-solid\" stroke=\"%s\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" "
                 "y2=\"%.17g\"/>\n", cls, colour.c_str(), v[0], -v[1], v[2], -v[3]);
  } else if (f.kind == kLine) {
    std::fprintf(out, "<line class=\"%s\" stroke=\"%s\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" y2=\"%.17g\"/>\n",
                 cls, colour.c_str(), v[0], -v[1], v[2], -v[3]);
  } else if (f.kind == kArc) {
    write_arc(out, f, cls);
  } else if (f.kind == kPoint) {
    double h = size / 100;
    std::fprintf(out, "<path class=\"%s point\" stroke=\"%s\" d=\"M %.17g %.17g h %.17g M %.17g %.17g v %.17g\"/>\n",
                 cls, colour.c_str(), v[0] - h, -v[1], 2 * h, v[0], -v[1] - h, 2 * h);
  } else if (f.kind == kText) {
    double angle = std::atan2(v[3], v[2]) * 180 / kPi;
    std::fprintf(out, "<line class=\"%s\" stroke=\"%s\" x1=\"%.17g\" y1=\"%.17g\" x2=\"%.17g\" y2=\"%.17g\"/>\n",
                 cls, colour.c_str(), v[0], -v[1], v[0] + v[2], -(v[1] + v[3]));
    std::fprintf(out, "<text class=\"%s\" fill=\"%s\" x=\"%.17g\" y=\"%.17g\" font-size=\"%.6g\" "
                 "transform=\"rotate(%.17g %.17g %.17g)\">%s</text>\n", cls, colour.c_str(), v[0], -v[1],
                 size / 40, -angle, v[0], -v[1], xml_escaped(f.text).c_str());
  }
}

// The region's rings as one path, filled by the even-odd rule.
std::string region_path(const Drawing& d, const Options& o) {
  std::string path;
  char text[96];
  if (!o.boundary_drawn) {
    for (size_t k = 0; k < d.polygon_x.size(); k++) {
      std::snprintf(text, sizeof text, "%s%.17g %.17g ", k ? "L " : "M ", d.polygon_x[k], -d.polygon_y[k]);
      path += text;
    }
    return path.empty() ? path : path + "Z";
  }
  boundary::Boundary b = d.outline;
  if (boundary::join_boundary(&b, kBaseTolerance * d.group_scale) != boundary::kJoined) return path;
  for (int32_t r = 0; r < b.ring_count; r++) {
    for (int32_t k = b.ring_first[r]; k < b.ring_first[r + 1]; k++) {
      std::snprintf(text, sizeof text, "%s%.17g %.17g ", k == b.ring_first[r] ? "M " : "L ", b.ring_x[k], -b.ring_y[k]);
      path += text;
    }
    path += "Z ";
  }
  return path;
}

// The legend's entries: a sample of each way of drawing that the picture
// uses (erased and kept with an answer, the fills' when there are any, the
// region when there is one), and its name.
void write_legend(FILE* out, double top, bool with_answer, bool with_fills, bool with_region, const Options& o) {
  struct Entry {
    const char* sample;
    const char* name;
  };
  std::vector<Entry> entries;
  if (with_answer) {
    entries.push_back({"<line class=\"after\" stroke=\"#000000\" x1=\"0\" y1=\"8\" x2=\"22\" y2=\"8\"/>", "kept"});
    entries.push_back({"<line class=\"before\" stroke=\"#000000\" x1=\"0\" y1=\"8\" x2=\"22\" y2=\"8\"/>", "erased"});
  }
  if (with_answer && with_fills) {
    entries.push_back({"<rect class=\"after fill\" fill=\"#808080\" width=\"22\" height=\"16\"/>", "kept fill"});
    entries.push_back({"<rect class=\"before fill\" fill=\"#808080\" width=\"22\" height=\"16\"/>"
                       "<rect class=\"before fill hatch\" fill=\"url(#legend-hatch)\" width=\"22\" height=\"16\"/>",
                       "erased fill"});
  }
  std::string region_name = o.boundary_drawn ? "region: drawn outline" : "region: clicked points";
  if (with_region) {
    entries.push_back({"<rect class=\"region\" width=\"22\" height=\"16\"/>"
                       "<rect class=\"erase\" width=\"22\" height=\"16\"/>", region_name.c_str()});
  }
  std::fprintf(out, "<g class=\"legend\" transform=\"translate(8 %.17g)\">\n", top + 9);
  double x = 0;
  for (const Entry& e : entries) {
    std::fprintf(out, "<g transform=\"translate(%.17g 0)\">%s<text x=\"28\" y=\"13\">%s</text></g>\n", x, e.sample,
                 e.name);
    x += 28 + 7.5 * static_cast<double>(std::strlen(e.name)) + 18;
  }
  std::fprintf(out, "</g>\n");
}

const char kStyle[] =
    "<style>\n"
    "line, path, ellipse { fill: none; stroke-width: 1.5px; vector-effect: non-scaling-stroke }\n"
    ".before { opacity: 0.45; stroke-dasharray: 5 3 }\n"
    ".fill { stroke: none; stroke-dasharray: none }\n"
    ".before.fill { opacity: 0.35 }\n"
    ".before.fill.hatch { opacity: 0.3 }\n"
    "line.line-solid { stroke-width: 4px }\n"
    "text { stroke: none }\n"
    ".region { fill: #2471a3; fill-opacity: 0.08; fill-rule: evenodd; stroke: none }\n"
    ".erase { fill: none; stroke: #2471a3; stroke-width: 1.5px; stroke-dasharray: 6 4;"
    " vector-effect: non-scaling-stroke }\n"
    ".legend text { font: 12px sans-serif; fill: #333333 }\n"
    "</style>\n";

void write_hatch(FILE* out, const char* id, double step) {
  std::fprintf(out, "<pattern id=\"%s\" patternUnits=\"userSpaceOnUse\" width=\"%.17g\" height=\"%.17g\" "
               "patternTransform=\"rotate(45)\"><rect width=\"%.17g\" height=\"%.17g\" fill=\"#000000\"/>"
               "</pattern>\n", id, step, step, step / 4, step);
}

void write_svg(FILE* out, const Drawing& before, const Drawing* after, const Options& o) {
  Box box;
  add_to_box(before, &box);
  if (after) add_to_box(*after, &box);
  if (box.min_x > box.max_x) box.add(0, 0), box.add(1, 1);
  double size = std::max(box.max_x - box.min_x, box.max_y - box.min_y);
  if (size <= 0) size = 1;
  double m = size / 20;
  double w = box.max_x - box.min_x + 2 * m, h = box.max_y - box.min_y + 2 * m;
  double drawing_height = kPictureWidth * h / w;
  std::string region = region_path(before, o);
  std::fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%%\" viewBox=\"0 0 %.17g %.17g\">\n",
               kPictureWidth, drawing_height + kLegendHeight);
  std::fprintf(out, "%s<defs>\n", kStyle);
  write_hatch(out, "legend-hatch", 6);
  std::fprintf(out, "</defs>\n<rect width=\"%.17g\" height=\"%.17g\" fill=\"white\"/>\n", kPictureWidth,
               drawing_height + kLegendHeight);
  std::fprintf(out, "<svg class=\"drawing\" x=\"0\" y=\"0\" width=\"%.17g\" height=\"%.17g\" "
               "viewBox=\"%.17g %.17g %.17g %.17g\">\n<defs>\n", kPictureWidth, drawing_height,
               box.min_x - m, -box.max_y - m, w, h);
  write_hatch(out, "hatch", size / 60);
  std::fprintf(out, "</defs>\n");
  const char* first = after ? "before" : "after";
  // The region's tint under everything, the fills, then every line on top,
  // and the region's outline last.
  if (!region.empty()) std::fprintf(out, "<path class=\"region\" d=\"%s\"/>\n", region.c_str());
  write_fills(out, before, first, after != nullptr);
  if (after) write_fills(out, *after, "after", false);
  for (const Figure& f : before.figures) {
    if (!is_fill(f)) write_figure(out, f, first, size);
  }
  for (size_t k = 0; after && k < after->figures.size(); k++) {
    if (!is_fill(after->figures[k])) write_figure(out, after->figures[k], "after", size);
  }
  if (!region.empty()) std::fprintf(out, "<path class=\"erase\" d=\"%s\"/>\n", region.c_str());
  std::fprintf(out, "</svg>\n");
  bool with_fills = std::any_of(before.figures.begin(), before.figures.end(), is_fill) ||
                    (after && std::any_of(after->figures.begin(), after->figures.end(), is_fill));
  write_legend(out, drawing_height, after != nullptr, with_fills, !region.empty(), o);
  std::fprintf(out, "</svg>\n");
}

int usage() {
  std::fprintf(stderr, "usage: zonecut-preview BEFORE.txt [AFTER.txt] [-rNN] -o out.svg\n");
  return 2;
}

// "-rNN", "-r NN" or "-r": the pair NN / 10 and NN % 10, 0 and 0 without.
void read_boundary_pair(const char* text, Options* o) {
  int n = read_int_at(text, 10, 0);
  o->boundary_drawn = true, o->boundary_colour = n / 10, o->boundary_linetype = n % 10;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> inputs;
  const char* output = nullptr;
  Options o;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (std::strncmp(argv[i], "-r", 2) == 0) {
      bool separate = argv[i][2] == '\0' && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9';
      read_boundary_pair(separate ? argv[++i] : argv[i] + 2, &o);
    } else {
      inputs.push_back(argv[i]);
    }
  }
  if (!output || inputs.empty() || inputs.size() > 2) return usage();
  static Drawing before, after;
  for (size_t k = 0; k < inputs.size(); k++) {
    if (!read_drawing(inputs[k], o, k == 0 ? &before : &after)) {
      std::fprintf(stderr, "zonecut-preview: cannot read %s\n", inputs[k]);
      return 1;
    }
  }
  FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::fprintf(stderr, "zonecut-preview: cannot write %s\n", output);
    return 1;
  }
  write_svg(out, before, inputs.size() == 2 ? &after : nullptr, o);
  return std::fclose(out) == 0 ? 0 : 1;
}
