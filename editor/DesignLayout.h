#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's design space: it is drawn and laid out in 920 x 414 units, scaled with the window
    by the smaller of its two ratios (never below 0.1). A control's position is rounded in the
    editor's own pixels wherever it sits, its size on its own, so a control inside a group of
    controls lands on the pixels it would take as the editor's own child. */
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

    /** Gives a control the pixels of its rectangle, given in this component's design units. */
    void place (juce::Component& control, juce::Rectangle<int> controlArea) const;

    /** Gives a group of controls its rectangle's pixels and one more on the right and at the
        bottom: a control's size rounded on its own may end a pixel past its rounded far edge,
        and a group's bounds clip what it holds. Returns the layout for the group's controls. */
    DesignLayout placeGroup (juce::Component& group, juce::Rectangle<int> groupArea) const;

private:
    DesignLayout (float scaleToUse, juce::Rectangle<int> areaInEditor) noexcept;

    int toPixels (int designUnits) const noexcept;
    juce::Point<int> toPixels (juce::Point<int> designPoint) const noexcept;

    float scale;
    juce::Rectangle<int> area;   // the laid-out component, in the editor's design units
};
