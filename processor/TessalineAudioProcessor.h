#pragma once

#include "processor/LadderChain.h"
#include "processor/TessalineParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The effect as hosts and the standalone wrapper see it: parameters, bus layout, the host state
    blob, and per block a snapshot of the parameters for the DSP (LadderChain). */
class TessalineAudioProcessor final : public juce::AudioProcessor
{
public:
    TessalineAudioProcessor();
    ~TessalineAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The host rate the engine was last prepared for, 0 before the first prepareToPlay. Safe to
        read on any thread (the editor's response graph draws at this rate). */
    double preparedSampleRate() const noexcept;

    //==============================================================================
    // The typed parameters come first: they are created into the layout the value tree
    // state is then built from.
    TessalineParameters parameters;
    juce::AudioProcessorValueTreeState apvts;

private:
    friend struct DspProbe;

    explicit TessalineAudioProcessor (TessalineParameters::Layout layout);

    std::unique_ptr<juce::XmlElement> legalState (const juce::XmlElement& loaded) const;
    void storeLegalValuesInState();

    LadderChain chain;
    std::atomic<double> preparedRate { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalineAudioProcessor)
};
