// The driver: one run of ZONECUT over the exchange file "jwc_temp.txt" in the
// current directory, with the record dispatch and attribute state; the
// answer is written into the work file "jwc_temp.$$$", its polyline markers
// put right on the way, and the work file then replaces the exchange file.
// A run's whole state is one Run, handed down: the settings, the header the
// dispatch keeps, the region, the polyline chain, the tally, the files and
// the figure routines' scratch.
#pragma once

#include <cstdint>
#include <vector>

#include "arcs/arcs.h"
#include "boundary/boundary.h"
#include "fills/fills.h"
#include "lines/lines.h"
#include "region/region.h"

constexpr const char* kExchangeFile = "jwc_temp.txt";
constexpr const char* kWorkFile = "jwc_temp.$$$";   // the answer being written, renamed over the exchange file
constexpr const char* kLockFile = "zonecut.lck";  // locked by the run in the folder, never removed
// Lines an exchange file may hold; a test build sets a small limit to show
// the boundary without a file of ten million lines.
#ifndef ZONECUT_RECORD_LIMIT
#define ZONECUT_RECORD_LIMIT 10000000
#endif
constexpr uint32_t kRecordLimit = ZONECUT_RECORD_LIMIT;
// Whole circles and ellipses a drawn outline may hold: each is tried by
// every test in turn, so they are few.
constexpr int32_t kMostDrawnRounds = 1000;
constexpr int kStatusFailed = 1;         // the run stopped; the exchange file is as it was
constexpr int kStatusFailedEarly = 255;  // -1 as the system reports it

// The options, set by the option scan before anything is read; fixed after.
struct Settings {
  bool show_banner;       // "-u" clears it
  bool show_progress;     // "-c" clears it
  bool draw_outline;      // "-b", "-b2"; "-b1" clears it
  bool keep_inside;       // "-o": the inside stays and the outside goes
  int16_t exempt_color;   // "-eNN": lines and circles of colour NN / 10 ...
  int16_t exempt_linetype;   // ... and line type NN % 10 pass untouched
  // "-rNN": the region is the outline drawn in lines of colour NN / 10 and
  // line type NN % 10, not the clicked points.
  bool boundary_drawn;
  int16_t boundary_color, boundary_linetype;
  // "-k": the region is the disc of the circle picked at point step 1 (the
  // "ci" record after the first "hhp1ci" tag). "-k" and "-r" exclude each
  // other: the later one counts.
  bool boundary_picked;
};

// What the dispatch keeps of the records read; written only by the
// dispatch. first_* and polygon_pending hold kNone until set.
struct Header {
  int16_t cur_lg, cur_ly, cur_lt, cur_lc, cur_cn;        // the current attributes
  int16_t first_lg, first_ly, first_lt, first_lc, first_cn;   // the first of each kind
  Line cn_text;               // the first "cn" line whole, when it sets first_cn to 0
  Line cn_font;               // the first font line ("cn\"...") after it
  float group_scale[kScaleGroups];   // "hs": the scale of each layer group
  // The clicked points, drawing units: slot k from the "hp" record numbered
  // k; vertex_count from the last one read.
  double vertex_x[kVertexSlots], vertex_y[kVertexSlots];
  int16_t vertex_count;
  // z values of the next figure (pending) and of the figure being handled
  // (current), in the order read.
  int16_t z_pending[kZValues], z_current[kZValues];
  int z_pending_count, z_current_count;
  // The texts of the current figure's numbers, in its record (the record
  // loop's line): filled by the figure's scan, emptied at each record.
  ReadTexts numbers_read;
  int16_t polygon_pending;    // kNone until the first "#" record has set the region up
  // With "-k": the first "hhp1ci" tag has been read (pick_tag_met), and the
  // next figure record is the picked one, which comes back as it came
  // (picked_next).
  bool pick_tag_met, picked_next;
};

// With "-k": the picked circle or ellipse as the counting pass finds it, from the
// figure record that follows the first "hhp1ci" tag line (state lines such
// as "lc" or "z" may stand between). Filled by the counting pass, read by
// the region's set-up.
struct PickedCircle {
  bool tag_seen;       // the first tag has been read
  bool awaiting;       // the next figure record is the picked one
  bool found;          // it was a "ci" record of a circle, ellipse or arc of one, with usable numbers
  PickedShape shape;   // its centre, radius (drawing units), flatness and tilt (degrees)
};

// What became of the figures, for the host's status line: counts by
// Outcome (a record passed back counts as kept whole); the status line is
// left out when an "he" record stands in the answer.
struct Tally {
  int count[kKeptWhole + 1];
  bool error_record_written;
};

// Room for what the chain rewrite holds back: a "pl" line and a line
// record, each at most as long as the longest line read, with CR LF.
constexpr size_t kHeldBytes = 2 * (kLineMax + 2);

// The rewrite of single-line chains, on the answer's bytes as the record
// loop writes them: a "pl" line directly followed by one line record and a
// "#" line is written as "#pl". The "pl" line and the line record after it
// are held back until the first byte after them shows which; every other
// byte goes on at once. Filled by the rewrite alone (finish.cpp).
struct ChainRewrite {
  TextOut* to;             // the work file's stream
  int state;               // where the next byte stands, and what is held
  size_t held_len;         // bytes held, from the start of the "pl" line
  size_t record_at;        // where the held line record begins in held
  char held[kHeldBytes];   // as written, CR LF and all
};

// The files of a run. The record loop reads the exchange file through in
// and writes its records through out, which hands them through the chain
// rewrite to work, the work file's stream; the work file, synced, then
// takes the exchange file's name. con_out and con_err are standard output
// and error, as DOS text too. lock is the folder lock file's handle (a file
// descriptor, or a Windows HANDLE), -1 when it is not open; lock_held once
// the lock is taken.
struct Io {
  TextIn in;
  TextOut out, work, con_out, con_err;
  Line record;               // the line buffer of the record loop
  ChainRewrite rewrite;
  intptr_t lock;
  bool lock_held;
};

// The figure routines' work lists and the look-ups' marks, sized once the
// region is set up.
struct Scratch {
  EdgeMarks marks;
  LineCut line;
  ArcCut arc;
  FillCut fill;
};

struct Run {
  bool used;            // start_run has begun it once
  Settings settings;
  Header header;
  boundary::Boundary boundary;   // with "-r": the drawn outline, gathered by the counting pass
  // With "-r": the whole circles and ellipses of the boundary pair, each a
  // ring of the outline by itself, gathered by the counting pass (at most
  // kMostDrawnRounds are kept; drawn_round_total counts them all).
  std::vector<PickedShape> drawn_rounds;
  int32_t drawn_round_total;
  // With "-r": the open arcs of circles and ellipses of the boundary pair, in the order
  // the counting pass met them (the join's arc numbers index it); and, for
  // set-up, those the rings use, in the order they appear there, and each
  // ring corner's arc among them (-1 for a line).
  std::vector<DrawnArc> drawn_arcs;
  std::vector<DrawnArc> ring_arcs;
  std::vector<int32_t> corner_arc;
  PickedCircle picked;           // with "-k": the picked circle, found by the counting pass
  Region region;
  Chain chain;
  Tally tally;
  Io io;
  Scratch scratch;
};

int run_zonecut(int argc, char** argv);   // the whole job; the exit status
void print_banner(TextOut* con_out);
void start_run(Run* run);                 // every field at its start-up value
int dispatch_record(Run* run, const Line* line);   // 1: read on, 0: stop
// The counting pass's share of a drawn outline: the current colour and line
// type as the dispatch will see them, and whether the header has ended; a
// line of the boundary pair after the header is gathered as a segment.
struct BoundaryScan {
  int16_t lc, lt;
  bool in_body;
};
void gather_boundary_line(Run* run, BoundaryScan* scan, const Line* line);
// The counting pass's share of a picked circle: the first tag, then the
// figure record after it.
void find_picked_circle(Run* run, const Line* line);
// The line from its position pos (counted from 1) on; empty past its end.
const char* field_at(const Line* line, size_t pos);
// Reads n numbers into fields; true when all n are there and finite. read,
// when not null, gets their texts.
bool read_figure(const Line* line, size_t pos, double* const fields[], int n, ReadTexts* read);
// A colour and line type given as NN: NN / 10 and NN % 10, from an option's
// text after its letter (blanks, a sign, digits; 0 without).
void read_pair(const char* text, int16_t* color, int16_t* linetype);
void write_attribute_header(Run* run);
void write_status_line(Run* run);         // the host's status line, last in the answer
// The work file made anew for the answer, with the exchange file's mode,
// and out leading to it through the chain rewrite; 0 or a status.
int open_answer(Io* io);
// The answer's end: the rest of it written, the work file synced and
// renamed over the exchange file; 0 or a status, the work file gone.
int finish_output(Io* io);
int fail_run(Io* io, int status, const char* what, const char* name);
int lock_folder(Io* io);                  // 0 once this run alone works here, or a status
void unlock_folder(Io* io);
