#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** The 2x path's resampling: JUCE's half-band polyphase IIR oversampler, one stage up and one
    down, with the room for the block size it was prepared with. */
class OversamplingStage
{
public:
    /** Builds the oversampler for this many channels and blocks of up to maximumBlockSize. */
    void prepare (int channelCount, int maximumBlockSize);

    /** Clears the resampling filters. */
    void reset() noexcept;

    /** Whether a block with this many channels can take the 2x path: only once prepared, and
        not wider than prepared. */
    bool canTake (size_t numChannels) const noexcept;

    /** Runs the block up, hands the block's channels at twice the rate to filter and runs the
        result back down into the block. The oversampler hands back all the channels it was
        built for: only the block's own are filtered, so a narrower block never runs stale
        data through the filter's memory. */
    template <typename FilterAtDoubleRate>
    void process (juce::dsp::AudioBlock<float> block, FilterAtDoubleRate&& filter)
    {
        auto up = oversampler->processSamplesUp (block);
        filter (up.getSubsetChannelBlock (0, block.getNumChannels()));
        oversampler->processSamplesDown (block);
    }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    size_t preparedChannels = 0;
};
