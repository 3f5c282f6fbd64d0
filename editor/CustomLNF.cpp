/*
 * Draws the window's knobs, toggle buttons and knob value boxes from one shared palette, and
 * leaves everything else to LookAndFeel_V4. drawRotarySlider derives a KnobGeometry from the
 * slider's area once. It then layers the tick ring, track, value arc, body and pointer, each later
 * layer painting over the earlier ones. A button's colours come from its toggle state only. A
 * label counts as a value box only when its parent is a Slider. The free helpers below hold no
 * state and are shared by these drawing methods.
 */
#include "editor/CustomLNF.h"
#include "editor/FontFactory.h"

namespace
{
    namespace Palette
    {
        const juce::Colour accent          { 0xff00d2ff };
        const juce::Colour valueArcStart   { 0xff003bff };
        const juce::Colour unlitTick       { 0xff172535 };
        const juce::Colour bodyTop         { 0xff203248 };
        const juce::Colour bodyBottom      { 0xff050a10 };
        const juce::Colour rim             { 0x2800d2ff };
        const juce::Colour innerShade      { 0x60000000 };
        const juce::Colour highlight       { 0x3500d2ff };
        const juce::Colour pointerGlow     { 0x4000d2ff };
        const juce::Colour pointer         { 0xff7df9ff };
        const juce::Colour pointerCore     { juce::Colours::white };
        const juce::Colour buttonOff       { 0xff0b1420 };
        const juce::Colour buttonOn        { 0xff005fcc };
        const juce::Colour outlineOff      { 0xff1b2b3a };
        const juce::Colour valueBoxBody    { 0xff03060c };
        const juce::Colour valueBoxOutline { 0x2200d2ff };
    }

    // Subtracted from every angle in pointAt, so angle 0 points straight up and larger angles turn
    // clockwise on screen, where y grows downward.
    constexpr float halfPi = 1.5707964f;
    // Ticks sit at eleven evenly spaced fractions of the rotary range, 0, 0.1 and so on up to 1,
    // so both ends of the sweep get one.
    constexpr int numTicks = 11;

    /** The rectangle inset by half a pixel, so a one-pixel outline lands on whole pixels. */
    juce::Rectangle<float> outlineArea (juce::Rectangle<float> bounds) noexcept
    {
        // Clamping at zero keeps bounds smaller than one pixel from giving a negative width or
        // height.
        return { bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                 std::max (0.0f, bounds.getWidth() - 1.0f), std::max (0.0f, bounds.getHeight() - 1.0f) };
    }

    juce::Path centredArc (float centreX, float centreY, float radius, float fromAngle, float toAngle)
    {
        juce::Path arc;
        // A new subpath is started, so each returned path holds only this arc; JUCE measures these
        // angles clockwise from twelve o'clock, matching pointAt.
        arc.addCentredArc (centreX, centreY, radius, radius, 0.0f, fromAngle, toAngle, true);
        return arc;
    }

    juce::PathStrokeType roundedStroke (float width) noexcept
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        // The centre and diameter become the ellipse's top-left corner and size.
        g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    }
}

//==============================================================================
CustomLNF::CustomLNF()
{
    // Defaults for every control drawn with this look, unless the control sets a colour of its
    // own.
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff060c14));
    setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0d1928));
    setColour (juce::TextButton::buttonOnColourId, Palette::buttonOn);
    setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (0.6f));
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::ComboBox::backgroundColourId, Palette::buttonOff);
    setColour (juce::ComboBox::outlineColourId, Palette::outlineOff);
    setColour (juce::ComboBox::textColourId, juce::Colours::white.withAlpha (0.86f));
    setColour (juce::ComboBox::arrowColourId, Palette::accent);
}

CustomLNF::~CustomLNF() = default;

//==============================================================================
void CustomLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The look follows the toggle state alone: hovering or pressing changes nothing.
    const auto bounds = button.getLocalBounds().toFloat();
    const auto on = button.getToggleState();

    g.setColour (on ? Palette::buttonOn : Palette::buttonOff);
    g.fillRoundedRectangle (bounds, 5.0f);

    g.setColour (on ? Palette::accent : Palette::outlineOff);
    // The on state gets a thicker accent outline, 1.5 against 1 unit, drawn on the half-pixel
    // inset so the thin line stays crisp.
    g.drawRoundedRectangle (outlineArea (bounds), 5.0f, on ? 1.5f : 1.0f);
}

void CustomLNF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only a label whose direct parent is a Slider is treated as a value box; every other label
    // gets the stock drawing.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) == nullptr)
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // A knob's value box.
    const auto bounds = label.getLocalBounds().toFloat();

    g.setColour (Palette::valueBoxBody);
    g.fillRoundedRectangle (bounds, 4.0f);

    g.setColour (Palette::valueBoxOutline);
    g.drawRoundedRectangle (outlineArea (bounds), 4.0f, 1.0f);

    g.setColour (Palette::accent);
    g.setFont (valueBoxFont (bounds.getHeight()));
    // With the last argument false, no ellipsis is added when the text is too long for the box.
    g.drawText (label.getText(), bounds, juce::Justification::centred, false);
}

juce::Font CustomLNF::valueBoxFont (float boxHeight)
{
    // The font scales with the box: a box 20 units high gets a font 14 units high.
    return FontFactory::makeFont ("Consolas", boxHeight * 0.7f, juce::Font::bold);
}

//==============================================================================
CustomLNF::KnobGeometry CustomLNF::KnobGeometry::forArea (int x, int y, int width, int height) noexcept
{
    // Twelve units of margin on each side leave room for the tick ring, which reaches past the
    // radius; an area of 24 or less collapses to a zero-size knob.
    const auto innerWidth = (float) std::max (0, width - 24);
    const auto innerHeight = (float) std::max (0, height - 24);

    KnobGeometry k {};
    // Every other size scales from the radius of the largest circle fitting the inner area. For a
    // 124 x 124 area: R = 50, centre 62 from the corner, L = 4, D = 6, A = 44, ticks from 47.2 to
    // 50.7, K = 41.6, pointer at 28.3.
    k.radius = std::min (innerWidth, innerHeight) * 0.5f;
    k.centreX = (float) x + 12.0f + innerWidth * 0.5f;
    k.centreY = (float) y + 12.0f + innerHeight * 0.5f;
    k.lineWidth = k.radius * 0.08f;
    k.dotSize = k.lineWidth * 1.5f;
    k.arcRadius = k.radius - k.dotSize;
    k.tickInner = k.arcRadius + k.lineWidth * 0.8f;
    k.tickOuter = k.tickInner + k.radius * 0.07f;
    k.bodyRadius = k.arcRadius - k.lineWidth * 0.6f;
    k.pointerDistance = k.bodyRadius * 0.68f;
    return k;
}

juce::Point<float> CustomLNF::KnobGeometry::pointAt (float angle, float distance) const noexcept
{
    // At angle 0 the cosine term is 0 and the sine term is -1, so the point lies the given
    // distance straight above the centre.
    return { centreX + distance * std::cos (angle - halfPi), centreY + distance * std::sin (angle - halfPi) };
}

void CustomLNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                  float startAngle, float endAngle, juce::Slider& slider)
{
    // Looked up on the slider first and then on this look, so a track colour set on the slider
    // itself overrides the constructor's default.
    const auto trackColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId, false);
    const auto k = KnobGeometry::forArea (x, y, width, height);

    // Ticks and track are drawn even for a disabled knob; the value arc, body and pointer follow
    // on top.
    drawTickRing (g, k, position, startAngle, endAngle);

    g.setColour (trackColour);
    g.strokePath (centredArc (k.centreX, k.centreY, k.arcRadius, startAngle, endAngle), roundedStroke (k.lineWidth));

    // A disabled knob shows only its ticks and its track.
    if (! slider.isEnabled())
        return;

    // position is the proportion 0 to 1 of the sweep; 0.5 lands halfway between startAngle and
    // endAngle.
    const auto valueAngle = startAngle + position * (endAngle - startAngle);

    drawValueArc (g, k, startAngle, valueAngle);
    drawBody (g, k, valueAngle);
    drawPointer (g, k, valueAngle);
}

void CustomLNF::drawTickRing (juce::Graphics& g, const KnobGeometry& k, float position, float startAngle, float endAngle)
{
    for (int i = 0; i < numTicks; ++i)
    {
        const auto t = (float) i / (float) (numTicks - 1);
        const auto angle = startAngle + t * (endAngle - startAngle);
        // A tick lights once the value reaches its fraction: at position 0.35, ticks 0 to 3 are
        // lit, and tick 0 is lit even at position 0.
        const auto lit = position >= t;

        g.setColour (lit ? Palette::accent.withAlpha (0.85f) : Palette::unlitTick.withAlpha (0.4f));
        g.drawLine ({ k.pointAt (angle, k.tickInner), k.pointAt (angle, k.tickOuter) }, lit ? 1.5f : 1.0f);
    }
}

void CustomLNF::drawValueArc (juce::Graphics& g, const KnobGeometry& k, float startAngle, float valueAngle)
{
    const auto a = k.arcRadius;
    // The gradient runs diagonally across the arc's bounding square, so the arc's colour depends
    // on where it lies on the circle, not on how far the value has swept.
    g.setGradientFill (juce::ColourGradient (Palette::valueArcStart, k.centreX - a, k.centreY - a,
                                             Palette::accent, k.centreX + a, k.centreY + a, false));
    // Same radius and width as the track, so this arc covers the track from the start angle up to
    // the value.
    g.strokePath (centredArc (k.centreX, k.centreY, a, startAngle, valueAngle), roundedStroke (k.lineWidth));
}

void CustomLNF::drawBody (juce::Graphics& g, const KnobGeometry& k, float valueAngle)
{
    const auto r = k.bodyRadius;
    const juce::Rectangle<float> body (k.centreX - r, k.centreY - r, 2.0f * r, 2.0f * r);

    g.setGradientFill (juce::ColourGradient (Palette::bodyTop, k.centreX, k.centreY - r,
                                             Palette::bodyBottom, k.centreX, k.centreY + r, false));
    g.fillEllipse (body);

    g.setColour (Palette::rim);
    g.drawEllipse (body, 1.5f);

    // A second ring inset one unit on every side; the clamp keeps a tiny body from giving a
    // negative size.
    const auto shadeSize = std::max (0.0f, 2.0f * r - 2.0f);
    g.setColour (Palette::innerShade);
    g.drawEllipse (body.getX() + 1.0f, body.getY() + 1.0f, shadeSize, shadeSize, 1.0f);

    // A short glint that trails the pointer.
    g.setColour (Palette::highlight);
    // The glint spans 1.2 radians behind the value angle and 0.2 ahead, just inside the rim, so it
    // turns with the knob.
    g.strokePath (centredArc (k.centreX, k.centreY, r - 1.5f, valueAngle - 1.2f, valueAngle + 0.2f), juce::PathStrokeType (1.5f));
}

void CustomLNF::drawPointer (juce::Graphics& g, const KnobGeometry& k, float valueAngle)
{
    const auto centre = k.pointAt (valueAngle, k.pointerDistance);
    // Three concentric dots, widest and faintest first, so each smaller one paints over the last:
    // a 1.6 D glow, a D-sized pointer, then a 0.5 D core.
    fillCircle (g, centre, 1.6f * k.dotSize, Palette::pointerGlow);
    fillCircle (g, centre, k.dotSize, Palette::pointer);
    fillCircle (g, centre, 0.5f * k.dotSize, Palette::pointerCore);
}
