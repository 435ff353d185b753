// The portable trigonometry: close to the true values, the C standard's special
// cases, the same bits whichever name is called, and used by Box2D's own library.
#include <box2d/box2d.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "base/PortableMath.h"

namespace {

using eng::pmath::atan2;
using eng::pmath::cos;
using eng::pmath::sin;

/// Distance in units in the last place between a double and a long double reference.
double ulpsOff(double got, long double want) {
    // The unit is taken at the reference rounded to double, while the error is measured against
    // the unrounded reference, so fractions of a unit still show. Near 1.0 the gap to the next
    // double is 2^-52, so a result off by 2^-52 scores 1. For a reference of zero the gap is the
    // smallest subnormal, so practically only an exact zero passes.
    const double w = (double)want;
    const double ulp = std::nextafter(std::fabs(w), INFINITY) - std::fabs(w);
    return (double)(std::fabs((long double)got - want) / ulp);
}

// Comparing bit patterns is stricter than comparing floats with ==: it tells -0 from 0, and it
// lets two identical NaNs match.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

struct Range {
    double low, high;
    double maxUlps;
};

TEST(PortableMath, SinAndCosStayWithinTwoUnitsInTheLastPlace) {
    // Small angles, the game's angles, and far from zero where the reduction works hardest.
    const Range ranges[] = {{-1e-6, 1e-6, 1}, {-7, 7, 2}, {-400, 400, 2}, {-1e6, 1e6, 2}};
    // The fixed seed makes the generator yield the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(7);
    for (const Range& range : ranges) {
        std::uniform_real_distribution<double> pick(range.low, range.high);
        // Only the worst error of a range is checked, which gives one report per range instead of
        // one per bad sample.
        double worstSin = 0, worstCos = 0;
        for (int i = 0; i < 200000; ++i) {
            const double x = pick(random);
            worstSin = std::max(worstSin, ulpsOff(sin(x), sinl((long double)x)));
            worstCos = std::max(worstCos, ulpsOff(cos(x), cosl((long double)x)));
        }
        EXPECT_LE(worstSin, range.maxUlps) << "sin on [" << range.low << ", " << range.high << "]";
        EXPECT_LE(worstCos, range.maxUlps) << "cos on [" << range.low << ", " << range.high << "]";
    }
    // Next to the multiples of a quarter turn, where the reduction cancels most bits.
    for (int k = -2000; k <= 2000; ++k) {
        // The quarter turn is multiplied in long double and rounded to double only afterwards, so
        // the sample lands on the double nearest the multiple even at k = 2000.
        const long double at = (long double)k * 1.5707963267948966192313216916397514L;
        // Apart from zero, no double is an exact multiple of a quarter turn. One of sine and
        // cosine is therefore tiny but not zero here, and any bits lost in the reduction become a
        // large relative error.
        for (double x : {std::nextafter((double)at, -INFINITY), (double)at, std::nextafter((double)at, INFINITY)}) {
            EXPECT_LE(ulpsOff(sin(x), sinl((long double)x)), 2) << x;
            EXPECT_LE(ulpsOff(cos(x), cosl((long double)x)), 2) << x;
        }
    }
}

TEST(PortableMath, TheFloatFormsStayWithinOneUnitInTheLastPlace) {
    // Their own shorter series and reduction, up to where they hand over to the double forms.
    struct FloatRange {
        float low, high;
    };
    const FloatRange ranges[] = {{-0.01f, 0.01f}, {-7.f, 7.f}, {-5000.f, 5000.f}, {-3e6f, 3e6f}};
    std::mt19937 random(5);
    for (const FloatRange& range : ranges) {
        std::uniform_real_distribution<float> pick(range.low, range.high);
        for (int i = 0; i < 200000; ++i) {
            const float x = pick(random);
            float s, c;
            // Both results come from one call, so a single pass checks the sine and the cosine of
            // the same reduction.
            eng::pmath::sincosf(x, &s, &c);
            const long double ws = sinl((long double)x), wc = cosl((long double)x);
            // The limit is the gap between the reference, rounded to float, and the next float
            // away from zero. The difference itself is taken in long double so that rounding
            // cannot hide a miss.
            ASSERT_LE(std::fabs((long double)s - ws), (long double)std::nextafter(std::fabs((float)ws), INFINITY) -
                                                          std::fabs((float)ws)) << "sinf " << x;
            ASSERT_LE(std::fabs((long double)c - wc), (long double)std::nextafter(std::fabs((float)wc), INFINITY) -
                                                          std::fabs((float)wc)) << "cosf " << x;
        }
    }
    float s, c;
    eng::pmath::sincosf(-0.f, &s, &c);
    // -0.f equals 0.f under ==, so only the sign bit can show that the sine of negative zero
    // stayed negative.
    EXPECT_TRUE(std::signbit(s));
    EXPECT_EQ(c, 1.f);
    eng::pmath::sincosf(INFINITY, &s, &c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

TEST(PortableMath, Atan2StaysWithinThreeUnitsInTheLastPlaceInEveryQuadrant) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> pick(-1000, 1000);
    // Scaling each argument by its own power of two, from 2^-40 to 2^40, spreads the ratio y/x
    // over very small and very large values; the signs from pick reach all four quadrants.
    std::uniform_int_distribution<int> scale(-40, 40);
    double worst = 0;
    for (int i = 0; i < 400000; ++i) {
        const double y = std::ldexp(pick(random), scale(random)), x = std::ldexp(pick(random), scale(random));
        worst = std::max(worst, ulpsOff(atan2(y, x), atan2l((long double)y, (long double)x)));
    }
    EXPECT_LE(worst, 3);
}

TEST(PortableMath, SpecialValuesFollowTheCStandard) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = 3.141592653589793;
    EXPECT_TRUE(std::signbit(sin(-0.0)));
    EXPECT_EQ(sin(0.0), 0.0);
    EXPECT_EQ(cos(-0.0), 1.0);
    // For so small an angle the cubic term of the series is far below one unit in the last place,
    // so the result must be the argument itself.
    EXPECT_EQ(sin(1e-300), 1e-300);
    for (double bad : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(sin(bad))) << bad;
        EXPECT_TRUE(std::isnan(cos(bad))) << bad;
    }
    struct Case {
        double y, x, want;
    };
    // Each entry is y, x and the exact double expected. In the last two, y/x leaves the range of a
    // double: 1e300/1e-300 overflows and must still give pi/2, and 1e-300/-1e300 underflows and
    // must still give pi.
    const Case cases[] = {
        {0.0, 1.0, 0.0},        {-0.0, 1.0, -0.0},       {0.0, 0.0, 0.0},          {-0.0, 0.0, -0.0},
        {0.0, -0.0, pi},        {-0.0, -0.0, -pi},       {0.0, -1.0, pi},          {-0.0, -1.0, -pi},
        {1.0, 0.0, pi / 2},     {-1.0, -0.0, -pi / 2},   {1.0, inf, 0.0},          {-1.0, inf, -0.0},
        {1.0, -inf, pi},        {-1.0, -inf, -pi},       {inf, 5.0, pi / 2},       {-inf, -5.0, -pi / 2},
        {inf, inf, pi / 4},     {-inf, inf, -pi / 4},    {inf, -inf, 3 * pi / 4},  {-inf, -inf, -3 * pi / 4},
        {1.0, 1.0, pi / 4},     {-1.0, -1.0, -3 * pi / 4}, {1e300, 1e-300, pi / 2}, {1e-300, -1e300, pi},
    };
    for (const Case& c : cases) {
        const double got = atan2(c.y, c.x);
        EXPECT_EQ(got, c.want) << "atan2(" << c.y << ", " << c.x << ")";
        // The equality check alone would accept 0.0 for -0.0, as in atan2(-0.0, 1.0), so the sign
        // is compared separately.
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << "atan2(" << c.y << ", " << c.x << ")";
    }
    EXPECT_TRUE(std::isnan(atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(atan2(1.0, nan)));
}

TEST(PortableMath, EveryNameGivesTheSameBits) {
    // Compilers turn a sin and a cos of one angle into one sincos call on some
    // platforms only.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> pick(-60.f, 60.f);
    for (int i = 0; i < 20000; ++i) {
        const float x = pick(random);
        double s, c;
        eng::pmath::sincos(x, &s, &c);
        // Inside this namespace the using declarations hide the C functions: a plain sin, cos or
        // atan2 is the one from eng::pmath, and a leading :: selects the global C name.
        ASSERT_EQ(s, sin(x));
        ASSERT_EQ(c, cos(x));
        float sf, cf;
        ::sincosf(x, &sf, &cf);
        float ps, pc;
        eng::pmath::sincosf(x, &ps, &pc);
        ASSERT_EQ(bitsOf(sf), bitsOf(ps));
        ASSERT_EQ(bitsOf(cf), bitsOf(pc));
        ASSERT_EQ(bitsOf(::sinf(x)), bitsOf(sf));
        ASSERT_EQ(bitsOf(::cosf(x)), bitsOf(cf));
        // The float name must give exactly the double result rounded once to float.
        ASSERT_EQ(bitsOf(::atan2f(x, 1.5f)), bitsOf((float)atan2(x, 1.5f)));
        ASSERT_EQ(::atan2((double)x, -2.0), atan2((double)x, -2.0));
    }
}

TEST(PortableMath, Box2dsOwnLibraryRotatesBodiesWithThem) {
    // Angles where the C library's own sinf or cosf gives other bits than ours:
    // there Box2D's body transform (computed inside its library) must hold ours.
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    // With RTLD_NOLOAD, dlopen returns a handle only if the library is already in the process, so
    // this second call loads it when it was not.
    if (!libm) libm = dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(libm, nullptr);
    using FloatFn = float (*)(float);
    // Looking the name up through this handle searches the C library and its dependencies, not the
    // program, so it finds the system's function even if the program defines its own sinf.
    auto systemSin = (FloatFn)dlsym(libm, "sinf");
    auto systemCos = (FloatFn)dlsym(libm, "cosf");
    ASSERT_NE(systemSin, nullptr);
    ASSERT_NE(systemCos, nullptr);

    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
        // The angles run from -30 to about 29.997 radians in steps of 0.003.
        const float angle = -30.f + 0.003f * (float)i;
        float ours, oursCos;
        eng::pmath::sincosf(angle, &ours, &oursCos);
        // An angle where both libraries agree bit for bit cannot show which one Box2D called, so
        // it is skipped.
        if (bitsOf(systemSin(angle)) == bitsOf(ours) && bitsOf(systemCos(angle)) == bitsOf(oursCos)) continue;
        ++differing;
        // SetTransform computes the body's rotation at once, so the world never has to be stepped;
        // q.s holds the sine and q.c the cosine.
        body->SetTransform(b2Vec2(0, 0), angle);
        ASSERT_EQ(bitsOf(body->GetTransform().q.s), bitsOf(ours)) << angle;
        ASSERT_EQ(bitsOf(body->GetTransform().q.c), bitsOf(oursCos)) << angle;
    }
    dlclose(libm);
    // The check above means something only where the two libraries disagree.
    EXPECT_GT(differing, 0);
}

}  // namespace
