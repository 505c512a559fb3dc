// libFuzzer target over the whole run: the input is the exchange file, its
// first two bytes choose the options. Each input runs twice in a scratch
// folder, and the target aborts when a promise of the program is broken: a
// file whose first line is not "hq" is refused, a failed run leaves the file
// as it was, a good one ends in the attribute header and the status line.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "driver/driver.h"

namespace {

struct RunResult {
  int status;
  std::string exchange, work;
  bool work_left;
};

std::string read_file(const char* name, bool* exists = nullptr) {
  std::string data;
  FILE* f = std::fopen(name, "rb");
  if (exists) *exists = f != nullptr;
  if (!f) return data;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.append(buf, n);
  std::fclose(f);
  return data;
}

void write_file(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

// Bits of the first byte pick -b, -b1, -e, /E, -o, -r and -k; the second
// byte is the pair.
std::vector<std::string> options_from(uint8_t a, uint8_t b) {
  std::vector<std::string> args = {"zonecut", "-u", "-c"};
  if (a & 1) args.push_back("-b");
  if (a & 2) args.push_back("-b1");
  if (a & 4) args.push_back("-e" + std::to_string(static_cast<int>(b) - 64));
  if (a & 8) args.push_back("/E");
  if (a & 16) args.push_back("-o");
  if (a & 32) args.push_back("-r" + std::to_string(b % 100));   // an outline drawn in the drawing
  if (a & 64) args.push_back("-k");   // a picked circle or ellipse
  return args;
}

RunResult run_once(const std::vector<std::string>& args, const uint8_t* data, size_t size) {
  std::remove(kWorkFile);
  write_file(kExchangeFile, data, size);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  RunResult o;
  o.status = run_zonecut(static_cast<int>(args.size()), argv.data());
  o.exchange = read_file(kExchangeFile);
  o.work = read_file(kWorkFile, &o.work_left);
  return o;
}

std::vector<std::string> dos_lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == 26) break;
    if (c == '\r') continue;
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

bool has_word(const std::string& line, const char* word) {
  std::string lower;
  for (char c : line) lower += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  return lower.find(word) != std::string::npos;
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool matches(const std::string& line, const char* prefix, bool hex) {
  size_t n = std::strlen(prefix);
  if (line.compare(0, n, prefix) != 0 || line.size() == n) return false;
  for (size_t i = n; i < line.size(); i++) {
    char c = line[i];
    bool ok = (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f') || (!hex && i == n && c == '-');
    if (!ok) return false;
  }
  return true;
}

// After success: the attribute header closes the file, followed by the
// status line unless an "he" record stands in it; no line the program
// formatted holds nan or inf, and no header record but "hd", "he" and that
// last "h#" is left.
void check_success(const RunResult& o, const uint8_t* data, size_t size) {
  check(!o.work_left, "status 0 left a work file");
  std::vector<std::string> out = dos_lines(o.exchange);
  bool error_record = false;
  for (const std::string& line : out) error_record = error_record || line.compare(0, 2, "he") == 0;
  bool status_line = !out.empty() && out.back().compare(0, 2, "h#") == 0;
  check(status_line != error_record, "the status line stands exactly when no he record does");
  if (status_line) out.pop_back();
  check(out.size() >= 4, "exchange file shorter than the header");
  size_t n = out.size();
  check(matches(out[n - 4], "lg", true) && matches(out[n - 3], "ly", true) &&
            matches(out[n - 2], "lt", false) && matches(out[n - 1], "lc", false),
        "exchange file does not end with the attribute header");
  std::vector<std::string> in_lines = dos_lines(std::string(reinterpret_cast<const char*>(data), size));
  std::unordered_set<std::string> input(in_lines.begin(), in_lines.end());
  for (const std::string& line : out) {
    if (line[0] == 'h') check(line == "hd" || line.compare(0, 2, "he") == 0, "h record left");
    bool figure = line[0] == ' ' || line.compare(0, 2, "pt") == 0 || line.compare(0, 2, "ci") == 0 ||
                  line.compare(0, 2, "sl") == 0;
    if (figure && !input.count(line)) {
      check(!has_word(line, "nan") && !has_word(line, "inf"), "formatted nan or inf");
    }
  }
}

}  // namespace

// The scratch folder lives in memory where it can: every input makes and
// renames a few files.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char shm[] = "/dev/shm/zonecut-fuzz-XXXXXX", tmp[] = "/tmp/zonecut-fuzz-XXXXXX";
  char* dir = mkdtemp(shm);
  if (!dir) dir = mkdtemp(tmp);
  if (!dir || chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<std::string> args = options_from(data[0], data[1]);
  const uint8_t* file = data + 2;
  size_t file_size = size - 2;
  RunResult first = run_once(args, file, file_size);
  check(first.status == 0 || first.status == 1 || first.status == 255, "exit status");
  std::vector<std::string> lines = dos_lines(std::string(reinterpret_cast<const char*>(file), file_size));
  if (lines.empty() || lines[0] != "hq") {
    check(first.status == 1 && first.work.empty(), "a file without its first line hq was taken");
  }
  if (first.status != 0) {
    check(first.exchange == std::string(reinterpret_cast<const char*>(file), file_size),
          "failed run changed the exchange file");
  } else {
    check_success(first, file, file_size);
  }
  RunResult second = run_once(args, file, file_size);
  check(second.status == first.status && second.exchange == first.exchange &&
            second.work == first.work,
        "run is not deterministic");
  return 0;
}
