#include "editor/DesignLayout.h"

DesignLayout::DesignLayout (float scaleToUse, juce::Rectangle<int> areaInEditor) noexcept
    : scale (scaleToUse), area (areaInEditor)
{
}

DesignLayout DesignLayout::forWindow (int width, int height) noexcept
{
    const auto scale = std::max (0.1f, std::min ((float) height / (float) designHeight, (float) width / (float) designWidth));
    return { scale, { designWidth, designHeight } };
}

DesignLayout DesignLayout::place (juce::Component& child, juce::Rectangle<int> childArea) const
{
    child.setBounds (toPixels (childArea));
    return { scale, childArea + area.getPosition() };
}

int DesignLayout::toPixels (int designUnits) const noexcept
{
    return juce::roundToInt ((float) designUnits * scale);
}

juce::Rectangle<int> DesignLayout::toPixels (juce::Rectangle<int> childArea) const noexcept
{
    // Edges are rounded where they lie in the editor; sizes are rounded on their own.
    const auto inEditor = childArea + area.getPosition();

    return { toPixels (inEditor.getX()) - toPixels (area.getX()), toPixels (inEditor.getY()) - toPixels (area.getY()),
             toPixels (childArea.getWidth()), toPixels (childArea.getHeight()) };
}
