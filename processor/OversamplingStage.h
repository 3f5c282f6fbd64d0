#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The 2x path's resampling: the half-band polyphase IIR filters of JUCE's 2x oversampler
    (juce::dsp::Oversampling, one filterHalfBandPolyphaseIIR stage at maximum quality, designed by
    JUCE's own FilterDesign), run with up to four channels side by side in the lanes of the
    vector units. Each lane does JUCE's arithmetic step for step, in the same order and without
    fused multiply-adds, so the samples are exactly the ones JUCE's oversampler gives; only the
    time it takes is shared between the channels. */
class OversamplingStage
{
public:
    /** Builds the filters for this many channels and blocks of up to maximumBlockSize. */
    void prepare (int channelCount, int maximumBlockSize);

    /** Clears the resampling filters. */
    void reset() noexcept;

    /** Whether a block with this many channels can take the 2x path: only once prepared, and
        not wider than prepared. */
    bool canTake (size_t numChannels) const noexcept;

    /** Runs the block (of at most the prepared size) up, hands the block's channels at twice
        the rate to filter and runs the result back down into the block. */
    template <typename FilterAtDoubleRate>
    void process (juce::dsp::AudioBlock<float> block, FilterAtDoubleRate&& filter)
    {
        jassert (block.getNumSamples() <= preparedBlockSize);
        processUp (block);
        filter (juce::dsp::AudioBlock<float> (upsampled).getSubBlock (0, 2 * block.getNumSamples())
                                                        .getSubsetChannelBlock (0, block.getNumChannels()));
        processDown (block);
    }

    /** One direction's half-band filter as JUCE's stage runs it: at the host rate, a direct and
        a delayed cascade of first-order allpasses (a + z^-1) / (1 + a z^-1), the delayed one's
        output taking the odd samples. The coefficients are JUCE's 32-bit ones. */
    struct HalfBandFilter
    {
        static constexpr int maxSections = 16;
        double direct[maxSections] {}, delayed[maxSections] {};
        int numDirect = 0, numDelayed = 0;
    };

    static const HalfBandFilter& upsamplingFilter();
    static const HalfBandFilter& downsamplingFilter();

    /** Up to four channels side by side, one in each lane of a vector. */
    using Lanes = float __attribute__ ((vector_size (16)));
    static constexpr size_t lanesPerGroup = 4;

private:

    /** One direction's coefficients as lanes, and each group's allpass states. */
    struct Cascades
    {
        void prepare (const HalfBandFilter& filter, size_t numGroups);
        void clear() noexcept;
        void snapStatesToZero() noexcept;

        /** Runs x through the direct cascade (and returns its output), through the delayed one
            into delayedOut, with the states of group g. */
        Lanes run (Lanes& delayedOut, Lanes x, Lanes y, size_t group) noexcept;

        std::vector<Lanes> coefficients;   // the direct cascade's, then the delayed one's
        std::vector<Lanes> states;         // per group, in the same order
        size_t numDirect = 0, numStages = 0;
    };

    void processUp (const juce::dsp::AudioBlock<float>& block) noexcept;
    void processDown (juce::dsp::AudioBlock<float>& block) noexcept;

    Cascades up, down;
    std::vector<Lanes> downDelays;   // per group: the delayed cascade's last output
    juce::AudioBuffer<float> upsampled;
    size_t preparedChannels = 0, preparedBlockSize = 0;
};
