#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

/** Two doubles at once, branch-free, for the filter's inner loops.

    tanh: from one table of cubics, 256 points per unit, absolute error about 5e-12 (relative
    error far smaller near zero, where the cubic is tanh's own Taylor cubic), far below what a
    float output can show. The feedback loop calls it in the form that keeps its latency short
    (loopTanhOfBoundedScaled, for arguments the loop keeps within the table's reach); the input
    saturation and the ring call tanh, which takes any argument: NaN gives 1 with its sign, so a
    NaN that reaches the filter can never settle in its memory.

    sineAndCosine: sin(p) and cos(p) of one reduction, for the stage gains of a cutoff glide. */
namespace VectorMath
{
    using Double2 = double __attribute__ ((vector_size (16)));
    using Int2 = std::int64_t __attribute__ ((vector_size (16)));

    /** Four lanes, for work laid out along the samples (a glide's gains) where the machine has
        registers that wide; elsewhere the compiler splits them in two. */
    using Double4 = double __attribute__ ((vector_size (32)));
    using Int4 = std::int64_t __attribute__ ((vector_size (32)));

    /** The integer vector with a double vector's lanes. */
    template <typename Doubles> struct IntegerLanes;
    template <> struct IntegerLanes<Double2> { using Type = Int2; };
    template <> struct IntegerLanes<Double4> { using Type = Int4; };

    /** Beyond it tanh is 1 in double precision. */
    inline constexpr double largestArgument = 19.5;

    [[gnu::always_inline]] inline Double2 broadcast (double value) noexcept   { return Double2 { value, value }; }

    /** The smaller and the larger of each lane, one instruction each where the compiler makes
        two; a NaN in a gives b. */
    [[gnu::always_inline]] inline Double2 minimum (Double2 a, Double2 b) noexcept
    {
       #if defined (__SSE2__)
        return _mm_min_pd (a, b);
       #else
        return a < b ? a : b;
       #endif
    }

    [[gnu::always_inline]] inline Double2 maximum (Double2 a, Double2 b) noexcept
    {
       #if defined (__SSE2__)
        return _mm_max_pd (a, b);
       #else
        return a > b ? a : b;
       #endif
    }

    /** x limited to [low, high] in each lane; a NaN lands on an end (which one is not said). */
    [[gnu::always_inline]] inline Double2 clamp (Double2 x, Double2 low, Double2 high) noexcept
    {
        return maximum (minimum (x, high), low);
    }

    /** |x| in each lane: the sign bit cleared. */
    [[gnu::always_inline]] inline Double2 magnitude (Double2 x) noexcept
    {
        const Int2 signBit = { INT64_MIN, INT64_MIN };
        return (Double2) ((Int2) x & ~signBit);
    }

    /** The table: a cubic around each point, so the value is two multiply-adds after the
        table's load. The loop's forms take the argument scaled by loopPointsPerUnit, and beside
        it the same argument plus roundingMagic (see below).

        The table holds both signs: the points of negative arguments sit at the top of a
        power-of-two array, so the index is the rounded argument's low bits, masked, with no
        absolute value and no sign to put back. Between the two ends, the points past 19.5
        (where tanh is 1 in double precision) hold exactly 1 and -1, so a masked index lands
        on the right value for any scaled argument below loopTableSize / 2 in magnitude.
        The coefficients lie in one array each, so a point's address is the index times 8. */
    inline constexpr int loopPointsPerUnit = 256;
    inline constexpr int loopLastPoint = (int) (largestArgument * loopPointsPerUnit);
    inline constexpr int loopTableSize = 16384;
    static_assert (loopTableSize / 2 > loopLastPoint);

    /** The cubic through four points (nodes[j], values[j]), as coefficients of powers of its
        variable: Newton's divided differences, then Horner on the Newton form. For the tables
        of cubics, built in long double. */
    inline void cubicThrough (const long double (&nodes)[4], const long double (&values)[4], long double (&power)[4]) noexcept
    {
        long double d[4] = { values[0], values[1], values[2], values[3] };

        for (int level = 1; level < 4; ++level)
            for (int j = 3; j >= level; --j)
                d[j] = (d[j] - d[j - 1]) / (nodes[j] - nodes[j - level]);

        power[0] = d[3];
        power[1] = power[2] = power[3] = 0.0L;

        for (int j = 2; j >= 0; --j)
        {
            for (int n = 3; n > 0; --n)
                power[n] = power[n - 1] - nodes[j] * power[n];

            power[0] = d[j] - nodes[j] * power[0];
        }
    }

    struct alignas (64) LoopTable
    {
        double coefficients[4][loopTableSize];

        /** Around each point the cubic in t = 256 (x - point) through tanh at the four Chebyshev
            nodes of |t| <= 1, in long double: the index may be one off the nearest point (see
            below). At 0 the Taylor cubic itself, which is odd and exact to the fifth power there.
            A negative point's cubic is the positive one's mirrored: tanh is odd. */
        LoopTable() noexcept
        {
            constexpr long double h = 1.0L / loopPointsPerUnit;
            const long double atZero[4] = { 0.0L, h, 0.0L, -h * h * h / 3.0L };
            const long double saturated[4] = { 1.0L, 0.0L, 0.0L, 0.0L };

            for (int k = 0; k <= loopTableSize / 2; ++k)
            {
                long double power[4];

                if (k == 0)
                    std::copy (atZero, atZero + 4, power);
                else if (k >= loopLastPoint)
                    std::copy (saturated, saturated + 4, power);
                else
                    cubicAround (k, power);

                for (int n = 0; n < 4; ++n)
                {
                    coefficients[n][k] = (double) power[n];
                    // f(-p + t h) = -f(p - t h): the even powers change sign
                    coefficients[n][(loopTableSize - k) % loopTableSize] = (double) (n % 2 == 0 ? -power[n] : power[n]);
                }
            }
        }

        static void cubicAround (int k, long double (&power)[4]) noexcept
        {
            constexpr long double h = 1.0L / loopPointsPerUnit;
            long double nodes[4], values[4];

            for (int j = 0; j < 4; ++j)
            {
                nodes[j] = std::cos ((2 * j + 1) * 3.14159265358979323846264338327950288L / 8.0L);
                values[j] = std::tanh (((long double) k + nodes[j]) * h);
            }

            cubicThrough (nodes, values, power);
        }
    };

    inline const LoopTable loopTable;

    /** Adding it rounds a double below 2^51 in magnitude to an integer, kept in the low bits. */
    inline constexpr double roundingMagic = 0x1.8p52;

    namespace Detail
    {
        struct LaneBits
        {
            std::uint64_t low, high;
        };

        /** Each lane's bits as an integer. Without AVX the compiler takes the upper lane out with
            an instruction that keeps the rest of its target register, which ties the look-up to
            whatever last wrote there (in the loop, late work of the sample before); a shuffle
            into a whole register has no such tie. */
        [[gnu::always_inline]] inline LaneBits lanesAsIntegers (Double2 x) noexcept
        {
           #if defined (__SSE2__)
            const auto bits = _mm_castpd_si128 (x);
            return { (std::uint64_t) _mm_cvtsi128_si64 (bits), (std::uint64_t) _mm_cvtsi128_si64 (_mm_shuffle_epi32 (bits, 0xee)) };
           #else
            const auto bits = (Int2) x;
            return { (std::uint64_t) bits[0], (std::uint64_t) bits[1] };
           #endif
        }

        /** The cubic of the points at these two indices, at t. */
        [[gnu::always_inline]] inline Double2 loopCubic (std::uint64_t i0, std::uint64_t i1, Double2 t) noexcept
        {
            const auto c = [i0, i1] (int n) { return Double2 { loopTable.coefficients[n][i0], loopTable.coefficients[n][i1] }; };
            const auto t2 = t * t;
            return (c (0) + c (1) * t) + t2 * (c (2) + c (3) * t);
        }
    }

    /** tanh ((point + t) / loopPointsPerUnit) for a table point given as point + roundingMagic
        (|point| below loopTableSize / 2, or the index wraps round as below) and |t| <= 1. For a
        caller that knows the point before it knows the argument: the table's load then runs
        while the argument is still being formed. */
    [[gnu::always_inline]] inline Double2 loopTanhNearPoint (Double2 shiftedPoint, Double2 t) noexcept
    {
        constexpr std::uint64_t mask = loopTableSize - 1;
        const auto [low, high] = Detail::lanesAsIntegers (shiftedPoint);
        return Detail::loopCubic (low & mask, high & mask, t);
    }

    /** tanh (scaledX / loopPointsPerUnit) for |scaledX| below loopTableSize / 2, which the caller
        has bounded (outside it the index wraps round: a wrong value, never a read outside the
        table). shiftedX is scaledX + roundingMagic, which a caller forms in a multiply-add beside
        the one that forms scaledX, a * b + (c + roundingMagic): the table index then comes
        straight out of its low bits (magic's own low bits are 0). Rounding c first puts shiftedX
        up to one point off scaledX's nearest; the cubics hold for |t| <= 1. */
    [[gnu::always_inline]] inline Double2 loopTanhOfBoundedScaled (Double2 scaledX, Double2 shiftedX) noexcept
    {
        return loopTanhNearPoint (shiftedX, scaledX - (shiftedX - roundingMagic));
    }

    /** tanh (x) for any x, with the same table: the magnitude is looked up, at most the table's
        last point (NaN lands there too), and the sign put back. */
    [[gnu::always_inline]] inline Double2 tanh (Double2 x) noexcept
    {
        const Int2 signBit = { INT64_MIN, INT64_MIN };
        const auto sign = (Int2) x & signBit;
        // exact: a power of two; NaN gives the end
        const auto scaled = minimum (magnitude (x) * (double) loopPointsPerUnit, broadcast ((double) loopLastPoint));
        return (Double2) ((Int2) loopTanhOfBoundedScaled (scaled, scaled + roundingMagic) ^ sign);
    }

    /** p = k pi/2 + r with |r| <= pi/4: r, sin r, cos r and the quadrant k. */
    template <typename Doubles>
    struct Reduced
    {
        Doubles r, sinR, cosR;
        typename IntegerLanes<Doubles>::Type quadrant;
    };

    /** The reduction sineAndCosine runs on, exact for |p| up to a few thousand. */
    template <typename Doubles>
    [[gnu::always_inline]] inline Reduced<Doubles> reduce (Doubles p) noexcept
    {
        using Integers = typename IntegerLanes<Doubles>::Type;
        constexpr double magicValue = 0x1.8p52;
        const Doubles magic = Doubles {} + magicValue;
        std::int64_t magicBits;
        std::memcpy (&magicBits, &magicValue, sizeof (magicBits));

        // pi/2 in three parts (33, 33 and the rest of the bits), so k times each is exact.
        constexpr double halfPi1 = 1.57079632673412561417e+00;
        constexpr double halfPi2 = 6.07710050630396597660e-11;
        constexpr double halfPi3 = 2.02226624879595063154e-21;
        constexpr double twoOverPi = 0.63661977236758134308;

        const auto shifted = p * twoOverPi + magic;
        const auto k = shifted - magic;
        const auto r = ((p - k * halfPi1) - k * halfPi2) - k * halfPi3;
        const auto quadrant = (Integers) shifted - magicBits;

        const auto r2 = r * r;
        const auto r4 = r2 * r2;
        const auto r8 = r4 * r4;

        // Taylor polynomials, exact to below half an ulp on |r| <= pi/4.
        const auto oddTerms = [r2] (double c0, double c1) { return c0 + c1 * r2; };
        const auto sinTail = (oddTerms (-1.0 / 6.0, 1.0 / 120.0) + r4 * oddTerms (-1.0 / 5040.0, 1.0 / 362880.0))
                           + r8 * (oddTerms (-1.0 / 39916800.0, 1.0 / 6227020800.0) + r4 * oddTerms (-1.0 / 1307674368000.0, 0.0));
        const auto sinR = r + r * r2 * sinTail;
        const auto cosTail = (oddTerms (1.0 / 24.0, -1.0 / 720.0) + r4 * oddTerms (1.0 / 40320.0, -1.0 / 3628800.0))
                           + r8 * (oddTerms (1.0 / 479001600.0, -1.0 / 87178291200.0) + r4 * oddTerms (1.0 / 20922789888000.0, 0.0));
        const auto cosR = 1.0 - 0.5 * r2 + r4 * cosTail;

        return { r, sinR, cosR, quadrant };
    }

    template <typename Doubles>
    struct SineAndCosine
    {
        Doubles sine, cosine;
    };

    /** sin(p) and cos(p) of one reduction, each to a few units in the last place. */
    template <typename Doubles>
    [[gnu::always_inline]] inline SineAndCosine<Doubles> sineAndCosine (Doubles p) noexcept
    {
        using Integers = typename IntegerLanes<Doubles>::Type;
        const Integers signBit = Integers {} + INT64_MIN;
        const auto [r, sinR, cosR, quadrant] = reduce (p);
        const auto swapped = (quadrant & 1) != 0;
        const auto sineNegated = (Integers) ((quadrant & 2) << 62) & signBit;
        const auto cosineNegated = (Integers) (((quadrant + 1) & 2) << 62) & signBit;

        return { (Doubles) ((Integers) (swapped ? cosR : sinR) ^ sineNegated),
                 (Doubles) ((Integers) (swapped ? sinR : cosR) ^ cosineNegated) };
    }
}
