#pragma once

#include "processor/FilterSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The seven parameters as typed references, created into the layout that the value tree state
    then owns (so the references live as long as the processor). Everything that reads or writes
    a parameter goes through these rather than searching by id. */
class TessalineParameters
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    explicit TessalineParameters (Layout& layoutToAddTo);

    juce::AudioParameterFloat& cutoff;
    juce::AudioParameterFloat& resonance;
    juce::AudioParameterFloat& drive;
    juce::AudioParameterFloat& makeupGain;
    juce::AudioParameterChoice& mode;
    juce::AudioParameterChoice& slope;
    juce::AudioParameterChoice& oversampling;

    /** The seven values now, from each parameter's own atomic: no lock, no allocation, safe on
        the audio thread. A host may set a value there without the value tree's copies
        following until listeners are told, so those copies are not read. */
    FilterSettings snapshot() const noexcept;

    /** The parameter a settings field belongs to. */
    juce::RangedAudioParameter& parameterFor (const FilterSettings::Field&) const noexcept;

    /** A real parameter's value in its own units, exactly as the value tree state derives it. */
    static float rawValueOf (const juce::RangedAudioParameter&) noexcept;

    /** A choice parameter's index, read the same way. */
    static int indexOf (const juce::AudioParameterChoice&) noexcept;

    /** The index a choice's raw value stands for. */
    static int choiceIndexOf (float rawValue) noexcept;

private:
    std::array<juce::RangedAudioParameter*, 7> inFieldOrder() const noexcept;
};
