// The number scanners and the formatter against the C library they must
// match: sscanf for "%lg", "%g", "%d" and "%x", snprintf for "%.15g".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "text/text.h"

namespace {

// scan_doubles may read up to kReadAhead bytes past the NUL of the text it
// is handed, as every line buffer of the program allows; each text is
// scanned from a copy with that room.
const char* with_room(const std::string& text) {
  static std::vector<char> room;
  room.assign(text.size() + 1 + kReadAhead, '\0');
  std::memcpy(room.data(), text.c_str(), text.size() + 1);
  return room.data();
}

// Texts whose first two numbers are read both ways; they cover signs, white
// space, exponents and their break-offs, hexadecimal floats, inf and nan, and
// the places where scanf stops.
const char* const kRealTexts[] = {
    "1 2", "  -3.5\t+4e2", "1e", "1e 5", "1e+", "1e+x 5", "1ee 7", "1e5e 7",
    "0e5 7", "00x5 7", ".5 .", ".", "-", "+-1", "-.e 7", "0.e 7", "5. 6.",
    "1.2.3", "0x", "0x 5", "0xg", "0x.p1", "0xp1", "0x.8 7", "0x1p", "0x1p+ 7",
    "0x1.p 7", "0x1.8p3 -0x10", "0X1P-2 7", "-0x 7", "0x1e 7", ".0x1 7",
    "inf 1", "-INF 2", "infinity5", "Infinity 3", "infin 5", "infinitx",
    "nan 4", "-NaN 5", "nan(abc)7", "nanx 7", "na 7", "1e400 1e-400",
    "-1e400", "4.9e-324 2.4e-324", "1e-310", "2.2250738585072011e-308",
    "1.7976931348623157e308 1.7976931348623159e308", "0.1 0.2", "\v\f\r1 2",
    "123456789012345678901234567890 1", "9007199254740993 9007199254740995",
    "1,2", "5 5 5 5\n", "", "   ", "x 1",
};

TEST(ScanDoubles, MatchesSscanfOnTrickyTexts) {
  for (const char* text : kRealTexts) {
    double a = -7, b = -7, want_a = -7, want_b = -7;
    double* const fields[] = {&a, &b};
    int got = scan_doubles(with_room(text), fields, 2);
    int want = std::sscanf(text, "%lg %lg", &want_a, &want_b);
    if (want < 0) want = 0;
    EXPECT_EQ(got, want) << "text: " << text;
    for (int k = 0; k < got; k++) {
      double g = k == 0 ? a : b, w = k == 0 ? want_a : want_b;
      if (std::isnan(w)) EXPECT_TRUE(std::isnan(g)) << text;
      else EXPECT_EQ(std::memcmp(&g, &w, sizeof g), 0) << text << " #" << k << ": " << g << " vs " << w;
    }
  }
}

// Every power of ten and the values around it, printed at 17 digits and read
// back, plus their halfway neighbours written out in full.
TEST(ScanDoubles, MatchesSscanfOnPowersOfTenAndNeighbours) {
  for (int e = -330; e <= 310; e++) {
    for (const char* mantissa : {"1", "4.9", "2.5", "9.999999999999999", "1.0000000000000001", "5"}) {
      std::string text = std::string(mantissa) + "e" + std::to_string(e);
      double got = -7, want = -7;
      double* const fields[] = {&got};
      ASSERT_EQ(scan_doubles(with_room(text), fields, 1), std::sscanf(text.c_str(), "%lg", &want));
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
    }
  }
}

void expect_printed_as_printf(double v, const std::string& read_from) {
  char got[40], want[40];
  size_t n = format_g15(v, got);
  got[n] = '\0';
  std::snprintf(want, sizeof want, "%.15g", v);
  ASSERT_STREQ(got, want) << "read from " << read_from;
}

// Numbers as snprintf's " %-15.15lg" writes them.
std::string coords_as_printf(const double* v, int n) {
  std::string want;
  for (int k = 0; k < n; k++) {
    char text[48];
    std::snprintf(text, sizeof text, " %-15.15lg", v[k]);
    want += text;
  }
  return want;
}

// Decimals of 1 to 17 digits with the point anywhere, and "0." with up to
// five zeros before up to seven digits, as doubles and floats: the short,
// plain-decimal and general paths must all agree with sscanf, and a number
// written back through the text its scan kept must print as printf prints it.
void expect_read_and_written_as_libc(const std::string& text) {
  static TextOut out;
  double d = -7, want_d = -7;
  float f = -7, want_f = -7;
  double* const fields[] = {&d};
  ReadTexts read;
  ASSERT_EQ(scan_doubles(with_room(" " + text), fields, 1, &read), std::sscanf(text.c_str(), "%lg", &want_d)) << text;
  ASSERT_EQ(scan_floats(text.c_str(), &f, 1), std::sscanf(text.c_str(), "%g", &want_f)) << text;
  ASSERT_EQ(std::memcmp(&d, &want_d, sizeof d), 0) << text;
  ASSERT_EQ(std::memcmp(&f, &want_f, sizeof f), 0) << text;
  expect_printed_as_printf(d, text);
  attach_text_out(&out, nullptr);
  put_record(&out, "pt", &d, 1, &read);
  ASSERT_EQ(std::string(out.buf, out.fill), "pt" + coords_as_printf(&d, 1) + "\r\n") << text;
}

TEST(ScanReals, MatchesSscanfOnRandomDecimals) {
  uint64_t bits = 0x2545F4914F6CDD1Dull;
  for (int k = 0; k < 100000; k++) {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    std::string digits = std::to_string(bits);
    size_t n = 1 + bits % 17;
    std::string sign = bits & 64 ? "-" : "";
    std::string text = sign + digits.substr(0, std::min(n, digits.size()));
    size_t point = (bits >> 8) % (text.size() + 1);
    if (point > 0 && text[point - 1] != '-') text.insert(point, ".");
    expect_read_and_written_as_libc(text);
    std::string zeros((bits >> 24) % 6, '0');
    expect_read_and_written_as_libc(sign + "0." + zeros + digits.substr(0, 1 + (bits >> 32) % 7));
  }
}

// The plain-decimal path reads digits in place and hands a text to the
// general path by the byte after its digits. Mantissas of every length the
// limits turn on (8, 15, 16, 17, 19 and 20 digits), with leading zeros,
// signs and the point anywhere, each followed by what ends or extends it; a
// read value must also print as printf prints it.
TEST(ScanDoubles, PlainDecimalLimitsMatchSscanf) {
  const char* const mantissas[] = {
      "12345678", "1234567.8", "0.12345678", "123456789012345", "12345678901234.5",
      "0.12345678901234", "1234567890123456", "123456789012345.6", "0.123456789012345",
      "12345678901234567", "1234567890123456789", "12345678901234567890",
      "999999999999999", "99999999999999.95", "999999999999999.5", "0.000999999999999999",
      "000000000000000001", "0.00000000000000000001", "00.5", "007", "0", "0.0", "-0", "+0.000",
      "+5.5", "-5.5", "-0.0001", "0.0001", "0.00009999999999999999", "9007199254740993",
      "4.5e-324", "2.4703282292062327e-324", "1e-400", "1e400", "-1e309", "inf", "-Infinity", "nan",
      "-nan", "1.", "-.5", "."};
  const char* const endings[] = {"", " 7", "e5 7", "E-3 7", "x 7", "X 7", ".5 7", "\x0e 7", "\t7", ",7", ": 7"};
  for (const char* mantissa : mantissas) {
    for (const char* ending : endings) {
      std::string text = std::string(mantissa) + ending;
      double a = -7, b = -7, want_a = -7, want_b = -7;
      double* const fields[] = {&a, &b};
      int got = scan_doubles(with_room(text), fields, 2);
      int want = std::sscanf(text.c_str(), "%lg %lg", &want_a, &want_b);
      ASSERT_EQ(got, want < 0 ? 0 : want) << text;
      if (got == 0) continue;
      if (std::isnan(want_a)) {
        EXPECT_TRUE(std::isnan(a)) << text;
        continue;
      }
      EXPECT_EQ(std::memcmp(&a, &want_a, sizeof a), 0) << text;
      if (got == 2) {
        EXPECT_EQ(std::memcmp(&b, &want_b, sizeof b), 0) << text;
      }
      expect_printed_as_printf(a, text);
    }
  }
}

// A value printed right after it was read may come from the text it was
// read from: in printf's own form or not, it must print as printf prints it.
TEST(FormatG15, PrintsReadValuesAsPrintf) {
  for (const char* text : {"402.58", "-402.58", "0.5", ".5", "00.5", "05", "5.", "5.50", "+7",
                           "0.0001", "-0.0001", "0.00001", "0.00009999", "100", "-0",
                           "123456789012345", "12345678901234.5", "0.123456789012345",
                           "1234567890123456", "999999999999999", "1e5", "0x10", "7.000"}) {
    double v = -7;
    double* const fields[] = {&v};
    ASSERT_EQ(scan_doubles(with_room(text), fields, 1), 1) << text;
    expect_printed_as_printf(v, text);
  }
}

// The line records of a figure written back, number for number, in its own
// order and reversed (a piece that keeps both ends), through the texts its
// scan kept: every number as snprintf's " %-15.15lg" prints it, whether its
// text is in printf's form or not.
TEST(PutRecord, WritesNumbersBackAsPrintfFromTheirTexts) {
  static Line line;   // a line buffer, with the room past its end the scanners may read
  static TextOut out;
  const char* const records[] = {
      " 402.58 -0.5 100 5.50", " +7 0.0001 0.00001 -0.0001", " 123456789012345 12345678901234.5 -1 0",
      " -12345678901234.5 1e5 00.5 .5", " 5. -0 7.000 0.123456789012345", " 1234567890123456 99999999999999.9 2 2",
      " 0.000123456789012 999999999999999 0x10 -inf", " 6.28318530717959 -0.00010 1.5 1.50"};
  for (const char* record : records) {
    std::snprintf(line.own, sizeof line.own, "%s\n", record);
    line.text = line.own;
    double v[4] = {-7, -7, -7, -7};
    double* const fields[] = {&v[0], &v[1], &v[2], &v[3]};
    ReadTexts read;
    int got = scan_doubles(line.text, fields, 4, &read);
    ASSERT_EQ(read.count, got) << record;
    double reversed[] = {v[2], v[3], v[0], v[1]};
    for (const double* order : {static_cast<const double*>(v), static_cast<const double*>(reversed)}) {
      attach_text_out(&out, nullptr);
      put_record(&out, "", order, got, &read);
      EXPECT_EQ(std::string(out.buf, out.fill), coords_as_printf(order, got) + "\r\n") << record;
    }
  }
}

TEST(ScanFloats, MatchesSscanfIncludingRangeLimits) {
  const char* text = "100 0.1 1e-50 3.4e39 -2.5 16777217 1.17549435e-38 1e-45 0x1p-149 nan inf 7 8 9 10 11";
  float got[16], want[16];
  for (int k = 0; k < 16; k++) got[k] = want[k] = -7;
  int n = scan_floats(text, got, 16);
  int m = std::sscanf(text, "%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g", &want[0], &want[1],
                      &want[2], &want[3], &want[4], &want[5], &want[6], &want[7], &want[8],
                      &want[9], &want[10], &want[11], &want[12], &want[13], &want[14], &want[15]);
  ASSERT_EQ(n, m);
  for (int k = 0; k < n; k++) {
    if (std::isnan(want[k])) EXPECT_TRUE(std::isnan(got[k]));
    else EXPECT_EQ(std::memcmp(&got[k], &want[k], sizeof got[k]), 0) << k;
  }
}

TEST(ScanInt, MatchesSscanfWithinRange) {
  for (const char* text : {"5", " -12", "+7", "- 5", "0x5", "0xg", "0x", "-0x5", "12ab", "lg",
                           "ff", "FF", "  0", "32767", "-32768", "\t42x", "", "7fff"}) {
    for (int base : {10, 16}) {
      long long got = -7;
      int want_value = -7;
      unsigned want_hex = 0;
      bool ok = scan_int(text, base, &got);
      int want = base == 10 ? std::sscanf(text, "%d", &want_value) : std::sscanf(text, "%x", &want_hex);
      if (base == 16) want_value = static_cast<int>(want_hex);
      ASSERT_EQ(ok, want == 1) << text << " base " << base;
      if (ok) {
        EXPECT_EQ(wrap_int16(got), static_cast<int16_t>(want_value)) << text;
      }
    }
  }
}

TEST(ScanInt, WrapsToSixteenBitsLikeAnIntField) {
  long long v = 0;
  ASSERT_TRUE(scan_int("65537", 10, &v));
  EXPECT_EQ(v, 65537);
  EXPECT_EQ(wrap_int16(v), 1);
  EXPECT_EQ(wrap_int16(-1), -1);
  EXPECT_EQ(wrap_int16(40000), 40000 - 65536);
}

std::vector<double> tricky_values() {
  std::vector<double> v = {0.0, -0.0, 1, -1, 10, 0.1, 0.5, 1.0 / 3, 2.0 / 3, 100, 1e15, 1e16,
                           123456789012345.0, 1234567890123456.0, 0.000123456789012345,
                           9.9999999999999995e-5, 1e-4, 1e-5, 0.00001234, 999999999999999.4,
                           999999999999999.5, 9999999999999995.0, 36.869897645844,
                           143.13010235415598, 4.9406564584124654e-324, 2.2250738585072014e-308,
                           1.7976931348623157e308, 5e-324, 0.30000000000000004, 8.660254037844386};
  for (int e = -323; e <= 308; e++) {
    double p = std::pow(10.0, e);
    v.insert(v.end(), {p, -p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), p * 5, p * 1.5});
  }
  for (double d = 0.5; d < 1e17; d *= 10) v.push_back(d + 0.5);  // halfway digits
  uint64_t near = 0x3C6EF372FE94F82Aull;   // 15 digits and a half, and their neighbours
  for (int k = 0; k < 20000; k++) {
    near ^= near << 13, near ^= near >> 7, near ^= near << 17;
    double digits = static_cast<double>(100000000000000ull + near % 900000000000000ull) + 0.5;
    double half_way = digits / std::pow(10.0, static_cast<double>(near >> 59) - 4);
    v.insert(v.end(), {half_way, std::nextafter(half_way, 0.0), std::nextafter(half_way, HUGE_VAL)});
  }
  uint64_t bits = 0x9E3779B97F4A7C15ull;  // a fixed xorshift sequence of doubles
  for (int k = 0; k < 200000; k++) {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    double random_bits;
    std::memcpy(&random_bits, &bits, sizeof random_bits);
    if (std::isfinite(random_bits)) v.push_back(random_bits);
    v.push_back(static_cast<double>(bits % 2000000) / 1000 - 1000);  // three decimals
    const double scale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};     // 0 to 7 decimals
    v.push_back(static_cast<double>(bits % 100000000000000ull) / scale[(bits >> 59) % 8]);
  }
  return v;
}

TEST(FormatG15, MatchesSnprintf) {
  for (double value : tricky_values()) {
    char got[40], want[40];
    size_t n = format_g15(value, got);
    got[n] = '\0';
    std::snprintf(want, sizeof want, "%.15g", value);
    ASSERT_STREQ(got, want) << value;
  }
}

// Read back, "%.15g" of any value gives what sscanf gives for the text.
TEST(PrintedValue, MatchesSnprintfReadBackBySscanf) {
  for (double value : tricky_values()) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    double want = -7;
    std::sscanf(text, "%lg", &want);
    double got = printed_value(value);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
  }
}

}  // namespace
