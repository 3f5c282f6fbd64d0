#pragma once

#include "processor/LadderEngine.h"
#include "processor/OversamplingStage.h"

/** The whole effect as DSP, without the plug-in framework: one block's parameter values in,
    filtered audio out. It clamps the values to what the engine takes, keeps non-finite input
    out of the filters, takes the normal or the 2x path as the oversampling choice says
    (starting the filter afresh when that changes) and cuts a block longer than prepared into
    pieces the oversampler has room for. */
class LadderChain
{
public:
    /** Prepares both paths for this host rate, block size and channel count and clears them.
        Never call it concurrently with process. */
    void prepare (double hostRate, int maximumBlockSize, int channelCount);

    /** Clears the filter and the resampling filters; the filter starts again at the settings of
        the last block (also of an empty one). */
    void reset();

    /** Filters the block in place with one block's raw parameter values. */
    void process (juce::dsp::AudioBlock<float> block, const FilterSettings& parameters) noexcept;

    /** The host rate the settings are clamped for: the prepared one, or 44100 before that. */
    double hostSampleRate() const noexcept   { return hostRate; }

    void useKernel (LadderEngine::Kernel kernel) noexcept   { engine.useKernel (kernel); }

    /** The longest block prepare makes room for; a longer announced size only wastes memory,
        as longer blocks are filtered in pieces anyway. */
    static constexpr int maximumPreparedBlockSize = 1 << 16;

private:
    friend struct DspProbe;

    void followOversamplingChoice (const FilterSettings& settings);
    void processChunk (juce::dsp::AudioBlock<float> chunk, const FilterSettings& settings);

    LadderEngine engine;
    OversamplingStage oversampling;
    double hostRate = 44100.0;
    int preparedBlockSize = 0;
    FilterSettings lastSettings;
    bool oversamplingOn = ParameterSpecs::oversampling.defaultIndex == ParameterSpecs::oversampling2x;
};
