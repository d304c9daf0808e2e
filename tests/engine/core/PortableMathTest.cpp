/*
 * Checks Base::PortableLog, PortableAcos and PortableAtan2 in three ways. First, against tabled
 * results compared bit for bit. Second, against the C library on 200000 rounds of pseudo-random
 * inputs, within one or two ulps. Third, at the edges of each domain: zeros of either sign,
 * infinities, NaN and inputs just outside acos's range. The tabled and edge tests compare raw bit
 * patterns, so a zero of the wrong sign or a result one step off fails where a plain double
 * comparison would pass.
 */
#include "engine/core/PortableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Base::PortableAcos;
using Base::PortableAtan2;
using Base::PortableLog;

// One tabled argument and the exact bits the function must return for it, written as hexadecimal
// floating literals so no decimal rounding enters the table.
struct TCase {
    double Input;
    double Output;
};

// The bits every machine must give. Each output is the exact value rounded to the
// nearest double, or one step beside it (the marked rows), as worked out with
// 200-bit arithmetic.
constexpr TCase LogCases[] = {
    {0x1p+0, 0x0p+0},
    {0x1p+1, 0x1.62e42fefa39efp-1},
    {0x1p-1, -0x1.62e42fefa39efp-1},
    {0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
    {0x1p-1022, -0x1.6232bdd7abcd2p+9},
    {0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
    {0x1.999999999999ap-4, -0x1.26bb1bbb55515p+1},
    {0x1.8p-1, -0x1.269621134db92p-2},
    {0x1.3333333333333p-2, -0x1.34378fcbda721p+0},
    {0x1.ffffde7210be9p-1, -0x1.0c6f82d74d23p-20},
    {0x1.56e1fc2f8f359p-997, -0x1.5963447f87fb5p+9},
    {0x1.4p+3, 0x1.26bb1bbb55516p+1},
    {0x1.6a09e667f3bcdp+0, 0x1.62e42fefa39fp-2},
    {0x1.6a09e667f3bcep+0, 0x1.62e42fefa39f3p-2},
    {0x1.5bf0a8b145769p+1, 0x1p+0},
    {0x1.453d06b81c89p-1, -0x1.d0a817bfe715cp-2}, // one step off
    {0x1.12e0be826d695p-30, -0x1.4b927f32bffb8p+4},
    {0x1p-4, -0x1.62e42fefa39efp+1},
    {0x1.e240c9fbe76c9p+16, 0x1.77281cad8a844p+3},
};
constexpr TCase AcosCases[] = {
    {-0x1p+0, 0x1.921fb54442d18p+1},
    {-0x1p-1, 0x1.0c152382d7366p+1},
    {0x0p+0, 0x1.921fb54442d18p+0},
    {0x1p-1, 0x1.0c152382d7366p+0},
    {0x1p+0, 0x0p+0},
    {0x1.999999999999ap-4, 0x1.787b22ce3f59p+0},
    {-0x1.ccccccccccccdp-1, 0x1.586476251e745p+1},
    {0x1.6a09e667f3bcdp-1, 0x1.921fb54442d17p-1}, // one step off
    {0x1.fff2e48e8a71ep-1, 0x1.cf69d216bd74bp-7},
    {0x1.87de2a6aea963p-2, 0x1.2d97c7f3321d2p+0},
    {-0x1.03b779113228p-1, 0x1.0d2879f4d839bp+1}, // one step off
    {0x1.d906bcf328d46p-1, 0x1.921fb54442d1ap-2}, // one step off
    {-0x1p-2, 0x1.d2cf5c7c70f0cp+0},
    {0x1.8p-1, 0x1.720a392c1d955p-1},
    {0x1.79ca10c924223p-67, 0x1.921fb54442d18p+0},
};

// Y comes before X, in the argument order PortableAtan2 takes.
struct TPairCase {
    double Y, X;
    double Output;
};
constexpr TPairCase Atan2Cases[] = {
    {0x1p+0, 0x1p+0, 0x1.921fb54442d18p-1},
    {0x1p+0, 0x1p+1, 0x1.dac670561bb4fp-2},
    {0x1p+1, 0x1p+0, 0x1.1b6e192ebbe44p+0},
    {-0x1.cp+2, 0x1.2cp+8, -0x1.7e39568b9ed7fp-6},
    {0x1.9p+4, -0x1.4p+5, 0x1.4a9f8694c6d6bp+1},
    {-0x1.8p+1, -0x1p+2, -0x1.3fc176b7a856p+1},
    {0x1p-1000, 0x1p+0, 0x1p-1000},
    {0x1p+0, 0x1p-1000, 0x1.921fb54442d18p+0},
    {0x1.4p+2, 0x1.1a8p+10, 0x1.21fafc0bccefdp-8},
    {-0x1.8p+3, 0x1.cp+5, -0x1.b051b394c33aap-3},
    {0x1.999999999999ap-4, 0x1.8p-1, 0x1.0f772d81fdc0bp-3},
    {0x1.8p+1, 0x1p-1, 0x1.67d8863bc99bcp+0}, // one step off
    {0x1.f5c28f5c28f5cp-2, 0x1p+0, 0x1.d28ce8e859fefp-2},
    {0x1.051eb851eb852p-1, 0x1p+0, 0x1.e2ef3101033dfp-2},
    {-0x0p+0, -0x1.8p+1, -0x1.921fb54442d18p+1},
};

// Counts the doubles between a and b by subtracting their bit patterns read as integers. For two
// doubles of the same sign, consecutive values differ by exactly 1, so 1.0 and the next double
// above it give 1.
int64_t StepsApart(double a, double b) {
    const auto ia = std::bit_cast<int64_t>(a), ib = std::bit_cast<int64_t>(b);
    return ia > ib ? ia - ib : ib - ia;
}

// Each mismatch prints its input in hexfloat, so the failing argument can be copied back into a
// table exactly.
TEST(PortableMath, GivesTheTabledBits) {
    for (const TCase& c : LogCases)
        EXPECT_EQ(std::bit_cast<uint64_t>(PortableLog(c.Input)), std::bit_cast<uint64_t>(c.Output))
            << std::hexfloat << c.Input;
    for (const TCase& c : AcosCases)
        EXPECT_EQ(std::bit_cast<uint64_t>(PortableAcos(c.Input)), std::bit_cast<uint64_t>(c.Output))
            << std::hexfloat << c.Input;
    for (const TPairCase& c : Atan2Cases)
        EXPECT_EQ(std::bit_cast<uint64_t>(PortableAtan2(c.Y, c.X)),
                  std::bit_cast<uint64_t>(c.Output))
            << std::hexfloat << c.Y << ", " << c.X;
}

// Across the ranges the rules use (the polar method's s in (0, 1), direction cosines in
// [-1, 1], sight's rises over distances) and the rest of the doubles, within an ulp of
// the C library; two for atan2, where each may be one step off on either side.
TEST(PortableMath, StaysWithinAnUlpOfTheLibrary) {
    // A fixed seed keeps every run on the same sequence, so a failure can be reproduced.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    // One step of a 64-bit linear congruential generator; the multiplication and addition wrap
    // modulo 2^64 as unsigned arithmetic does.
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        // The top 53 bits of the state scaled by 2^-53 give a multiple of 2^-53 from 0 up to 1 -
        // 2^-53, which a double holds exactly.
        const double unit = double(next() >> 11) * 0x1p-53; // [0, 1)
        // unit is exactly 0 when those 53 bits are all zero; log of 0 is covered by the edge test
        // instead.
        if (unit > 0) {
            ASSERT_LE(StepsApart(PortableLog(unit), std::log(unit)), 1) << std::hexfloat << unit;
        }
        // A significand in [0.5, 1.5) scaled by 2 to a power from -1000 to 999, so log is tried on
        // positive numbers across nearly the whole exponent range.
        const double wide = std::ldexp(0.5 + unit, int(next() % 2000) - 1000);
        ASSERT_LE(StepsApart(PortableLog(wide), std::log(wide)), 1) << std::hexfloat << wide;
        const double cosine = 2 * unit - 1;
        ASSERT_LE(StepsApart(PortableAcos(cosine), std::acos(cosine)), 1)
            << std::hexfloat << cosine;
        // Sight's rises and distances, and any signs and sizes.
        const double rise = double(int(next() % 200) - 100), distance = double(next() % 3000);
        ASSERT_LE(StepsApart(PortableAtan2(rise, distance), std::atan2(rise, distance)), 2)
            << rise << ", " << distance;
        // Both coordinates lie in [-0.5, 0.5) scaled by 2 to a power from -40 to 39, giving every
        // quadrant and magnitudes far apart.
        const double y = std::ldexp(unit - 0.5, int(next() % 80) - 40);
        const double x = std::ldexp(double(next() >> 11) * 0x1p-53 - 0.5, int(next() % 80) - 40);
        ASSERT_LE(StepsApart(PortableAtan2(y, x), std::atan2(y, x)), 2)
            << std::hexfloat << y << ", " << x;
    }
}

TEST(PortableMath, EdgesOfTheDomain) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PortableLog(0.0), -infinity);
    EXPECT_EQ(PortableLog(infinity), infinity);
    EXPECT_TRUE(std::isnan(PortableLog(-1.0)));
    EXPECT_TRUE(std::isnan(PortableLog(std::numeric_limits<double>::quiet_NaN())));
    // The double just above 1 is already outside acos's domain and must give NaN rather than being
    // treated as 1.
    EXPECT_TRUE(std::isnan(PortableAcos(1.0000000000000002)));
    EXPECT_TRUE(std::isnan(PortableAcos(-infinity)));
    EXPECT_TRUE(std::isnan(PortableAcos(std::numeric_limits<double>::quiet_NaN())));
    const double pi = 0x1.921fb54442d18p+1;
    // The bit comparison below tells -0.0 from 0.0, so these rows check the sign of zero inputs
    // and results as well as the exact multiples of pi.
    const struct {
        double Y, X, Output;
    } atan2Edges[] = {
        {0.0, 5.0, 0.0},
        {-0.0, 5.0, -0.0},
        {0.0, -0.0, pi},
        {-0.0, -1.0, -pi},
        {3.0, 0.0, pi / 2},
        {-3.0, -0.0, -pi / 2},
        {1.0, infinity, 0.0},
        {1.0, -infinity, pi},
        {infinity, 1.0, pi / 2},
        {infinity, infinity, pi / 4},
        {-infinity, -infinity, -0x1.2d97c7f3321d2p+1},
    };
    for (const auto& c : atan2Edges)
        EXPECT_EQ(std::bit_cast<uint64_t>(PortableAtan2(c.Y, c.X)),
                  std::bit_cast<uint64_t>(c.Output))
            << c.Y << ", " << c.X;
    // A NaN in either argument gives NaN, whatever the other argument is.
    EXPECT_TRUE(std::isnan(PortableAtan2(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_TRUE(std::isnan(PortableAtan2(1.0, std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
