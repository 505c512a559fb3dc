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

TEST(FinalPass, AgreesWithThePlainRuleOnRandomWorkFiles) {
  char dir[] = "/tmp/zonecut-final-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  const char* pieces[] = {"pl\r\n", "pl\n", " 1 2 3 4\r\n", " 1 2 3 4\n", "#\r\n", "##\n",
                          "z5\r\n", "\r\n", "\n", "p\r\n", "pl x\r\n", "a\rb\r\n", "\r",
                          "plain text without an end", "\x1a after", " \r\r\n"};
  std::mt19937 rng(7);
  for (int n = 0; n < 3000; n++) {
    std::string work;
    int count = static_cast<int>(rng() % 12);
    for (int k = 0; k < count; k++) work += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    bool too_long = n % 50 == 0 && work.find('\x1a') == std::string::npos;
    if (n % 50 == 0) work += "\n" + std::string(70000 + rng() % 70000, ' ') + "\r\n";
    if (n % 7 == 0) work += std::string(1000 + rng() % 60000, 'x') + "\r\n";   // refills mid-line
    start_run(&pass_run);
    static FILE* null_file = std::fopen("/dev/null", "wb");
    attach_text_out(&pass_run.io.con_out, null_file);
    attach_text_out(&pass_run.io.con_err, null_file);
    FILE* f = std::fopen(kWorkFile, "wb");
    std::fwrite(work.data(), 1, work.size(), f);
    std::fclose(f);
    std::remove(kExchangeFile);
    int status = finish_output(&pass_run.io);
    if (too_long) {   // a line over the limit: the pass fails and writes nothing
      EXPECT_EQ(status, kStatusFailed);
      EXPECT_EQ(read_all(kExchangeFile), "");
      continue;
    }
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(read_all(kExchangeFile) == expected_final_pass(work)) << "work file case " << n;
  }
  std::remove(kWorkFile);
  std::remove(kExchangeFile);
  ASSERT_EQ(chdir("/"), 0);
  rmdir(dir);
}

}  // namespace
