/*
 * Maps the editor's fixed design units to window pixels with one scale. Each layout keeps its
 * offset within the editor, so nested groups round positions exactly as the editor would.
 */
#include "editor/DesignLayout.h"

DesignLayout::DesignLayout (float scaleToUse, juce::Rectangle<int> areaInEditor) noexcept
    : scale (scaleToUse), area (areaInEditor)
{
}

DesignLayout DesignLayout::forWindow (int width, int height) noexcept
{
    // A 1380 x 828 window gives ratios 2 and 1.5, so the scale is 1.5 and the design keeps its
    // shape.
    const auto scale = std::max (0.1f, std::min ((float) height / (float) designHeight, (float) width / (float) designWidth));
    return { scale, { designWidth, designHeight } };
}

void DesignLayout::place (juce::Component& control, juce::Rectangle<int> controlArea) const
{
    const auto origin = toPixels (controlArea.getPosition());
    control.setBounds (origin.x, origin.y, toPixels (controlArea.getWidth()), toPixels (controlArea.getHeight()));
}

DesignLayout DesignLayout::placeGroup (juce::Component& group, juce::Rectangle<int> groupArea) const
{
    group.setBounds ({ toPixels (groupArea.getPosition()), toPixels (groupArea.getBottomRight()) + juce::Point<int> (1, 1) });
    // The returned area is in editor units, this area's position plus the group's, so the group's
    // children round against the editor's grid.
    return { scale, groupArea + area.getPosition() };
}

int DesignLayout::toPixels (int designUnits) const noexcept
{
    return juce::roundToInt ((float) designUnits * scale);
}

// A point is rounded where it lies in the editor, then taken relative to this component's own
// rounded origin.
juce::Point<int> DesignLayout::toPixels (juce::Point<int> designPoint) const noexcept
{
    // At scale 1.3 with the area at x 12, point x 2 lies at 14 in the editor: 18 minus 16 gives 2,
    // where 2.6 rounded on its own would give 3.
    const auto inEditor = designPoint + area.getPosition();
    return { toPixels (inEditor.x) - toPixels (area.getX()), toPixels (inEditor.y) - toPixels (area.getY()) };
}
