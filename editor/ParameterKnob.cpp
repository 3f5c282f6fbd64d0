/*
 * Builds one knob component: a rotary slider tied to its parameter through the attachment, a
 * caption label above it, and a layout pass that splits the knob's design area between the two.
 * The slider's drag-start callback forwards to onGestureStart when one is set, so the owner can
 * act as a change begins.
 */
#include "editor/ParameterKnob.h"
#include "editor/FontFactory.h"

namespace
{
    // Design-space heights: with the editor's 212-unit knob area, the caption takes the top 22
    // units, and the slider gets 212 - 22 - 4 = 186, of which its value box uses 20.
    constexpr int captionHeight = 22;
    constexpr int captionGap = 4;
    constexpr int valueBoxHeight = 20;
}

ParameterKnob::ParameterKnob (juce::RangedAudioParameter& parameter, const juce::String& captionText, int valueBoxWidth,
                              const juce::String& suffix)
    : attachment (parameter, slider)
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, valueBoxHeight);
    slider.setTextValueSuffix (suffix);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.onDragStart = [this]
    {
        // Checked on each drag because onGestureStart may still be unset, or reset to null later.
        if (onGestureStart != nullptr)
            onGestureStart();
    };
    addAndMakeVisible (slider);

    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (FontFactory::makeFont ("Helvetica", 13.0f, juce::Font::bold));
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.7f));
    addAndMakeVisible (caption);

    // A click between the caption and the slider goes to the window, as in any gap between controls.
    setInterceptsMouseClicks (false, true);
}

ParameterKnob::~ParameterKnob() = default;

void ParameterKnob::layOut (const DesignLayout& layout)
{
    auto area = layout.getArea();
    layout.place (caption, area.removeFromTop (captionHeight));
    layout.place (slider, area.withTrimmedTop (captionGap));
}
