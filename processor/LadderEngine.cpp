#include "processor/LadderEngine.h"
#include "processor/LadderShaping.h"
#include "processor/VectorMath.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double minimumCutoff = 20.0;
    constexpr double maximumCutoffRatio = 0.49;
    constexpr double smoothingTimeSeconds = 0.012;
    constexpr double smootherSnapDistance = 0.001;
    constexpr double ringEnvelopeDecay = 0.9994;

    /** Clamps to [low, high]; NaN (only reachable through a damaged state) lands on low. */
    float clampedSetting (float value, float low, float high) noexcept
    {
        return value >= low ? std::min (value, high) : low;
    }
}

FilterSettings LadderEngine::settingsFromParameters (const FilterSettings& parameters, double hostRate) noexcept
{
    auto settings = parameters;
    settings.cutoff = clampedSetting (parameters.cutoff, 20.0f, (float) (maximumCutoffRatio * hostRate));
    settings.resonance = clampedSetting (parameters.resonance, 0.0f, 0.99f);
    settings.drive = clampedSetting (parameters.drive, 1.0f, 10.0f);
    settings.makeupGain = clampedSetting (parameters.makeupGain, 0.0f, 6.0f);
    settings.mode = (parameters.mode == 1 || parameters.mode == 2) ? parameters.mode : 0;
    settings.slope = (parameters.slope == 0 || parameters.slope == 1) ? parameters.slope : 2;
    return settings;
}

double LadderEngine::usableSampleRate (double rate) noexcept
{
    // Hosts have been seen to pass nonsense here; fall back to something that cannot divide by zero.
    return (std::isfinite (rate) && rate > 0.0) ? rate : 44100.0;
}

double LadderEngine::clampedCutoff (double cutoff, double rate) noexcept
{
    // The Nyquist guard wins over the 20 Hz floor: at rates below about 41 Hz the floor
    // itself would make the stages unstable.
    return std::min (maximumCutoffRatio * rate, cutoff < minimumCutoff ? minimumCutoff : cutoff);
}

double LadderEngine::stageGain (double cutoff, double rate) noexcept
{
    const double period = 1.0 / rate;
    const double g = std::tan (twoPi * cutoff * period / 2.0) * (2.0 / period) * period / 2.0;
    return g / (1.0 + g);
}

double LadderEngine::loopFeedbackGain (double feedbackGain, double stageGainN, double rate) noexcept
{
    // The specified K is kept wherever the loop can take it, so stable settings are untouched.
    return std::min (feedbackGain, LadderShaping::stableFeedbackLimit (stageGainN, rate));
}

int LadderEngine::kernelMode (int index) noexcept
{
    return (index == LadderShaping::highPass || index == LadderShaping::bandPass) ? index : LadderShaping::lowPass;
}

int LadderEngine::kernelSlope (int index) noexcept
{
    return (index == LadderShaping::onePole || index == LadderShaping::threePole) ? index : LadderShaping::fourPole;
}

void LadderEngine::prepare (double hostRate, int maximumBlockSize)
{
    hostSampleRate = usableSampleRate (hostRate);

    const auto blockSize = std::max (1, maximumBlockSize);

    coefficients.assign ((size_t) (2 * blockSize + 16), 0.0);
    feedbackGains.assign (coefficients.size(), 0.0);
    settledFill = {};
    spareLane.assign (coefficients.size(), 0.0f);

    reset();
}

void LadderEngine::reset (const FilterSettings& settingsToStartFrom)
{
    settings = settingsToStartFrom;
    reset();
}

void LadderEngine::reset()
{
    for (auto* state : { &stage1, &stage2, &stage3, &stage4, &lastOutput, &ringPhase, &ringEnvelope })
        state->fill (0.0);

    // Snap to the cutoff as the next block will clamp it: starting the glide beyond Nyquist
    // would run a block of unstable coefficients.
    smoothedCutoffHz = clampedCutoff (settings.cutoff, hostSampleRate);
}

LadderEngine::BlockTerms LadderEngine::computeBlockTerms (double cutoff, double resonance, double drive,
                                                          double makeupDb, double rate)
{
    using namespace LadderShaping;

    BlockTerms terms {};
    const double r = resonance;

    terms.targetCutoff = clampedCutoff (cutoff, rate);

    const double wLow = lowCutoffWeight (terms.targetCutoff);
    const double wHigh1 = highCutoffWeight (terms.targetCutoff);
    const double wHigh2 = highCutoffResonanceWeight (terms.targetCutoff, r);

    terms.shapingLow = wLow * r;
    terms.shapingLowSquared = wLow * r * r;
    terms.ringAmount = 0.13 * ringWeight (r, wLow);
    terms.ringPhaseStep = terms.ringAmount > 0.0 ? twoPi * terms.targetCutoff / rate : 0.0;
    terms.feedbackGain = feedbackGain (r, wLow, wHigh1);
    terms.loopSaturation = 1.0 + 1.1 * r + 0.45 * (drive - 1.0) / 9.0 + 1.1 * wHigh1 * r + 1.3 * wHigh2;
    terms.summingBlend = std::clamp (1.2 * r + 0.25 * wHigh2, 0.0, 1.0);
    terms.outputGain = juce::Decibels::decibelsToGain (makeupDb);
    return terms;
}

//==============================================================================
namespace
{
    using VectorMath::Double2;
    using VectorMath::broadcast;

    /** Two channels' worth of one block: their samples, the block's coefficients and their
        filter memory, one channel per vector lane. */
    struct PairJob
    {
        float* lanes[2];
        size_t numSamples;
        const double* stageGains;      // one per sample, or while settled the block's one
        const double* feedbackGains;
        double drive;
        LadderEngine::BlockTerms terms;
        LadderShaping::OutputWeights outputWeights;
        Double2 s1, s2, s3, s4, lastOutput, ringPhase, ringEnvelope;
    };

    /** The ring's waveform over one turn of its phase, tanh (1.35 (0.22 triangle + 0.78 sine))
        with the triangle (2 / pi) asin (sin (phase)), as a cubic on each of a number of equal
        pieces (absolute error below 1e-11); the triangle's corners, at a quarter and three
        quarters of the turn, fall on the pieces' edges. Built when the library loads. */
    struct RingWaveTable
    {
        static constexpr int pieces = 1024;
        static constexpr double piecesPerRadian = pieces / twoPi;

        struct alignas (32) Piece
        {
            double coefficients[4];
        };

        Piece table[pieces];

        RingWaveTable() noexcept
        {
            constexpr long double pi = 3.14159265358979323846264338327950288L;
            constexpr long double width = 2.0L * pi / pieces;

            for (int k = 0; k < pieces; ++k)
            {
                // The cubic in t = phase / width - k through the four Chebyshev nodes of [0, 1].
                long double nodes[4], values[4], power[4];

                for (int j = 0; j < 4; ++j)
                {
                    nodes[j] = 0.5L + 0.5L * std::cos ((2 * j + 1) * pi / 8.0L);
                    values[j] = exactWave (((long double) k + nodes[j]) * width);
                }

                VectorMath::cubicThrough (nodes, values, power);

                for (int n = 0; n < 4; ++n)
                    table[k].coefficients[n] = (double) power[n];
            }
        }

        static long double exactWave (long double phase) noexcept
        {
            constexpr long double pi = 3.14159265358979323846264338327950288L;
            const auto quarterTurns = phase / (pi / 2.0L);
            const auto triangle = quarterTurns <= 1.0L ? quarterTurns : quarterTurns <= 3.0L ? 2.0L - quarterTurns : quarterTurns - 4.0L;
            return std::tanh (1.35L * (0.22L * triangle + 0.78L * std::sin (phase)));
        }

        /** For a phase in [0, 2 pi); any other value still reads inside the table. */
        [[gnu::always_inline]] double at (double phase) const noexcept
        {
            const double scaled = phase * piecesPerRadian;
            const auto k = (int) scaled;
            const double t = scaled - k;
            const auto& c = table[k & (pieces - 1)].coefficients;
            return (c[0] + c[1] * t) + (t * t) * (c[2] + c[3] * t);
        }
    };

    const RingWaveTable ringWaveTable;

    /** The ring depends on the input and its own phase only, never on the loop. */
    struct RingTone
    {
        Double2 phase, envelope;

        [[gnu::always_inline]] Double2 gateFor (Double2 x) noexcept
        {
            envelope = VectorMath::maximum (ringEnvelopeDecay * envelope, VectorMath::magnitude (x));
            return VectorMath::minimum (8.0 * envelope, broadcast (1.0));
        }

        /** This sample's waveform in each lane, then the phase moves on. Both lanes almost
            always share their phase (sharedPhase): then one look-up serves both. */
        [[gnu::always_inline]] Double2 nextWave (double step, bool sharedPhase) noexcept
        {
            const auto values = sharedPhase ? broadcast (ringWaveTable.at (phase[0]))
                                            : Double2 { ringWaveTable.at (phase[0]), ringWaveTable.at (phase[1]) };
            phase = phase + step;
            phase = phase >= twoPi ? phase - twoPi : phase;
            return values;
        }
    };

    /** The memories' part of the next feedback argument, scale Q z4 with
        z4 = (1 - G) (G^3 s1 + G^2 s2 + G s3 + s4), for the next sample of a settled block, from
        this sample's memories and v: with the memories each stage leaves, s' = 2 y - s, put in,
        scale Q (1 - G) (8 G^4 v + G^3 (8 b - 1) s1 + G^2 (6 b - 1) s2 + G (4 b - 1) s3 + (2 b - 1) s4)
        with b = 1 - G. The memories' terms wait for nothing on the loop's path, so the sum is
        ready one multiply-add after v, where formed from the memories this sample leaves it
        would wait for the four stages one after the other. */
    struct SettledStateShare
    {
        SettledStateShare (double g, double q) noexcept
        {
            const double scaled = VectorMath::loopPointsPerUnit * q * (1.0 - g), b = 1.0 - g, g2 = g * g;
            ofV = scaled * 8.0 * (g2 * g2);
            ofS1 = scaled * (g2 * g) * (8.0 * b - 1.0);
            ofS2 = scaled * g2 * (6.0 * b - 1.0);
            ofS3 = scaled * g * (4.0 * b - 1.0);
            ofS4 = scaled * (2.0 * b - 1.0);
        }

        double ofV, ofS1, ofS2, ofS3, ofS4;
    };

    /** Fused: built with fused multiply-adds. Gliding: a stage gain and feedback gain per sample;
        settled, one for the block, so everything worked out from them stays out of the loop.
        Ring: the low-pass ring tone runs. PointAhead: the block may pick its feedback tanh's
        table point ahead (pointKnownAhead). The mode, slope, shaping and gain come as the
        output's weights. */
    template <bool Fused, bool Gliding, bool Ring, bool PointAhead>
    [[gnu::always_inline]] inline void filterPair (PairJob& job) noexcept
    {
        const auto terms = job.terms;
        const auto w = job.outputWeights;
        const double ringGain = terms.ringAmount * terms.outputGain;

        const auto drive = broadcast (job.drive);
        RingTone ringTone { job.ringPhase, job.ringEnvelope };
        const bool sharedPhase = job.ringPhase[0] == job.ringPhase[1];

        const double q = terms.loopSaturation, inverseQ = 1.0 / q, h = terms.summingBlend;
        auto s1 = job.s1, s2 = job.s2, s3 = job.s3, s4 = job.s4, y4 = job.lastOutput;

        // Only the loop's own path waits from sample to sample: Q times the fourth stage's output
        // goes into the next feedback tanh, and it is formed straight from the summing node's
        // two terms, y4 = G^4 v + z4 with z4 = (1 - G) (G^3 s1 + G^2 s2 + G s3 + s4), while the
        // stages themselves are worked out beside it. The path's two tanh take their arguments scaled
        // by the table's points per unit (exactly, a power of two), folded into the multiplies,
        // and each argument is also formed already rounded to the table's grid, by a second
        // multiply-add beside the first.
        constexpr double scale = VectorMath::loopPointsPerUnit, unscale = 1.0 / scale;
        constexpr double magic = VectorMath::roundingMagic;

        // Neither tanh on the path clamps its argument, which keeps the clamp off the path: the
        // feedback tanh's argument is formed from the saturated part, at most scale Q in
        // magnitude (G^4 h <= 1), and the rest, which is clamped beside the summing node's tanh
        // to a reach past which the sum is saturated anyway, so tanh is exactly +-1 either way.
        // With Q below 6 (the engine's clamps keep it below 4.91) the sum then stays within the
        // table's bounded reach.
        const auto loopReach = broadcast (VectorMath::loopLastPoint + 2.0 + scale * q);
        const auto withinReach = [loopReach] (Double2 x) noexcept { return VectorMath::clamp (x, -loopReach, loopReach); };
        auto scaledLoopInput = withinReach ((scale * q) * y4);
        auto shiftedLoopInput = scaledLoopInput + magic;

        // PointAhead: the next feedback argument is fromU plus a term below half a table point, so
        // fromU's nearest point is at most one point off the argument's. The table's load for it
        // then starts as soon as fromU is known, while the summing node's tanh still runs, and
        // the path keeps only the offset from that point, one multiply-add after the saturated
        // sum; and fromU needs no clamp.
        auto loopOffset = scaledLoopInput - (shiftedLoopInput - magic);

        // scale Q z4, the memories' part of the feedback argument, as the comment above: formed
        // from the memories as each sample starts, or (CarriedShare) carried over from the
        // sample before (SettledStateShare). Measured, the carried form pays only settled and
        // with fused multiply-adds: a glide's weights would change every sample, and without
        // fusion its extra multiplies cost more than the wait they save.
        constexpr bool CarriedShare = Fused && ! Gliding;
        const auto stateShare = [q] (double g, Double2 m1, Double2 m2, Double2 m3, Double2 m4) noexcept
        {
            return (scale * q * (1.0 - g)) * (((g * m1 + m2) * g + m3) * g + m4);
        };
        auto fromStates = stateShare (job.stageGains[0], s1, s2, s3, s4);
        const SettledStateShare settledShare (job.stageGains[0], q);

        // The input saturation and the ring stand outside the feedback path: they fill the time
        // the processor would otherwise spend waiting on the loop's tanh.
        for (size_t n = 0; n < job.numSamples; ++n)
        {
            const Double2 x { job.lanes[0][n], job.lanes[1][n] };
            const auto scaledInput = scale * VectorMath::tanh (drive * x);
            Double2 ringNow {};

            if constexpr (Ring)
                ringNow = ringTone.nextWave (terms.ringPhaseStep, sharedPhase) * ringGain * ringTone.gateFor (x);

            const double g = job.stageGains[Gliding ? n : 0];
            const double feedback = -scale * job.feedbackGains[Gliding ? n : 0] * inverseQ;
            const double qg4 = q * ((g * g) * (g * g));
            const double fromSaturated = scale * (qg4 * h), fromLinear = qg4 - qg4 * h;

            Double2 nextFromMemories {};

            if constexpr (CarriedShare)
                nextFromMemories = settledShare.ofS1 * s1 + settledShare.ofS2 * s2 + settledShare.ofS3 * s3 + settledShare.ofS4 * s4;
            else
                fromStates = stateShare (g, s1, s2, s3, s4);

            // The summing node's argument is bounded by itself: |tanh| <= 1 twice and K / Q < 3.7,
            // so |u| < 4.7, far inside the table's reach.
            const auto fed = PointAhead ? VectorMath::loopTanhNearPoint (shiftedLoopInput, loopOffset)
                                        : VectorMath::loopTanhOfBoundedScaled (scaledLoopInput, shiftedLoopInput);
            const auto scaledU = feedback * fed + scaledInput;
            const auto shiftedU = feedback * fed + (scaledInput + magic);

            const auto saturated = VectorMath::loopTanhOfBoundedScaled (scaledU, shiftedU);
            if constexpr (PointAhead)
            {
                const auto fromU = fromLinear * scaledU + fromStates;
                shiftedLoopInput = fromU + magic;
                loopOffset = fromSaturated * saturated + (fromU - (shiftedLoopInput - magic));
            }
            else
            {
                const auto fromU = withinReach (fromLinear * scaledU + fromStates);
                scaledLoopInput = fromSaturated * saturated + fromU;
                shiftedLoopInput = fromSaturated * saturated + (fromU + magic);
            }

            const auto v = h * saturated + ((1.0 - h) * unscale) * scaledU;

            if constexpr (CarriedShare)
                fromStates = settledShare.ofV * v + nextFromMemories;

            // Each stage, y = G x + (1 - G) s, leaves the memory 2 y - s.
            const double b = 1.0 - g;
            const auto y1 = g * v  + b * s1;  s1 = 2.0 * y1 - s1;
            const auto y2 = g * y1 + b * s2;  s2 = 2.0 * y2 - s2;
            const auto y3 = g * y2 + b * s3;  s3 = 2.0 * y3 - s3;
            y4 = g * y3 + b * s4;             s4 = 2.0 * y4 - s4;

            auto out = w.v * v + w.y1 * y1 + w.y2 * y2 + w.y3 * y3 + w.y4 * y4;

            if constexpr (Ring)
                out += ringNow;

            job.lanes[0][n] = (float) out[0];
            job.lanes[1][n] = (float) out[1];
        }

        job.s1 = s1; job.s2 = s2; job.s3 = s3; job.s4 = s4;
        job.lastOutput = y4;
        job.ringPhase = ringTone.phase;
        job.ringEnvelope = ringTone.envelope;
    }

    /** About -480 dB: whatever memory is left below this never comes out as anything. */
    constexpr double restLevel = 1.0e-24;

    bool isAtRest (const PairJob& job) noexcept
    {
        for (const auto& state : { job.s1, job.s2, job.s3, job.s4, job.lastOutput })
            if (std::abs (state[0]) >= restLevel || std::abs (state[1]) >= restLevel)
                return false;

        return true;
    }

    bool isSilent (const float* samples, size_t numSamples) noexcept
    {
        float loudest = 0.0f;

        for (size_t n = 0; n < numSamples; ++n)
            loudest = std::max (loudest, std::abs (samples[n]));

        return loudest == 0.0f;
    }

    using PairKernel = void (*) (PairJob&);

    template <bool Gliding, bool Ring, bool PointAhead>
    void baselineKernel (PairJob& job) noexcept   { filterPair<false, Gliding, Ring, PointAhead> (job); }

    // The same code built for AVX2 with fused multiply-adds, chosen at run time.
    template <bool Gliding, bool Ring, bool PointAhead>
    [[gnu::target ("avx2,fma")]] void wideKernel (PairJob& job) noexcept   { filterPair<true, Gliding, Ring, PointAhead> (job); }

    template <bool Wide, bool Gliding, bool Ring, bool PointAhead>
    constexpr PairKernel kernelOf = Wide ? wideKernel<Gliding, Ring, PointAhead> : baselineKernel<Gliding, Ring, PointAhead>;

    /** Every variant, at the index kernelIndex gives. */
    template <size_t... Index>
    constexpr std::array<PairKernel, sizeof... (Index)> allKernels (std::index_sequence<Index...>) noexcept
    {
        return { kernelOf<(Index & 8) != 0, (Index & 4) != 0, (Index & 2) != 0, (Index & 1) != 0>... };
    }

    constexpr auto kernelTable = allKernels (std::make_index_sequence<16>());

    constexpr size_t kernelIndex (bool wide, bool gliding, bool ring, bool pointAhead) noexcept
    {
        return (wide ? 8u : 0u) + (gliding ? 4u : 0u) + (ring ? 2u : 0u) + (pointAhead ? 1u : 0u);
    }

    /** Whether the block may run the loop with its feedback tanh's table point picked ahead:
        - the saturated sum's share of the next feedback argument, at most scale Q G^4 h in
          magnitude (|tanh| <= 1), stays below half a table point for every stage gain of the
          block, so rounding the rest (fromU) to its nearest point leaves the argument within
          one point of it, where the table's cubics hold (a glide's gains move one way only:
          its ends bound them);
        - fromU stays inside the table without a clamp: with G <= 1/2 each stage's output and
          memory stay within the larger of its input and its memory, and the summing node's
          output within 1 + K / Q, so the memories at the block's start bound the whole block. */
    bool pointKnownAhead (const PairJob& job, bool gliding) noexcept
    {
        constexpr double scale = VectorMath::loopPointsPerUnit;
        const double largestGain = gliding ? std::max (job.stageGains[0], job.stageGains[job.numSamples - 1]) : job.stageGains[0];
        const double g2 = largestGain * largestGain, q = job.terms.loopSaturation;

        if (! (largestGain <= 0.5 && scale * q * job.terms.summingBlend * (g2 * g2) < 0.49))
            return false;

        // the largest stage output whose feedback argument stays clear of the table's wrap-round
        const double reach = (VectorMath::loopTableSize / 2 - 4) / (scale * q);
        auto largest = 1.0 + job.terms.feedbackGain / q;

        for (const auto& state : { job.s1, job.s2, job.s3, job.s4, job.lastOutput })
            largest = std::max ({ largest, std::abs (state[0]), std::abs (state[1]) });

        return largest <= reach;
    }
}

LadderEngine::Kernel LadderEngine::bestKernel() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? Kernel::wide : Kernel::baseline;
}

void LadderEngine::growScratch (size_t numSamples)
{
    // only when a block is longer than prepared
    if (coefficients.size() < numSamples)
    {
        coefficients.resize (numSamples);
        feedbackGains.resize (numSamples);
        settledFill = {};
    }

    if (spareLane.size() < numSamples)
        spareLane.resize (numSamples);
}

bool LadderEngine::advanceCutoffSmoother (double targetCutoff, double feedbackGain, double rate, size_t numSamples)
{
    if (smootherRate != rate)
    {
        smootherFactor = std::exp (-1.0 / (smoothingTimeSeconds * rate));
        smootherRate = rate;
    }

    const double smoothing = smootherFactor;

    const auto stableFeedback = [feedbackGain, rate] (double stageGainN) noexcept
    {
        return loopFeedbackGain (feedbackGain, stageGainN, rate);
    };

    if (smoothedCutoffHz == targetCutoff)
    {
        // Settled: the smoother would return the target on every sample, so one tan will do,
        // and none while the settings stay as they are.
        if (settledFill.cutoff == targetCutoff && settledFill.rate == rate && settledFill.feedbackGain == feedbackGain)
            return false;

        coefficients[0] = stageGain (targetCutoff, rate);
        feedbackGains[0] = stableFeedback (coefficients[0]);
        settledFill = { targetCutoff, rate, feedbackGain };
        return false;
    }

    settledFill = {};

    smoothedCutoffHz = smoothedCutoffs (coefficients.data(), numSamples, smoothedCutoffHz, targetCutoff, smoothing);
    glidingGains (coefficients.data(), feedbackGains.data(), numSamples, feedbackGain, rate);
    return numSamples > 0;
}

double LadderEngine::smoothedCutoffs (double* cutoffs, size_t numSamples, double start, double target, double smoothing) noexcept
{
    using VectorMath::Double2;

    // The one-pole smoother's distance to the target shrinks by the same factor every sample,
    // d(n) = d(0) a^(n + 1), until it is within the snap distance and lands on the target for
    // good, so no cutoff has to wait for the one before: four powers run side by side.
    const double a2 = smoothing * smoothing, a4 = a2 * a2;
    const double distance = start - target;
    Double2 first { distance * smoothing, distance * a2 }, second = first * a2;
    const auto snapped = [target] (Double2 d) noexcept
    {
        return target + (d < smootherSnapDistance && d > -smootherSnapDistance ? Double2 {} : d);
    };

    size_t n = 0;

    for (; n + 4 <= numSamples; n += 4)
    {
        const auto c01 = snapped (first), c23 = snapped (second);
        cutoffs[n] = c01[0];  cutoffs[n + 1] = c01[1];  cutoffs[n + 2] = c23[0];  cutoffs[n + 3] = c23[1];
        first *= a4;
        second *= a4;
    }

    const double rest[] = { first[0], first[1], second[0], second[1] };

    for (size_t i = 0; n + i < numSamples; ++i)
        cutoffs[n + i] = snapped (Double2 { rest[i], rest[i] })[0];

    return numSamples > 0 ? cutoffs[numSamples - 1] : start;
}

namespace
{
    /** The glide's gains as many samples at a time as the vector has lanes; returns how many
        samples it filled. */
    template <typename Doubles>
    [[gnu::always_inline]] inline size_t fillGlidingGains (double* cutoffsToStageGains, double* feedbackGainsOut, size_t numSamples,
                                                           double feedbackGain, double rate) noexcept
    {
        // G = tan w / (1 + tan w) = sin w / (sin w + cos w), w = pi cutoff / rate (as stageGain).
        // While gliding the limit follows the stage gain sample by sample: a glide from a high
        // cutoff down passes through gains at which the target's K would ring.
        constexpr size_t lanes = sizeof (Doubles) / sizeof (double);
        const double radiansPerHz = juce::MathConstants<double>::pi / rate;
        size_t n = 0;

        for (; n + lanes <= numSamples; n += lanes)
        {
            Doubles cutoffs;
            std::memcpy (&cutoffs, cutoffsToStageGains + n, sizeof (cutoffs));
            const auto [sine, cosine] = VectorMath::sineAndCosine (cutoffs * radiansPerHz);
            const auto gains = sine / (sine + cosine);
            const auto limits = LadderShaping::stableFeedbackLimit (gains, rate);
            const auto feedback = limits < feedbackGain ? limits : Doubles {} + feedbackGain;

            std::memcpy (cutoffsToStageGains + n, &gains, sizeof (gains));
            std::memcpy (feedbackGainsOut + n, &feedback, sizeof (feedback));
        }

        return n;
    }

    size_t baselineGlidingGains (double* gains, double* feedbackGains, size_t numSamples, double feedbackGain, double rate) noexcept
    {
        return fillGlidingGains<VectorMath::Double2> (gains, feedbackGains, numSamples, feedbackGain, rate);
    }

    // A glide costs about as much here as in the loop: built as the wide kernel is, four
    // samples to a register.
    [[gnu::target ("avx2,fma")]] size_t wideGlidingGains (double* gains, double* feedbackGains, size_t numSamples,
                                                          double feedbackGain, double rate) noexcept
    {
        return fillGlidingGains<VectorMath::Double4> (gains, feedbackGains, numSamples, feedbackGain, rate);
    }
}

void LadderEngine::glidingGains (double* cutoffsToStageGains, double* feedbackGainsOut, size_t numSamples,
                                 double feedbackGain, double rate) const noexcept
{
    auto n = (kernel == Kernel::wide ? wideGlidingGains : baselineGlidingGains) (cutoffsToStageGains, feedbackGainsOut, numSamples,
                                                                                feedbackGain, rate);

    for (; n < numSamples; ++n)
    {
        cutoffsToStageGains[n] = stageGain (cutoffsToStageGains[n], rate);
        feedbackGainsOut[n] = loopFeedbackGain (feedbackGain, cutoffsToStageGains[n], rate);
    }
}

void LadderEngine::process (juce::dsp::AudioBlock<float> block, const FilterSettings& blockSettings, double rate)
{
    settings = blockSettings;

    const auto numSamples = block.getNumSamples();
    const TermsKey key { settings.cutoff, settings.resonance, settings.drive, settings.makeupGain, rate };

    if (! (key == termsKey))
    {
        cachedTerms = computeBlockTerms (settings.cutoff, settings.resonance, settings.drive, settings.makeupGain, rate);
        termsKey = key;
    }

    const auto terms = cachedTerms;

    growScratch (std::max<size_t> (numSamples, 1));   // a settled block keeps its gains in the first entry
    const bool gliding = advanceCutoffSmoother (terms.targetCutoff, terms.feedbackGain, rate, numSamples);

    const auto channelsToFilter = std::min (block.getNumChannels(), (size_t) maxChannels);
    size_t channel = 0;

    for (; channel + 2 <= channelsToFilter; channel += 2)
        processPair (block, channel, true, terms, gliding);

    if (channel < channelsToFilter)
        processPair (block, channel, false, terms, gliding);

    for (size_t c = 0; c < channelsToFilter; ++c)
        clearChannelIfNotFinite (c);
}

void LadderEngine::processPair (juce::dsp::AudioBlock<float>& block, size_t channel, bool withPartner, const BlockTerms& terms,
                                bool gliding)
{
    const auto numSamples = block.getNumSamples();
    const auto partner = channel + 1;

    if (! withPartner)
        std::fill_n (spareLane.begin(), numSamples, 0.0f);

    const auto pair = [channel, partner, withPartner] (const ChannelState& state)
    {
        return Double2 { state[channel], withPartner ? state[partner] : 0.0 };
    };

    PairJob job { { block.getChannelPointer (channel), withPartner ? block.getChannelPointer (partner) : spareLane.data() },
                  numSamples, coefficients.data(), feedbackGains.data(),
                  (double) settings.drive, terms, {},
                  pair (stage1), pair (stage2), pair (stage3), pair (stage4), pair (lastOutput),
                  // a silent lane keeps in step with its channel's ring, so they share one look-up
                  withPartner ? pair (ringPhase) : broadcast (ringPhase[channel]), pair (ringEnvelope) };

    const auto mode = kernelMode (settings.mode);

    // A filter whose memory has died away turns silence into silence: nothing to compute until
    // sound comes in again. (Flushed denormals do not let the memory reach zero by itself: s g
    // flushes to zero, so the stage update stops moving at the smallest normal numbers.) Not
    // while the ring runs, whose phase moves on in silence too.
    const bool ringRuns = mode == LadderShaping::lowPass && terms.shapingLow > 0.0 && terms.ringAmount > 0.0;
    const bool atRest = ! ringRuns && isAtRest (job) && isSilent (job.lanes[0], numSamples) && isSilent (job.lanes[1], numSamples);

    if (atRest)
    {
        job.s1 = job.s2 = job.s3 = job.s4 = job.lastOutput = Double2 {};

        // Silence out, also where the input held denormals that the audio thread's
        // denormals-are-zero mode let pass as silence above.
        std::fill_n (job.lanes[0], numSamples, 0.0f);
        std::fill_n (job.lanes[1], numSamples, 0.0f);
    }

    if (! atRest)
    {
        job.outputWeights = LadderShaping::outputWeights (mode, kernelSlope (settings.slope), terms.shapingLow,
                                                          terms.shapingLowSquared, terms.outputGain);
        kernelTable[kernelIndex (kernel == Kernel::wide, gliding, ringRuns, pointKnownAhead (job, gliding))] (job);
    }

    const auto unpair = [channel, partner, withPartner] (ChannelState& state, Double2 value)
    {
        state[channel] = value[0];

        if (withPartner)
            state[partner] = value[1];
    };

    unpair (stage1, job.s1); unpair (stage2, job.s2); unpair (stage3, job.s3); unpair (stage4, job.s4);
    unpair (lastOutput, job.lastOutput); unpair (ringPhase, job.ringPhase); unpair (ringEnvelope, job.ringEnvelope);
}

void LadderEngine::clearChannelIfNotFinite (size_t c)
{
    // A NaN that reached the ladder would otherwise circulate in the feedback loop forever.
    const bool finite = std::isfinite (stage1[c]) && std::isfinite (stage2[c]) && std::isfinite (stage3[c])
                     && std::isfinite (stage4[c]) && std::isfinite (lastOutput[c])
                     && std::isfinite (ringPhase[c]) && std::isfinite (ringEnvelope[c]);

    if (! finite)
    {
        for (auto* state : { &stage1, &stage2, &stage3, &stage4, &lastOutput, &ringPhase, &ringEnvelope })
            (*state)[c] = 0.0;
    }
}
