// Portable sin, cos and atan2 (see PortableMath.h), and the C library's names
// for them. This file includes no math header on purpose: it defines sin, cos,
// sincos, atan2 and their float forms itself, and the C library's declarations
// of those names carry attributes that a definition here would clash with.
//
// Built with -ffp-contract=off (CMakeLists.txt, web/WebBuild.cmake): a fused
// multiply-add rounds once where a multiply and an add round twice, and a
// platform that fuses would give other bits.
#include "base/PortableMath.h"

namespace eng {
namespace pmath {
namespace {

// pi/2 in three parts of 33 significant bits each, and what is left: k times a
// part is exact for |k| < 2^20, so the reduction keeps some 150 bits of pi/2.
constexpr double kPio2Part1 = 1.5707963267341256;     // 0x1.921fb544p+0
constexpr double kPio2Part2 = 6.077100506303966e-11;  // 0x1.0b4611a6p-34
constexpr double kPio2Part3 = 2.0222662487111665e-21; // 0x1.3198a2ep-69
constexpr double kPio2Rest = 8.4784276603689e-32;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kPi = 3.141592653589793, kPiLow = 1.2246467991473532e-16;
constexpr double kPio2 = 1.5707963267948966, kPio2Low = 6.123233995736766e-17;
constexpr double kPio4 = 0.7853981633974483, kThreePio4 = 2.356194490192345;
constexpr double kPio6 = 0.5235987755982989, kPio6Low = -5.360408832255455e-17;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTan15Deg = 0.2679491924311227;  // 2 - sqrt(3)

bool isNanOrInf(double x) { return !(x - x == 0.0); }
double absOf(double x) { return x < 0.0 ? -x : x; }
double withSignOf(double magnitude, double sign) { return __builtin_copysign(magnitude, sign); }
/// floor() for the reduction's quotient: exact, and no call into the C library.
double floorOf(double x) {
    if (absOf(x) >= 4503599627370496.0) return x;  // 2^52: already an integer
    const double t = (double)(long long)x;
    return t > x ? t - 1.0 : t;
}

// The Taylor series of sin and cos on |r| <= pi/4 + a little: the first left-out
// terms are below 2^-60 of the result there.
double sinSeries(double r2) {  // (sin r - r) / r^3
    return -0.16666666666666666 +
           r2 * (0.008333333333333333 +
                 r2 * (-0.0001984126984126984 +
                       r2 * (2.7557319223985893e-06 +
                             r2 * (-2.505210838544172e-08 +
                                   r2 * (1.6059043836821613e-10 +
                                         r2 * (-7.647163731819816e-13 + r2 * 2.8114572543455206e-15))))));
}
double cosSeries(double r2) {  // (cos r - 1 + r^2/2) / r^4
    return 0.041666666666666664 +
           r2 * (-0.001388888888888889 +
                 r2 * (2.48015873015873e-05 +
                       r2 * (-2.755731922398589e-07 +
                             r2 * (2.08767569878681e-09 +
                                   r2 * (-1.1470745597729725e-11 +
                                         r2 * (4.779477332387385e-14 + r2 * -1.5619206968586225e-16))))));
}

/// sin and cos of a float's angle, to some 2^-40 of the result: plenty for a float
/// (the result rounded to float is the true value rounded, but for a few halfway
/// cases), at a third of the double forms' work. Box2D turns every moving body's
/// angle into a rotation with these each step.
void sinCosForFloat(double x, double& s, double& c) {
    double r = x;
    int quarter = 0;
    if (absOf(x) > kPio4) {
        // k * part 1 is exact and x - k * part 1 too; a float's 24 bits and |k| < 2^20
        // leave the second part's rounding far below the float's last bit.
        const double k = floorOf(x * kTwoOverPi + 0.5);
        r = (x - k * kPio2Part1) - k * (kPio2Part2 + kPio2Part3);
        quarter = (int)(k - 4.0 * floorOf(k * 0.25));
    }
    const double r2 = r * r;
    const double sr = r + r * r2 * (-0.16666666666666666 +
                                     r2 * (0.008333333333333333 +
                                           r2 * (-0.0001984126984126984 +
                                                 r2 * (2.7557319223985893e-06 +
                                                       r2 * (-2.505210838544172e-08 + r2 * 1.6059043836821613e-10)))));
    const double cr = 1.0 - 0.5 * r2 +
                      r2 * r2 * (0.041666666666666664 +
                                 r2 * (-0.001388888888888889 +
                                       r2 * (2.48015873015873e-05 +
                                             r2 * (-2.755731922398589e-07 + r2 * 2.08767569878681e-09))));
    switch (quarter) {
        case 0: s = sr; c = cr; break;
        case 1: s = cr; c = -sr; break;
        case 2: s = -sr; c = -cr; break;
        default: s = -cr; c = sr; break;
    }
}

/// sin and cos of r + low, |r| <= pi/4 + a little, low a correction far below r's last bit.
void sinCosNear(double r, double low, double& s, double& c) {
    const double r2 = r * r;
    s = r + (r * r2 * sinSeries(r2) + low * (1.0 - 0.5 * r2));
    // 1 - r^2/2 loses its last bits to rounding: they are added back.
    const double half = 0.5 * r2, w = 1.0 - half;
    c = w + (((1.0 - w) - half) + (r2 * r2 * cosSeries(r2) - r * low));
}

/// x = k pi/2 + (r + low): the quarter turn k modulo 4, and what is left.
int reduce(double x, double& r, double& low) {
    const double k = floorOf(x * kTwoOverPi + 0.5);
    const double w = x - k * kPio2Part1;  // exact: x is near k * part 1
    const double hi = w - k * kPio2Part2;
    const double lo = (((w - hi) - k * kPio2Part2) - k * kPio2Part3) - k * kPio2Rest;
    r = hi + lo;
    low = (hi - r) + lo;
    return (int)(k - 4.0 * floorOf(k * 0.25));
}

/// atan(u) for |u| <= tan(15 degrees): the series u - u^3/3 + u^5/5 ..., to u^31.
double atanSeries(double u) {
    const double u2 = u * u;
    const double tail =
        -0.3333333333333333 +
        u2 * (0.2 +
              u2 * (-0.14285714285714285 +
                    u2 * (0.1111111111111111 +
                          u2 * (-0.09090909090909091 +
                                u2 * (0.07692307692307693 +
                                      u2 * (-0.06666666666666667 +
                                            u2 * (0.058823529411764705 +
                                                  u2 * (-0.05263157894736842 +
                                                        u2 * (0.047619047619047616 +
                                                              u2 * (-0.043478260869565216 +
                                                                    u2 * (0.04 +
                                                                          u2 * (-0.037037037037037035 +
                                                                                u2 * (0.034482758620689655 +
                                                                                      u2 * -0.03225806451612903)))))))))))));
    return u + u * u2 * tail;
}

/// atan(t) for 0 <= t <= 1. Above tan(15 degrees), atan t = 30 degrees + atan u
/// with u = (t sqrt3 - 1) / (sqrt3 + t), which is below tan(15 degrees) again.
double atanUnit(double t) {
    if (t <= kTan15Deg) return atanSeries(t);
    const double u = (t * kSqrt3 - 1.0) / (kSqrt3 + t);
    return kPio6 + (atanSeries(u) + kPio6Low);
}

}  // namespace

void sincos(double x, double* s, double* c) {
    if (isNanOrInf(x)) {
        *s = *c = x - x;
        return;
    }
    if (absOf(x) < 7.450580596923828e-09) {  // 2^-27: sin x rounds to x, cos x to 1
        *s = x;
        *c = 1.0;
        return;
    }
    double r = x, low = 0.0;
    const int quarter = absOf(x) <= kPio4 ? 0 : reduce(x, r, low);
    double sr, cr;
    sinCosNear(r, low, sr, cr);
    switch (quarter) {
        case 0: *s = sr; *c = cr; break;
        case 1: *s = cr; *c = -sr; break;
        case 2: *s = -sr; *c = -cr; break;
        default: *s = -cr; *c = sr; break;
    }
}

void sincosf(float x, float* s, float* c) {
    if (isNanOrInf(x)) {
        *s = *c = x - x;
        return;
    }
    if (absOf(x) < 0.000244140625) {  // 2^-12: sin x rounds to x, cos x to 1, as floats
        *s = x;
        *c = 1.f;
        return;
    }
    if (absOf(x) >= 1647099.0) {  // 2^20 pi/2: the double forms' longer reduction
        double ds, dc;
        sincos(x, &ds, &dc);
        *s = (float)ds;
        *c = (float)dc;
        return;
    }
    double ds, dc;
    sinCosForFloat(x, ds, dc);
    *s = (float)ds;
    *c = (float)dc;
}

double sin(double x) {
    double s, c;
    sincos(x, &s, &c);
    return s;
}

double cos(double x) {
    double s, c;
    sincos(x, &s, &c);
    return c;
}

double atan2(double y, double x) {
    if (x != x || y != y) return x + y;
    if (y == 0.0) {
        // Along the x axis: +-0 ahead (x positive or +0), +-pi behind.
        const bool ahead = x > 0.0 || (x == 0.0 && !__builtin_signbit(x));
        return ahead ? y : withSignOf(kPi, y);
    }
    if (x == 0.0) return withSignOf(kPio2, y);
    const bool infX = isNanOrInf(x), infY = isNanOrInf(y);
    if (infX && infY) return withSignOf(x > 0.0 ? kPio4 : kThreePio4, y);
    if (infX) return withSignOf(x > 0.0 ? 0.0 : kPi, y);
    if (infY) return withSignOf(kPio2, y);
    const double ax = absOf(x), ay = absOf(y);
    double a = ay <= ax ? atanUnit(ay / ax) : kPio2 - (atanUnit(ax / ay) - kPio2Low);
    if (x < 0.0) a = kPi - (a - kPiLow);
    return withSignOf(a, y);
}

}  // namespace pmath
}  // namespace eng

// The C library's names, so that every caller in the process — Box2D's shared
// library on the desktop included, which the executable's definitions take
// precedence over — gets the same bits.
extern "C" {
__attribute__((visibility("default"))) double sin(double x) { return eng::pmath::sin(x); }
__attribute__((visibility("default"))) double cos(double x) { return eng::pmath::cos(x); }
__attribute__((visibility("default"))) void sincos(double x, double* s, double* c) { eng::pmath::sincos(x, s, c); }
__attribute__((visibility("default"))) double atan2(double y, double x) { return eng::pmath::atan2(y, x); }
__attribute__((visibility("default"))) float sinf(float x) {
    float s, c;
    eng::pmath::sincosf(x, &s, &c);
    return s;
}
__attribute__((visibility("default"))) float cosf(float x) {
    float s, c;
    eng::pmath::sincosf(x, &s, &c);
    return c;
}
__attribute__((visibility("default"))) void sincosf(float x, float* s, float* c) { eng::pmath::sincosf(x, s, c); }
__attribute__((visibility("default"))) float atan2f(float y, float x) { return (float)eng::pmath::atan2(y, x); }
}
