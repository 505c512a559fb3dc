// The final pass on its own, for work files the record loop never writes
// (empty, one or two lines) and for the single-line chain at the very end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "region/region.h"

namespace {

// The run the final pass is handed; large, so never on the stack.
Run pass_run;


std::string read_all(const char* name) {
  std::string data;
  if (FILE* f = std::fopen(name, "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) data += static_cast<char>(c);
    std::fclose(f);
  }
  return data;
}

struct Pass {
  const char* work;
  const char* exchange;
};

TEST(FinalPass, CopiesEveryLineAndMarksSingleLineChains) {
  char dir[] = "/tmp/zonecut-final-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  const Pass passes[] = {
      {"", ""},
      {"pl\n", "pl\r\n"},
      {"pl\n 1 2 3 4\n", "pl\r\n 1 2 3 4\r\n"},
      {"pl\n 1 2 3 4\n#\n", "#pl\r\n 1 2 3 4\r\n#\r\n"},
      {"pl\n 1 2 3 4\n##\n", "#pl\r\n 1 2 3 4\r\n##\r\n"},
      {"pl\n 1 2 3 4\n 3 4 5 6\n#\n", "pl\r\n 1 2 3 4\r\n 3 4 5 6\r\n#\r\n"},
      {"pl\nz5\n 1 2 3 4\n#\n", "pl\r\nz5\r\n 1 2 3 4\r\n#\r\n"},
      {"pl\n 1 2 3 4\nz5\n", "pl\r\n 1 2 3 4\r\nz5\r\n"},
      {"pt 1 2\n 1 2 3 4\n#\n", "pt 1 2\r\n 1 2 3 4\r\n#\r\n"},
  };
  for (const Pass& p : passes) {
    start_run(&pass_run);
    FILE* f = std::fopen(kWorkFile, "wb");
    std::fputs(p.work, f);
    std::fclose(f);
    EXPECT_EQ(finish_output(&pass_run.io), 0);
    EXPECT_EQ(read_all(kExchangeFile), p.exchange) << "work file: " << p.work;
  }
  std::remove(kWorkFile);
  std::remove(kExchangeFile);
  ASSERT_EQ(chdir("/"), 0);
  rmdir(dir);
}

// The rule of the final pass, written plainly: DOS lines (carriage returns
// dropped, a byte 26 ends the file, a last line without a line feed gets
// one), each written with CR LF, a "pl" line followed by a line record and a
// "#" line written as "#pl".
std::string expected_final_pass(const std::string& work) {
  std::vector<std::string> lines(1);
  bool open = false;
  for (char c : work) {
    if (c == 26) break;
    if (c == '\r') continue;
    open = true;
    if (c == '\n') lines.emplace_back(), open = false;
    else lines.back() += c;
  }
  if (!open) lines.pop_back();
  auto starts = [](const std::string& l, const char* p) { return l.compare(0, std::strlen(p), p) == 0; };
  std::string out;
  for (size_t i = 0; i < lines.size(); i++) {
    bool chain = i + 2 < lines.size() && starts(lines[i], "pl") && starts(lines[i + 1], " ") &&
                 starts(lines[i + 2], "#");
    out += (chain ? std::string("#pl") : lines[i]) + "\r\n";
  }
  return out;
}

// Runs the final pass on a work file and compares with the plain rule; a
// line over the limit must fail the pass and leave nothing.
void expect_plain_rule(const std::string& work, bool too_long, int n) {
  start_run(&pass_run);
  static FILE* null_file = std::fopen("/dev/null", "wb");
  attach_text_out(&pass_run.io.con_out, null_file);
  attach_text_out(&pass_run.io.con_err, null_file);
  FILE* f = std::fopen(kWorkFile, "wb");
  std::fwrite(work.data(), 1, work.size(), f);
  std::fclose(f);
  std::remove(kExchangeFile);
  int status = finish_output(&pass_run.io);
  if (too_long) {
    EXPECT_EQ(status, kStatusFailed);
    EXPECT_EQ(read_all(kExchangeFile), "");
    return;
  }
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(read_all(kExchangeFile) == expected_final_pass(work)) << "work file case " << n;
}

const char* const kWorkPieces[] = {"pl\r\n", "pl\n", " 1 2 3 4\r\n", " 1 2 3 4\n", "#\r\n", "##\n",
                                   "z5\r\n", "\r\n", "\n", "p\r\n", "pl x\r\n", "a\rb\r\n", "\r",
                                   "plain text without an end", "\x1a after", " \r\r\n"};
constexpr int kWorkPieceCount = sizeof kWorkPieces / sizeof *kWorkPieces;

TEST(FinalPass, AgreesWithThePlainRuleOnRandomWorkFiles) {
  char dir[] = "/tmp/zonecut-final-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  std::mt19937 rng(7);
  for (int n = 0; n < 3000; n++) {
    std::string work;
    int count = static_cast<int>(rng() % 12);
    for (int k = 0; k < count; k++) work += kWorkPieces[rng() % kWorkPieceCount];
    bool too_long = n % 50 == 0 && work.find('\x1a') == std::string::npos;
    if (n % 50 == 0) work += "\n" + std::string(70000 + rng() % 70000, ' ') + "\r\n";
    if (n % 7 == 0) work += std::string(1000 + rng() % 60000, 'x') + "\r\n";   // refills mid-line
    expect_plain_rule(work, too_long, n);
  }
  std::remove(kWorkFile);
  std::remove(kExchangeFile);
  ASSERT_EQ(chdir("/"), 0);
  rmdir(dir);
}

// Long work files of plain lines of every length, copied in blocks, with the
// pieces above (chains, lines not plain, a byte 26) at any place in a block
// and across the buffer's edges.
TEST(FinalPass, AgreesWithThePlainRuleOnLongWorkFiles) {
  char dir[] = "/tmp/zonecut-final-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  std::mt19937 rng(11);
  for (int n = 0; n < 60; n++) {
    std::string work;
    int count = 500 + static_cast<int>(rng() % 6000);
    int rare = 1 + static_cast<int>(rng() % 40);   // one piece in rare is from the list
    for (int k = 0; k < count; k++) {
      if (rng() % rare == 0) work += kWorkPieces[rng() % (kWorkPieceCount - 1)];   // no byte 26
      else work += " " + std::string(rng() % 90, "0123456789.-"[rng() % 12]) + "\r\n";
    }
    if (n % 10 == 9) work += kWorkPieces[kWorkPieceCount - 1];
    expect_plain_rule(work, false, n);
  }
  std::remove(kWorkFile);
  std::remove(kExchangeFile);
  ASSERT_EQ(chdir("/"), 0);
  rmdir(dir);
}

}  // namespace
