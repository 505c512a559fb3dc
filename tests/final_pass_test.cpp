// The final pass on its own, for work files the record loop never writes
// (empty, one or two lines) and for the single-line chain at the very end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/driver.h"
#include "region/region.h"

namespace {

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
    reset_tables();
    FILE* f = std::fopen(kWorkFile, "wb");
    std::fputs(p.work, f);
    std::fclose(f);
    EXPECT_EQ(finish_output(), 0);
    EXPECT_EQ(read_all(kExchangeFile), p.exchange) << "work file: " << p.work;
  }
  std::remove(kWorkFile);
  std::remove(kExchangeFile);
  ASSERT_EQ(chdir("/"), 0);
  rmdir(dir);
}

}  // namespace
