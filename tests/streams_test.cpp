// Reading DOS text lines against the plain rule they must follow: every CR
// dropped, a line at every LF, the last one given its LF, nothing after a
// byte 26. Lines read in place in the stream's buffer and lines put
// together across its refills must come out alike, each ending in LF and NUL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "text/text.h"

namespace {

TextIn in;   // large, so never on the stack
Line line;

std::vector<std::string> lines_by_the_rule(const std::string& data) {
  std::vector<std::string> lines;
  std::string current;
  bool any = false;
  for (char c : data.substr(0, data.find('\x1a'))) {
    any = true;
    if (c == '\n') lines.push_back(current + '\n'), current.clear(), any = false;
    else if (c != '\r') current += c;
  }
  if (any && !current.empty()) lines.push_back(current + '\n');
  return lines;
}

std::vector<std::string> lines_read(const std::string& data) {
  char name[] = "/tmp/zonecut-streams-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  std::vector<std::string> lines;
  EXPECT_TRUE(open_text_in(&in, name));
  for (int r; (r = read_line(&in, &line)) == kReadLine;) {
    EXPECT_EQ(line.text[line.len], '\0');
    lines.emplace_back(line.text, line.len);
  }
  close_text_in(&in);
  std::remove(name);
  return lines;
}

// Short files of every kind of line end, and long random ones whose lines
// fall across the buffer's refills at every offset.
TEST(ReadLine, FollowsThePlainRule) {
  std::vector<std::string> files = {
      "hq\r\n", "hq", "hq\r", "\r\n\r\n", "\n\n", "a\rb\r\n", "a\n\rb\r\n", "a\r\r\n", "\r", "a\r\nb",
      "a\r\n\x1a" "b\r\n", "a\x1a\r\n", " 1 2 3 4\r\n 5 6 7 8\r\npt 1 2\r\n", std::string("a\0b\r\n", 5)};
  std::mt19937 random(7);
  const char* const pieces[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", " 12.5", "pt", "a", "#"};
  for (int k = 0; k < 6; k++) {
    std::string data;
    while (data.size() < 3 * kIoBuffer + static_cast<size_t>(k) * 7) data += pieces[random() % 9];
    files.push_back(data);
  }
  for (const std::string& data : files) {
    EXPECT_EQ(lines_read(data), lines_by_the_rule(data)) << data.substr(0, 40);
  }
}

}  // namespace
