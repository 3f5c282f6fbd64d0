#include "processor/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

TEST (VectorMath, KeepsZeroSignsInfinitiesAndNaN)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto zeros = VectorMath::tanh (VectorMath::Double2 { 0.0, -0.0 });
    EXPECT_EQ (zeros[0], 0.0);
    EXPECT_FALSE (std::signbit (zeros[0]));
    EXPECT_TRUE (std::signbit (zeros[1]));

    const auto infinities = VectorMath::tanh (VectorMath::Double2 { inf, -inf });
    EXPECT_EQ (infinities[0], 1.0);
    EXPECT_EQ (infinities[1], -1.0);

    // A NaN must never reach the filter's memory: it saturates like any huge value.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto nans = VectorMath::tanh (VectorMath::Double2 { nan, -nan });
    EXPECT_EQ (nans[0], 1.0);
    EXPECT_EQ (nans[1], -1.0);

    const auto beside = VectorMath::tanh (VectorMath::Double2 { nan, 0.5 });
    EXPECT_NEAR (beside[1], (double) std::tanh (0.5L), 1.0e-11) << "a NaN beside it leaves the other lane alone";
}

// A glide's stage gains come from sin and cos of one reduction: both within a few ulp of 1
// against long double, over the arguments a glide makes and beyond, and at the quadrants' ends,
// where the two swap.
TEST (VectorMath, SineAndCosineMatchTheExactCurves)
{
    std::mt19937_64 random (4);
    const long double pi = 3.141592653589793238462643383279502884L;
    double worstSine = 0.0, worstCosine = 0.0;

    for (int i = 0; i < 400000; ++i)
    {
        const double p = std::uniform_real_distribution<double> (-20.0, 20.0) (random);
        const auto result = VectorMath::sineAndCosine (VectorMath::Double2 { p, i % 2 == 0 ? 0.5 * p : p + 1.0 });
        worstSine = std::max (worstSine, (double) std::abs ((long double) result.sine[0] - std::sin ((long double) p)));
        worstCosine = std::max (worstCosine, (double) std::abs ((long double) result.cosine[0] - std::cos ((long double) p)));
    }

    EXPECT_LE (worstSine, 4.0 * std::numeric_limits<double>::epsilon() / 2.0);
    EXPECT_LE (worstCosine, 4.0 * std::numeric_limits<double>::epsilon() / 2.0);

    for (int k = -8; k <= 8; ++k)
    {
        const double p = k * (double) (pi / 2.0L);
        const auto result = VectorMath::sineAndCosine (VectorMath::Double2 { p, p });
        EXPECT_NEAR (result.sine[0], std::sin ((long double) p), 1.0e-16) << k;
        EXPECT_NEAR (result.cosine[0], std::cos ((long double) p), 1.0e-16) << k;
    }
}

namespace
{
    /** The loop's tanh as the engine calls it: the argument formed as a + b, and beside it the
        rounded one as b + (a + roundingMagic); off the grid, a carries up to a point's worth of
        fraction. */
    template <bool offGrid>
    VectorMath::Double2 loopTanhOf (VectorMath::Double2 x) noexcept
    {
        using VectorMath::Double2;
        const auto scaled = x * (double) VectorMath::loopPointsPerUnit;
        const Double2 a = offGrid ? Double2 { 0.499, -0.499 } : Double2 {}, b = scaled - a;
        return VectorMath::loopTanhOfBoundedScaled (a + b, b + (a + VectorMath::roundingMagic));
    }

    using TanhBuild = VectorMath::Double2 (*) (VectorMath::Double2) noexcept;

    VectorMath::Double2 baselineTanh (VectorMath::Double2 x) noexcept   { return VectorMath::tanh (x); }
    VectorMath::Double2 baselineLoopTanh (VectorMath::Double2 x) noexcept   { return loopTanhOf<false> (x); }
    VectorMath::Double2 baselineLoopTanhOffGrid (VectorMath::Double2 x) noexcept   { return loopTanhOf<true> (x); }

    // As the engine's wide kernel builds them, with fused multiply-adds.
    [[gnu::target ("avx2,fma")]] VectorMath::Double2 wideTanh (VectorMath::Double2 x) noexcept   { return VectorMath::tanh (x); }
    [[gnu::target ("avx2,fma")]] VectorMath::Double2 wideLoopTanh (VectorMath::Double2 x) noexcept   { return loopTanhOf<false> (x); }
    [[gnu::target ("avx2,fma")]] VectorMath::Double2 wideLoopTanhOffGrid (VectorMath::Double2 x) noexcept   { return loopTanhOf<true> (x); }
}

// Both forms of the table's tanh trade the last digits for speed: the absolute error stays far
// below what reaches a float output, across the table, at its end and beyond it (tanh for any
// argument, the loop's form up to its reach, half the table's size), also when the loop's
// rounded argument beside it is a point off; near zero, where signals are quiet, the error is as
// small relative to the value. Both are odd.
TEST (VectorMath, TanhIsWithin1e11)
{
    struct Range { const char* name; double low, high; bool logarithmic; };

    const Range ranges[] = {
        { "tiny",                  1.0e-300, 1.0e-3, true },
        { "first table points",    0.0,      0.05,   false },
        { "where the curve bends", 0.0,      3.0,    false },
        { "towards saturation",    3.0,      19.5,   false },
        { "beyond the table",      19.5,     1.0e300, true },
    };

    // An off-grid build forms its argument as a + b, which loses a tiny one's digits.
    struct Build { TanhBuild tanh; double reach; bool offGrid = false; };
    constexpr double anywhere = 1.0e300, boundedReach = 0.999 * VectorMath::loopTableSize / 2 / VectorMath::loopPointsPerUnit;
    std::vector<Build> builds { { baselineTanh, anywhere }, { baselineLoopTanh, boundedReach },
                                { baselineLoopTanhOffGrid, boundedReach, true } };
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        builds.insert (builds.end(), { { wideTanh, anywhere }, { wideLoopTanh, boundedReach },
                                       { wideLoopTanhOffGrid, boundedReach, true } });

    std::mt19937_64 random (5);
    double worst = 0.0;

    for (const auto& build : builds)
        for (const auto& range : ranges)
            for (int i = 0; i < 200000; ++i)
            {
                const double high = std::min (range.high, build.reach);
                const double position = std::uniform_real_distribution<double> (0.0, 1.0) (random);
                const double x = range.logarithmic ? range.low * std::pow (high / range.low, position)
                                                   : range.low + (high - range.low) * position;

                const auto result = build.tanh (VectorMath::Double2 { x, -x });
                ASSERT_EQ (result[1], -result[0]) << range.name << ": " << x;

                const auto exact = std::tanh ((long double) x);
                const auto error = (double) std::abs ((long double) result[0] - exact);
                ASSERT_LE (error, 1.0e-11) << range.name << ": " << x;

                if (range.high <= 1.0e-3 && ! build.offGrid)
                {
                    ASSERT_LE (error, 1.0e-11 * x) << range.name << ": " << x;
                }
                worst = std::max (worst, error);

            }

    std::cout << "tanh: worst absolute error " << worst << std::endl;

    // The loop's form keeps no sign of zero: the loop only ever adds the value to something.
    const auto zeros = baselineLoopTanh (VectorMath::Double2 { 0.0, -0.0 });
    EXPECT_EQ (zeros[0], 0.0);
    EXPECT_EQ (zeros[1], 0.0);

    // Saturated exactly from the table's last point to the end of the loop's reach.
    const auto ends = baselineLoopTanh (VectorMath::Double2 { boundedReach, -(double) VectorMath::largestArgument });
    EXPECT_EQ (ends[0], 1.0);
    EXPECT_EQ (ends[1], -1.0);
}
