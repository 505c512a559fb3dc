// The driver: one run of ZONECUT over the exchange file "jwc_temp.txt" in the
// current directory, through the work file "jwc_temp.$$$", with the record
// dispatch and attribute state, and the final rewrite of the exchange file.
#pragma once

#include <cstdint>

struct Line;

constexpr const char* kExchangeFile = "jwc_temp.txt";
constexpr const char* kWorkFile = "jwc_temp.$$$";
constexpr const char* kNewExchangeFile = "jwc_temp.new";  // renamed over the exchange file
constexpr const char* kLockFile = "zonecut.lck";  // locked by the run in the folder, never removed
// Lines an exchange file may hold; a test build sets a small limit to show
// the boundary without a file of ten million lines.
#ifndef ZONECUT_RECORD_LIMIT
#define ZONECUT_RECORD_LIMIT 10000000
#endif
constexpr uint32_t kRecordLimit = ZONECUT_RECORD_LIMIT;
constexpr int kStatusFailed = 1;         // the run stopped; the exchange file is as it was
constexpr int kStatusFailedEarly = 255;  // -1 as the system reports it

int run_zonecut(int argc, char** argv);   // the whole job; the exit status
void print_banner();
int dispatch_record(const Line* line);    // 1: read on, 0: stop
void write_attribute_header();
void write_status_line();                 // the host's status line, last in the answer
void reset_tally();
int finish_output();                      // 0 or a status
int fail_run(int status, const char* what, const char* name);
int lock_folder();                        // 0 once this run alone works here, or a status
void unlock_folder();
