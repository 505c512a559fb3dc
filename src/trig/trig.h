// The trigonometry every angle of the program goes through: atan2, sin and
// cos, worked out the same way on every platform and rounded once, so that
// every build writes the same bytes (the same bits on every platform; the
// nearest double on every vector the tests check). Depends on nothing but
// the C library.
#pragma once

double portable_atan2(double y, double x);
double portable_sin(double x);
double portable_cos(double x);
void portable_sin_cos(double x, double* sin_x, double* cos_x);
