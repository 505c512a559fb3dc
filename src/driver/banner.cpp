// The banner on standard output: a box of Shift-JIS squares, 58 columns by 11
// lines, then the running message. In Shift-JIS every double-width character
// is two bytes, so a text's byte count is its width in columns.
#include <cstring>

#include "driver.h"

constexpr size_t kBoxInside = 54;   // columns between the two edge squares
constexpr int kBoxEdge = 29;        // squares on the top and bottom lines

static const char kBlack[] = "\x81\xa1";   // ■
static const char kWhite[] = "\x81\xa0";   // □

// Lines 2 to 10, inside the edge squares.
static const char* const kBoxRows[] = {
    "",
    "      ZONECUT ERASER       "
    "\x8a\x4f\x95\x94\x95\xcf\x8c\x60 for JW_CAD WIN    ",   // 外部変形
    "      ZONECUT.exe (\x91\xbd\x8a\x70\x8c\x60\x93\xe0  "  // 多角形内
    "\x90\x7d\x8c\x60\x8f\xc1\x8b\x8e\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80)",
    "",
    "  Freeware by the ZONECUT developers.  No warranty.",
    "",
    "                    Last Modified: 8 March 2001",
    "                                   Version 2.0",
    "",
};

// "  外部処理実行中 (時間がかかります)    "
static const char kRunning[] =
    "  \x8a\x4f\x95\x94\x8f\x88\x97\x9d\x8e\xc0\x8d\x73\x92\x86 (\x8e\x9e\x8a\xd4"
    "\x82\xaa\x82\xa9\x82\xa9\x82\xe8\x82\xdc\x82\xb7)    ";

static void put_edge_line(TextOut* con_out) {
  for (int k = 0; k < kBoxEdge; k++) put_text(con_out, k % 2 == 0 ? kBlack : kWhite);
  put_text(con_out, "\n");
}

static void put_box_row(TextOut* con_out, const char* square, const char* content) {
  put_text(con_out, square);
  put_text(con_out, content);
  for (size_t n = std::strlen(content); n < kBoxInside; n++) put_text(con_out, " ");
  put_text(con_out, square);
  put_text(con_out, "\n");
}

void print_banner(TextOut* con_out) {
  put_edge_line(con_out);
  int line = 2;
  for (const char* row : kBoxRows) put_box_row(con_out, line++ % 2 == 0 ? kWhite : kBlack, row);
  put_edge_line(con_out);
  put_text(con_out, "\n");
  put_text(con_out, kRunning);
  put_text(con_out, "\n\n");
}
