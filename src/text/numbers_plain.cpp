// The straightforward number texts: the same four routines as numbers.cpp,
// through the C library's sscanf and snprintf. A build with this file in
// place of numbers.cpp shows that the fast paths change no byte of output.
#include <cstdio>

#include "text.h"

// No text is kept: every number is printed afresh by snprintf.
int scan_doubles(const char* s, double* const fields[], int n, ReadTexts* read) {
  if (read) read->count = 0;
  for (int k = 0; k < n; k++) {
    int used = 0;
    if (std::sscanf(s, "%lg%n", fields[k], &used) != 1) return k;
    s += used;
  }
  return n;
}

int scan_floats(const char* s, float* fields, int n) {
  for (int k = 0; k < n && k < kMostFloats; k++) {
    int used = 0;
    if (std::sscanf(s, "%g%n", &fields[k], &used) != 1) return k;
    s += used;
  }
  return n < kMostFloats ? n : kMostFloats;
}

bool scan_int(const char* s, int base, long long* v) {
  if (base == 10) return std::sscanf(s, "%lld", v) == 1;
  unsigned long long u = 0;
  if (std::sscanf(s, "%llx", &u) != 1) return false;
  *v = static_cast<long long>(u);
  return true;
}

size_t format_g15(double v, char* out) {
  return static_cast<size_t>(std::snprintf(out, kFormatRoom, "%.15g", v));
}

double printed_value(double v) {
  char text[kFormatRoom];
  std::snprintf(text, sizeof text, "%.15g", v);
  double read = v;
  std::sscanf(text, "%lg", &read);
  return read;
}
