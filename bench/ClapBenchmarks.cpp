// The plug-in as a host runs it: the same settings and signal as ProcessorBenchmarks' rows, through
// the built Tessaline.clap loaded by the project's test host, each block timed beside the peer's
// (read against processBlockAlone's rows for what the wrapper adds). The rows count the whole
// process's CPU time, since the plug-in runs on the host's audio thread.
// throughClapPluginWithEvents gives the cost of values at frames inside the block (each splits
// the block for the processor), the peer taking the same cutoffs at the same frames: read its
// ratio, and events:16 against events:0.

#include "bench/BenchmarkTools.h"
#include "tests/clap/ClapTestEventList.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/clap/ClapTestInstance.h"
#include "tests/clap/ClapTestLibrary.h"

namespace
{
    using namespace BenchmarkTools;

    Setting settingFor (const benchmark::State& state)
    {
        return { state.range (0) != 0, (float) state.range (1), (float) state.range (2) / 100.0f };
    }

    /** A processor holding a setting, as the source of the plug-in's parameter values. */
    struct SettingSource
    {
        explicit SettingSource (const Setting& setting)   { setUp (processor, setting); }

        /** The setting as parameter events, in the processor's order (the plug-in lists the
            processor's parameters in it). */
        void addTo (ClapTestEventList& events, const ClapTestInstance& instance) const
        {
            for (auto* parameter : processor.getParameters())
                events.addValue (instance.infos[(size_t) parameter->getParameterIndex()].id, parameter->getValue());
        }

        /** The cutoff in Hz at a normalised value, as the plug-in's parameter maps it. */
        float cutoffAt (double normalised) const
        {
            return processor.parameters.cutoff.convertFrom0to1 ((float) normalised);
        }

        juce::ScopedJuceInitialiser_GUI framework;
        TessalineAudioProcessor processor;
    };

    bool loaded (benchmark::State& state, const ClapTestInstance& instance)
    {
        if (! instance.created)
            state.SkipWithError ("the plug-in did not load");

        return instance.created;
    }

    /** The plug-in activated for the benchmark's stereo blocks, with separate input (noise) and
        output buffers as a host has them; deactivated again when it goes. */
    class ActivePlugin final
    {
    public:
        explicit ActivePlugin (ClapTestInstance& instanceToRun) : instance (instanceToRun)
        {
            plugin->activate (plugin, sampleRate, 1, blockSize);
        }

        ~ActivePlugin()   { plugin->deactivate (plugin); }

        ActivePlugin (const ActivePlugin&) = delete;
        ActivePlugin& operator= (const ActivePlugin&) = delete;

        /** The process call for the next block, carrying these events; the steady time runs on. */
        clap_process_t nextBlock (const ClapTestEventList& events)
        {
            auto context = ClapTestHost::processContext (in, out, blockSize, events.input(), events.output(), steadyTime);
            steadyTime += blockSize;
            return context;
        }

        ClapTestInstance& instance;
        const clap_plugin_t* plugin = instance.plugin;
        juce::AudioBuffer<float> input = noiseBuffer (0.25f, 1);
        juce::AudioBuffer<float> output { 2, blockSize };

    private:
        float* inChannels[2] { input.getWritePointer (0), input.getWritePointer (1) };
        float* outChannels[2] { output.getWritePointer (0), output.getWritePointer (1) };
        clap_audio_buffer_t in { inChannels, nullptr, 2, 0, 0 };
        clap_audio_buffer_t out { outChannels, nullptr, 2, 0, 0 };
        int64_t steadyTime = 0;
    };

    /** As a host runs it: an empty event list each block, the settings as parameter events in
        the first. Arguments: oversampling, cutoff in Hz, resonance in hundredths. */
    void throughClapPlugin (benchmark::State& state)
    {
        ClapTestLibrary library { TESSALINE_CLAP_PATH };
        ClapTestInstance instance { library };

        if (! loaded (state, instance))
            return;

        ClapTestEventList settings, noEvents;
        SettingSource (settingFor (state)).addTo (settings, instance);

        ActivePlugin active (instance);
        auto* plugin = active.plugin;
        const auto setting = settingFor (state);
        AgainstPeer timing (setting.oversampled, setting.cutoff, setting.resonance);

        instance.host.runOnAudioThread ([&]
        {
            plugin->start_processing (plugin);
            auto first = active.nextBlock (settings);
            plugin->process (plugin, &first);

            for (auto _ : state)
            {
                auto context = active.nextBlock (noEvents);
                timing.timeRow ([&] { plugin->process (plugin, &context); });
                benchmark::DoNotOptimize (active.output.getReadPointer (0));
                timing.timePeer (active.input);
            }

            plugin->stop_processing (plugin);
        });

        timing.report (state);
    }

    /** The usual setting (Off, 1 kHz, resonance 0.5), then the same block each time with
        `events` cutoff values spread over its frames, moving the cutoff up and down as
        automation does (or none). Argument: the number of events. */
    void throughClapPluginWithEvents (benchmark::State& state)
    {
        ClapTestLibrary library { TESSALINE_CLAP_PATH };
        ClapTestInstance instance { library };

        if (! loaded (state, instance))
            return;

        const Setting setting { false, 1000.0f, 0.5f };
        const auto cutoff = instance.infos[0].id; // the processor's first parameter
        const auto numEvents = (int) state.range (0);
        ClapTestEventList settings, events;
        std::vector<CutoffChange> peerChanges;
        {
            const SettingSource source (setting);
            source.addTo (settings, instance);

            for (int i = 0; i < numEvents; ++i)
            {
                const double value = i % 2 == 0 ? 0.45 : 0.55;
                const auto frame = i * blockSize / numEvents;
                events.addValue (cutoff, value, (uint32_t) frame);
                peerChanges.push_back ({ frame, source.cutoffAt (value) });
            }
        }

        ActivePlugin active (instance);
        auto* plugin = active.plugin;
        AgainstPeer timing (setting.oversampled, setting.cutoff, setting.resonance);

        instance.host.runOnAudioThread ([&]
        {
            plugin->start_processing (plugin);
            auto first = active.nextBlock (settings);
            plugin->process (plugin, &first);

            for (auto _ : state)
            {
                auto context = active.nextBlock (events);
                timing.timeRow ([&] { plugin->process (plugin, &context); });
                benchmark::DoNotOptimize (active.output.getReadPointer (0));
                timing.timePeer (active.input, peerChanges);
            }

            plugin->stop_processing (plugin);
        });

        timing.report (state);
    }
}

BENCHMARK (throughClapPlugin)->ArgNames ({ "2x", "cutoff", "res" })
    ->Args ({ 0, 1000, 50 })->Args ({ 1, 1000, 50 })->Args ({ 0, 50, 75 })->Args ({ 1, 50, 75 })->MeasureProcessCPUTime();
BENCHMARK (throughClapPluginWithEvents)->ArgNames ({ "events" })->Arg (0)->Arg (16)->MeasureProcessCPUTime();
