// Number texts of the record formats. The scanners keep scanf's rules for
// "%lg", "%g", "%d" and "%x": skip white space, take the longest text that
// fits the number's form, then convert the longest valid number at its start.
// Formatting is printf's "%.15g", which std::to_chars produces exactly.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "text.h"

static bool is_space(char c) {   // ' ', or '\t' '\n' '\v' '\f' '\r' (9 to 13)
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_xdigit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
static char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Numbers are mostly one blank apart: that blank is stepped over without a
// branch.
static const char* skip_space(const char* s) {
  s += *s == ' ';
  while (is_space(*s)) s++;
  return s;
}

static bool has_word(const char* s, const char* word) {
  for (; *word; s++, word++) {
    if (lower(*s) != *word) return false;
  }
  return true;
}

// Length of "inf", "infinity" or "nan" at s; 0 when the text breaks off.
static size_t special_length(const char* s) {
  if (lower(*s) == 'n') return has_word(s, "nan") ? 3 : 0;
  if (!has_word(s, "inf")) return 0;
  if (lower(s[3]) != 'i') return 3;
  return has_word(s + 3, "inity") ? 8 : 0;
}

// Length of the digits, point and exponent that scanf takes at s (after the
// sign and any "0x"); an exponent letter counts only after a digit, its sign
// only right after it.
static size_t digits_length(const char* s, bool hex) {
  char exp_char = hex ? 'p' : 'e';
  bool got_digit = false, got_dot = false, got_e = false;
  size_t i = 0;
  for (;; i++) {
    char c = s[i];
    if (is_digit(c) || (hex && !got_e && is_xdigit(c))) got_digit = true;
    else if (got_e && lower(s[i - 1]) == exp_char && (c == '+' || c == '-')) continue;
    else if (got_digit && !got_e && lower(c) == exp_char) got_e = got_dot = true;
    else if (!got_dot && c == '.') got_dot = true;
    else return i;
  }
}

// The text a floating conversion takes at s, white space skipped: its length,
// or 0 for a matching failure.
static size_t float_text_length(const char* s) {
  size_t i = (*s == '+' || *s == '-') ? 1 : 0;
  char c = lower(s[i]);
  if (c == 'n' || c == 'i') {
    size_t n = special_length(s + i);
    return n ? i + n : 0;
  }
  bool hex = s[i] == '0' && lower(s[i + 1]) == 'x';
  size_t start = hex ? i + 2 : i;
  size_t n = digits_length(s + start, hex);
  if (n == 0) return 0;
  return start + n;
}

template <typename T>
static T out_of_range_value(const char* s);
template <>
double out_of_range_value<double>(const char* s) { return std::strtod(s, nullptr); }
template <>
float out_of_range_value<float>(const char* s) { return std::strtof(s, nullptr); }

// strtod's value of the longest valid number at the start of s[0, n).
template <typename T>
static bool convert(const char* s, size_t n, T* v) {
  const char* end = s + n;
  const char* p = (*s == '+' || *s == '-') ? s + 1 : s;
  bool negative = *s == '-';
  T value = 0;
  char c = lower(*p);
  if (c == 'n') value = std::numeric_limits<T>::quiet_NaN();
  else if (c == 'i') value = std::numeric_limits<T>::infinity();
  else {
    bool hex = p[0] == '0' && lower(p[1]) == 'x';
    auto r = hex ? std::from_chars(p + 2, end, value, std::chars_format::hex)
                 : std::from_chars(p, end, value);
    if (r.ec == std::errc::result_out_of_range) {
      *v = out_of_range_value<T>(s);
      return true;
    }
    if (r.ec != std::errc() && !hex) return false;
    if (r.ec != std::errc()) value = 0;  // "0x" with no hex number: the "0"
  }
  *v = negative ? -value : value;
  return true;
}

static uint64_t bits_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Most numbers are plain decimals of at most 15 digits: m / 10^k with both
// exact doubles, whose quotient is the correctly rounded value, as strtod's.
// A float takes at most 7 digits, so m and 10^k are exact floats and one
// float division rounds once, as strtof does.
constexpr int kFastDigits = 15;
constexpr int kFastFloatDigits = 7;
// 10^0 .. 10^18, every one an exact double: the scanner divides by them, the
// formatter multiplies by them.
static const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Appends the decimal digits at p to m, one a step: a subtraction and one
// unsigned compare tell a digit, a multiply-add takes it. m wraps past 19
// digits, which the caller refuses anyway.
static const char* take_digits(const char* p, uint64_t* m) {
  uint64_t v = *m;
  for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; p++) v = v * 10 + d;
  *m = v;
  return p;
}

// printf's own form of a plain decimal: no "+", one digit before the point
// unless that digit would be a leading zero ("0.5", not ".5" or "00.5"), no
// point without decimals and no trailing zero after one. A plain decimal of
// at most 15 digits in this form, of magnitude 10^-4 or more or a zero ("0"
// or "-0"), is what "%.15g" prints for its value: the value, a normal
// double, lies within half an ulp of the decimal (under 1.2e-16 of it), well
// inside half a unit of its 15th digit (at least 5e-16 of it), so rounding
// it to 15 digits gives the decimal back, and "%g" stays fixed from 10^-4
// to 10^15.
static bool is_printed_form(const char* s, const char* whole, size_t whole_digits, const char* end,
                            bool point, size_t decimals) {
  if (*s == '+' || whole_digits == 0 || (whole[0] == '0' && whole_digits > 1)) return false;
  return !point || (decimals > 0 && end[-1] != '0');
}

// The plain decimal at s (a sign, digits, a point, digits), read in place:
// its length, or 0 when the text needs the general path (an exponent, a
// hexadecimal prefix, inf, nan, a second point, no digit or too many). The
// byte after the digits is tested with its case bit set, which takes 'E',
// 'X' and '.' (and a few control bytes, harmlessly) to the general path.
// *printed tells whether "%.15g" prints the value as this text.
template <typename T>
[[gnu::always_inline]] inline static size_t scan_plain_decimal(const char* s, T* v, bool* printed) {
  const char* whole = s + (*s == '+' || *s == '-');
  uint64_t m = 0;
  const char* p = take_digits(whole, &m);
  size_t whole_digits = static_cast<size_t>(p - whole), decimals = 0;
  bool point = *p == '.';
  if (point) {
    const char* fraction = p + 1;
    p = take_digits(fraction, &m);
    decimals = static_cast<size_t>(p - fraction);
  }
  char next = static_cast<char>(*p | 0x20);
  size_t most = std::is_same<T, float>::value ? kFastFloatDigits : kFastDigits;
  if (whole_digits + decimals - 1 >= most || next == 'e' || next == 'x' || next == '.') return 0;
  T value = static_cast<T>(m) / static_cast<T>(kPowersOfTen[decimals]);
  *v = *s == '-' ? -value : value;
  *printed = (value >= static_cast<T>(1e-4) || m == 0) && is_printed_form(s, whole, whole_digits, p, point, decimals);
  return static_cast<size_t>(p - s);
}

// ---- Short decimals, a token at a time ------------------------------------
// Most numbers of a drawing are short: a sign, then at most seven digits
// and a point in the eight bytes after it. Those eight bytes are read as
// one word (the first byte the lowest, so on a little-endian machine only),
// the point is taken out by shifting the decimals down over it, and the
// digits are worked out all at once. Anything else, or a token that may go
// on past the eight bytes, is left to scan_plain_decimal. The text is read
// up to 9 bytes on, which the line's room to read ahead holds.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordScan = true;
#else
constexpr bool kWordScan = false;
#endif
constexpr uint64_t kZeroDigits = 0x3030303030303030ull;   // '0' in every byte
static_assert(9 <= kReadAhead, "a short decimal is read as the eight bytes after its sign");

static uint64_t load_word(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// t holds the bytes less '0', each byte borrowing from the next: the high
// bit of each byte that is no digit, exact up to the first one (the bytes
// below it are digits, which neither borrow nor carry).
static uint64_t non_digits(uint64_t t) {
  return ((t + 0x7676767676767676ull) | t) & 0x8080808080808080ull;
}

static unsigned first_flagged_byte(uint64_t flags) {   // flags != 0
  return static_cast<unsigned>(__builtin_ctzll(flags)) >> 3;
}

// The value of eight digit values, the first byte the most significant, in
// three multiply steps (pairs, fours, the eight).
static uint64_t eight_digits(uint64_t v) {
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
}

// The bytes that may follow a short decimal: any but an exponent's letter,
// a hexadecimal prefix's or a second point, which the longer paths take.
struct ShortDecimalEnds {
  bool ends[256];
  constexpr ShortDecimalEnds() : ends() {
    for (int c = 0; c < 256; c++) ends[c] = c != 'e' && c != 'E' && c != 'x' && c != 'X' && c != '.';
  }
};
static constexpr ShortDecimalEnds kShortDecimalEnds;

// The least m whose m / 10^decimals is 10^-4 or more, for each count of
// decimals a short decimal may have; below it only "0" prints as read.
static const uint64_t kLeastPrinted[] = {0, 0, 0, 0, 0, 10, 100, 1000};

// Whether the digits of a short decimal at p (the whole ones up to whole,
// the point and decimals up to end when point) are in printf's form, with
// 10^-4 or more, or a zero (whose text then is "0" or "-0"): a first digit
// that is no leading zero and, after a point, a last digit that is no zero.
// Most start with a digit from 1 to 9, which needs no more.
static bool is_short_printed_form(const char* p, unsigned whole, unsigned end, bool point, uint64_t m,
                                  unsigned decimals) {
  bool last_kept = !point || static_cast<unsigned char>(p[end - 1]) - unsigned{'1'} < 9;
  if (static_cast<unsigned char>(p[0]) - unsigned{'1'} < 9) return last_kept;
  return p[0] == '0' && whole == 1 && last_kept && m >= kLeastPrinted[decimals];
}

// The short decimal at s: its length, or 0 for the longer paths. The digits
// are read as m / 10^decimals with m < 10^7, both exact, so the quotient is
// strtod's value. *printed as for scan_plain_decimal: no "+", and the
// digits in printf's form (is_short_printed_form).
[[gnu::always_inline]] inline static size_t scan_short_decimal(const char* s, double* v, bool* printed) {
  char sign = *s;
  const char* p = s + (sign == '+' || sign == '-');
  uint64_t w = load_word(p);
  uint64_t flags = non_digits(w - kZeroDigits);
  if (flags == 0) return 0;
  unsigned whole = first_flagged_byte(flags), digits = whole, end = whole;
  bool point = p[whole] == '.';
  if (point) {
    uint64_t after = ~uint64_t{0} << (8 * whole);   // the bytes from the point on
    w ^= (w ^ (w >> 8)) & after;                      // the decimals moved down over the point
    digits = first_flagged_byte(non_digits(w - kZeroDigits));   // the top byte is 0 now
    if (digits == 7) return 0;                                  // more may follow the eight bytes read
    end = digits + 1;
  }
  if (digits == 0 || !kShortDecimalEnds.ends[static_cast<unsigned char>(p[end])]) return 0;
  unsigned decimals = digits - whole;
  uint64_t m = eight_digits((w - kZeroDigits) << (64 - 8 * digits));
  double value = static_cast<double>(m) / kPowersOfTen[decimals];
  *v = sign == '-' ? -value : value;
  *printed = sign != '+' && is_short_printed_form(p, whole, end, point, m, decimals);
  return static_cast<size_t>(p + end - s);
}

// One number at s, white space skipped, into *v: the text it was read from,
// with its length 0 when it is no number and *printed set as above.
template <typename T>
[[gnu::always_inline]] inline static const char* scan_real(const char* s, T* v, size_t* len, bool* printed) {
  s = skip_space(s);
  *len = 0;
  if constexpr (kWordScan && std::is_same<T, double>::value) *len = scan_short_decimal(s, v, printed);
  if (*len == 0) *len = scan_plain_decimal(s, v, printed);
  if (*len == 0) {
    *printed = false;
    *len = float_text_length(s);
    if (*len > 0 && !convert(s, *len, v)) *len = 0;
  }
  return s;
}

int scan_doubles(const char* s, double* const fields[], int n, ReadTexts* read) {
  int kept = read ? std::min(n, kReadTexts) : 0;   // numbers whose texts read takes
  int k = 0;
  for (; k < n; k++) {
    size_t len;
    bool printed;
    double* v = fields[k];
    s = scan_real(s, v, &len, &printed);
    if (len == 0) break;
    if (k < kept) {
      read->bits[k] = bits_of(*v), read->text[k] = s;
      read->len[k] = printed ? static_cast<uint32_t>(len) : 0;
    }
    s += len;
  }
  if (read) read->count = k < kReadTexts ? k : kReadTexts;
  return k;
}

int scan_floats(const char* s, float* fields, int n) {
  int most = n < kMostFloats ? n : kMostFloats;
  for (int k = 0; k < most; k++) {
    size_t len;
    bool printed;
    s = scan_real(s, &fields[k], &len, &printed);
    if (len == 0) return k;
    s += len;
  }
  return most;
}

static int digit_value(char c) {
  return is_digit(c) ? c - '0' : lower(c) - 'a' + 10;
}

// "%d" as strtol, saturating; "%x" as strtoul, with an optional "0x" and a
// sign that negates in unsigned arithmetic.
bool scan_int(const char* s, int base, long long* v) {
  s = skip_space(s);
  bool negative = *s == '-';
  if (*s == '+' || *s == '-') s++;
  bool any = false;
  if (base == 16 && s[0] == '0' && lower(s[1]) == 'x') any = true, s += 2;
  const unsigned long long limit = base == 16 ? ~0ull : (1ull << 63);
  unsigned long long magnitude = 0;
  bool saturated = false;
  for (; base == 16 ? is_xdigit(*s) : is_digit(*s); s++, any = true) {
    unsigned long long d = static_cast<unsigned long long>(digit_value(*s));
    saturated = saturated || magnitude > (limit - d) / static_cast<unsigned>(base);
    magnitude = saturated ? limit : magnitude * static_cast<unsigned>(base) + d;
  }
  if (!any) return false;
  if (base == 10 && !negative && saturated) magnitude = limit - 1;
  if (base == 16 && saturated) negative = false;
  *v = static_cast<long long>(negative ? 0 - magnitude : magnitude);
  return true;
}

// ---- "%.15g" -------------------------------------------------------------------
// For 10^-4 <= |v| < 10^14 "%g" prints the fixed layout: with X the decimal
// exponent of |v| (10^X <= |v| < 10^(X + 1)) and p = 14 - X, N = |v| 10^p
// rounded to an integer, half to even, gives the 15 digits, the point p
// places from the right and the trailing zeros dropped. 10^p is an exact
// double, so |v| 10^p is exactly hi + lo, and N is hi's nearest integer
// unless hi lies half-way, where the sign of lo decides. N reaches 10^15 only
// by rounding up to 10^(X + 1), which prints alike. Every other value goes
// to std::to_chars.

// 10^-4 .. 10^14. The four below 1 are each just above their power of ten,
// so comparing with them finds X exactly as with the powers themselves.
static const double kDecades[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                  1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
constexpr int kFirstDecade = -4;   // X runs from it to 13

static double decade(int x) { return kDecades[x - kFirstDecade]; }

// With 2^e <= a < 2^(e + 1), X is floor(e log10 2) or one more; e log10 2
// is e 78913 / 2^18 closely enough for every e here, taken up by 5 so that
// the shift floors a value that is not negative.
static int decimal_exponent(double a) {   // 10^-4 <= a < 10^14
  int e = static_cast<int>(bits_of(a) >> 52) - 1023;   // -14 .. 46
  int x = ((e * 78913 + 5 * (1 << 18)) >> 18) - 5;
  if (x < kFirstDecade) x = kFirstDecade;
  if (a >= decade(x + 1)) x++;
  return x;
}

static double nearest_integer(double v) { return (v + 0x1p52) - 0x1p52; }   // 0 <= v < 2^52

// lo is needed only where hi lies half-way.
static uint64_t rounded_digits(double a, int p) {
  double scale = kPowersOfTen[p];
  double hi = a * scale;                                   // hi < 10^15 < 2^50
  double whole = nearest_integer(hi), rest = hi - whole;   // exact; |rest| <= 1/2
  if (rest == 0.5 || rest == -0.5) {
    double lo = exact::product_error(a, scale, hi);
    if (rest == 0.5 && lo > 0) whole += 1;
    if (rest == -0.5 && lo < 0) whole -= 1;
  }
  return static_cast<uint64_t>(whole);
}

// "00" to "99", two digits a step.
static const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

static void put_pair(uint32_t two_digits, char* p) { std::memcpy(p, kDigitPairs + 2 * two_digits, 2); }

// The 15 digits of n (10^14 <= n < 10^15) in d[0] .. d[14]: 7 and 8 of
// them, each half in pairs.
static void put_fifteen_digits(uint64_t n, char* d) {
  uint32_t high = static_cast<uint32_t>(n / 100000000), low = static_cast<uint32_t>(n % 100000000);
  d[0] = static_cast<char>('0' + high / 1000000);
  uint32_t rest = high % 1000000;
  put_pair(rest / 10000, d + 1), put_pair(rest / 100 % 100, d + 3), put_pair(rest % 100, d + 5);
  uint32_t upper = low / 10000, lower = low % 10000;
  put_pair(upper / 100, d + 7), put_pair(upper % 100, d + 9);
  put_pair(lower / 100, d + 11), put_pair(lower % 100, d + 13);
}

// The text ends at end: its trailing zeros go, eight at once where there
// are eight, and then a point that is left last. A point or a first digit
// that is no zero comes before them, so no whole digit is taken.
static char* drop_trailing_zeros(char* end) {
  if (std::memcmp(end - 8, "00000000", 8) == 0) end -= 8;
  while (end[-1] == '0') end--;
  return end[-1] == '.' ? end - 1 : end;
}

// All 15 digits are laid out, with the point after the first X + 1 of them
// or, below 1, after "0." and -X - 1 zeros, in pieces of a fixed size that
// write up to kFormatRoom bytes; then the trailing zeros go.
static_assert(kFormatRoom >= 32, "format_fixed writes its digits in pieces of 16");
static size_t format_fixed(double v, char* out) {
  double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e14)) return 0;
  int x = decimal_exponent(a);
  uint64_t n = rounded_digits(a, 14 - x);
  if (n == 1000000000000000ull) n /= 10, x++;   // rounded up to 10^(X + 1): its digits 1 0 ... 0
  char digits[32];
  put_fifteen_digits(n, digits);
  char* o = out + (v < 0);
  out[0] = '-';
  char* end;
  if (x >= 0) {
    std::memcpy(o, digits, 16);
    std::memcpy(o + x + 2, digits + x + 1, 16);
    o[x + 1] = '.';
    end = o + 16;
  } else {
    std::memcpy(o, "0.000000", 8);
    std::memcpy(o + 1 - x, digits, 16);
    end = o + 1 - x + 15;
  }
  return static_cast<size_t>(drop_trailing_zeros(end) - out);
}

// Zero has a path of its own: it is common (a radius ratio's 0 and 1, an
// axis) and would otherwise reach std::to_chars.
size_t format_g15(double v, char* out) {
  if (v == 0) {
    const char* zero = std::signbit(v) ? "-0" : "0";
    std::memcpy(out, zero, 2);
    return zero[1] ? 2 : 1;
  }
  if (size_t n = format_fixed(v, out)) return n;
  auto r = std::to_chars(out, out + kFormatRoom, v, std::chars_format::general, 15);
  return static_cast<size_t>(r.ptr - out);
}

// In the fixed range the printed text is N / 10^p exactly (its trailing
// zeros change nothing), and with both exact doubles their quotient is the
// correctly rounded value that reading the text gives.
double printed_value(double v) {
  double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e14)) {
    char text[kFormatRoom + kReadAhead];
    text[format_g15(v, text)] = '\0';
    double read = v;
    double* const field[] = {&read};
    scan_doubles(text, field, 1);
    return read;
  }
  int p = 14 - decimal_exponent(a);
  double w = static_cast<double>(rounded_digits(a, p)) / kPowersOfTen[p];
  return v < 0 ? -w : w;
}
