// The trigonometry every angle of the program goes through: atan2, sin and
// cos, worked out the same way on every platform and rounded once, so that
// every build writes the same bytes (the same bits on every platform; the
// nearest double on every vector the tests check); and a quicker sin and
// cos, for points that need less. Depends on nothing but the C library.
#pragma once

double portable_atan2(double y, double x);
double portable_sin(double x);
double portable_cos(double x);
void portable_sin_cos(double x, double* sin_x, double* cos_x);
// sin and cos of an angle of 0 to 360 degrees, by a short series: within
// 1e-15 of the true values, not rounded once.
void series_sin_cos_degrees(double degrees, double* sin_a, double* cos_a);
