// Audio through the plug-in must be the processor's audio, with the host's parameter events
// taking effect at their frame of the block they arrive with.

#include "processor/ParameterSpecs.h"
#include "processor/TessalineAudioProcessor.h"
#include "tests/ProcessorTestTools.h"
#include "tests/clap/ClapTestEventList.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/clap/ClapTestInstance.h"
#include "tests/clap/ClapTestLibrary.h"
#include "tests/clap/ClapTestOutputStream.h"

#include "tests/SanitizerTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int maxBlockSize = 256;

    std::vector<float> testSignal (int numFrames, int channel)
    {
        std::vector<float> signal ((size_t) numFrames);
        juce::Random random (1234 + channel);

        for (int i = 0; i < numFrames; ++i)
            signal[(size_t) i] = 0.4f * std::sin (0.031f * (float) i * (float) (channel + 1)) + 0.3f * (random.nextFloat() - 0.5f);

        return signal;
    }

    using Changes = std::vector<std::pair<const char*, double>>; // identifier, normalised value

    // Where the processor must see new values: before rendering from `frame` on.
    struct Step
    {
        int frame;
        Changes changes;
    };

    /** The processor driven directly over `totalFrames` of the test signal: the changes of each
        step before rendering from its frame, and one processBlock call for each span between
        the steps' frames and the given ends. */
    std::vector<std::vector<float>> processDirectly (const std::vector<Step>& steps, std::set<int> ends, int totalFrames)
    {
        TessalineAudioProcessor processor;
        ProcessorTestTools::prepare (processor, sampleRate, maxBlockSize);
        std::vector<std::vector<float>> audio { testSignal (totalFrames, 0), testSignal (totalFrames, 1) };
        ends.insert (totalFrames);

        for (auto& step : steps)
            ends.insert (step.frame);

        juce::MidiBuffer midi;
        int start = 0;

        for (auto end : ends)
        {
            for (auto& step : steps)
                if (step.frame == start)
                    for (auto [identifier, value] : step.changes)
                        processor.apvts.getParameter (identifier)->setValueNotifyingHost ((float) value);

            if (end > start)
            {
                float* channels[] = { audio[0].data() + start, audio[1].data() + start };
                juce::AudioBuffer<float> buffer (channels, 2, end - start);
                processor.processBlock (buffer, midi);
            }

            start = end;
        }

        return audio;
    }

    struct TimedValue
    {
        const char* identifier;
        double value;
        uint32_t frame;
    };

    // A block as the host sends it: its length and the values it carries.
    struct HostBlock
    {
        int numFrames;
        std::vector<TimedValue> values;
    };

    int totalFramesOf (const std::vector<HostBlock>& blocks)
    {
        int total = 0;

        for (auto& block : blocks)
            total += block.numFrames;

        return total;
    }

    /** The id the plug-in gives one of the processor's parameters, found by the processor's name for it. */
    clap_id idFor (const ClapTestInstance& instance, const TessalineAudioProcessor& namesSource, const char* identifier)
    {
        return instance.idOf (namesSource.apvts.getParameter (identifier)->getName (100).toStdString());
    }

    // How the host lays out its buffers: one set for input and output, two sets, or outputs
    // that start a few samples into the inputs' memory.
    enum class Buffers { inPlace, separate, overlapping };

    // Whether each value comes inside a gesture of its own, as from a host's automation lane
    // being dragged.
    enum class Gestures { none, aroundEachValue };

    /** The test signal through the plug-in in the host's blocks, with their values. */
    std::vector<std::vector<float>> processThroughThePlugin (const std::vector<HostBlock>& blocks, Buffers buffers,
                                                            Gestures gestures)
    {
        ClapTestLibrary library { TESSALINE_CLAP_PATH };
        ClapTestInstance instance { library };
        EXPECT_TRUE (instance.created);
        auto* plugin = instance.plugin;
        const TessalineAudioProcessor namesSource;

        EXPECT_TRUE (plugin->activate (plugin, sampleRate, 1, maxBlockSize));
        EXPECT_TRUE (instance.startProcessing());

        const auto total = totalFramesOf (blocks);
        std::vector<std::vector<float>> input { testSignal (total, 0), testSignal (total, 1) };
        std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) total, 99.0f));
        auto& target = buffers == Buffers::inPlace ? input : output;
        constexpr size_t overlap = 3;
        std::vector<std::vector<float>> shared (2);
        int offset = 0;

        for (auto& block : blocks)
        {
            ClapTestEventList events;

            for (auto& timed : block.values)
            {
                const auto id = idFor (instance, namesSource, timed.identifier);

                if (gestures == Gestures::aroundEachValue)
                    events.addGesture (CLAP_EVENT_PARAM_GESTURE_BEGIN, id);

                events.addValue (id, timed.value, timed.frame);

                if (gestures == Gestures::aroundEachValue)
                    events.addGesture (CLAP_EVENT_PARAM_GESTURE_END, id);
            }

            float* inChannels[] = { input[0].data() + offset, input[1].data() + offset };
            float* outChannels[] = { target[0].data() + offset, target[1].data() + offset };

            if (buffers == Buffers::overlapping)
            {
                for (size_t channel = 0; channel < 2; ++channel)
                {
                    shared[channel].assign (inChannels[channel], inChannels[channel] + block.numFrames);
                    shared[channel].resize ((size_t) block.numFrames + overlap);
                    inChannels[channel] = shared[channel].data();
                    outChannels[channel] = shared[channel].data() + overlap;
                }
            }

            clap_audio_buffer_t in { inChannels, nullptr, 2, 0, 0 };
            clap_audio_buffer_t out { outChannels, nullptr, 2, 0, 0 };

            EXPECT_EQ (instance.process (in, out, (uint32_t) block.numFrames, events), CLAP_PROCESS_CONTINUE);
            EXPECT_TRUE (events.pushed.empty()); // host automation is not echoed

            if (buffers == Buffers::overlapping)
                for (size_t channel = 0; channel < 2; ++channel)
                    std::copy_n (outChannels[channel], block.numFrames, target[channel].data() + offset);

            offset += block.numFrames;
        }

        instance.stopProcessing();
        plugin->deactivate (plugin);
        EXPECT_TRUE (instance.host.takeLog().empty());
        return target;
    }

    size_t countMismatches (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
    {
        size_t mismatches = 0;

        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t i = 0; i < a[channel].size(); ++i)
                if (a[channel][i] != b[channel][i])
                    ++mismatches;

        return mismatches;
    }
}

TEST (ClapPluginProcessing, GivesTheProcessorsAudioInPlaceWithSeparateAndWithOverlappingBuffers)
{
    // Values at the start of a block (identifier -> normalised value): in the first, a choice
    // of mode, slope and oversampling later on, and one block longer than the host announced.
    const std::vector<std::pair<int, std::map<const char*, double>>> blocks {
        { 256, { { ParameterSpecs::cutoff.id, 0.35 }, { ParameterSpecs::resonance.id, 0.8 }, { ParameterSpecs::drive.id, 0.3 } } },
        { 256, {} },
        { 100, { { ParameterSpecs::mode.id, 0.5 }, { ParameterSpecs::makeupGain.id, 0.5 } } },
        { 256, { { ParameterSpecs::oversampling.id, 0.0 } } },
        { 17,  { { ParameterSpecs::slope.id, 0.5 }, { ParameterSpecs::cutoff.id, 0.6 } } },
        { 600, { { ParameterSpecs::mode.id, 1.0 } } },
        { 256, {} },
    };

    // The processor sees each block's values before it, and a block beyond the announced size
    // in announced-size pieces.
    std::vector<HostBlock> hostBlocks;
    std::vector<Step> steps;
    std::set<int> ends;
    int offset = 0;

    for (auto& [numFrames, changes] : blocks)
    {
        hostBlocks.push_back ({ numFrames, {} });
        steps.push_back ({ offset, {} });

        for (auto [identifier, value] : changes)
        {
            hostBlocks.back().values.push_back ({ identifier, value, 0 });
            steps.back().changes.emplace_back (identifier, value);
        }

        for (int start = 0; start < numFrames; start += maxBlockSize)
            ends.insert (offset + std::min (start + maxBlockSize, numFrames));

        offset += numFrames;
    }

    const auto expected = processDirectly (steps, ends, offset);

    for (auto buffers : { Buffers::inPlace, Buffers::separate, Buffers::overlapping })
    {
        const auto actual = processThroughThePlugin (hostBlocks, buffers, Gestures::none);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            ASSERT_EQ (actual[channel].size(), expected[channel].size());
            size_t mismatches = 0;

            for (size_t i = 0; i < expected[channel].size(); ++i)
                if (actual[channel][i] != expected[channel][i])
                    ++mismatches;

            EXPECT_EQ (mismatches, 0u) << "buffers " << (int) buffers << ", channel " << channel;
        }
    }
}

//==============================================================================
namespace
{
    struct SampleAccurateCase
    {
        const char* name;
        std::vector<TimedValue> events; // in the host's order, in the first of two blocks
        std::vector<Step> steps;
    };

    constexpr int eventBlockFrames = 256, quietBlockFrames = 64;

    // The processor driven directly: one call for each span between steps and block ends.
    std::vector<std::vector<float>> processInSteps (const std::vector<Step>& steps)
    {
        return processDirectly (steps, { eventBlockFrames }, eventBlockFrames + quietBlockFrames);
    }

    // The plug-in in place, the events in the first block, none in the second.
    std::vector<std::vector<float>> processThroughThePlugin (const std::vector<TimedValue>& timedValues)
    {
        return processThroughThePlugin ({ { eventBlockFrames, timedValues }, { quietBlockFrames, {} } },
                                        Buffers::inPlace, Gestures::aroundEachValue);
    }
}

TEST (ClapPluginProcessing, ParameterValuesTakeEffectAtTheirFrame)
{
    constexpr auto cutoff = ParameterSpecs::cutoff.id, resonance = ParameterSpecs::resonance.id, drive = ParameterSpecs::drive.id,
                   mode = ParameterSpecs::mode.id, oversampling = ParameterSpecs::oversampling.id;

    const SampleAccurateCase cases[] = {
        { "a step inside the block",
          { { cutoff, 0.3, 100 } },
          { { 100, { { cutoff, 0.3 } } } } },
        { "values at one frame take effect together",
          { { cutoff, 0.3, 77 }, { resonance, 0.9, 77 }, { mode, 0.5, 77 } },
          { { 77, { { cutoff, 0.3 }, { resonance, 0.9 }, { mode, 0.5 } } } } },
        { "single-frame spans at both ends",
          { { drive, 0.6, 1 }, { cutoff, 0.4, 254 }, { resonance, 0.7, 255 } },
          { { 1, { { drive, 0.6 } } }, { 254, { { cutoff, 0.4 } } }, { 255, { { resonance, 0.7 } } } } },
        { "oversampling off and on again",
          { { oversampling, 0.0, 64 }, { cutoff, 0.2, 128 }, { oversampling, 1.0, 192 } },
          { { 64, { { oversampling, 0.0 } } }, { 128, { { cutoff, 0.2 } } }, { 192, { { oversampling, 1.0 } } } } },
        // Out of order: a value for a frame already rendered takes effect where rendering
        // stands, after the values before it in the list.
        { "events out of order",
          { { cutoff, 0.3, 150 }, { resonance, 0.8, 60 }, { cutoff, 0.6, 100 } },
          { { 150, { { cutoff, 0.3 }, { resonance, 0.8 }, { cutoff, 0.6 } } } } },
        // At or past the block's end: after its last frame, so from the next block on.
        { "events at and past the block's end",
          { { cutoff, 0.3, eventBlockFrames }, { resonance, 0.8, 100000 } },
          { { eventBlockFrames, { { cutoff, 0.3 }, { resonance, 0.8 } } } } },
    };

    for (const auto& c : cases)
    {
        // What the plug-in did before: every value of the block before its first frame.
        Step allAtTheStart { 0, {} };

        for (auto& timed : c.events)
            allAtTheStart.changes.emplace_back (timed.identifier, timed.value);

        const auto expected = processInSteps (c.steps);
        const auto actual = processThroughThePlugin (c.events);

        EXPECT_EQ (countMismatches (actual, expected), 0u) << c.name;
        EXPECT_GT (countMismatches (processInSteps ({ allAtTheStart }), expected), 0u) << c.name << ": the case cannot tell";
    }
}

TEST (ClapPluginProcessing, ValuesSetOnTheAudioThreadReachTheSavedStateAndAreNotEchoed)
{
    // The audio thread sets values without telling listeners; the value tree the state is
    // written from must hear of them all the same.
    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ClapTestInstance instance { library };
    ASSERT_TRUE (instance.created);
    auto& host = instance.host;
    auto* plugin = instance.plugin;

    TessalineAudioProcessor reference;
    const std::pair<const char*, double> values[] = { { ParameterSpecs::cutoff.id, 0.3 }, { ParameterSpecs::mode.id, 1.0 },
                                                      { ParameterSpecs::drive.id, 0.25 } };
    ClapTestEventList events;
    uint32_t frame = 5;

    for (auto [identifier, value] : values)
    {
        auto* parameter = reference.apvts.getParameter (identifier);
        parameter->setValueNotifyingHost ((float) value);
        events.addValue (idFor (instance, reference, identifier), value, frame);
        frame += 40;
    }

    ASSERT_TRUE (plugin->activate (plugin, sampleRate, 1, maxBlockSize));
    std::vector<float> left ((size_t) maxBlockSize, 0.1f), right (left);
    float* channels[] = { left.data(), right.data() };
    clap_audio_buffer_t in { channels, nullptr, 2, 0, 0 };
    clap_audio_buffer_t out { channels, nullptr, 2, 0, 0 };

    host.runOnAudioThread ([&]
    {
        plugin->start_processing (plugin);
        auto context = ClapTestHost::processContext (in, out, (uint32_t) maxBlockSize, events.input(), events.output());
        plugin->process (plugin, &context);
        plugin->stop_processing (plugin);
    });

    juce::MemoryBlock expected;
    reference.getStateInformation (expected);

    // Saved before any timer ran, and again after the timers told the listeners.
    for (int pass = 0; pass < 2; ++pass)
    {
        ClapTestOutputStream stream;
        ASSERT_TRUE (instance.state->save (plugin, stream.get()));
        EXPECT_EQ (juce::MemoryBlock (stream.bytes.data(), stream.bytes.size()), expected) << "pass " << pass;
        host.runTimers();
    }

    plugin->deactivate (plugin);
    EXPECT_TRUE (events.pushed.empty());
    EXPECT_EQ (host.flushRequests, 0);
    EXPECT_TRUE (host.takeLog().empty());
}

//==============================================================================
namespace
{
    // What a host may announce and then send: the largest block size CLAP can express, and a
    // block longer than the wrapper's largest piece, with the buffers fitting and not fitting
    // the processor (a missing output channel sends the audio through the wrapper's own buffer).
    bool processesHugeBlocksWithinAddressSpaceOf (rlim_t bytes)
    {
        const rlimit limit { bytes, bytes };

        if (setrlimit (RLIMIT_AS, &limit) != 0)
            return false;

        constexpr uint32_t numFrames = 70000;
        TessalineAudioProcessor reference;
        ProcessorTestTools::prepare (reference, sampleRate, 0x7fffffff);
        std::vector<std::vector<float>> expected { testSignal ((int) numFrames, 0), testSignal ((int) numFrames, 1) };
        float* expectedChannels[] = { expected[0].data(), expected[1].data() };
        juce::AudioBuffer<float> expectedBuffer (expectedChannels, 2, (int) numFrames);
        juce::MidiBuffer midi;
        reference.processBlock (expectedBuffer, midi);

        ClapTestLibrary library { TESSALINE_CLAP_PATH };
        ClapTestInstance instance { library };

        if (! instance.created)
            return false;

        auto& host = instance.host;
        auto* plugin = instance.plugin;

        if (! plugin->activate (plugin, sampleRate, 1, 0x7fffffffu))
            return false;

        auto ok = true;
        host.runOnAudioThread ([&] { ok = plugin->start_processing (plugin); });

        for (auto numOutputChannels : { 2u, 1u })
        {
            std::vector<std::vector<float>> audio { testSignal ((int) numFrames, 0), testSignal ((int) numFrames, 1) };
            float* channels[] = { audio[0].data(), audio[1].data() };
            std::vector<float> output (numFrames);
            float* outputChannels[] = { output.data() };
            clap_audio_buffer_t in { channels, nullptr, 2, 0, 0 };
            clap_audio_buffer_t out { numOutputChannels == 2 ? channels : outputChannels, nullptr, numOutputChannels, 0, 0 };
            ClapTestEventList events;
            auto context = ClapTestHost::processContext (in, out, numFrames, events.input(), events.output());
            host.runOnAudioThread ([&] { ok = ok && plugin->process (plugin, &context) == CLAP_PROCESS_CONTINUE; });

            // Each pass starts from the filter state the last left; only the first compares.
            if (numOutputChannels == 2)
                ok = ok && audio == expected;
            else
                ok = ok && std::all_of (output.begin(), output.end(), [] (float x) { return std::isfinite (x); });

            plugin->reset (plugin);
        }

        host.runOnAudioThread ([&] { plugin->stop_processing (plugin); });
        plugin->deactivate (plugin);
        return ok;
    }
}

TEST (ClapPluginProcessingDeathTest, HugeAnnouncedBlocksFitInAFourGibibyteAddressSpace)
{
    if (SanitizerTools::addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory alone is larger than the 4 GiB limit";

    // In a fresh copy of this program, whose address space the limit then binds.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::exit (processesHugeBlocksWithinAddressSpaceOf (rlim_t (4) << 30) ? 0 : 1),
                 ::testing::ExitedWithCode (0), "");
}
