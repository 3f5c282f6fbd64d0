#include "processor/LadderEngine.h"
#include "tests/DspProbe.h"
#include "tests/EngineHarness.h"
#include "processor/LadderResponse.h"
#include "processor/OversamplingStage.h"
#include "tests/ImpulseResponse.h"
#include "tests/ProcessorTestTools.h"
#include "tests/ReferenceLadder.h"
#include "tests/SignalTools.h"

#include <gtest/gtest.h>

#include <complex>
#include <iostream>

namespace
{
    constexpr double rate = 48000.0;

    using Settings = FilterSettings;

    double measuredGainDb (const Settings& settings, double frequency, float amplitude = 1.0e-3f)
    {
        EngineHarness harness (settings);
        const auto input = SignalTools::sine (frequency, rate, 48000, amplitude);
        return SignalTools::gainDb (input, harness.run (input), frequency, rate, 24000);
    }
}

//==============================================================================
// Small-signal responses of every tap mix, measured at the analog ratios 1/8, 1 and 8 of the
// cutoff. With resonance 0 the ladder is four identical prewarped one-poles, so the expected
// levels are those of the ideal responses: they catch a wrong coefficient or a wrong tap mix.
struct TapResponseCase
{
    int mode, slope;
    double belowDb, atDb, aboveDb;
};

class TapResponse : public ::testing::TestWithParam<TapResponseCase> {};

TEST_P (TapResponse, MatchesIdealLadderAtBelowAndAboveCutoff)
{
    const auto& c = GetParam();
    const Settings settings { 1000.0f, 0.0f, 1.0f, 0.0f, c.mode, c.slope };

    const std::pair<double, double> points[] = { { 1.0 / 8.0, c.belowDb }, { 1.0, c.atDb }, { 8.0, c.aboveDb } };

    for (auto [ratio, expectedDb] : points)
        EXPECT_NEAR (measuredGainDb (settings, SignalTools::frequencyForAnalogRatio (ratio, 1000.0, rate)), expectedDb, 0.05)
            << "mode " << c.mode << " slope " << c.slope << " at ratio " << ratio;
}

INSTANTIATE_TEST_SUITE_P (EveryModeAndSlope, TapResponse, ::testing::Values (
    TapResponseCase { 0, 0,  -0.067,  -3.010, -18.129 },
    TapResponseCase { 0, 1,  -0.202,  -9.031, -54.387 },
    TapResponseCase { 0, 2,  -0.269, -12.041, -72.517 },
    TapResponseCase { 1, 0, -18.129,  -3.010,  -0.067 },
    TapResponseCase { 1, 1, -54.387,  -9.031,  -0.202 },
    TapResponseCase { 1, 2, -72.517, -12.041,  -0.269 },
    TapResponseCase { 2, 0, -18.196,  -6.021, -18.196 },
    TapResponseCase { 2, 1, -12.294,  -5.051, -36.130 },
    TapResponseCase { 2, 2, -54.455, -12.041, -18.331 }));

// The per-block terms pin every shaping constant, including those that small-signal responses
// cannot see (loop saturation Q, summing blend h). Expected values were worked out by hand.
TEST (LadderEngine, BlockTermsCarryTheShapingConstants)
{
    struct TermsCase
    {
        double cutoff, resonance, drive, makeupDb, rate;
        double target, a, b, ring, ringStep, k, q, h, gain;
    };

    const TermsCase cases[] = {
        { 5.0,     0.5,  1.0,  0.0, 48000.0, 20.0,    0.5,            0.25,           0.0,             0.0,              1.84,          1.55,          0.6,            1.0 },
        { 50.0,    0.75, 2.0,  3.0, 48000.0, 50.0,    0.555555555556, 0.416666666667, 0.0526561595775, 0.00654498469498, 2.765,         1.875,         0.9,            1.41253754462 },
        { 1000.0,  0.3,  10.0, 6.0, 48000.0, 1000.0,  0.0,            0.0,            0.0,             0.0,              1.086,         1.78,          0.36,           1.99526231497 },
        { 8000.0,  0.6,  4.0,  1.0, 96000.0, 8000.0,  0.0,            0.0,            0.0,             0.0,              2.13948033333, 2.28079783951, 0.731358024691, 1.1220184543 },
        { 15000.0, 0.75, 10.0, 0.0, 48000.0, 15000.0, 0.0,            0.0,            0.0,             0.0,              2.63355,       3.83125,       1.0,            1.0 },
        { 30000.0, 0.2,  1.0,  0.0, 44100.0, 21609.0, 0.0,            0.0,            0.0,             0.0,              0.718208,      1.492,         0.25,           1.0 },
    };

    for (const auto& c : cases)
    {
        const auto t = LadderEngine::computeBlockTerms (c.cutoff, c.resonance, c.drive, c.makeupDb, c.rate);
        SCOPED_TRACE (c.cutoff);
        EXPECT_NEAR (t.targetCutoff, c.target, 1.0e-9);
        EXPECT_NEAR (t.shapingLow, c.a, 1.0e-9);
        EXPECT_NEAR (t.shapingLowSquared, c.b, 1.0e-9);
        EXPECT_NEAR (t.ringAmount, c.ring, 1.0e-9);
        EXPECT_NEAR (t.ringPhaseStep, c.ringStep, 1.0e-12);
        EXPECT_NEAR (t.feedbackGain, c.k, 1.0e-9);
        EXPECT_NEAR (t.loopSaturation, c.q, 1.0e-9);
        EXPECT_NEAR (t.summingBlend, c.h, 1.0e-9);
        EXPECT_NEAR (t.outputGain, c.gain, 1.0e-9);
    }
}

TEST (LadderEngine, LowCutoffShapingLiftsTheLowPassDcLevel)
{
    // At 20 Hz with resonance 0.5 (ring off) a small DC input settles where the loop and the
    // shaping put it: y4 = x / (1 + K) for all stages, and out = y4 (1 + 0.48 A) (1 + 0.58 B)
    // in the four-pole low-pass, since the stage differences vanish at DC.
    const double x = 1.0e-4, k = 1.84, a = 0.5, b = 0.25;
    EngineHarness harness ({ 20.0f, 0.5f, 1.0f, 0.0f, 0, 2 });
    const auto output = harness.run (std::vector<float> (96000, (float) x));
    EXPECT_NEAR (output.back() / (x / (1.0 + k) * (1.0 + 0.48 * a) * (1.0 + 0.58 * b)), 1.0, 1.0e-3);

    EngineHarness bandPass ({ 20.0f, 0.5f, 1.0f, 0.0f, 2, 0 });
    EXPECT_NEAR (bandPass.run (std::vector<float> (96000, (float) x)).back(), 0.0, 1.0e-9);
}

TEST (LadderEngine, LowPassFallsAbout24DbPerOctaveAboveCutoff)
{
    const Settings settings { 100.0f, 0.0f, 1.0f, 0.0f, 0, 2 };
    const double drop = measuredGainDb (settings, 1600.0) - measuredGainDb (settings, 3200.0);
    EXPECT_NEAR (drop, 24.0, 1.5);
}

TEST (LadderEngine, ResonantLoopMatchesLinearisedFeedbackWithOneSampleDelay)
{
    // At 1 kHz none of the cutoff weights act, so K = 3.62 r and small signals see the linear
    // loop H^4 / (1 + K z^-1 H^4) with H the trapezoidal one-pole.
    const double resonance = 0.75, cutoff = 1000.0, k = 3.62 * resonance;
    const double g = std::tan (juce::MathConstants<double>::pi * cutoff / rate);

    for (const double frequency : { 125.0, 700.0, 1000.0, 1300.0, 4000.0 })
    {
        const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / rate);
        const auto onePole = g * (1.0 + z1) / ((1.0 + g) - (1.0 - g) * z1);
        const auto h4 = std::pow (onePole, 4);
        const double expectedDb = 20.0 * std::log10 (std::abs (h4 / (1.0 + k * z1 * h4)));

        EXPECT_NEAR (measuredGainDb ({ (float) cutoff, (float) resonance, 1.0f, 0.0f, 0, 2 }, frequency), expectedDb, 0.1)
            << "at " << frequency << " Hz";
    }
}

TEST (LadderEngine, SaturatedDcSettlesToTanhOfDrivenInput)
{
    // With no resonance the low-pass passes DC unchanged, so a constant input settles on the
    // input saturator's output tanh(drive x).
    for (const float drive : { 1.0f, 3.0f })
        for (const int slope : { 0, 2 })
        {
            EngineHarness harness ({ 2000.0f, 0.0f, drive, 0.0f, 0, slope });
            const auto output = harness.run (std::vector<float> (4800, 0.8f));
            EXPECT_NEAR (output.back(), std::tanh (drive * 0.8), 1.0e-6) << "drive " << drive << " slope " << slope;
        }
}

TEST (LadderEngine, MakeupGainMultipliesTheOutput)
{
    const auto input = SignalTools::sine (440.0, rate, 4096, 0.5f);
    const auto plain = EngineHarness ({ 3000.0f, 0.4f, 2.0f, 0.0f, 0, 2 }).run (input);
    const auto louder = EngineHarness ({ 3000.0f, 0.4f, 2.0f, 6.0f, 0, 2 }).run (input);

    for (size_t n = 100; n < input.size(); n += 97)
        EXPECT_NEAR (louder[n], plain[n] * 1.9952623f, 1.0e-5f) << "sample " << n;
}

//==============================================================================
TEST (LadderEngine, CutoffSmootherCovers63PercentIn12MillisecondsAndLandsExactly)
{
    EngineHarness harness ({ 20000.0f, 0.0f, 1.0f, 0.0f, 0, 2 });
    EXPECT_EQ (DspProbe::smoothedCutoffOf (harness.engine), 20000.0);

    harness.settings.cutoff = 1000.0f;
    harness.run (std::vector<float> ((size_t) (0.012 * rate), 0.0f));

    const double covered = (20000.0 - DspProbe::smoothedCutoffOf (harness.engine)) / 19000.0;
    EXPECT_NEAR (covered, 1.0 - std::exp (-1.0), 1.0e-3);

    harness.run (std::vector<float> (48000, 0.0f));
    EXPECT_EQ (DspProbe::smoothedCutoffOf (harness.engine), 1000.0);
}

TEST (LadderEngine, ResetSnapsTheSmootherToTheCurrentCutoff)
{
    EngineHarness harness ({ 20000.0f, 0.0f, 1.0f, 0.0f, 0, 2 });
    harness.settings.cutoff = 300.0f;
    harness.engine.reset (harness.settings);
    EXPECT_EQ (DspProbe::smoothedCutoffOf (harness.engine), 300.0);
}

TEST (LadderEngine, CutoffIsClampedTo20HzAndToJustBelowNyquist)
{
    const auto input = SignalTools::sine (50.0, rate, 9600, 0.3f);

    struct ClampCase { float requested, effective; };

    for (const auto& c : { ClampCase { 5.0f, 20.0f }, ClampCase { 30000.0f, (float) (0.49 * rate) } })
    {
        const auto requested = EngineHarness ({ c.requested, 0.3f, 1.0f, 0.0f, 0, 2 }).run (input);
        const auto effective = EngineHarness ({ c.effective, 0.3f, 1.0f, 0.0f, 0, 2 }).run (input);
        EXPECT_EQ (requested, effective) << "requested " << c.requested;
    }
}

//==============================================================================
namespace
{
    std::vector<float> burstThenSilence (size_t burstLength, size_t silenceLength)
    {
        auto signal = SignalTools::sine (200.0, rate, burstLength, 1.0f);
        signal.resize (burstLength + silenceLength, 0.0f);
        return signal;
    }
}

TEST (LadderEngine, RingStaysSilentWithoutInput)
{
    EngineHarness harness ({ 50.0f, 0.75f, 1.0f, 0.0f, 0, 2 });
    const auto output = harness.run (std::vector<float> (9600, 0.0f));

    for (auto sample : output)
        ASSERT_EQ (sample, 0.0f);
}

TEST (LadderEngine, LoudInputOpensTheRingWhichDecaysWithTheEnvelope)
{
    EngineHarness harness ({ 50.0f, 0.75f, 1.0f, 0.0f, 0, 2 });
    harness.run (SignalTools::sine (200.0, rate, 4800, 1.0f));
    const double envelopeAfterBurst = DspProbe::ringEnvelopeOf (harness.engine)[0];
    EXPECT_GT (envelopeAfterBurst, 0.9);

    const auto output = harness.run (std::vector<float> (48000, 0.0f));

    // The envelope decays by 0.9994 a sample; the gate stays fully open until it falls below 1/8.
    EXPECT_NEAR (DspProbe::ringEnvelopeOf (harness.engine)[0] / (envelopeAfterBurst * std::pow (0.9994, 48000.0)), 1.0, 1.0e-6);

    const auto openGateRms = SignalTools::rms (output.data() + 1000, 2000);
    const auto closedGateRms = SignalTools::rms (output.data() + 30000, 4800);
    EXPECT_GT (openGateRms, 0.01);
    EXPECT_LT (closedGateRms, openGateRms * 0.01);
}

TEST (LadderEngine, RingIsAbsentOutsideLowCutoffHighResonanceLowPass)
{
    struct RingCase { const char* name; Settings settings; bool ringExpected; };

    const RingCase cases[] = {
        { "low-pass 50 Hz r 0.75",   { 50.0f,  0.75f, 1.0f, 0.0f, 0, 2 }, true },
        { "high-pass",               { 50.0f,  0.75f, 1.0f, 0.0f, 1, 2 }, false },
        { "band-pass",               { 50.0f,  0.75f, 1.0f, 0.0f, 2, 2 }, false },
        { "cutoff at 110 Hz",        { 110.0f, 0.75f, 1.0f, 0.0f, 0, 2 }, false },
        { "resonance at 0.58",       { 50.0f,  0.58f, 1.0f, 0.0f, 0, 2 }, false },
    };

    for (const auto& c : cases)
    {
        EngineHarness harness (c.settings);
        harness.run (burstThenSilence (4800, 4800));
        EXPECT_EQ (DspProbe::ringPhaseOf (harness.engine)[0] != 0.0, c.ringExpected) << c.name;
        EXPECT_EQ (DspProbe::ringEnvelopeOf (harness.engine)[0] != 0.0, c.ringExpected) << c.name;
    }
}

//==============================================================================
TEST (LadderEngine, ChannelsAreFilteredIndependently)
{
    // Three channels with different signals must each come out as if filtered alone.
    const Settings settings { 120.0f, 0.7f, 3.0f, 1.0f, 0, 2 };
    std::vector<std::vector<float>> signals = { SignalTools::sine (90.0, rate, 2048, 0.9f),
                                                SignalTools::sine (1500.0, rate, 2048, 0.2f),
                                                SignalTools::sine (40.0, rate, 2048, 1.0f) };

    EngineHarness together (settings);
    auto mixed = signals;
    float* pointers[] = { mixed[0].data(), mixed[1].data(), mixed[2].data() };
    together.process (juce::dsp::AudioBlock<float> (pointers, 3, 2048));

    for (size_t channel = 0; channel < 3; ++channel)
    {
        EngineHarness alone (settings, rate, 2048);
        EXPECT_EQ (alone.run (signals[channel]), mixed[channel]) << "channel " << channel;
    }
}

TEST (LadderEngine, RingingChannelsWithDifferentHistoriesAreFilteredIndependently)
{
    // A block with only the first channel puts the two rings out of step; from then on each
    // channel must still sound as it does alone.
    const Settings settings { 50.0f, 0.75f, 2.0f, 0.0f, 0, 2 };
    const auto first = SignalTools::sine (90.0, rate, 512, 0.9f);
    const std::vector<std::vector<float>> later = { SignalTools::sine (60.0, rate, 4096, 0.8f),
                                                    SignalTools::sine (130.0, rate, 4096, 0.7f) };

    EngineHarness together (settings);
    auto head = first;
    auto mixed = later;
    float* one[] = { head.data() };
    together.process (juce::dsp::AudioBlock<float> (one, 1, head.size()));
    ASSERT_NE (DspProbe::ringPhaseOf (together.engine)[0], DspProbe::ringPhaseOf (together.engine)[1]);

    for (size_t start = 0; start < 4096; start += 512)
    {
        float* both[] = { mixed[0].data() + start, mixed[1].data() + start };
        together.process (juce::dsp::AudioBlock<float> (both, 2, 512));
    }

    EngineHarness firstAlone (settings);
    auto whole = first;
    whole.insert (whole.end(), later[0].begin(), later[0].end());
    const auto firstOut = firstAlone.run (whole);

    EXPECT_EQ (std::vector<float> (firstOut.begin() + 512, firstOut.end()), mixed[0]);
    EXPECT_EQ (EngineHarness (settings).run (later[1]), mixed[1]);
}

TEST (LadderEngine, AFilterThatHasDiedAwayPassesSilenceAndThenSoundsAsAFreshOne)
{
    // The memory left after a burst stops mattering long before it is gone: silence in then
    // gives exact silence out, and the next sound is filtered as by a filter never used. With
    // denormals flushed, as on the audio thread, the stages alone would stop short of zero.
    juce::ScopedNoDenormals noDenormals;

    for (const int mode : { 0, 1, 2 })
    {
        const Settings settings { 1000.0f, 0.5f, 2.0f, 0.0f, mode, 2 };
        EngineHarness used (settings);
        EngineHarness fresh (settings);

        const auto burst = SignalTools::sine (300.0, rate, 4800, 1.0f);
        const auto tone = SignalTools::sine (700.0, rate, 2048, 0.5f);
        std::vector<std::vector<float>> audio { burst, burst };
        float* channels[] = { audio[0].data(), audio[1].data() };
        used.process (juce::dsp::AudioBlock<float> (channels, 2, burst.size()));

        std::vector<float> silence (512, 0.0f), silenceRight (512, 0.0f);
        float* silent[] = { silence.data(), silenceRight.data() };

        for (int block = 0; block < 2000; ++block)
        {
            std::fill (silence.begin(), silence.end(), 0.0f);
            std::fill (silenceRight.begin(), silenceRight.end(), 0.0f);
            used.process (juce::dsp::AudioBlock<float> (silent, 2, 512));
        }

        EXPECT_EQ (silence, std::vector<float> (512, 0.0f)) << "mode " << mode;
        for (const auto& state : DspProbe::memoryOf (used.engine))
            EXPECT_EQ (state, DspProbe::ChannelState {}) << "mode " << mode;

        std::vector<std::vector<float>> afterUse { tone, tone }, afterNothing { tone, tone };
        float* usedChannels[] = { afterUse[0].data(), afterUse[1].data() };
        float* freshChannels[] = { afterNothing[0].data(), afterNothing[1].data() };
        used.process (juce::dsp::AudioBlock<float> (usedChannels, 2, tone.size()));
        fresh.process (juce::dsp::AudioBlock<float> (freshChannels, 2, tone.size()));
        EXPECT_EQ (afterUse, afterNothing) << "mode " << mode;
    }
}

TEST (LadderEngine, ChannelsBeyondTheEighthAreLeftUntouched)
{
    constexpr int channelCount = 10;
    EngineHarness harness ({ 200.0f, 0.5f, 2.0f, 0.0f, 0, 2 });

    std::vector<std::vector<float>> data (channelCount, SignalTools::sine (1000.0, rate, 256, 0.5f));
    std::vector<float*> pointers;
    for (auto& channel : data)
        pointers.push_back (channel.data());

    harness.process (juce::dsp::AudioBlock<float> (pointers.data(), channelCount, 256));

    const auto original = SignalTools::sine (1000.0, rate, 256, 0.5f);
    EXPECT_NE (data[7], original);
    EXPECT_EQ (data[8], original);
    EXPECT_EQ (data[9], original);
}

TEST (LadderEngine, EmptyBlocksChangeNothingButAChannellessBlockAdvancesTheSmoother)
{
    EngineHarness harness ({ 20000.0f, 0.5f, 1.0f, 0.0f, 0, 2 });
    harness.run (SignalTools::sine (1000.0, rate, 512, 0.5f));
    harness.settings.cutoff = 1000.0f;

    const auto stateBefore = DspProbe::stage1Of (harness.engine);
    const auto smoothedBefore = DspProbe::smoothedCutoffOf (harness.engine);

    float sample = 0.25f;
    float* channels[] = { &sample };
    harness.process (juce::dsp::AudioBlock<float> (channels, 1, 0));
    EXPECT_EQ (DspProbe::stage1Of (harness.engine), stateBefore);
    EXPECT_EQ (DspProbe::smoothedCutoffOf (harness.engine), smoothedBefore);
    EXPECT_EQ (sample, 0.25f);

    harness.process (juce::dsp::AudioBlock<float> (channels, 0, 64));
    EXPECT_EQ (DspProbe::stage1Of (harness.engine), stateBefore);
    EXPECT_LT (DspProbe::smoothedCutoffOf (harness.engine), smoothedBefore);
}

TEST (LadderEngine, RecoversByItselfAfterANaNInput)
{
    EngineHarness harness ({ 800.0f, 0.7f, 4.0f, 0.0f, 0, 2 }, rate, 256);
    auto poisoned = SignalTools::sine (300.0, rate, 256, 0.5f);
    poisoned[10] = std::numeric_limits<float>::quiet_NaN();
    harness.run (poisoned);

    const auto after = harness.run (SignalTools::sine (300.0, rate, 4800, 0.5f));
    EXPECT_TRUE (SignalTools::allFinite (after.data(), after.size()));
    EXPECT_GT (SignalTools::rms (after.data() + 2400, 2400), 0.05);
}

TEST (LadderEngine, AbsurdlyLowRatesStayStable)
{
    // Below about 41 Hz the 20 Hz floor would sit above 0.49 fs; the Nyquist guard must win.
    for (const double tinyRate : { 40.0, 10.0, 1.0 })
    {
        const auto samples = EngineHarness ({}, tinyRate, 64).run (SignalTools::sine (3.0, 100.0, 64, 0.8f));
        EXPECT_TRUE (SignalTools::allFinite (samples.data(), samples.size())) << tinyRate;
    }
}

TEST (LadderEngine, StaysFiniteAndBoundedAtExtremeSettings)
{
    juce::Random random (42);
    std::vector<float> noise (24000);
    for (auto& sample : noise)
        sample = (random.nextFloat() * 2.0f - 1.0f) * 100.0f;

    for (const float cutoff : { 20.0f, 60.0f, 3000.0f, 15000.0f, 23520.0f })
        for (int mode = 0; mode < 3; ++mode)
        {
            const auto output = EngineHarness ({ cutoff, 0.99f, 10.0f, 6.0f, mode, 2 }).run (noise);

            for (auto sample : output)
                ASSERT_TRUE (std::isfinite (sample) && std::abs (sample) < 200.0f) << "cutoff " << cutoff << " mode " << mode;
        }
}

//==============================================================================
// The fast engine against the plain 64-bit statement of the algorithm, stability cap included,
// through the processor on both paths (the 2x path with the reference behind the same kind of
// oversampler), with each compiled kernel this machine can run: every mode and slope, the ring,
// the low-cutoff shaping, glides down and up, drive from 1 to 10, and different signals left
// and right so that the channels' lanes cannot be mixed up. The signals drive every nonlinearity
// (loop and summing-node saturation, the ring's waveform, gate and level): a changed constant
// anywhere moves the output far beyond 1e-6.
namespace
{
    std::vector<float> loudPauseQuiet (double sampleRate, double lowTone, double highTone, juce::int64 seed)
    {
        auto signal = SignalTools::sine (lowTone, sampleRate, (size_t) (0.12 * sampleRate), 0.9f);
        const auto upper = SignalTools::sine (highTone, sampleRate, signal.size(), 0.6f);
        juce::Random random (seed);

        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] += upper[n] + 0.3f * (random.nextFloat() - 0.5f);

        signal.resize (signal.size() + (size_t) (0.15 * sampleRate), 0.0f);
        const auto quiet = SignalTools::sine (70.0, sampleRate, (size_t) (0.08 * sampleRate), 0.05f);
        signal.insert (signal.end(), quiet.begin(), quiet.end());
        return signal;
    }

    std::vector<LadderEngine::Kernel> kernelsOfThisMachine()
    {
        std::vector<LadderEngine::Kernel> kernels { LadderEngine::Kernel::baseline };

        if (LadderEngine::bestKernel() == LadderEngine::Kernel::wide)
            kernels.push_back (LadderEngine::Kernel::wide);

        return kernels;
    }
}

TEST (LadderEngine, StaysWithin1e6OfThePlainAlgorithmOnEveryPathModeAndSlope)
{
    using namespace ProcessorTestTools;

    struct PathCase
    {
        const char* name;
        double hostRate;
        float cutoff, resonance, drive, makeupDb;
        float glideTo;   // the cutoff set halfway through, or 0 for none
    };

    const PathCase cases[] = {
        { "ring, full low-cutoff shaping",     48000.0, 50.0f,    0.75f, 4.0f,  0.0f, 0.0f },
        { "ring fading in, drive 10",          48000.0, 80.0f,    0.65f, 10.0f, 3.0f, 0.0f },
        { "shaping without the ring, drive 1", 44100.0, 30.0f,    0.5f,  1.0f,  0.0f, 0.0f },
        { "the benchmark's setting",           48000.0, 1000.0f,  0.5f,  2.0f,  0.0f, 0.0f },
        { "saturated loop, drive 7",           48000.0, 1000.0f,  0.75f, 7.0f,  6.0f, 0.0f },
        { "first high-cutoff weight",          96000.0, 4000.0f,  0.6f,  4.0f,  1.5f, 0.0f },
        { "both high-cutoff weights",          96000.0, 9000.0f,  0.6f,  10.0f, 0.0f, 0.0f },
        { "feedback capped",                   48000.0, 14000.0f, 0.75f, 2.5f,  0.0f, 0.0f },
        { "top of the range",                  44100.0, 20000.0f, 0.75f, 1.0f,  1.5f, 0.0f },
        { "top of the range at a high rate",   192000.0, 15000.0f, 0.75f, 4.0f, 6.0f, 0.0f },
        { "glide into the ring",               48000.0, 400.0f,   0.75f, 4.0f,  0.0f, 60.0f },
        { "glide up",                          48000.0, 300.0f,   0.7f,  5.5f,  0.0f, 2000.0f },
        { "glide down through capped gains",   48000.0, 20000.0f, 0.75f, 2.0f,  0.0f, 1000.0f },
        { "from the top down to a low cutoff", 44100.0, 21000.0f, 0.9f,  10.0f, 0.0f, 150.0f },
    };

    constexpr int blockSize = 512;
    float largestDifference = 0.0f;

    for (const auto& c : cases)
        for (const bool oversampled : { false, true })
            for (const auto kernel : kernelsOfThisMachine())
                for (int mode = 0; mode < 3; ++mode)
                    for (int slope = 0; slope < 3; ++slope)
                    {
                        const auto trace = juce::String::formatted ("%s, %s, kernel %d, mode %d slope %d", c.name,
                                                                    oversampled ? "2x" : "off", (int) kernel, mode, slope);
                        SCOPED_TRACE (trace.toStdString());

                        TessalineAudioProcessor processor;
                        DspProbe::chainOf (processor).useKernel (kernel);
                        setRaw (processor, "cutoff", c.cutoff);
                        setRaw (processor, "resonance", c.resonance);
                        setRaw (processor, "drive", c.drive);
                        setRaw (processor, "makeupGain", c.makeupDb);
                        setRaw (processor, "mode", (float) mode);
                        setRaw (processor, "slope", (float) slope);
                        setRaw (processor, "oversampling", oversampled ? 1.0f : 0.0f);
                        prepare (processor, c.hostRate, blockSize);

                        // An empty block takes the settings; the reset then starts both sides settled.
                        juce::AudioBuffer<float> empty (2, 0);
                        juce::MidiBuffer midi;
                        processor.processBlock (empty, midi);
                        processor.releaseResources();

                        // The values the parameters hold, clamped as the processor clamps them.
                        const auto cutoffOf = [&] { return std::min (raw (processor, "cutoff"), (float) (0.49 * c.hostRate)); };
                        std::vector<ReferenceLadder> references;

                        for (int channel = 0; channel < 2; ++channel)
                        {
                            references.emplace_back (cutoffOf(), oversampled ? 2.0 * c.hostRate : c.hostRate);
                            auto& r = references.back();
                            r.cutoff = cutoffOf();
                            r.resonance = raw (processor, "resonance");
                            r.drive = raw (processor, "drive");
                            r.makeupDb = raw (processor, "makeupGain");
                            r.mode = mode;
                            r.slope = slope;
                            r.stabilityCap = true;
                        }

                        const std::vector<float> signals[] = { loudPauseQuiet (c.hostRate, 110.0, 1234.0, 5),
                                                               loudPauseQuiet (c.hostRate, 47.0, 3100.0, 6) };
                        const auto length = (int) signals[0].size();
                        juce::AudioBuffer<float> actual (2, length), expected (2, length);

                        for (int channel = 0; channel < 2; ++channel)
                        {
                            actual.copyFrom (channel, 0, signals[channel].data(), length);
                            expected.copyFrom (channel, 0, signals[channel].data(), length);
                        }

                        juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
                        oversampler.initProcessing (blockSize);
                        const auto glideBlock = length / blockSize / 2;

                        for (int start = 0, block = 0; start < length; start += blockSize, ++block)
                        {
                            if (c.glideTo > 0.0f && block == glideBlock)
                            {
                                setRaw (processor, "cutoff", c.glideTo);

                                for (auto& r : references)
                                    r.cutoff = cutoffOf();
                            }

                            const auto frames = std::min (blockSize, length - start);
                            juce::AudioBuffer<float> processed (actual.getArrayOfWritePointers(), 2, start, frames);
                            processor.processBlock (processed, midi);

                            float* channels[] = { expected.getWritePointer (0, start), expected.getWritePointer (1, start) };
                            juce::dsp::AudioBlock<float> reference (channels, 2, (size_t) frames);

                            if (oversampled)
                            {
                                auto up = oversampler.processSamplesUp (reference);

                                for (size_t channel = 0; channel < 2; ++channel)
                                    references[channel].process (up.getChannelPointer (channel), up.getNumSamples(), 2.0 * c.hostRate);

                                oversampler.processSamplesDown (reference);
                            }
                            else
                            {
                                for (size_t channel = 0; channel < 2; ++channel)
                                    references[channel].process (channels[channel], (size_t) frames, c.hostRate);
                            }
                        }

                        for (int channel = 0; channel < 2; ++channel)
                            for (int n = 0; n < length; ++n)
                            {
                                const auto difference = std::abs (actual.getSample (channel, n) - expected.getSample (channel, n));
                                largestDifference = std::max (largestDifference, difference);
                                ASSERT_LE (difference, 1.0e-6f) << "channel " << channel << ", sample " << n;
                            }
                    }

    std::cout << "largest difference from the plain algorithm: " << largestDifference << std::endl;
}

//==============================================================================
// The small-signal response that the response graph draws (LadderResponse) against the engine
// and its oversampler measured from outside: the engine at its own rate, the half-band filters
// of the 2x path, and the whole processor.
namespace
{
    /** The engine's response to an impulse of 1e-4 at the given rate, divided by it, settled. */
    std::vector<float> engineImpulseResponse (const FilterSettings& settings, double processingRate, size_t length)
    {
        LadderEngine engine;
        engine.prepare (processingRate, 512);
        engine.reset (settings);

        std::vector<float> samples (length, 0.0f);
        samples[0] = ImpulseResponse::impulseHeight;

        for (size_t start = 0; start < length; start += 512)
        {
            float* channels[] = { samples.data() + start };
            engine.process (juce::dsp::AudioBlock<float> (channels, 1, std::min ((size_t) 512, length - start)), settings, processingRate);
        }

        for (auto& sample : samples)
            sample /= ImpulseResponse::impulseHeight;

        return samples;
    }

    /** Distance of two complex gains, relative to the larger of the two, or to -40 dB below it:
        there the 32-bit output's rounding is no longer small against the response. */
    double relativeError (std::complex<double> actual, std::complex<double> expected)
    {
        return std::abs (actual - expected) / std::max ({ std::abs (expected), std::abs (actual), 1.0e-2 });
    }
}

TEST (LadderResponse, IsTheEnginesSmallSignalResponseAtItsOwnRate)
{
    // Complex gains, phase included, at every mode and slope: the plain ladder, the resonant
    // loop with its one-sample delay, the loop capped by the stability limit, the low-cutoff
    // shaping (ring still off), the makeup gain, at processing rates from 44.1 to 192 kHz.
    struct EngineCase { float cutoff, resonance, makeupDb; double rate; };

    const EngineCase cases[] = {
        { 1000.0f,  0.0f,  0.0f, 48000.0 },
        { 1000.0f,  0.75f, 0.0f, 48000.0 },
        { 30.0f,    0.5f,  2.0f, 44100.0 },
        { 80.0f,    0.55f, 0.0f, 96000.0 },
        { 5000.0f,  0.75f, 0.0f, 48000.0 },    // capped
        { 14000.0f, 0.6f,  6.0f, 96000.0 },
        { 20000.0f, 0.75f, 0.0f, 44100.0 },    // the cutoff clamped to 0.49 x the rate, capped
        { 20000.0f, 0.75f, 0.0f, 192000.0 },
    };

    double largest = 0.0;

    for (const auto& c : cases)
        for (int mode = 0; mode < 3; ++mode)
            for (int slope = 0; slope < 3; ++slope)
            {
                const FilterSettings settings { c.cutoff, c.resonance, 1.0f, c.makeupDb, mode, slope };
                const auto model = LadderResponse::ofEngine (settings, c.rate);
                ASSERT_FALSE (model.ringSounds());

                const auto response = engineImpulseResponse (settings, c.rate, (size_t) (1.5 * c.rate));
                ASSERT_LT (ImpulseResponse::tailPeak (response, 4096), 1.0e-6f) << c.cutoff << " " << c.resonance;

                for (int i = 0; i <= 60; ++i)
                {
                    const auto frequency = 20.0 * std::pow (0.45 * c.rate / 20.0, i / 60.0);
                    const auto measured = ImpulseResponse::spectrumAt (response, frequency, c.rate);
                    const auto error = relativeError (model.engineAt (frequency), measured);
                    largest = std::max (largest, error);
                    EXPECT_LT (error, 1.0e-4) << c.cutoff << " Hz, r " << c.resonance << " at " << c.rate << ", mode " << mode
                                               << " slope " << slope << ", at " << frequency << " Hz";
                }
            }

    std::cout << "largest relative difference from the engine: " << largest << std::endl;
}

TEST (LadderResponse, HalfBandFiltersAreThoseTheOversamplerRuns)
{
    // The 2x path's oversampling stage, fed an impulse: its up-sampler's output at twice the rate is
    // U (w) = direct (w^2) + w^-1 delayed (w^2), and up then straight down again is
    // (U (w) D (w) + U (-w) D (-w)) / 2 with D the down-sampler's half of the same form.
    OversamplingStage oversampling;
    oversampling.prepare (1, 4096);

    std::vector<float> samples (4096, 0.0f);
    samples[0] = 1.0f;
    float* channels[] = { samples.data() };
    std::vector<float> upsampled;

    oversampling.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()), [&] (juce::dsp::AudioBlock<float> up)
    {
        upsampled.assign (up.getChannelPointer (0), up.getChannelPointer (0) + up.getNumSamples());
    });

    const auto& upFilter = OversamplingStage::upsamplingFilter();
    const auto& downFilter = OversamplingStage::downsamplingFilter();
    EXPECT_GE (upFilter.numDirect, 2);
    EXPECT_GE (upFilter.numDelayed, 2);

    const auto cascade = [] (const double* alphas, int count, std::complex<double> zInverse)
    {
        std::complex<double> product = 1.0;
        for (int i = 0; i < count; ++i)
            product *= (alphas[i] + zInverse) / (1.0 + alphas[i] * zInverse);
        return product;
    };

    for (int i = 0; i <= 100; ++i)
    {
        const auto frequency = 20.0 + (24000.0 - 20.0) * i / 100.0 * 0.999;
        const auto w = std::polar (1.0, juce::MathConstants<double>::pi * frequency / 48000.0);
        const auto zInverse = std::conj (w * w);
        const auto upAt = [&] (std::complex<double> point)
        {
            return cascade (upFilter.direct, upFilter.numDirect, zInverse) + (1.0 / point) * cascade (upFilter.delayed, upFilter.numDelayed, zInverse);
        };
        const auto downAt = [&] (std::complex<double> point)
        {
            return 0.5 * (cascade (downFilter.direct, downFilter.numDirect, zInverse)
                          + (1.0 / point) * cascade (downFilter.delayed, downFilter.numDelayed, zInverse));
        };

        EXPECT_LT (std::abs (ImpulseResponse::spectrumAt (upsampled, frequency, 96000.0) - upAt (w)), 1.0e-5) << "up at " << frequency;

        const auto throughBoth = 0.5 * (upAt (w) * downAt (w) + upAt (-w) * downAt (-w));
        EXPECT_LT (std::abs (ImpulseResponse::spectrumAt (samples, frequency, 48000.0) - throughBoth), 1.0e-5) << "up and down at " << frequency;
    }
}

// The 2x path's stage runs JUCE's oversampler's filters with the channels side by side: what it
// hands the filter and what comes back down must be JUCE's samples exactly, for any channel count
// (a partly filled group of lanes, more than one group), block sizes that change, a loud burst
// and the silence after it (where both set tiny filter states to zero after each block).
TEST (OversamplingStage, GivesExactlyTheSamplesOfJucesOversampler)
{
    constexpr int maximumBlock = 512;
    const int blockSizes[] = { 512, 1, 17, 300, 512, 64, 2, 511 };

    for (const int numChannels : { 1, 2, 3, 5 })
    {
        SCOPED_TRACE (numChannels);
        OversamplingStage stage;
        stage.prepare (numChannels, maximumBlock);
        juce::dsp::Oversampling<float> oversampler ((size_t) numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    true, false);
        oversampler.initProcessing (maximumBlock);
        juce::Random random (numChannels);

        // In between, something the two paths do alike at twice the rate.
        const auto shape = [] (juce::dsp::AudioBlock<float> up)
        {
            for (size_t channel = 0; channel < up.getNumChannels(); ++channel)
                for (size_t n = 0; n < up.getNumSamples(); ++n)
                    up.setSample ((int) channel, (int) n, std::tanh (1.5f * up.getSample ((int) channel, (int) n)) * (n % 2 == 0 ? 0.9f : 1.1f));
        };

        for (int round = 0; round < 12; ++round)
        {
            const auto numSamples = blockSizes[(size_t) round % std::size (blockSizes)];
            const auto level = round < 6 ? 1.0f : 0.0f;   // then silence
            juce::AudioBuffer<float> ours (numChannels, numSamples), juces (numChannels, numSamples);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int n = 0; n < numSamples; ++n)
                    ours.setSample (channel, n, level * (random.nextFloat() * 2.0f - 1.0f));

            juces.makeCopyOf (ours);
            std::vector<std::vector<float>> oursUp;

            stage.process (juce::dsp::AudioBlock<float> (ours), [&] (juce::dsp::AudioBlock<float> up)
            {
                for (size_t channel = 0; channel < up.getNumChannels(); ++channel)
                    oursUp.emplace_back (up.getChannelPointer (channel), up.getChannelPointer (channel) + up.getNumSamples());

                shape (up);
            });

            juce::dsp::AudioBlock<float> juceBlock (juces);
            auto juceUp = oversampler.processSamplesUp (juceBlock);
            ASSERT_EQ (oursUp.size(), (size_t) numChannels);

            for (int channel = 0; channel < numChannels; ++channel)
                ASSERT_EQ (oursUp[(size_t) channel], std::vector<float> (juceUp.getChannelPointer ((size_t) channel),
                                                                          juceUp.getChannelPointer ((size_t) channel) + 2 * numSamples))
                    << "up, round " << round << ", channel " << channel;

            shape (juceUp);
            oversampler.processSamplesDown (juceBlock);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int n = 0; n < numSamples; ++n)
                    ASSERT_EQ (ours.getSample (channel, n), juces.getSample (channel, n)) << "down, round " << round << ", channel " << channel << ", sample " << n;
        }
    }
}

TEST (LadderResponse, IsWhatTheProcessorPassesOnBothPaths)
{
    // The processor from outside, as the response graph's acceptance test measures it, for a few
    // settings: the one place where the host rate, the processor's clamps and the 2x path's
    // filters all come in.
    using ImpulseResponse::Setting;

    const Setting cases[] = {
        { 48000.0, false, 5000.0f,  0.75f, 0.0f, 0, 2 },
        { 48000.0, true,  5000.0f,  0.75f, 0.0f, 0, 2 },
        { 44100.0, true,  20000.0f, 0.5f,  3.0f, 1, 1 },
        { 44100.0, false, 20000.0f, 0.5f,  3.0f, 1, 1 },
        { 96000.0, true,  60.0f,    0.75f, 0.0f, 1, 2 },
        { 96000.0, false, 300.0f,   0.4f,  6.0f, 2, 0 },
    };

    for (const auto& c : cases)
    {
        const auto processor = ImpulseResponse::settledProcessor (c);
        const LadderResponse model (processor->parameters.snapshot(), c.hostRate);
        const auto response = ImpulseResponse::ofProcessor (c, (int) (1.4 * c.hostRate));
        ASSERT_LT (ImpulseResponse::tailPeak (response, 4096), 1.0e-6f) << ImpulseResponse::describe (c);

        for (int i = 0; i <= 60; ++i)
        {
            const auto frequency = 20.0 * std::pow (0.42 * c.hostRate / 20.0, i / 60.0);
            const auto measured = std::abs (ImpulseResponse::spectrumAt (response, frequency, c.hostRate));

            // Within 0.3 % (0.026 dB), and 2e-4 more: the 2x path measures a little off where it
            // passes little (0.2 dB at -48 dB), as JUCE's oversampler sets its filter states to
            // zero below 1e-8 after each block, 80 dB under the impulse.
            EXPECT_NEAR (std::abs (model.at (frequency)), measured, 0.003 * measured + 2.0e-4)
                << ImpulseResponse::describe (c) << " at " << frequency;
        }

        EXPECT_EQ (model.at (0.5 * c.hostRate), std::complex<double> {}) << "nothing passes at half the rate";
    }
}
