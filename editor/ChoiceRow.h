#pragma once

#include "editor/DesignLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A row of buttons for a choice parameter, one per choice, with its caption on the left. A click
    is one complete gesture on the parameter; the lit button follows the parameter through the
    attachment's callback, whoever changes it. */
class ChoiceRow final : public juce::Component
{
public:
    /** One button text per choice of the parameter, in the choices' order. */
    ChoiceRow (juce::AudioParameterChoice&, const juce::String& captionText, const juce::StringArray& buttonTexts);
    ~ChoiceRow() override;

    /** Sets the parameter to a choice index in one gesture, after `onGestureStart`. The value is
        sent even when it is the present one, so a click on the lit button still reaches the host. */
    void select (int index);

    /** Lights the button of the parameter's present choice. Until then none is lit; from then on
        every change of the parameter lights its button. */
    void showParameterValue();

    /** Places the caption at the left of the row's design area and the buttons after it. */
    void layOut (const DesignLayout&);

    /** Runs as a click begins its change, before the parameter is set. */
    std::function<void()> onGestureStart;

private:
    void light (int index);

    juce::AudioParameterChoice& parameter;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Label caption;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceRow)
};
