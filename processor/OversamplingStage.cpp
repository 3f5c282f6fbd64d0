#include "processor/OversamplingStage.h"

namespace
{
    using HalfBandFilter = OversamplingStage::HalfBandFilter;

    /** The half-band filter of one direction, designed as juce::dsp::Oversampling designs its
        one factor-two stage of type filterHalfBandPolyphaseIIR at maximum quality (transition
        width 0.10 x 0.5 and -90 dB for up-sampling, 0.12 x 0.5 and -75 dB for down-sampling),
        and split into the two cascades the way its stage processes them. */
    HalfBandFilter designHalfBand (float normalisedTransitionWidth, float stopbandDb)
    {
        auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (normalisedTransitionWidth,
                                                                                                          stopbandDb);
        // The delayed path's first entry is the delay itself, which the stage makes by placing
        // that path on the odd samples.
        juce::Array<float> coefficients;

        for (int i = 0; i < structure.directPath.size(); ++i)
            coefficients.add (structure.directPath.getObjectPointer (i)->coefficients[0]);

        for (int i = 1; i < structure.delayedPath.size(); ++i)
            coefficients.add (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        HalfBandFilter filter;
        const auto numStages = std::min (coefficients.size(), 2 * HalfBandFilter::maxSections);
        filter.numDelayed = numStages / 2;
        filter.numDirect = numStages - filter.numDelayed;

        for (int i = 0; i < filter.numDirect; ++i)
            filter.direct[i] = (double) coefficients[i];

        for (int i = 0; i < filter.numDelayed; ++i)
            filter.delayed[i] = (double) coefficients[filter.numDirect + i];

        return filter;
    }

    using Lanes = OversamplingStage::Lanes;
    constexpr auto lanesPerGroup = OversamplingStage::lanesPerGroup;

    /** The channels one group of lanes runs: the group's index, how many lanes it fills and
        where each lane reads and writes. */
    struct GroupOfLanes
    {
        size_t group, width;
        const float* in[lanesPerGroup] {};
        float* out[lanesPerGroup] {};
    };

    template <typename InputOf, typename OutputOf>
    GroupOfLanes lanesFrom (size_t first, size_t numChannels, InputOf&& inputOf, OutputOf&& outputOf) noexcept
    {
        GroupOfLanes lanes { first / lanesPerGroup, std::min (lanesPerGroup, numChannels - first) };

        for (size_t lane = 0; lane < lanes.width; ++lane)
        {
            lanes.in[lane] = inputOf (first + lane);
            lanes.out[lane] = outputOf (first + lane);
        }

        return lanes;
    }

    /** One allpass section as JUCE's stage computes it, in every lane: output = a x + s, then
        s = x - a output, each product rounded on its own (the build compiles this file without
        fused multiply-adds, which would round once where JUCE's oversampler rounds twice). */
    [[gnu::always_inline]] inline Lanes allpass (Lanes x, Lanes alpha, Lanes& state) noexcept
    {
        const Lanes output = alpha * x + state;
        state = x - alpha * output;
        return output;
    }
}

const HalfBandFilter& OversamplingStage::upsamplingFilter()
{
    static const auto filter = designHalfBand (0.10f * 0.5f, -90.0f);
    return filter;
}

const HalfBandFilter& OversamplingStage::downsamplingFilter()
{
    static const auto filter = designHalfBand (0.12f * 0.5f, -75.0f);
    return filter;
}

//==============================================================================
void OversamplingStage::Cascades::prepare (const HalfBandFilter& filter, size_t numGroups)
{
    numDirect = (size_t) filter.numDirect;
    numStages = numDirect + (size_t) filter.numDelayed;
    coefficients.clear();

    for (size_t i = 0; i < numStages; ++i)
    {
        const auto alpha = (float) (i < numDirect ? filter.direct[i] : filter.delayed[i - numDirect]);
        coefficients.push_back (Lanes {} + alpha);
    }

    states.assign (numGroups * numStages, Lanes {});
}

void OversamplingStage::Cascades::clear() noexcept
{
    std::fill (states.begin(), states.end(), Lanes {});
}

void OversamplingStage::Cascades::snapStatesToZero() noexcept
{
    // As JUCE's stage does after each block (JUCE_SNAP_TO_ZERO): a state within 1e-8 of zero
    // becomes zero.
    for (auto& state : states)
        state = (state < -1.0e-8f || state > 1.0e-8f) ? state : Lanes {};
}

OversamplingStage::Lanes OversamplingStage::Cascades::run (Lanes& delayedOut, Lanes x, Lanes y, size_t group) noexcept
{
    auto* groupStates = states.data() + group * numStages;

    for (size_t i = 0; i < numDirect; ++i)
        x = allpass (x, coefficients[i], groupStates[i]);

    for (size_t i = numDirect; i < numStages; ++i)
        y = allpass (y, coefficients[i], groupStates[i]);

    delayedOut = y;
    return x;
}

//==============================================================================
void OversamplingStage::prepare (int channelCount, int maximumBlockSize)
{
    preparedChannels = (size_t) std::max (1, channelCount);
    preparedBlockSize = (size_t) std::max (1, maximumBlockSize);
    const auto numGroups = (preparedChannels + lanesPerGroup - 1) / lanesPerGroup;

    up.prepare (upsamplingFilter(), numGroups);
    down.prepare (downsamplingFilter(), numGroups);
    downDelays.assign (numGroups, Lanes {});
    upsampled.setSize ((int) preparedChannels, (int) (2 * preparedBlockSize), false, true, false);
    reset();
}

void OversamplingStage::reset() noexcept
{
    up.clear();
    down.clear();
    std::fill (downDelays.begin(), downDelays.end(), Lanes {});
    upsampled.clear();
}

bool OversamplingStage::canTake (size_t numChannels) const noexcept
{
    return preparedChannels > 0 && numChannels <= preparedChannels;
}

void OversamplingStage::processUp (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = std::min (block.getNumSamples(), preparedBlockSize);

    for (size_t first = 0; first < numChannels; first += lanesPerGroup)
    {
        const auto lanes = lanesFrom (first, numChannels,
                                      [&] (size_t channel) { return block.getChannelPointer (channel); },
                                      [&] (size_t channel) { return upsampled.getWritePointer ((int) channel); });

        for (size_t n = 0; n < numSamples; ++n)
        {
            Lanes x {};

            for (size_t lane = 0; lane < lanes.width; ++lane)
                x[lane] = lanes.in[lane][n];

            Lanes odd;
            const auto even = up.run (odd, x, x, lanes.group);

            for (size_t lane = 0; lane < lanes.width; ++lane)
            {
                lanes.out[lane][2 * n] = even[lane];
                lanes.out[lane][2 * n + 1] = odd[lane];
            }
        }
    }

    up.snapStatesToZero();
}

void OversamplingStage::processDown (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = std::min (block.getNumSamples(), preparedBlockSize);

    for (size_t first = 0; first < numChannels; first += lanesPerGroup)
    {
        const auto lanes = lanesFrom (first, numChannels,
                                      [&] (size_t channel) { return upsampled.getReadPointer ((int) channel); },
                                      [&] (size_t channel) { return block.getChannelPointer (channel); });
        auto delay = downDelays[lanes.group];

        for (size_t n = 0; n < numSamples; ++n)
        {
            Lanes even {}, odd {};

            for (size_t lane = 0; lane < lanes.width; ++lane)
            {
                even[lane] = lanes.in[lane][2 * n];
                odd[lane] = lanes.in[lane][2 * n + 1];
            }

            Lanes delayedOut;
            const auto directOut = down.run (delayedOut, even, odd, lanes.group);
            const Lanes result = (delay + directOut) * 0.5f;
            delay = delayedOut;

            for (size_t lane = 0; lane < lanes.width; ++lane)
                lanes.out[lane][n] = result[lane];
        }

        downDelays[lanes.group] = delay;
    }

    down.snapStatesToZero();
}
