#pragma once

#include "processor/FilterSettings.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <vector>

/** Four-stage zero-delay ladder filter with saturating input and feedback, low/high cutoff
    shaping and a low-cutoff ring tone. All filter arithmetic is 64-bit; audio is 32-bit.

    It filters at the rate it is given, with the settings it is given for each block; the 2x
    path's resampling is a stage of its own (OversamplingStage), and LadderChain puts the two
    together for the processor.
*/
class LadderEngine
{
public:
    static constexpr int maxChannels = 8;

    /** Sizes the scratch buffers for blocks of up to twice maximumBlockSize (the 2x path) and
        clears the filter; hostRate is the rate the settings' cutoff is clamped for. Never call
        it concurrently with process. */
    void prepare (double hostRate, int maximumBlockSize);

    /** Clears the filter memory; the cutoff smoother lands on the last block's cutoff. */
    void reset();

    /** Clears the filter memory for a fresh start at these settings: the smoother lands on their
        cutoff, so the first block does not glide from the old one. */
    void reset (const FilterSettings& settingsToStartFrom);

    /** Filters the block in place with one block's settings (as settingsFromParameters gives
        them); rate is the rate the block runs at (the host rate, or twice it on the 2x path). */
    void process (juce::dsp::AudioBlock<float> block, const FilterSettings& settings, double rate);

    /** The terms computed once per block from the settings and the processing rate. */
    struct BlockTerms
    {
        double targetCutoff, shapingLow, shapingLowSquared, ringAmount, ringPhaseStep;
        double feedbackGain, loopSaturation, summingBlend, outputGain;
    };

    static BlockTerms computeBlockTerms (double cutoff, double resonance, double drive,
                                         double makeupDb, double rate);

    //==============================================================================
    // The pieces of the engine's arithmetic that its small-signal response (LadderResponse)
    // is built from, so that the drawing and the sound come from the same code.

    /** The settings the engine takes for a block of raw parameter values: each value clamped to
        what the engine takes (a NaN lands on the low end), the cutoff to 20 Hz ... 0.49 x the
        host rate, the mode to 0, 1 or 2 (anything else is LowPass), the slope to 0, 1 or 2
        (anything else is four poles); the oversampling choice passes as it is. */
    static FilterSettings settingsFromParameters (const FilterSettings& parameters, double hostRate) noexcept;

    /** The host rate prepare keeps: one that is not finite or not positive becomes 44100. */
    static double usableSampleRate (double rate) noexcept;

    /** The cutoff a block is filtered at, for the processing rate: 20 Hz up to 0.49 x rate. */
    static double clampedCutoff (double cutoff, double rate) noexcept;

    /** The bilinear-prewarped one-pole gain G = g / (1 + g), g = tan (pi cutoff / rate), of
        each trapezoidal stage: y = (in - s) G + s, then s becomes 2 y - s. */
    static double stageGain (double cutoff, double rate) noexcept;

    /** The feedback gain the loop really uses: the block's K, capped where the stage gain would
        let the loop ring (LadderShaping::stableFeedbackLimit). */
    static double loopFeedbackGain (double feedbackGain, double stageGain, double rate) noexcept;

    /** The mode and slope the filter kernel runs for a settings value. */
    static int kernelMode (int modeIndex) noexcept;
    static int kernelSlope (int slopeIndex) noexcept;

    /** Which compiled filter kernel runs: the one for wide vector units (AVX2 with fused
        multiply-add) where the processor has them, else the one any x86-64 can run. */
    enum class Kernel { baseline, wide };
    static Kernel bestKernel() noexcept;
    void useKernel (Kernel k) noexcept   { kernel = k; }

private:
    friend struct DspProbe;

    /** Fills coefficients and feedbackGains for the block: one per sample while the cutoff
        glides (returns true), or only the first while it is settled (returns false). */
    bool advanceCutoffSmoother (double targetCutoff, double feedbackGain, double rate, size_t numSamples);
    void growScratch (size_t numSamples);

    /** Writes the smoother's cutoff for each sample of a glide from start towards target and
        returns the last. */
    static double smoothedCutoffs (double* cutoffs, size_t numSamples, double start, double target, double smoothing) noexcept;

    /** Turns a glide's per-sample cutoffs into stage gains in place, with the capped feedback
        gain of each sample beside them. */
    void glidingGains (double* cutoffsToStageGains, double* feedbackGains, size_t numSamples,
                       double feedbackGain, double rate) const noexcept;

    /** Filters channel and, when given, channel + 1 side by side in the two lanes of the
        vector units; a lone channel runs beside a silent lane, so it sounds the same. */
    void processPair (juce::dsp::AudioBlock<float>& block, size_t channel, bool withPartner, const BlockTerms& terms, bool gliding);

    void clearChannelIfNotFinite (size_t channel);

    // The last settled fill of coefficients and feedbackGains: the same settings need no new one.
    struct SettledFill
    {
        double cutoff = -1.0, rate = 0.0, feedbackGain = 0.0;
    };

    SettledFill settledFill;

    // Computed again only when a setting or the rate changes.
    struct TermsKey
    {
        double cutoff = -1.0, resonance = 0.0, drive = 0.0, makeupDb = 0.0, rate = 0.0;
        bool operator== (const TermsKey& other) const noexcept
        {
            return cutoff == other.cutoff && resonance == other.resonance && drive == other.drive
                && makeupDb == other.makeupDb && rate == other.rate;
        }
    };

    TermsKey termsKey;
    BlockTerms cachedTerms {};
    double smootherRate = 0.0, smootherFactor = 0.0;

    // Sized with coefficients: a silent partner lane for an odd channel.
    std::vector<float> spareLane;

    //==============================================================================
    double hostSampleRate = 44100.0;
    FilterSettings settings;
    Kernel kernel = bestKernel();

    using ChannelState = std::array<double, maxChannels>;
    ChannelState stage1 {}, stage2 {}, stage3 {}, stage4 {};
    ChannelState lastOutput {};
    ChannelState ringPhase {};
    ChannelState ringEnvelope {};

    std::vector<double> coefficients;
    double smoothedCutoffHz = ParameterSpecs::cutoff.defaultValue;

    /** Per-sample feedback gain for the current block: the block's K, capped where the stage
        gain of that sample would let the loop ring (LadderShaping::stableFeedbackLimit). */
    std::vector<double> feedbackGains;
};
