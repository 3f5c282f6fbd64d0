#include "processor/OversamplingStage.h"

void OversamplingStage::prepare (int channelCount, int maximumBlockSize)
{
    preparedChannels = (size_t) std::max (1, channelCount);
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        preparedChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->initProcessing ((size_t) std::max (1, maximumBlockSize));
}

void OversamplingStage::reset() noexcept
{
    if (oversampler != nullptr)
        oversampler->reset();
}

bool OversamplingStage::canTake (size_t numChannels) const noexcept
{
    return oversampler != nullptr && numChannels <= preparedChannels;
}
