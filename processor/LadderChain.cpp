#include "processor/LadderChain.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    /** Whether any sample is a NaN or an infinity (all exponent bits set), in a loop without
        branches that the compiler runs several samples at a time. */
    bool hasNonFiniteSample (const float* samples, size_t numSamples) noexcept
    {
        constexpr std::uint32_t exponentBits = 0x7f800000u;
        std::uint32_t found = 0;

        for (size_t n = 0; n < numSamples; ++n)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + n, sizeof (bits));
            found |= (std::uint32_t) ((bits & exponentBits) == exponentBits);
        }

        return found != 0;
    }

    /** A NaN or infinity would otherwise poison the oversampler's filters for good. */
    void replaceNonFiniteSamples (juce::dsp::AudioBlock<float> block) noexcept
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            auto* samples = block.getChannelPointer (channel);

            if (! hasNonFiniteSample (samples, block.getNumSamples()))
                continue;

            for (size_t n = 0; n < block.getNumSamples(); ++n)
                if (! std::isfinite (samples[n]))
                    samples[n] = 0.0f;
        }
    }
}

void LadderChain::prepare (double newHostRate, int maximumBlockSize, int channelCount)
{
    hostRate = LadderEngine::usableSampleRate (newHostRate);
    preparedBlockSize = std::clamp (maximumBlockSize, 1, maximumPreparedBlockSize);
    oversampling.prepare (channelCount, preparedBlockSize);
    engine.prepare (hostRate, preparedBlockSize);
    reset();
}

void LadderChain::reset()
{
    oversampling.reset();
    engine.reset (lastSettings);
}

void LadderChain::process (juce::dsp::AudioBlock<float> block, const FilterSettings& parameters) noexcept
{
    // LadderResponse, which the response graph draws, applies these same clamps.
    const auto settings = LadderEngine::settingsFromParameters (parameters, hostRate);
    lastSettings = settings;
    followOversamplingChoice (settings);
    replaceNonFiniteSamples (block);

    // The oversampler only has room for the block size it was prepared with; a host that sends
    // more gets its block filtered in pieces.
    const auto chunkSize = preparedBlockSize > 0 ? (size_t) preparedBlockSize : block.getNumSamples();

    if (chunkSize == 0)
    {
        processChunk (block, settings);
        return;
    }

    for (size_t start = 0; start < block.getNumSamples(); start += chunkSize)
        processChunk (block.getSubBlock (start, std::min (chunkSize, block.getNumSamples() - start)), settings);
}

void LadderChain::followOversamplingChoice (const FilterSettings& settings)
{
    // The two paths' filter memories mean different things: a switch starts from silence.
    const bool wantOversampling = settings.isOversampled();

    if (wantOversampling != oversamplingOn)
    {
        oversamplingOn = wantOversampling;
        oversampling.reset();
        engine.reset (settings);
    }
}

void LadderChain::processChunk (juce::dsp::AudioBlock<float> chunk, const FilterSettings& settings)
{
    if (oversamplingOn && oversampling.canTake (chunk.getNumChannels()))
        oversampling.process (chunk, [&] (juce::dsp::AudioBlock<float> up) { engine.process (up, settings, 2.0 * hostRate); });
    else
        engine.process (chunk, settings, hostRate);
}
