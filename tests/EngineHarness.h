#pragma once

#include "processor/LadderEngine.h"

#include <vector>

/** An engine prepared and settled at its settings, fed mono signals in blocks at one processing
    rate, the way the processor drives it. Change settings between runs to glide. */
struct EngineHarness
{
    static constexpr int defaultBlockSize = 512;

    explicit EngineHarness (const FilterSettings& startSettings, double rate = 48000.0, int blockSize = defaultBlockSize)
        : settings (startSettings), processingRate (rate), maxBlock (blockSize)
    {
        engine.prepare (rate, blockSize);
        engine.reset (settings);
    }

    void process (juce::dsp::AudioBlock<float> block)   { engine.process (block, settings, processingRate); }

    std::vector<float> run (std::vector<float> samples)
    {
        for (size_t start = 0; start < samples.size(); start += (size_t) maxBlock)
        {
            float* channels[] = { samples.data() + start };
            process (juce::dsp::AudioBlock<float> (channels, 1, std::min ((size_t) maxBlock, samples.size() - start)));
        }

        return samples;
    }

    LadderEngine engine;
    FilterSettings settings;
    double processingRate;
    int maxBlock;
};
