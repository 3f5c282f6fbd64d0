// Cost of one stereo frame at 48 kHz through Tessaline's DSP and processor, each row next to JUCE's
// own ladder filter as the peer, timed block by block beside it in the same run: read the ratio
// column. These machines are too noisy for the absolute numbers to mean much.

#include "bench/BenchmarkTools.h"
#include "processor/LadderChain.h"
#include "processor/VectorMath.h"
#include "tests/DspProbe.h"

namespace
{
    using namespace BenchmarkTools;

    /** The arguments every row takes: the path (0 off, 1 2x), cutoff in Hz, resonance in
        hundredths, the input (noise, or silence after a loud burst: the filter's memory dying
        away into denormal territory) and glide (1: the cutoff moves between 0.8 and 1.25 times
        its value every block, so the smoother never settles). */
    struct Row
    {
        explicit Row (const benchmark::State& state)
            : oversampled (state.range (0) != 0),
              cutoff ((float) state.range (1)),
              resonance ((float) state.range (2) / 100.0f),
              input ((Input) state.range (3)),
              glides (state.range (4) != 0)
        {
        }

        /** The cutoff for a block: steady, or the glide's next target. */
        float cutoffFor (int64_t block) const noexcept
        {
            return ! glides ? cutoff : cutoff * (block % 2 == 0 ? 0.8f : 1.25f);
        }

        FilterSettings settingsFor (int64_t block) const noexcept
        {
            FilterSettings settings;
            settings.cutoff = cutoffFor (block);
            settings.resonance = resonance;
            settings.drive = benchmarkDrive;
            settings.oversampling = oversampled ? ParameterSpecs::oversampling2x : ParameterSpecs::oversamplingOff;
            return settings;
        }

        bool oversampled;
        float cutoff, resonance;
        Input input;
        bool glides;
    };

    /** Feeds the burst first where the row asks for silence after one, then runs the row's
        block and the peer's on the same input in turn. */
    template <typename Block, typename SetBlockCutoff>
    void runAgainstPeer (benchmark::State& state, const Row& row, Block&& processBuffer, SetBlockCutoff&& setCutoff)
    {
        AgainstPeer timing (row.oversampled, row.cutoff, row.resonance);
        juce::AudioBuffer<float> buffer (2, blockSize);

        if (row.input == Input::silenceAfterBurst)
            for (const auto& burstBlock : loudBurst())
            {
                buffer.makeCopyOf (burstBlock, true);
                processBuffer (buffer);
                timing.timePeer (burstBlock);
            }

        const auto source = sourceFor (row.input);
        int64_t block = 0;

        for (auto _ : state)
        {
            if (row.glides)
            {
                setCutoff (row.cutoffFor (block));
                timing.peerLadder().setCutoff (row.cutoffFor (block));
            }

            timing.timeRow ([&]
            {
                buffer.makeCopyOf (source, true);
                processBuffer (buffer);
            });
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            timing.timePeer (source);
            ++block;
        }

        timing.report (state);
    }

    /** The DSP alone (LadderChain): what the filter costs without the plug-in framework. */
    void ladderChain (benchmark::State& state)
    {
        const Row row (state);
        LadderChain chain;
        chain.prepare (sampleRate, blockSize, 2);
        auto settings = row.settingsFor (0);

        runAgainstPeer (state, row,
                        [&] (juce::AudioBuffer<float>& buffer)
                        {
                            juce::ScopedNoDenormals noDenormals;
                            chain.process (juce::dsp::AudioBlock<float> (buffer), settings);
                        },
                        [&] (float cutoff) { settings.cutoff = cutoff; });
    }

    /** The processor's processBlock, with the kernel it picks or the one any x86-64 runs. */
    void runProcessor (benchmark::State& state, LadderEngine::Kernel kernel)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const Row row (state);
        TessalineAudioProcessor processor;
        DspProbe::chainOf (processor).useKernel (kernel);
        setUp (processor, { row.oversampled, row.cutoff, row.resonance });
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        juce::MidiBuffer midi;

        // As a host automates on the audio thread: the parameter's value, no notification.
        auto& cutoff = processor.parameters.cutoff;

        runAgainstPeer (state, row,
                        [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); },
                        [&] (float value) { static_cast<juce::AudioProcessorParameter&> (cutoff).setValue (cutoff.convertTo0to1 (value)); });
    }

    void processBlockAlone (benchmark::State& state)   { runProcessor (state, LadderEngine::bestKernel()); }

    /** The same with the kernel built for any x86-64, as on a processor without AVX2. */
    void processBlockAnyX86 (benchmark::State& state)   { runProcessor (state, LadderEngine::Kernel::baseline); }

    /** The floor under every row: the feedback loop's serial chain alone, as the kernel runs it
        where the feedback tanh's table point is known ahead (the usual settings): the summing
        node's multiply-add and table tanh, then the offset's multiply-add and the feedback
        tanh's cubic, both channels in one vector, with nothing beside it. Each sample waits for
        the one before; everything else the filter does per sample can only run in its shadow.
        Per frame at the host rate (Off). */
    [[gnu::target ("avx2,fma")]] void loopChainAlone (benchmark::State& state)
    {
        using VectorMath::Double2;
        constexpr double scale = VectorMath::loopPointsPerUnit;
        const auto input = noiseBuffer (0.25f, 1);
        AgainstPeer timing (false, 1000.0f, 0.5f);
        const Double2 feedback = VectorMath::broadcast (-scale * 0.9), fromSaturated = VectorMath::broadcast (0.02);
        Double2 shiftedLoopPoint = VectorMath::broadcast (VectorMath::roundingMagic), loopOffset {};
        std::vector<Double2> scaledInputs ((size_t) blockSize);

        for (int n = 0; n < blockSize; ++n)
            scaledInputs[(size_t) n] = Double2 { input.getSample (0, n), input.getSample (1, n) } * scale;

        for (auto _ : state)
        {
            timing.timeRow ([&]
            {
                for (const auto& scaledInput : scaledInputs)
                {
                    const auto fed = VectorMath::loopTanhNearPoint (shiftedLoopPoint, loopOffset);
                    const auto scaledU = feedback * fed + scaledInput;
                    const auto shiftedU = feedback * fed + (scaledInput + VectorMath::roundingMagic);
                    const auto saturated = VectorMath::loopTanhOfBoundedScaled (scaledU, shiftedU);
                    const auto fromU = 0.5 * scaledU;
                    shiftedLoopPoint = fromU + VectorMath::roundingMagic;
                    loopOffset = fromSaturated * saturated + (fromU - (shiftedLoopPoint - VectorMath::roundingMagic));
                }
            });
            benchmark::DoNotOptimize (loopOffset);
            timing.timePeer (input);
        }

        timing.report (state);
    }

    void everyPathAndSetting (benchmark::internal::Benchmark* rows)
    {
        rows->ArgNames ({ "2x", "cutoff", "res", "input", "glide" });

        for (const int path : { 0, 1 })
        {
            rows->Args ({ path, 1000, 50, noise, 0 });                // the usual setting
            rows->Args ({ path, 50, 75, noise, 0 });                  // the ring tone on
            rows->Args ({ path, 1000, 50, noise, 1 });                // a cutoff glide
            rows->Args ({ path, 1000, 50, silenceAfterBurst, 0 });    // silence
            rows->Args ({ path, 14000, 75, noise, 0 });               // feedback capped
        }
    }
}

BENCHMARK (loopChainAlone);
BENCHMARK (ladderChain)->Apply (everyPathAndSetting);
BENCHMARK (processBlockAlone)->Apply (everyPathAndSetting);
BENCHMARK (processBlockAnyX86)->ArgNames ({ "2x", "cutoff", "res", "input", "glide" })
    ->Args ({ 0, 1000, 50, noise, 0 })
    ->Args ({ 1, 1000, 50, noise, 0 })
    ->Args ({ 0, 50, 75, noise, 0 })
    ->Args ({ 1, 50, 75, noise, 0 });

BENCHMARK_MAIN();
