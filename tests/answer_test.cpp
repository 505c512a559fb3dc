// The answer's way to the exchange file on its own: the chain rewrite that
// marks a "pl" line holding a single line record as "#pl", fed the record
// loop's bytes in pieces of every size (a piece may end anywhere: within
// "pl", within the held line record, right before the "#"), and the work
// file renamed over the exchange file, or removed when the answer fails.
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

// The run the answer is written in; large, so never on the stack.
Run pass_run;

std::string read_all(const char* name) {
  std::string data;
  if (FILE* f = std::fopen(name, "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) data += static_cast<char>(c);
    std::fclose(f);
  }
  return data;
}

bool exists(const char* name) { return access(name, F_OK) == 0; }

// A scratch folder for the tests of one group, left again at the end.
class AnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(dir_), nullptr);
    ASSERT_EQ(chdir(dir_), 0);
  }
  void TearDown() override {
    std::remove(kWorkFile);
    std::remove(kExchangeFile);
    ASSERT_EQ(chdir("/"), 0);
    rmdir(dir_);
  }
  char dir_[32] = "/tmp/zonecut-answer-XXXXXX";
};

// The sizes the bytes are handed on in: piece k is sizes[k % n] bytes long
// (0: all that is left at once).
int write_answer(const std::string& bytes, const std::vector<size_t>& sizes) {
  start_run(&pass_run);
  static FILE* null_file = std::fopen("/dev/null", "wb");
  attach_text_out(&pass_run.io.con_out, null_file);
  attach_text_out(&pass_run.io.con_err, null_file);
  FILE* old = std::fopen(kExchangeFile, "wb");
  std::fputs("hq\r\n", old);
  std::fclose(old);
  if (open_answer(&pass_run.io) != 0) return -1;
  TextOut* out = &pass_run.io.out;
  for (size_t at = 0, k = 0; at < bytes.size(); k++) {
    size_t n = sizes[k % sizes.size()];
    if (n == 0 || n > bytes.size() - at) n = bytes.size() - at;
    put_raw(out, bytes.data() + at, n);
    flush_text_out(out);
    at += n;
  }
  return finish_output(&pass_run.io);
}

struct Chains {
  const char* written;   // as the record loop writes it
  const char* answer;    // the exchange file afterwards
};

TEST_F(AnswerTest, MarksSingleLineChainsWhereverThePiecesEnd) {
  const Chains cases[] = {
      {"", ""},
      {"pl\r\n", "pl\r\n"},
      {"pl\r\n 1 2 3 4\r\n", "pl\r\n 1 2 3 4\r\n"},
      {"pl\r\n 1 2 3 4\r\n#\r\n", "#pl\r\n 1 2 3 4\r\n#\r\n"},
      {"pl\r\n 1 2 3 4\r\n##\r\n", "#pl\r\n 1 2 3 4\r\n##\r\n"},
      {"pl\r\n 1 2 3 4\r\n 3 4 5 6\r\n#\r\n", "pl\r\n 1 2 3 4\r\n 3 4 5 6\r\n#\r\n"},
      {"pl\r\nz5\r\n 1 2 3 4\r\n#\r\n", "pl\r\nz5\r\n 1 2 3 4\r\n#\r\n"},
      {"pl\r\n 1 2 3 4\r\nz5\r\n", "pl\r\n 1 2 3 4\r\nz5\r\n"},
      {"pt 1 2\r\n 1 2 3 4\r\n#\r\n", "pt 1 2\r\n 1 2 3 4\r\n#\r\n"},
      // Chains one after the other, as a cut polyline gives them.
      {"#\r\npl\r\n 1 2 3 4\r\n#\r\npl\r\n 5 6 7 8\r\n#\r\n",
       "#\r\n#pl\r\n 1 2 3 4\r\n#\r\n#pl\r\n 5 6 7 8\r\n#\r\n"},
      // A "pl" line after a "pl" line starts afresh; the whole "pl" line goes.
      {"pl\r\npl x\r\n 1 2 3 4\r\n#9\r\n", "pl\r\n#pl\r\n 1 2 3 4\r\n#9\r\n"},
      {"pl\r\n 1 2 3 4\r\npl\r\n 5 6 7 8\r\n#\r\n", "pl\r\n 1 2 3 4\r\n#pl\r\n 5 6 7 8\r\n#\r\n"},
      // Lines that only look alike: "p" alone, "pl" within a line, a blank
      // line, "p" and "l" apart.
      {"p\r\n 1 2 3 4\r\n#\r\n", "p\r\n 1 2 3 4\r\n#\r\n"},
      {"cn pl\r\n 1 2 3 4\r\n#\r\n", "cn pl\r\n 1 2 3 4\r\n#\r\n"},
      {"pl\r\n\r\n 1 2 3 4\r\n#\r\n", "pl\r\n\r\n 1 2 3 4\r\n#\r\n"},
      {"p\r\nl\r\n 1 2 3 4\r\n#\r\n", "p\r\nl\r\n 1 2 3 4\r\n#\r\n"},
      {"hd\r\npl\r\n 1 2 3 4\r\n#\r\nlc20\r\n", "hd\r\n#pl\r\n 1 2 3 4\r\n#\r\nlc20\r\n"},
  };
  for (const Chains& c : cases) {
    std::string written = c.written;
    std::vector<std::vector<size_t>> sizings = {{0}, {1}, {2}, {3}, {5, 1, 7}};
    for (size_t split = 1; split < written.size(); split++) sizings.push_back({split, 0});
    for (const std::vector<size_t>& sizes : sizings) {
      ASSERT_EQ(write_answer(written, sizes), 0);
      EXPECT_EQ(read_all(kExchangeFile), c.answer) << "written: " << written << ", first piece " << sizes[0];
      EXPECT_FALSE(exists(kWorkFile));
    }
  }
}

// The rule written plainly, on whole lines: a "pl" line, then a line that
// begins with a blank, then one that begins with "#": the "pl" line is
// written as "#pl".
std::string plain_rule(const std::string& written) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < written.size();) {
    size_t lf = written.find('\n', at);
    size_t end = lf == std::string::npos ? written.size() : lf + 1;
    lines.push_back(written.substr(at, end - at));
    at = end;
  }
  auto starts = [](const std::string& l, const char* p) { return l.compare(0, std::strlen(p), p) == 0; };
  std::string out;
  for (size_t i = 0; i < lines.size(); i++) {
    bool chain = i + 2 < lines.size() && starts(lines[i], "pl") && starts(lines[i + 1], " ") &&
                 starts(lines[i + 2], "#");
    out += chain ? std::string("#pl\r\n") : lines[i];
  }
  return out;
}

// Lines as the record loop writes them (a NUL byte may come through from a
// record), and the longest line it writes, a record read whole and written
// back.
std::vector<std::string> answer_lines() {
  return {"pl\r\n",  "pl x\r\n", " 1 2 3 4\r\n", " \r\n",       "#\r\n",
          "##\r\n",  "#x\r\n",   "z5\r\n",       "\r\n",        "p\r\n",
          "pt 1 2\r\n", "ppl\r\n", std::string("p\0l\r\n", 5),   " pl\r\n",     std::string(" ") + std::string(kLineMax - 1, '7') + "\r\n",
          "plain text\r\n", std::string(3000, 'p') + "\r\n"};
}

TEST_F(AnswerTest, AgreesWithThePlainRuleOnRandomAnswers) {
  std::mt19937 rng(7);
  const std::vector<std::string> lines = answer_lines();
  for (int n = 0; n < 2000; n++) {
    std::string written;
    int count = static_cast<int>(rng() % 14);
    for (int k = 0; k < count; k++) {
      const std::string& line = lines[rng() % lines.size()];
      if (line.size() > 1000 && rng() % 4 != 0) continue;   // the long lines now and then
      written += line;
    }
    std::vector<size_t> sizes;
    for (int k = 0; k < 5; k++) sizes.push_back(n % 3 == 0 ? 1 + rng() % 70000 : 1 + rng() % 9);
    ASSERT_EQ(write_answer(written, sizes), 0) << "answer " << n;
    ASSERT_TRUE(read_all(kExchangeFile) == plain_rule(written)) << "answer " << n;
  }
}

// Long answers of line records, in blocks the size of the record stream's
// buffer, with the lines above at any place and across the blocks' edges.
TEST_F(AnswerTest, AgreesWithThePlainRuleOnLongAnswers) {
  std::mt19937 rng(11);
  const std::vector<std::string> lines = answer_lines();
  for (int n = 0; n < 40; n++) {
    std::string written;
    int count = 500 + static_cast<int>(rng() % 6000);
    int rare = 1 + static_cast<int>(rng() % 40);   // one line in rare is from the list
    for (int k = 0; k < count; k++) {
      if (rng() % rare == 0) written += lines[rng() % lines.size()];
      else written += " " + std::string(rng() % 90, "0123456789.-"[rng() % 12]) + "\r\n";
    }
    ASSERT_EQ(write_answer(written, {0}), 0);
    ASSERT_TRUE(read_all(kExchangeFile) == plain_rule(written)) << "answer " << n;
  }
}

// Past what the rewrite can hold (a line longer than any line read): the
// answer fails, the work file goes and the exchange file stays as it was.
TEST_F(AnswerTest, AnAnswerThatCannotBeHeldLeavesTheExchangeFile) {
  std::string written = "pl\r\n " + std::string(kHeldBytes, '1') + "\r\n#\r\n";
  EXPECT_EQ(write_answer(written, {0}), kStatusFailed);
  EXPECT_EQ(read_all(kExchangeFile), "hq\r\n");
  EXPECT_FALSE(exists(kWorkFile));
}

}  // namespace
