#include "editor/ChoiceRow.h"
#include "editor/FontFactory.h"
#include "processor/TessalineParameters.h"

namespace
{
    // The buttons are the row's only children in it, so any id serves.
    constexpr int radioGroup = 1;

    constexpr int captionWidth = 92;
    constexpr int captionGap = 8;
    constexpr int buttonWidth = 68;
    constexpr int buttonGap = 6;
}

ChoiceRow::ChoiceRow (juce::AudioParameterChoice& parameterToSet, const juce::String& captionText, const juce::StringArray& buttonTexts)
    : parameter (parameterToSet),
      attachment (parameterToSet, [this] (float index) { light (TessalineParameters::choiceIndexOf (index)); })
{
    jassert (buttonTexts.size() == parameter.choices.size());

    for (int index = 0; index < buttonTexts.size(); ++index)
    {
        auto* button = buttons.add (std::make_unique<juce::TextButton> (buttonTexts[index]));
        button->setRadioGroupId (radioGroup);
        button->setClickingTogglesState (true);

        // The radio group also runs onClick of the button it switches off; only the clicked
        // button, which is on by now, may select, or one click would make two changes.
        button->onClick = [this, button, index]
        {
            if (button->getToggleState())
                select (index);
        };

        addAndMakeVisible (button);
    }

    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (FontFactory::makeFont ("Helvetica", 12.0f, juce::Font::bold));
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.6f));
    addAndMakeVisible (caption);

    // A click between the buttons goes to the window, as in any gap between controls.
    setInterceptsMouseClicks (false, true);
}

ChoiceRow::~ChoiceRow() = default;

void ChoiceRow::select (int index)
{
    if (onGestureStart != nullptr)
        onGestureStart();

    // Not the attachment's setValueAsCompleteGesture, which sends nothing for an unchanged value.
    attachment.beginGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    attachment.endGesture();
}

void ChoiceRow::showParameterValue()
{
    attachment.sendInitialUpdate();
}

void ChoiceRow::light (int index)
{
    // The radio group turns the other buttons off; no click handler runs.
    if (auto* button = buttons[index])
        button->setToggleState (true, juce::dontSendNotification);
}

void ChoiceRow::layOut (const DesignLayout& layout)
{
    auto area = layout.getArea();
    layout.place (caption, area.removeFromLeft (captionWidth));
    area.removeFromLeft (captionGap);

    for (auto* button : buttons)
    {
        layout.place (*button, area.removeFromLeft (buttonWidth));
        area.removeFromLeft (buttonGap);
    }
}
