#pragma once

#include "editor/TessalineAudioProcessorEditor.h"

#include <array>
#include <stdexcept>
#include <vector>

/** Finding controls inside a window's pieces as a user finds them: by their kind, text or tooltip. */
namespace EditorTestTools
{
    /** The first component of the type among the descendants, depth first. */
    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<ComponentType*> (child))
                return found;

            if (auto* found = findChild<ComponentType> (*child))
                return found;
        }

        return nullptr;
    }

    /** The first child for which the test holds; a test that asks for a missing one fails here. */
    template <typename ComponentType, typename Test>
    ComponentType& childWhere (juce::Component& parent, Test&& test)
    {
        for (auto* child : parent.getChildren())
            if (auto* found = dynamic_cast<ComponentType*> (child); found != nullptr && test (*found))
                return *found;

        throw std::logic_error ("no such control");
    }

    inline juce::ComboBox& boxWithTooltip (juce::Component& parent, const juce::String& tooltip)
    {
        return childWhere<juce::ComboBox> (parent, [&] (juce::ComboBox& box) { return box.getTooltip() == tooltip; });
    }

    inline juce::TextButton& buttonWithText (juce::Component& parent, const juce::String& text)
    {
        return childWhere<juce::TextButton> (parent, [&] (juce::TextButton& button) { return button.getButtonText() == text; });
    }

    /** The three buttons of a choice row, in their order. */
    inline std::array<juce::TextButton*, 3> buttonsOf (juce::Component& row)
    {
        std::vector<juce::TextButton*> found;

        for (auto* child : row.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                found.push_back (button);

        return { found.at (0), found.at (1), found.at (2) };
    }
}

/** Reaches the editor's pieces that its behaviour is judged by. */
struct TessalineAudioProcessorEditorInspector
{
    using Editor = TessalineAudioProcessorEditor;

    static FilterGraph& graph (Editor& e)                  { return e.filterGraph; }
    static PresetLibrary& library (Editor& e)              { return e.presetLibrary; }
    static PresetBar& bar (Editor& e)                      { return e.presetBar; }
    static int undoSteps (Editor& e)                       { return e.presetLibrary.getUndoHistory().size(); }
    static juce::ComboBox& oversamplingBox (Editor& e)     { return e.oversamplingBox; }

    static juce::Slider& cutoffSlider (Editor& e)          { return *EditorTestTools::findChild<juce::Slider> (e.cutoffKnob); }
    static juce::Slider& driveSlider (Editor& e)           { return *EditorTestTools::findChild<juce::Slider> (e.driveKnob); }
    static juce::Slider& makeupSlider (Editor& e)          { return *EditorTestTools::findChild<juce::Slider> (e.makeupKnob); }

    static std::array<juce::TextButton*, 3> modeButtons (Editor& e)    { return EditorTestTools::buttonsOf (e.modeRow); }
    static std::array<juce::TextButton*, 3> slopeButtons (Editor& e)   { return EditorTestTools::buttonsOf (e.slopeRow); }

    static juce::ComboBox& bankBox (Editor& e)             { return EditorTestTools::boxWithTooltip (e.presetBar, "Preset Bank"); }
    static juce::ComboBox& presetBox (Editor& e)           { return EditorTestTools::boxWithTooltip (e.presetBar, "Preset"); }
    static juce::TextButton& previous (Editor& e)          { return EditorTestTools::buttonWithText (e.presetBar, "<"); }
    static juce::TextButton& next (Editor& e)              { return EditorTestTools::buttonWithText (e.presetBar, ">"); }
    static juce::TextButton& save (Editor& e)              { return EditorTestTools::buttonWithText (e.presetBar, "Save"); }
    static juce::TextButton& load (Editor& e)              { return EditorTestTools::buttonWithText (e.presetBar, "Load"); }
    static juce::TextButton& menu (Editor& e)              { return EditorTestTools::buttonWithText (e.presetBar, "Menu"); }

    /** The window's controls in the order they are added: each piece (knob, choice row, preset
        bar) stands for its own controls, any other child for itself. */
    static std::vector<juce::Component*> controlsOf (Editor& e)
    {
        std::vector<juce::Component*> controls;

        for (auto* child : e.getChildren())
        {
            const auto isPiece = child == &e.cutoffKnob || child == &e.resonanceKnob || child == &e.driveKnob || child == &e.makeupKnob
                              || child == &e.modeRow || child == &e.slopeRow || child == &e.presetBar;

            if (isPiece)
                controls.insert (controls.end(), child->getChildren().begin(), child->getChildren().end());
            else
                controls.push_back (child);
        }

        return controls;
    }

    static juce::Component& control (Editor& e, int index)   { return *controlsOf (e).at ((size_t) index); }

    /** A control's bounds in the editor's pixels, wherever it sits. */
    static juce::Rectangle<int> boundsInEditor (Editor& e, juce::Component& component)
    {
        return e.getLocalArea (&component, component.getLocalBounds());
    }
};
