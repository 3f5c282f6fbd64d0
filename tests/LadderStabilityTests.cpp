/*
 * Stability tests for the ladder filter at three levels: the feedback limit is checked against a
 * plain linear model of the loop, the whole processor is checked on settings that used to ring on,
 * and the engine is compared sample by sample with a reference algorithm where the loop already
 * decays fast. The anonymous-namespace helpers build a processor from a `Setting`, run a signal
 * through it in 256-sample blocks and measure peaks over sample ranges. Decay is judged against
 * `minus100Db` after a fixed time, so each test pads its input with enough silence for the checked
 * window to exist.
 */
#include "processor/LadderEngine.h"
#include "tests/EngineHarness.h"
#include "processor/LadderShaping.h"
#include "tests/ProcessorTestTools.h"
#include "tests/ReferenceLadder.h"
#include "tests/SignalTools.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace ProcessorTestTools;

namespace
{
    // A linear amplitude of 1e-5 is 20·log10(1e-5) = -100 dB relative to full scale.
    constexpr float minus100Db = 1.0e-5f;

    // Cases written with four values take drive 1, mode 0 and slope 2 from the member defaults.
    struct Setting
    {
        double hostRate;
        bool oversampled;
        float cutoff, resonance, drive = 1.0f;
        int mode = 0, slope = 2;
    };

    std::string describe (const Setting& s)
    {
        // Used only to label failing expectations, so a failure names the full setting.
        return juce::String::formatted ("%.0f Hz %s, cutoff %.0f, r %.2f, drive %.1f, mode %d slope %d",
                                        s.hostRate, s.oversampled ? "2x" : "off", s.cutoff, s.resonance,
                                        s.drive, s.mode, s.slope).toStdString();
    }

    /** A stereo processor set up the way a host would run it, settled on the setting. */
    std::unique_ptr<TessalineAudioProcessor> processorFor (const Setting& s, int blockSize = 256)
    {
        // Parameters are written before `prepare`, so preparation runs with them already in place.
        auto processor = std::make_unique<TessalineAudioProcessor>();
        setRaw (*processor, "cutoff", s.cutoff);
        setRaw (*processor, "resonance", s.resonance);
        setRaw (*processor, "drive", s.drive);
        setRaw (*processor, "mode", (float) s.mode);
        setRaw (*processor, "slope", (float) s.slope);
        setRaw (*processor, "oversampling", s.oversampled ? 1.0f : 0.0f);
        prepare (*processor, s.hostRate, blockSize);
        return processor;
    }

    std::vector<float> throughProcessor (TessalineAudioProcessor& processor, const std::vector<float>& input)
    {
        // The input fills a two-channel buffer, but only channel 0 comes back, so both channels
        // are assumed to behave alike.
        auto buffer = bufferFrom (input, 2);
        processInBlocks (processor, buffer, 256);
        return channelOf (buffer, 0);
    }

    float peakOf (const std::vector<float>& samples, size_t from, size_t to)
    {
        float peak = 0.0f;

        // The upper bound is clamped to the vector's size, so passing a `to` past the end is
        // allowed. An empty range gives 0.
        for (size_t n = from; n < std::min (to, samples.size()); ++n)
            peak = std::max (peak, std::abs (samples[n]));

        return peak;
    }

    std::vector<float> impulse (size_t length, float height = 1.0f)
    {
        // A single nonzero first sample followed by `length - 1` zeros.
        std::vector<float> signal (length, 0.0f);
        signal[0] = height;
        return signal;
    }

    std::vector<float> loudNoise (size_t length, float amplitude, juce::int64 seed)
    {
        // A fixed seed makes the noise the same on every run. `nextFloat` lies in [0, 1), so each
        // sample falls in [-amplitude, amplitude).
        juce::Random random (seed);
        std::vector<float> signal (length);

        for (auto& sample : signal)
            sample = (random.nextFloat() * 2.0f - 1.0f) * amplitude;

        return signal;
    }
}

//==============================================================================
// The loop's small-signal edge and the margin the limit keeps, checked on the plain linear
// recursion (four trapezoidal one-poles, feedback from the previous sample's fourth stage).
TEST (LadderStabilityLimit, SitsJustInsideTheEdgeWithTheDesignedDecay)
{
    // Runs an impulse through four trapezoidal one-poles with feedback `k` from the previous
    // output. It records the peak of each 50 ms window and returns the decay rate in dB per
    // second, where a positive value means the loop is dying away.
    const auto decayDbPerSecond = [] (double stageGain, double k, double rate)
    {
        double s[4] {}, last = 0.0, input = 1.0;
        // At each tested rate 0.45 s divides into exactly nine 50 ms windows, for example 19845
        // samples = 9 × 2205 at 44.1 kHz.
        const auto window = (size_t) (0.05 * rate);
        std::vector<double> peaks;

        for (size_t n = 0; n < (size_t) (0.45 * rate); ++n)
        {
            double y = input - k * last;
            input = 0.0;

            for (auto& state : s)
            {
                // Trapezoidal one-pole update: the output is interpolated from the state by the
                // stage gain, then the state is moved to `2y - state`.
                y = (y - state) * stageGain + state;
                state = 2.0 * y - state;
            }

            last = y;

            // A new window opens at n = 0, so `peaks.back()` exists from the first sample on.
            if (n % window == 0)
                peaks.push_back (0.0);

            peaks.back() = std::max (peaks.back(), std::abs (y));
        }

        // Between the second and the last window, when the fastest poles are long gone.
        return 20.0 * std::log10 (peaks[1] / peaks.back()) / (0.05 * (double) (peaks.size() - 2));
    };

    for (const double rate : { 44100.0, 96000.0, 192000.0 })
        for (const double stageGain : { 0.2, 0.35, 0.5, 0.7, 0.9 })
        {
            // With G = 0.5 the edge is 4 / 2.25 ≈ 1.778. The checks below then require the limit
            // to lie between about 1.760 and 1.778, and the loop at the edge itself to neither
            // grow nor decay by more than 2 dB/s.
            const auto edge = 4.0 / ((1.0 + stageGain) * (1.0 + stageGain));
            const auto limit = LadderShaping::stableFeedbackLimit (stageGain, rate);
            SCOPED_TRACE (juce::String (rate) + " Hz, G " + juce::String (stageGain));

            EXPECT_LT (limit, edge);
            EXPECT_GT (limit, 0.99 * edge);
            EXPECT_NEAR (decayDbPerSecond (stageGain, edge, rate), 0.0, 2.0);
            EXPECT_NEAR (decayDbPerSecond (stageGain, limit, rate), LadderShaping::stableLoopDecayDbPerSecond, 6.0);
        }

    // Low cutoffs, where the slow decay is the ladder's own: the limit stays above the feedback
    // of even the processor's largest resonance 0.99 (3.7016 at 20 Hz, 3.5838 from 110 Hz on).
    struct LowCase { double cutoff, highestFeedback; };

    for (const double rate : { 44100.0, 192000.0 })
        for (const auto& c : { LowCase { 20.0, 3.7016 }, LowCase { 60.0, 3.64 }, LowCase { 110.0, 3.5838 }, LowCase { 400.0, 3.5838 } })
        {
            // Prewarped coefficient g = tan(π·fc/rate), turned into the stage gain G = g / (1 +
            // g). At 20 Hz and 44.1 kHz g ≈ 0.001425, so G ≈ 0.001423.
            const auto g = std::tan (juce::MathConstants<double>::pi * c.cutoff / rate);
            EXPECT_GT (LadderShaping::stableFeedbackLimit (g / (1.0 + g), rate), c.highestFeedback) << c.cutoff << " Hz at " << rate;
        }
}

//==============================================================================
// Settings whose loop rang on by itself: an impulse (or a loud burst with the drive up) must be
// gone below -100 dBFS within a second, through the processor on its own path.
TEST (LadderStability, SettingsThatRangOnNowDieAwayWithinASecond)
{
    // `loudBurst` replaces the impulse with 0.1 s of full-scale noise, which exercises the drive
    // stage.
    struct RingingCase { Setting setting; bool loudBurst; };

    const RingingCase cases[] = {
        { { 48000.0, false, 14000.0f, 0.5f  }, false },
        { { 48000.0, false, 5000.0f,  0.75f }, false },
        { { 48000.0, true,  10000.0f, 0.75f }, false },
        { { 48000.0, true,  14000.0f, 0.75f }, false },
        { { 44100.0, false, 20000.0f, 0.75f }, false },
        { { 44100.0, true,  20000.0f, 0.75f }, false },
        { { 48000.0, false, 20000.0f, 0.75f }, false },
        { { 48000.0, true,  20000.0f, 0.75f }, false },
        { { 96000.0, false, 20000.0f, 0.75f }, false },
        { { 96000.0, true,  20000.0f, 0.75f }, false },
        { { 48000.0, false, 14000.0f, 0.75f, 1.0f, 1, 2 }, false },
        { { 48000.0, true,  14000.0f, 0.75f, 1.0f, 2, 1 }, false },
        { { 44100.0, false, 8000.0f,  0.75f, 10.0f, 0, 2 }, true },
        { { 96000.0, true,  20000.0f, 0.75f, 10.0f, 1, 0 }, true },
    };

    for (const auto& c : cases)
    {
        const auto& s = c.setting;
        // One second in samples at the host rate. The input is padded with 1.05 s of zeros, so the
        // checked window is the last 0.05 s. At 48 kHz with an impulse that is samples 48000 to
        // 50401.
        const auto second = (size_t) s.hostRate;
        auto input = c.loudBurst ? loudNoise (second / 10, 1.0f, 7) : impulse (1);
        input.resize (input.size() + second + second / 20, 0.0f);

        const auto output = throughProcessor (*processorFor (s), input);
        // Measurement starts one second after the input ends: after the noise burst, or from
        // sample 0 for the single-sample impulse.
        const auto silenceStart = c.loudBurst ? second / 10 : 0;
        EXPECT_LT (peakOf (output, silenceStart + second, output.size()), minus100Db) << describe (s);
    }
}

TEST (LadderStability, SweepUpToJustBelowNyquistThenSilenceDiesAway)
{
    // The cutoff rises block by block from 1 kHz to 0.49 of the rate over half a second, with
    // noise going in, then the input stops.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        EngineHarness filter ({ 1000.0f, 0.75f }, rate);
        // The sweep covers about half a second of whole default-size blocks. Integer division
        // drops any part block.
        const auto sweepBlocks = (size_t) (0.5 * rate) / EngineHarness::defaultBlockSize;
        // One block of noise is fed again on every block of the sweep.
        const auto noise = loudNoise (EngineHarness::defaultBlockSize, 0.5f, 3);

        for (size_t block = 0; block <= sweepBlocks; ++block)
        {
            // Exponential sweep: block 0 gives 1000 Hz and the last block gives 0.49 of the rate,
            // for example 21609 Hz at 44.1 kHz. Because the loop uses `<=`, the top cutoff is
            // reached on the final block.
            filter.settings.cutoff = (float) (1000.0 * std::pow (0.49 * rate / 1000.0, (double) block / (double) sweepBlocks));
            filter.run (noise);
        }

        // 1.05 s of silence, of which only the last 0.05 s must fall below -100 dBFS.
        const auto tail = filter.run (std::vector<float> ((size_t) (1.05 * rate), 0.0f));
        EXPECT_LT (peakOf (tail, (size_t) rate, tail.size()), minus100Db) << rate;
        // Requires the first tenth of the tail to stay above -60 dBFS, so a filter that simply
        // went silent cannot pass the decay check.
        EXPECT_GT (peakOf (tail, 0, tail.size() / 10), 1.0e-3f) << "the sweep left the filter silent at " << rate;
    }
}

TEST (LadderStability, GlidesThroughRingingCutoffsStayWithinTheSettingsTheyPass)
{
    // A small impulse played while the cutoff glides is no louder than the same impulse at the
    // loudest of the settled cutoffs along the way.
    struct GlideCase { bool oversampled; float from, to, resonance; };

    const GlideCase cases[] = {
        { true,  20000.0f, 1000.0f, 0.75f },
        { true,  20000.0f, 5000.0f, 0.65f },
        { false, 20000.0f, 1000.0f, 0.75f },
        { false, 5000.0f,  1000.0f, 0.65f },
    };

    constexpr double rate = 48000.0;
    // The impulse sits at -80 dBFS.
    constexpr float height = 1.0e-4f;
    const auto length = (size_t) (0.3 * rate);

    for (const auto& c : cases)
    {
        float loudestSettled = 0.0f;

        for (int step = 0; step <= 24; ++step)
        {
            // Geometric steps from `to` at step 0 up to `from` at step 24, giving 25 settled
            // cutoffs along the glide's path.
            const auto cutoff = (float) (c.to * std::pow (c.from / c.to, step / 24.0));
            auto settled = processorFor ({ rate, c.oversampled, cutoff, c.resonance });
            loudestSettled = std::max (loudestSettled, peakOf (throughProcessor (*settled, impulse (length, height)), 0, length));
        }

        for (const size_t delay : { 48u, 96u, 240u, 480u })
        {
            auto gliding = processorFor ({ rate, c.oversampled, c.from, c.resonance });
            // 2048 samples of silence settle the processor at the starting cutoff before the jump.
            throughProcessor (*gliding, std::vector<float> (2048, 0.0f));
            setRaw (*gliding, "cutoff", c.to);

            std::vector<float> input (length, 0.0f);
            // The impulse arrives 1 to 10 ms after the cutoff is switched at 48 kHz, so it meets
            // the change at different stages.
            input[delay] = height;
            const auto burst = peakOf (throughProcessor (*gliding, input), 0, length);

            EXPECT_LE (burst, loudestSettled) << c.from << " to " << c.to << " Hz, r " << c.resonance << ", impulse at " << delay;
        }
    }
}

//==============================================================================
// Wherever the loop as designed dies away with a margin (an impulse falls below -100 dBFS within
// a quarter of a second), the engine gives the same output as the plain algorithm.
TEST (LadderStability, LoopsStableWithAMarginAreUntouched)
{
    int stableCount = 0, slowCount = 0;
    float largestDifference = 0.0f;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const float cutoff : { 1000.0f, 2500.0f, 4000.0f, 6000.0f, 9000.0f, 13000.0f, 18000.0f })
            for (const float resonance : { 0.25f, 0.5f, 0.75f })
            {
                ReferenceLadder probe (cutoff, rate);
                probe.cutoff = cutoff;
                probe.resonance = resonance;
                // The probe only classifies the setting: if its impulse response is still above
                // -100 dBFS after 0.25 s, the setting counts as slow and is skipped.
                const auto response = probe.run (impulse ((size_t) (0.3 * rate)), rate, 512);

                if (peakOf (response, (size_t) (0.25 * rate), response.size()) >= minus100Db)
                {
                    ++slowCount;
                    continue;
                }

                ++stableCount;
                // 50 ms of noise at amplitude 1.2, beyond full scale, followed by 50 ms of
                // silence. Both the driven response and the tail are compared.
                auto signal = loudNoise ((size_t) (0.05 * rate), 1.2f, 11);
                signal.resize ((size_t) (0.1 * rate), 0.0f);

                for (int mode = 0; mode < 3; ++mode)
                    for (int slope = 0; slope < 3; ++slope)
                    {
                        ReferenceLadder reference (cutoff, rate);
                        reference.cutoff = cutoff;
                        reference.resonance = resonance;
                        reference.drive = 4.0;
                        reference.mode = mode;
                        reference.slope = slope;
                        const auto expected = reference.run (signal, rate, 512);
                        const auto actual = EngineHarness ({ cutoff, resonance, 4.0f, 0.0f, mode, slope }, rate).run (signal);

                        for (size_t n = 0; n < signal.size(); ++n)
                        {
                            // `ASSERT_NEAR` ends the whole test at the first sample that differs
                            // by more than 1e-6.
                            ASSERT_NEAR (actual[n], expected[n], 1.0e-6f)
                                << rate << " Hz, cutoff " << cutoff << ", r " << resonance << ", mode " << mode << " slope " << slope << ", sample " << n;
                            largestDifference = std::max (largestDifference, std::abs (actual[n] - expected[n]));
                        }
                    }
            }

    std::cout << "largest difference from the plain algorithm: " << largestDifference << std::endl;

    // The grid reaches past the settings that die away quickly, into the ringing ones.
    EXPECT_GT (stableCount, 30);
    EXPECT_GT (slowCount, 10);
}
