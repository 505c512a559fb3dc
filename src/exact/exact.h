// Error-free arithmetic: the exact rounding error of a sum or a product of
// two doubles, as a second double. The text layer prints numbers with it,
// the trigonometry carries double-double values with it and the fills'
// predicates decide signs exactly with it. Each holds in round-to-nearest
// without fused multiply-add (the build turns contraction off).
#pragma once

namespace exact {

struct Pair {   // hi + lo exactly, |lo| at most half an ulp of hi
  double hi, lo;
};

inline Pair two_sum(double a, double b) {
  double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

inline Pair fast_two_sum(double a, double b) {   // |a| >= |b|
  double s = a + b;
  return {s, b - (s - a)};
}

// Dekker's split: a = hi + lo, each of at most 26 significant bits, for
// |a| < 2^996.
inline void split(double a, double* hi, double* lo) {
  double t = 134217729.0 * a;   // 2^27 + 1
  *hi = t - (t - a);
  *lo = a - *hi;
}

// a b - p exactly, p the double a * b: the halves' products are exact. For
// |a|, |b| below 2^996 and products clear of underflow.
inline double product_error(double a, double b, double p) {
  double ah, al, bh, bl;
  split(a, &ah, &al);
  split(b, &bh, &bl);
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

inline Pair two_product(double a, double b) {
  double p = a * b;
  return {p, product_error(a, b, p)};
}

}  // namespace exact
