#pragma once

#include "processor/TessalineAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

/** The settings and signals the processor benchmarks share: stereo at 48 kHz in 512-frame
    blocks, low-pass 24 dB/oct, drive 2. */
namespace BenchmarkTools
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float benchmarkDrive = 2.0f;

    enum Input { noise = 0, silenceAfterBurst = 1 };

    struct Setting
    {
        bool oversampled;
        float cutoff, resonance;
    };

    inline juce::AudioBuffer<float> noiseBuffer (float amplitude, juce::int64 seed)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (seed);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (channel, n, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

        return buffer;
    }

    /** Half a second of full-scale noise. */
    inline std::vector<juce::AudioBuffer<float>> loudBurst()
    {
        std::vector<juce::AudioBuffer<float>> blocks;

        for (int block = 0; block < (int) (0.5 * sampleRate) / blockSize; ++block)
            blocks.push_back (noiseBuffer (1.0f, 100 + block));

        return blocks;
    }

    inline juce::AudioBuffer<float> sourceFor (Input input)
    {
        if (input == noise)
            return noiseBuffer (0.25f, 1);

        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        return silence;
    }

    inline void setRaw (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline void setUp (TessalineAudioProcessor& processor, const Setting& setting)
    {
        setRaw (processor.apvts, "oversampling", setting.oversampled ? 1.0f : 0.0f);
        setRaw (processor.apvts, "cutoff", setting.cutoff);
        setRaw (processor.apvts, "resonance", setting.resonance);
        setRaw (processor.apvts, "drive", benchmarkDrive);
    }

    /** A new cutoff from a frame of the block on, as automation inside a block sets it. */
    struct CutoffChange
    {
        int frame;
        float cutoff;
    };

    /** The peer every speed row is read against: juce::dsp::LadderFilter<float> in LPF24 with
        the row's cutoff, resonance and drive, behind the same kind of 2x oversampler on the 2x
        path, with denormals off as the processor has them. */
    class PeerLadder
    {
    public:
        PeerLadder (bool oversampledPath, float cutoff, float resonance)
            : oversampled (oversampledPath),
              oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
        {
            ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
            ladder.prepare ({ oversampled ? 2.0 * sampleRate : sampleRate, (juce::uint32) (2 * blockSize), 2 });
            setCutoff (cutoff);
            ladder.setResonance (resonance);
            ladder.setDrive (benchmarkDrive);
            oversampler.initProcessing (blockSize);
        }

        void setCutoff (float cutoff)   { ladder.setCutoffFrequencyHz (cutoff); }

        /** The block in pieces, the cutoff set at each change's frame (in frame order). */
        void process (juce::AudioBuffer<float>& buffer, const std::vector<CutoffChange>& changes = {})
        {
            juce::ScopedNoDenormals noDenormals;
            juce::dsp::AudioBlock<float> block (buffer);
            size_t start = 0;

            for (const auto& change : changes)
            {
                processPiece (block.getSubBlock (start, (size_t) change.frame - start));
                setCutoff (change.cutoff);
                start = (size_t) change.frame;
            }

            processPiece (block.getSubBlock (start));
        }

    private:
        void processPiece (juce::dsp::AudioBlock<float> piece)
        {
            if (piece.getNumSamples() == 0)
                return;

            if (oversampled)
            {
                auto up = oversampler.processSamplesUp (piece);
                ladder.process (juce::dsp::ProcessContextReplacing<float> (up));
                oversampler.processSamplesDown (piece);
            }
            else
            {
                ladder.process (juce::dsp::ProcessContextReplacing<float> (piece));
            }
        }

        bool oversampled;
        juce::dsp::LadderFilter<float> ladder;
        juce::dsp::Oversampling<float> oversampler;
    };

    /** Times a row's block and the peer's block side by side in every iteration, so that both
        see the same machine at the same moment, and reports ns per frame of each and their
        ratio (the row's time over the peer's). */
    class AgainstPeer
    {
    public:
        AgainstPeer (bool oversampled, float cutoff, float resonance)
            : peer (oversampled, cutoff, resonance), peerBuffer (2, blockSize) {}

        PeerLadder& peerLadder() noexcept   { return peer; }

        template <typename Block>
        void timeRow (Block&& block)
        {
            const auto start = Clock::now();
            block();
            rowTime += Clock::now() - start;
        }

        /** The peer on the same input as the row's block, with the same cutoff changes. */
        void timePeer (const juce::AudioBuffer<float>& input, const std::vector<CutoffChange>& cutoffChanges = {})
        {
            const auto start = Clock::now();
            peerBuffer.makeCopyOf (input, true);
            peer.process (peerBuffer, cutoffChanges);
            peerTime += Clock::now() - start;
            benchmark::DoNotOptimize (peerBuffer.getReadPointer (0));
        }

        void report (benchmark::State& state) const
        {
            const auto frames = (double) state.iterations() * blockSize;
            const auto rowNs = std::chrono::duration<double, std::nano> (rowTime).count() / frames;
            const auto peerNs = std::chrono::duration<double, std::nano> (peerTime).count() / frames;
            state.SetItemsProcessed ((int64_t) frames);
            state.counters["ns_per_frame"] = rowNs;
            state.counters["peer_ns_per_frame"] = peerNs;
            state.counters["ratio"] = peerNs > 0.0 ? rowNs / peerNs : 0.0;
        }

    private:
        using Clock = std::chrono::steady_clock;

        PeerLadder peer;
        juce::AudioBuffer<float> peerBuffer;
        Clock::duration rowTime {}, peerTime {};
    };
}
