#pragma once

#include "editor/DesignLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** One knob of the window: a rotary slider with its value box below, its caption above, and the
    slider's attachment to its parameter. */
class ParameterKnob final : public juce::Component
{
public:
    /** The value box shows the parameter's own text followed by the suffix. */
    ParameterKnob (juce::RangedAudioParameter&, const juce::String& captionText, int valueBoxWidth, const juce::String& suffix);
    ~ParameterKnob() override;

    /** Places the caption along the top of the knob's design area and the slider below it. */
    void layOut (const DesignLayout&);

    /** Runs as a change made on the knob itself begins (drag, wheel step, double-click, typed
        value); changes that arrive through the parameter do not run it. */
    std::function<void()> onGestureStart;

private:
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow };
    juce::Label caption;
    juce::SliderParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterKnob)
};
