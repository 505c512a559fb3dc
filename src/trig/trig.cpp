// atan2, sin and cos worked out the same way on every platform, so that the
// Linux and Windows programs print the same angles: each in double-double
// arithmetic (about 106 bits) from tables of exact constants, with nothing
// but IEEE additions, multiplications and divisions, then rounded once. The
// system libraries' results differ in the last bit now and then, and a last
// bit can change a printed 15th digit.
//
// What is promised is the same bits on every platform, since every step is
// an IEEE operation in a fixed order. The result is also the nearest double
// whenever the true value lies farther from a rounding boundary than the
// double-double result's error, some units of 2^-100 relative: that holds on
// every vector the tests check (correctly rounded values worked out in
// 80-digit decimals, among them the hardest cases near multiples of pi / 2),
// but no error budget step by step proves it for every argument. Last, a
// short series gives a quicker sin and cos of an angle in degrees, within
// 1e-15, for points that need no more.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "exact/exact.h"
#include "trig.h"

// ---- Double-double arithmetic ---------------------------------------------
// A value is hi + lo with |lo| at most half an ulp of hi. The error-free
// transformations below hold in round-to-nearest without fused operations.

using DD = exact::Pair;
using exact::fast_two_sum;
using exact::two_sum;

static DD two_prod(double a, double b) { return exact::two_product(a, b); }

static DD add(DD a, DD b) {
  DD s = two_sum(a.hi, b.hi), t = two_sum(a.lo, b.lo);
  s = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(s.hi, s.lo + t.lo);
}

static DD add(DD a, double b) { return add(a, DD{b, 0}); }
static DD neg(DD a) { return {-a.hi, -a.lo}; }

static DD mul(DD a, DD b) {
  DD p = two_prod(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

static DD mul(DD a, double b) { return mul(a, DD{b, 0}); }

static DD div(DD a, DD b) {
  double q1 = a.hi / b.hi;
  DD r = add(a, neg(mul(b, q1)));
  double q2 = r.hi / b.hi;
  r = add(r, neg(mul(b, q2)));
  double q3 = r.hi / b.hi;
  return add(fast_two_sum(q1, q2), q3);
}

// ---- Tables ----------------------------------------------------------------
// Written from 80-digit decimals: each entry is the double-double nearest
// the value.

// atan(k/64), k = 0..64, as double-doubles: hi + lo.
static const DD kAtanOf[65] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// sin(k/64) and cos(k/64), k = 0..52, as double-doubles.
static const DD kSinOf[53] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57},
    {0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63},
    {0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56},
    {0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55},
    {0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55},
    {0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56},
    {0x1.73b7680dea578p-1, -0x1.2248306dc12a2p-56},
};
static const DD kCosOf[53] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55},
    {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55},
    {0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56},
    {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55},
    {0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57},
    {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55},
    {0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57},
    {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55},
    {0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58},
    {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55},
    {0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55},
    {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55},
    {0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57},
    {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57},
    {0x1.f20073086649fp-1, 0x1.b940416c1984bp-56},
    {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55},
    {0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59},
    {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55},
    {0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55},
    {0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55},
    {0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55},
    {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58},
    {0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55},
    {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58},
    {0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55},
    {0x1.d653f073e4040p-1, -0x1.76236434bec37p-55},
    {0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56},
    {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55},
    {0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57},
    {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56},
    {0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57},
    {0x1.c1528065b7d50p-1, -0x1.892111312e828p-55},
    {0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56},
    {0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58},
    {0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58},
    {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56},
    {0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55},
    {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57},
    {0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55},
    {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55},
    {0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55},
    {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55},
    {0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56},
    {0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55},
    {0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56},
    {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57},
    {0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57},
    {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57},
    {0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55},
    {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56},
    {0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58},
    {0x1.6018526f563dfp-1, 0x1.46ca5e0e432d0p-55},
};
static const DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
static const DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
static const double kHalfPi1 = 0x1.921fb54000000p+0, kHalfPi2 = 0x1.10b4611800000p-30;
static const DD kHalfPi3 = {0x1.313198a2e0370p-61, 0x1.cd129024e088ap-115};
static const double kTwoOverPi = 0x1.45f306dc9c883p-1;
static const double kQuarterPi = 0x1.921fb54442d18p-1, kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
static const DD kThird = {0x1.5555555555555p-2, 0x1.5555555555555p-56};

// 2/pi in 1216 bits after the point, most significant first: for the
// reduction of large arguments.
static const uint64_t kTwoOverPiBits[19] = {
    0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull,
    0xfe5163abdebbc561ull, 0xb7246e3a424dd2e0ull, 0x06492eea09d1921cull,
    0xfe1deb1cb129a73eull, 0xe88235f52ebb4484ull, 0xe99c7026b45f7e41ull,
    0x3991d639835339f4ull, 0x9c845f8bbdf9283bull, 0x1ff897ffde05980full,
    0xef2f118b5a0a6d1full, 0x6d367ecf27cb09b7ull, 0x4f463f669e5fea2dull,
    0x7527bac7ebe5f17bull, 0x3d0739f78a5292eaull, 0x6bfb5fb11f8d5d08ull,
    0x56033046fc7b6babull,
};

// ---- atan2 -----------------------------------------------------------------

// atan(z) for 0 <= z <= 1: atan(c) from the table for the nearest c = k/64,
// and atan(t) for t = (z - c) / (1 + z c), |t| <= 1/128, by its series; the
// terms from t^5 on are small enough for plain doubles.
static DD atan_unit(DD z) {
  int k = static_cast<int>(z.hi * 64 + 0.5);
  double c = k / 64.0;
  DD t = div(add(z, -c), add(mul(z, c), 1.0));
  DD t2 = mul(t, t), t3 = mul(t2, t);
  double u = t2.hi;
  double tail = t3.hi * u * (1.0 / 5 - u * (1.0 / 7 - u * (1.0 / 9 - u * (1.0 / 11 - u / 13))));
  DD r = add(add(t, neg(mul(t3, kThird))), tail);
  return add(kAtanOf[k], r);
}

// num / den for 0 < num <= den, finite, as a double-double. Below 2^-60 the
// quotient alone is close enough; otherwise both are scaled by a power of 2
// (exactly) so that the remainder's products neither overflow nor underflow.
static DD quotient(double num, double den) {
  double q = num / den;
  if (q < 0x1p-60) return {q, 0};
  if (den > 0x1p900) num *= 0x1p-200, den *= 0x1p-200;
  if (den < 0x1p-900) num *= 0x1p200, den *= 0x1p200;
  DD p = two_prod(q, den);
  return fast_two_sum(q, ((num - p.hi) - p.lo) / den);
}

static double finite_atan2(double ay, double ax, bool x_negative) {
  bool steep = ay > ax;
  DD a = atan_unit(steep ? quotient(ax, ay) : quotient(ay, ax));
  if (steep) a = add(kHalfPi, neg(a));
  if (x_negative) a = add(kPi, neg(a));
  return a.hi;
}

// The special values are C's (its Annex F): signed zeros and infinities.
double portable_atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  double ay = std::fabs(y), ax = std::fabs(x), r;
  bool x_negative = std::signbit(x);
  if (ay == 0) r = x_negative ? kPi.hi : 0.0;
  else if (std::isinf(ax) && std::isinf(ay)) r = x_negative ? kThreeQuarterPi : kQuarterPi;
  else if (std::isinf(ax)) r = x_negative ? kPi.hi : 0.0;
  else if (ax == 0 || std::isinf(ay)) r = kHalfPi.hi;
  else r = finite_atan2(ay, ax, x_negative);
  return std::signbit(y) ? -r : r;
}

// ---- sin and cos -----------------------------------------------------------

// x - n pi/2 for the nearest integer n, with pi/2 in three parts of which
// n times the first two is exact for |n| < 2^23; quadrant is n mod 4.
static DD reduce(double x, int* quadrant) {
  double n = (x * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
  *quadrant = static_cast<int>(static_cast<int64_t>(n) & 3);
  DD r = two_sum(x, -n * kHalfPi1);
  r = add(r, -n * kHalfPi2);
  return add(r, neg(mul(kHalfPi3, n)));
}

// Bits q .. q + 63 of 2/pi scaled by 2^1216 (bit 0 the lowest); zeros
// outside it.
static uint64_t two_over_pi_bits(int q) {
  auto limb = [](int i) { return i >= 0 && i < 19 ? kTwoOverPiBits[18 - i] : 0ull; };
  int i = q >> 6, shift = q & 63;   // q may be negative: the shift floors
  uint64_t low = limb(i), high = limb(i + 1);
  return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
}

// a * b as a 128-bit number, high and low halves.
static void multiply_wide(uint64_t a, uint64_t b, uint64_t* high, uint64_t* low) {
  uint64_t a1 = a >> 32, a0 = a & 0xffffffffu, b1 = b >> 32, b0 = b & 0xffffffffu;
  uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  *low = (middle << 32) | (p00 & 0xffffffffu);
  *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// For 2^22 <= |x| < infinity: x = m 2^e with m an integer of 53 bits, and
// x 2/pi mod 4 needs only the bits of 2/pi from 2^-(e+2) to some 180 places
// further (the higher ones add multiples of 4, the lower ones less than
// 2^-120). Their product with m gives the quadrant and 128 bits of the
// fraction, which times pi/2 is the reduced argument.
static DD reduce_large(double x, int* quadrant) {
  int e;
  double mantissa = std::frexp(std::fabs(x), &e);
  auto m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
  int s = 1216 - (e - 53);   // x 2/pi = m T / 2^s, T the table as an integer
  uint64_t w[3] = {two_over_pi_bits(s - 184), two_over_pi_bits(s - 120), two_over_pi_bits(s - 56)};
  uint64_t p[4] = {0, 0, 0, 0};   // m * w, lowest limb first
  for (int i = 0; i < 3; i++) {
    uint64_t high, low;
    multiply_wide(m, w[i], &high, &low);
    uint64_t sum = p[i] + low;
    uint64_t carry = sum < low;
    p[i] = sum;
    sum = p[i + 1] + high + carry;
    p[i + 1] = sum;
  }
  // The product's bit 184 is the units of x 2/pi: limb 2 holds bits
  // 128..191, so the quadrant is bits 56..57 of it and the fraction the 56
  // bits below them and limb 1.
  int q = static_cast<int>((p[2] >> 56) & 3);
  uint64_t f_high = (p[2] << 8) | (p[1] >> 56), f_low = p[1] << 8;
  DD fraction = add(DD{std::ldexp(static_cast<double>(f_high >> 11), -53), 0},
                    std::ldexp(static_cast<double>(f_high & 0x7ff), -64) +
                        std::ldexp(static_cast<double>(f_low >> 11), -117));
  if (fraction.hi >= 0.5) fraction = add(fraction, -1.0), q = (q + 1) & 3;
  DD r = mul(fraction, kHalfPi);
  if (x < 0) r = neg(r), q = (4 - q) & 3;
  *quadrant = q;
  return r;
}

// sin and cos of r, |r| <= pi/4 and a hair: the table's c = k/64 nearest |r|
// and s = |r| - c, |s| <= 1/128, whose series beyond their first terms need
// only plain doubles.
static void sin_cos_small(DD r, DD* sin_r, DD* cos_r) {
  bool negative = r.hi < 0;
  if (negative) r = neg(r);
  int k = static_cast<int>(r.hi * 64 + 0.5);
  DD s = add(r, -(k / 64.0));
  DD s2 = mul(s, s);
  double u = s2.hi;
  DD sin_s = add(add(s, neg(mul(mul(s2, s), DD{1.0 / 6, 0x1.5555555555555p-57}))),
                 s.hi * u * u * (1.0 / 120 - u * (1.0 / 5040 - u / 362880)));
  DD cos_s = add(add(mul(s2, -0.5), 1.0), u * u * (1.0 / 24 - u * (1.0 / 720 - u / 40320)));
  *sin_r = add(mul(kSinOf[k], cos_s), mul(kCosOf[k], sin_s));
  *cos_r = add(mul(kCosOf[k], cos_s), neg(mul(kSinOf[k], sin_s)));
  if (negative) *sin_r = neg(*sin_r);
}

// Zero, infinities and NaN are left to the system library, which gives C's
// exact values for them.
static bool sin_cos(double x, double* sin_x, double* cos_x) {
  if (x == 0 || !std::isfinite(x)) return false;
  int quadrant;
  DD s, c;
  DD r = std::fabs(x) < 0x1p22 ? reduce(x, &quadrant) : reduce_large(x, &quadrant);
  sin_cos_small(r, &s, &c);
  double sv = s.hi, cv = c.hi;
  switch (quadrant) {
    case 0: *sin_x = sv, *cos_x = cv; break;
    case 1: *sin_x = cv, *cos_x = -sv; break;
    case 2: *sin_x = -sv, *cos_x = -cv; break;
    default: *sin_x = -cv, *cos_x = sv; break;
  }
  return true;
}

void portable_sin_cos(double x, double* sin_x, double* cos_x) {
  if (!sin_cos(x, sin_x, cos_x)) *sin_x = std::sin(x), *cos_x = std::cos(x);
}

double portable_sin(double x) {
  double s, c;
  portable_sin_cos(x, &s, &c);
  return s;
}

double portable_cos(double x) {
  double s, c;
  portable_sin_cos(x, &s, &c);
  return c;
}

// ---- sin and cos by a short series ----------------------------------------

// The series of sin x / x and of cos x in x^2, highest term first:
// (-1)^k / (2k + 1)! for k = 7 down to 0, and (-1)^k / (2k)! for k = 8
// down to 0.
constexpr double kSinTerms[] = {-1.0 / 1307674368000, 1.0 / 6227020800, -1.0 / 39916800, 1.0 / 362880,
                                -1.0 / 5040, 1.0 / 120, -1.0 / 6, 1};
constexpr double kCosTerms[] = {1.0 / 20922789888000, -1.0 / 87178291200, 1.0 / 479001600, -1.0 / 3628800,
                                1.0 / 40320, -1.0 / 720, 1.0 / 24, -1.0 / 2, 1};

template <size_t n>
static double sum_series(const double (&terms)[n], double x2) {
  double sum = 0;
  for (double term : terms) sum = sum * x2 + term;
  return sum;
}

// The angle less the nearest multiple of 90 degrees (x, at most a little
// over pi/4 in radians) by the series up to x^15 and x^16, whose next terms
// stay below 5e-17; each term rounds within a unit of 1e-16.
void series_sin_cos_degrees(double degrees, double* sin_a, double* cos_a) {
  double quarters = std::floor(degrees / 90 + 0.5);
  double x = (degrees - 90 * quarters) * (kPi.hi / 180), x2 = x * x;
  double s = x * sum_series(kSinTerms, x2), c = sum_series(kCosTerms, x2);
  switch (static_cast<int>(quarters) & 3) {
    case 0: *sin_a = s, *cos_a = c; break;
    case 1: *sin_a = c, *cos_a = -s; break;
    case 2: *sin_a = -s, *cos_a = -c; break;
    default: *sin_a = -c, *cos_a = s; break;
  }
}
