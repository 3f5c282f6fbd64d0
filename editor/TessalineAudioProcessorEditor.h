#pragma once

#include "editor/ChoiceRow.h"
#include "editor/CustomLNF.h"
#include "editor/DesignLayout.h"
#include "editor/FilterGraph.h"
#include "editor/ParameterKnob.h"
#include "presets/PresetBar.h"
#include "presets/PresetLibrary.h"
#include "processor/TessalineAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's window: four knobs, the mode and slope rows, the response graph, the
    oversampling selector and the preset bar, laid out in the 920 x 414 design space scaled with
    the window. It wires the pieces to the parameters and to the preset library; each piece
    holds its own controls. */
class TessalineAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                            public juce::Timer
{
public:
    //==============================================================================
    explicit TessalineAudioProcessorEditor (TessalineAudioProcessor&);
    ~TessalineAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Brings the graph in step with the parameters; the first one also lights the mode and
        slope buttons, which follow their parameters from then on. */
    void timerCallback() override;

    /** What a click on a mode or slope button does: a choice index 0, 1 or 2. */
    void selectMode (int index);
    void selectSlope (int index);

    void showAboutBox();

    static constexpr int designWidth = DesignLayout::designWidth;
    static constexpr int designHeight = DesignLayout::designHeight;

private:
    void setUpOversamplingBox();
    void recordUndoStepOnGestures();
    void refreshGraph();

    void paintBackground (juce::Graphics&) const;
    void paintPanel (juce::Graphics&, juce::Rectangle<float> panel) const;
    void paintTexts (juce::Graphics&) const;

    friend struct TessalineAudioProcessorEditorInspector;

    //==============================================================================
    CustomLNF customLnf;
    TessalineAudioProcessor& processorRef;
    TessalineParameters& parameters { processorRef.parameters };

    ParameterKnob cutoffKnob { parameters.cutoff, "Cutoff", 80, " Hz" };
    ParameterKnob resonanceKnob { parameters.resonance, "Resonance", 60, {} };
    ParameterKnob driveKnob { parameters.drive, "Drive", 60, {} };
    ParameterKnob makeupKnob { parameters.makeupGain, "Makeup", 60, " dB" };

    FilterGraph filterGraph;

    ChoiceRow modeRow { parameters.mode, "Filter Mode", { "LPF", "HPF", "BPF" } };
    ChoiceRow slopeRow { parameters.slope, "Slope / Poles", { "6 dB", "18 dB", "24 dB" } };
    bool choicesShown = false;

    juce::ComboBox oversamplingBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> oversamplingAttachment;   // made once the box holds its items

    PresetLibrary presetLibrary { parameters, [this] { refreshGraph(); } };
    PresetBar presetBar { presetLibrary, *this, [this] { showAboutBox(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalineAudioProcessorEditor)
};
