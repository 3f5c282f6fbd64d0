#pragma once

#include "editor/CustomLNF.h"
#include "editor/FilterGraph.h"
#include "presets/PresetBar.h"
#include "presets/PresetLibrary.h"
#include "processor/TessalineAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's window: knobs, mode and slope buttons, the response graph, the oversampling
    selector and the preset bar, laid out in a 920 x 414 design space scaled with the window. */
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
    /** Brings the graph and the lit mode and slope buttons in step with the parameters. */
    void timerCallback() override;

    /** Click handlers of the mode and slope buttons: a choice index 0, 1 or 2. */
    void selectMode (int index);
    void selectSlope (int index);

    void showAboutBox();

    static constexpr int designWidth = 920;
    static constexpr int designHeight = 414;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    float layoutScale() const noexcept;
    void setUpKnob (juce::Slider&, int textBoxWidth, const juce::String& suffix, juce::Label& caption,
                    const juce::String& captionText, std::unique_ptr<SliderAttachment>& attachment, const char* parameterId);
    void setUpChoiceButtons (std::initializer_list<juce::TextButton*> buttons, int radioGroupId, std::function<void (int)> onSelect,
                             juce::Label& caption, const juce::String& captionText);
    void selectChoice (const char* parameterId, int index);
    void refreshGraph (const FilterSettings&);
    void showAppliedPreset();
    static void showChoiceOnButtons (int index, int& lastIndex, std::initializer_list<juce::TextButton*> buttons);

    void paintBackground (juce::Graphics&) const;
    void paintPanel (juce::Graphics&, juce::Rectangle<float> panel) const;
    void paintTexts (juce::Graphics&) const;

    friend struct TessalineAudioProcessorEditorInspector;

    //==============================================================================
    CustomLNF customLnf;
    TessalineAudioProcessor& processorRef;

    juce::Slider cutoffSlider, resonanceSlider, driveSlider, makeupSlider;
    juce::Label cutoffLabel, resonanceLabel, driveLabel, makeupLabel;
    juce::Label modeLabel, slopeLabel;

    FilterGraph filterGraph;

    juce::TextButton lpfButton { "LPF" }, hpfButton { "HPF" }, bpfButton { "BPF" };
    juce::TextButton slope6Button { "6 dB" }, slope18Button { "18 dB" }, slope24Button { "24 dB" };
    juce::ComboBox oversamplingBox;

    std::unique_ptr<SliderAttachment> cutoffAttachment, resonanceAttachment, driveAttachment, makeupAttachment;
    std::unique_ptr<ComboBoxAttachment> oversamplingAttachment;

    int lastModeIndex = -1, lastSlopeIndex = -1;

    PresetLibrary presetLibrary { processorRef.parameters, [this] { showAppliedPreset(); } };
    PresetBar presetBar { presetLibrary, *this, [this] { showAboutBox(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalineAudioProcessorEditor)
};
