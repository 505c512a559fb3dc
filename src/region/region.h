// ZONECUT's shared ground: the global working tables every routine reads and
// writes, the DOS text streams and number texts they are filled from and
// written to, and the erase region itself (polygon set-up, edge crossing,
// the three-ray inside test, points and texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Limits and slot numbers ----------------------------------------------

constexpr int kRefSlots = 20;        // ref_x/ref_y slots 0..19
constexpr int kMinVertices = 3;
constexpr int kMaxVertices = 9;      // polygon vertices live in slots 1..9
constexpr int kSlotProbe = 15;       // point under test / start of the line cut
constexpr int kSlotLineEnd = 16;     // end of the line being cut
constexpr int kSlotTarget1 = 17;     // ray targets 17, 18, 19
constexpr int kSlotTarget3 = 19;

constexpr int kCutSlotsX = 24;       // cut_x 0..23 (arcs clear 3..22)
constexpr int kCutSlotsY = 21;       // cut_y 0..20
constexpr int kCutLimit = 21;        // at most 20 dividing points (slots 1..20)
constexpr int kPieceSlots1 = 28;     // piece_x1, piece_y1
constexpr int kPieceSlots2 = 19;     // piece_x2, piece_y2
constexpr int kScaleGroups = 16;     // layer groups 0..15
constexpr int kZValues = 16;         // z lines kept for one figure

constexpr int16_t kNone = 20;        // "none yet" in first_* and polygon_pending
constexpr int kCollect = 1;          // accept_crossing modes
constexpr int kCount = 0;

constexpr size_t kLineMax = 65536;   // longest line, CR and LF not counted
constexpr size_t kIoBuffer = 1 << 16;

// ---- Text streams ---------------------------------------------------------
// DOS text files: reading drops every CR and stops at a byte 26; writing turns
// every LF into CR LF. Lines are byte strings: `text` always ends in '\n' and
// a NUL (which the parsers see as the end), `len` counts up to and with '\n'.

struct Line {
  char text[kLineMax + 2];
  size_t len;
};

struct TextIn {
  FILE* fp;
  bool at_end;   // end of file or a byte 26 seen
  bool failed;   // a read error
  size_t pos, fill;
  char buf[kIoBuffer];
};

struct TextOut {
  FILE* fp;
  bool failed;   // a write has failed; everything after it is lost
  size_t fill;
  char buf[kIoBuffer];
};

enum ReadResult { kReadLine, kReadEnd, kReadTooLong, kReadFailed };

bool open_text_in(TextIn* in, const char* name);
int read_line(TextIn* in, Line* line);            // a ReadResult
int skip_line(TextIn* in);                        // the same, keeping nothing
void close_text_in(TextIn* in);
bool open_text_out(TextOut* out, const char* name);
void attach_text_out(TextOut* out, FILE* fp);     // standard output, error
void put_bytes(TextOut* out, const char* p, size_t n);
void put_text(TextOut* out, const char* s);
void put_int(TextOut* out, long long v);          // "%d" / "%u"
void put_hex(TextOut* out, long long v);          // "%x" of a C int
void put_coord(TextOut* out, double v);           // "%-15.15lg"
void put_line(TextOut* out, const Line* line);    // echo, "%s"
bool flush_text_out(TextOut* out);
bool close_text_out(TextOut* out);                // false when any write failed

// ---- Number texts ---------------------------------------------------------
// The record formats are scanf's "%d", "%x", "%lg" and "%g": each skips white
// space and reads the longest text that fits the number's form.

int scan_doubles(const char* s, double* const fields[], int n);  // items read
int scan_floats(const char* s, float* fields, int n);
bool scan_int(const char* s, int base, long long* v);  // base 10 or 16
int16_t wrap_int16(long long v);                       // stored as a C int16
size_t format_g15(double v, char* out);                // "%.15g", no NUL
bool all_finite(const double* v, int n);

// ---- The working tables ---------------------------------------------------

// Reference points, drawing units. Slots 1..9: erase polygon vertices from the
// "hp" records, cleaned at set-up; 15: probe point; 16: end of the line being
// cut; 17..19: ray targets placed at set-up. Slots 0 and 10..14 are unused.
extern double ref_x[kRefSlots], ref_y[kRefSlots];
extern int16_t vertex_count;     // polygon vertices; 3..9 once set up
// Bounding boxes as min x, min y, max x, max y, drawing units, placed at
// set-up: slot k for the edge from vertex k to the next, slot 0 for the whole
// polygon (the union of its edges' boxes).
extern double edge_box[kMaxVertices + 1][4];

// Work point list, filled anew by each figure routine from slot 1; cut_count is
// the next free slot. Lines: 1 start, 2 end, 3.. crossings (points). Arcs:
// cut_x only, degrees: 1 start, 2 end, 3.. cut angles, then a closing copy.
// Points: 1 the point, 2 its copy. Texts: 1 start, 2 copy, 3 end, 4 copy,
// 5 offset from start to end. The inside test uses cut_count as its counter.
extern double cut_x[kCutSlotsX], cut_y[kCutSlotsY];
extern int16_t cut_count;

// Piece list, from slot 1, filled by the trimming routines. Lines: start
// (piece_x1, piece_y1), end (piece_x2, piece_y2), slots 1..18. Arcs: start and
// end angle in piece_x1 and piece_y1, degrees, slots 1..20.
extern double piece_x1[kPieceSlots1], piece_y1[kPieceSlots1];
extern double piece_x2[kPieceSlots2], piece_y2[kPieceSlots2];

// Record fields, set by the dispatch before a figure is handed on.
extern double line_x1, line_y1, line_x2, line_y2;   // line: start, end
extern double arc_cx, arc_cy, arc_r;                // "ci": centre, radius
extern double arc_flatness, arc_tilt;               // 1 and 0 by default; tilt deg
extern double arc_start0, arc_end0;                 // normalised range, degrees
extern float group_scale[kScaleGroups];             // "hs": scale of each group

extern double pi;               // atan2(0, -1)
extern double base_tolerance;   // 0.00032, times the group scale once set up

// Settings, set by the option scan.
extern int16_t show_banner, show_progress, draw_outline;
extern int16_t exempt_color, exempt_linetype;

// Attribute state, kept by the dispatch. first_* and polygon_pending hold
// kNone until set. cn_text keeps the first "cn" line whole when it sets
// first_cn to 0; cn_font the first font line ("cn\"...") after that one.
extern int16_t cur_lg, cur_ly, cur_lt, cur_lc, cur_cn;
extern int16_t first_lg, first_ly, first_lt, first_lc, first_cn;
// z values of the next figure (pending) and of the figure being handled
// (current), in the order read; z_current_count 0 means no z line.
extern int16_t z_pending[kZValues], z_current[kZValues];
extern int16_t z_pending_count, z_current_count;
extern int16_t polygon_pending, polyline_mode, chain_open;
extern Line cn_text, cn_font;

// Streams: record loop reads the exchange file into in_file and writes the
// work file through out_file; the final pass reuses both the other way round.
// con_out and con_err are standard output and error, as DOS text too.
extern TextIn in_file;
extern TextOut out_file, con_out, con_err;

void reset_tables();   // every table and setting back to its start-up value

// ---- The erase region -----------------------------------------------------

int setup_erase_polygon();                 // 1 ready, -1 unusable
int remove_duplicate_vertices(int n);      // returns the new count
void draw_polygon_outline();
void intersect_edge(int a, int b, int c, int d, int mode);
void accept_crossing(int a, int b, int c, int d, double x, double y, int mode);
// intersect_edge for the edges (1, 2) ... (n, 1) in turn, passing over those
// too far from the segment c -> d for any crossing to be accepted.
void intersect_polygon(int c, int d, int mode);
void place_edge_boxes();
int is_probe_inside();                     // three-ray vote on slot 15
int is_piece_inside(int i);                // midpoint of work points i, i+1
void erase_point(const Line* record, double x, double y, bool is_marker);
int keep_text();                           // 0: the text goes
int keep_solid(const double* corners, int count);  // 0: the solid goes

void write_z_lines();                      // "z%d\n" for each current value > 0
void write_record_unchanged(const Line* line);  // z lines, then the record
// KIND, then each of the n numbers after a blank as "%-15.15lg", then "\n".
void write_figure_record(const char* kind, const double* v, int n);
void write_line_record(double x1, double y1, double x2, double y2);
