#!/usr/bin/env python3
"""Writes tests/trig_vectors.inc: inputs of atan2, sin and cos with the
correctly rounded results, worked out in 80-digit decimals, for the unit test
of the program's own trigonometry. Deterministic.

Usage: make_trig_vectors.py OUT"""
import math
import random
import sys
from decimal import Decimal, getcontext, localcontext

getcontext().prec = 90


def series_atan(x):
    red = 0
    while abs(x) > Decimal("0.05"):
        x = x / (1 + (1 + x * x).sqrt())
        red += 1
    s, t, k, sign, x2 = Decimal(0), x, 1, 1, x * x
    while t != 0 and abs(t) > abs(x) * Decimal(10) ** -(getcontext().prec - 5):
        s += sign * t / k
        t *= x2
        k += 2
        sign = -sign
    return s * (2 ** red)


PI = 16 * series_atan(Decimal(1) / 5) - 4 * series_atan(Decimal(1) / 239)
with localcontext() as wide:
    wide.prec = 800
    PI_WIDE = 16 * series_atan(Decimal(1) / 5) - 4 * series_atan(Decimal(1) / 239)


def atan2(y, x):
    Y, X = Decimal(y), Decimal(x)
    if X > 0:
        return series_atan(Y / X)
    a = series_atan(abs(Y) / -X)
    return PI - a if y >= 0 else a - PI


def sin_cos(x):
    with localcontext() as wide:   # arguments up to 2^1024 need pi to 400 more digits
        wide.prec = 800
        X = +(Decimal(x) % (2 * PI_WIDE))
    s, c, t, k = Decimal(0), Decimal(0), Decimal(1), 0
    while abs(t) > Decimal(10) ** -85 or k < 4:
        if k % 4 == 0:
            c += t
        elif k % 4 == 1:
            s += t
        elif k % 4 == 2:
            c -= t
        else:
            s -= t
        k += 1
        t = t * X / k
    return s, c


def main():
    rng = random.Random(2026)
    pairs = [(50.98532616996789, 60.90274907048132), (1.0, 1.0), (3.0, 4.0), (-4.0, -3.0),
             (1e-300, 1.0), (1.0, 1e-300), (-1e-300, -1.0), (5.0, 0.1), (0.1, -5.0)]
    for _ in range(4000):
        kind = rng.random()
        if kind < 0.5:
            y, x = rng.uniform(-500, 500), rng.uniform(-500, 500)
        elif kind < 0.7:
            y, x = round(rng.uniform(-100, 100), 3), round(rng.uniform(-100, 100), 3)
        else:
            y = math.ldexp(rng.uniform(-1, 1), rng.randint(-300, 300))
            x = math.ldexp(rng.uniform(-1, 1), rng.randint(-300, 300))
        if x != 0 or y != 0:
            pairs.append((y, x))
    args = [0.5, 1.0, math.pi / 4, math.pi / 2, math.pi, 3.0, 6.283185307179586, 1e-8]
    pi = math.atan2(0.0, -1.0)
    args += [(pi * d) / 180 for d in range(0, 361)]
    args += [(pi * (d / 1000.0)) / 180 for d in range(0, 360000, 997)]
    args += [rng.uniform(-10, 10) for _ in range(1500)] + [rng.uniform(-1e6, 1e6) for _ in range(200)]
    args += [4194304.0, -4194304.5, 1e10, 1e22, 1e100, -1e300, 1.7976931348623157e308,
             (pi * 1e300) / 180, (pi * -7.5e12) / 180]
    args += [math.ldexp(rng.uniform(0.5, 1), rng.randint(22, 1023)) * rng.choice([1, -1])
             for _ in range(300)]
    # The doubles nearest k pi / 2 and their neighbours, where the reduction
    # cancels most: sin or cos lies near 0 there.
    ks = list(range(1, 257)) + [rng.randint(257, 10 ** 6) for _ in range(120)] + [2 ** 20, 3 * 2 ** 25]
    for k in ks:
        with localcontext() as wide:
            wide.prec = 800
            nearest = float(k * PI_WIDE / 2)
        for a in (nearest, math.nextafter(nearest, math.inf), math.nextafter(nearest, -math.inf)):
            args += [a, -a]
    out = ["// Written by tests/make_trig_vectors.py: y, x, atan2(y, x) correctly rounded."]
    out.append("static const double kAtan2Vectors[][3] = {")
    for y, x in pairs:
        out.append("    {%s, %s, %s}," % (float.hex(y), float.hex(x), float.hex(float(atan2(y, x)))))
    out.append("};")
    out.append("// x, sin(x), cos(x), correctly rounded.")
    out.append("static const double kSinCosVectors[][3] = {")
    for a in args:
        s, c = sin_cos(a)
        out.append("    {%s, %s, %s}," % (float.hex(a), float.hex(float(s)), float.hex(float(c))))
    out.append("};")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
