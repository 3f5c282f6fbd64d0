#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's design space: it is drawn and laid out in 920 x 414 units, scaled with the window
    by the smaller of its two ratios (never below 0.1). A control's edges are rounded in the
    editor's own pixels wherever it sits, so a control inside a group of controls lands on the
    pixels it would take as the editor's own child. */
class DesignLayout
{
public:
    static constexpr int designWidth = 920;
    static constexpr int designHeight = 414;

    /** The layout of the whole editor at a window size. */
    static DesignLayout forWindow (int width, int height) noexcept;

    float getScale() const noexcept   { return scale; }

    /** The laid-out component's design area, at (0, 0): where its children's rectangles are given. */
    juce::Rectangle<int> getArea() const noexcept   { return area.withZeroOrigin(); }

    /** Gives a child the pixels of its rectangle (in this component's design units) and returns
        the layout for the child's own children. */
    DesignLayout place (juce::Component& child, juce::Rectangle<int> childArea) const;

private:
    DesignLayout (float scaleToUse, juce::Rectangle<int> areaInEditor) noexcept;

    juce::Rectangle<int> toPixels (juce::Rectangle<int> childArea) const noexcept;
    int toPixels (int designUnits) const noexcept;

    float scale;
    juce::Rectangle<int> area;   // the laid-out component, in the editor's design units
};
