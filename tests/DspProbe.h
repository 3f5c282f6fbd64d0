#pragma once

#include "processor/LadderChain.h"
#include "processor/LadderEngine.h"
#include "processor/TessalineAudioProcessor.h"

/** The one window tests and benchmarks have into the DSP's private state: what the filter holds
    between blocks, which path it takes, and the kernel it runs. */
struct DspProbe
{
    using ChannelState = LadderEngine::ChannelState;

    static LadderChain& chainOf (TessalineAudioProcessor& processor)              { return processor.chain; }
    static const LadderEngine& engineOf (const LadderChain& chain)                { return chain.engine; }
    static const LadderEngine& engineOf (const TessalineAudioProcessor& processor) { return processor.chain.engine; }

    /** The settings the last block was filtered with. */
    static const FilterSettings& settingsOf (const LadderEngine& engine)   { return engine.settings; }
    static double smoothedCutoffOf (const LadderEngine& engine)            { return engine.smoothedCutoffHz; }

    static const ChannelState& stage1Of (const LadderEngine& engine)       { return engine.stage1; }
    static const ChannelState& lastOutputOf (const LadderEngine& engine)   { return engine.lastOutput; }
    static const ChannelState& ringPhaseOf (const LadderEngine& engine)    { return engine.ringPhase; }
    static const ChannelState& ringEnvelopeOf (const LadderEngine& engine) { return engine.ringEnvelope; }

    /** The ladder's whole memory, stage by stage and the last output. */
    static std::array<ChannelState, 5> memoryOf (const LadderEngine& engine)
    {
        return { engine.stage1, engine.stage2, engine.stage3, engine.stage4, engine.lastOutput };
    }

    static bool takesTheOversampledPath (const TessalineAudioProcessor& processor) { return processor.chain.oversamplingOn; }
    static bool hasOversampler (const TessalineAudioProcessor& processor)          { return processor.chain.oversampling.canTake (1); }
};
