/*
 * Checks the custom look-and-feel by rendering its drawing calls into images and sampling pixels
 * at points computed with the same KnobGeometry the drawing uses. Geometry is in design units, and
 * pixelOf scales it by the render magnification, so each test and the drawing agree on where a
 * tick, arc or pointer lands. A Knob installs the look-and-feel on a slider and removes it on
 * destruction. Each test builds its CustomLNF before its Knob, so the look-and-feel outlives the
 * slider. The font tests also cover FontFactory, which replaces missing design faces with
 * installed ones.
 */
#include "editor/CustomLNF.h"
#include "editor/FontFactory.h"
#include "tests/RenderTools.h"

#include <gtest/gtest.h>

using RenderTools::over;
using RenderTools::pixelIs;

namespace
{
    // Renders are three times the design size, so the design point (65, 83) lands on pixel (195,
    // 249).
    constexpr float magnification = 3.0f;

    /** A knob as the editor sets it up, using the look-and-feel under test. */
    struct Knob
    {
        // The 130 x 186 bounds, less the 20-unit text box below, leave a 130 x 166 knob area,
        // which is the size renderKnob draws.
        explicit Knob (CustomLNF& lnf)
        {
            slider.setLookAndFeel (&lnf);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
            slider.setBounds (0, 0, 130, 186);
        }

        // Clears the look-and-feel before the slider is destroyed, so the slider keeps no pointer
        // to the test's CustomLNF.
        ~Knob() { slider.setLookAndFeel (nullptr); }

        juce::Slider slider;
    };

    /** Draws the default-size cutoff knob (area 130 x 166) three times magnified. */
    juce::Image renderKnob (CustomLNF& lnf, juce::Slider& slider, float position)
    {
        // Takes the slider's own rotary start and end angles, so the drawing uses the same angles
        // that tickAngle computes from that slider.
        const auto angles = slider.getRotaryParameters();
        return RenderTools::render (130, 166, [&] (juce::Graphics& g) {
            lnf.drawRotarySlider (g, 0, 0, 130, 166, position, angles.startAngleRadians, angles.endAngleRadians, slider);
        }, magnification);
    }

    // toInt truncates, so a point maps to the pixel containing it rather than the nearest pixel.
    juce::Point<int> pixelOf (juce::Point<float> designPoint)
    {
        return (designPoint * magnification).toInt();
    }

    // Each tick is a tenth of the rotary range further from the start, so ticks 0 and 10 sit at
    // the start and end angles. With the slider's default range of 1.2π to 2.8π, tick 5 falls at
    // 2π.
    float tickAngle (const juce::Slider& slider, int tick)
    {
        const auto angles = slider.getRotaryParameters();
        return angles.startAngleRadians + (float) tick / 10.0f * (angles.endAngleRadians - angles.startAngleRadians);
    }

    // The colour of the unfilled arc, also installed as rotarySliderOutlineColourId. An arc point
    // that still shows it has not been covered by the value arc.
    const juce::Colour trackColour { 0xff060c14 };
}

//==============================================================================
TEST (CustomLNF, SetsItsTenColours)
{
    CustomLNF lnf;

    // Each pair maps a colour ID to the ARGB value the constructor must install. A failure message
    // prints the ID in hex.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::Slider::rotarySliderOutlineColourId, 0xff060c14 },
        { juce::Slider::rotarySliderFillColourId,    0xff00d2ff },
        { juce::TextButton::buttonColourId,          0xff0d1928 },
        { juce::TextButton::buttonOnColourId,        0xff005fcc },
        { juce::TextButton::textColourOffId,         0x99ffffff },
        { juce::TextButton::textColourOnId,          0xffffffff },
        { juce::ComboBox::backgroundColourId,        0xff0b1420 },
        { juce::ComboBox::outlineColourId,           0xff1b2b3a },
        { juce::ComboBox::textColourId,              0xdbffffff },
        { juce::ComboBox::arrowColourId,             0xff00d2ff },
    };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lnf.findColour (id).getARGB(), argb) << std::hex << id;
}

//==============================================================================
TEST (CustomLNFKnob, GeometryOfTheDefaultCutoffKnob)
{
    CustomLNF lnf;
    Knob knob (lnf);

    // The knob area is the slider less its 20-unit text box.
    EXPECT_EQ (lnf.getSliderLayout (knob.slider).sliderBounds, juce::Rectangle<int> (0, 0, 130, 166));

    // Each expected value is a fixed multiple of the 53 radius or of the body radius. For example,
    // lineWidth 4.24 = 0.08 × 53, arcRadius 46.64 = 0.88 × 53, and pointerDistance 29.985 ≈ 0.68 ×
    // 44.096.
    const auto k = CustomLNF::KnobGeometry::forArea (0, 0, 130, 166);
    const std::pair<float, float> values[] = {
        { k.centreX, 65.0f }, { k.centreY, 83.0f }, { k.radius, 53.0f }, { k.lineWidth, 4.24f }, { k.dotSize, 6.36f },
        { k.arcRadius, 46.64f }, { k.tickInner, 50.032f }, { k.tickOuter, 53.742f }, { k.bodyRadius, 44.096f },
        { k.pointerDistance, 29.985f },
    };

    for (const auto& [actual, expected] : values)
        EXPECT_NEAR (actual, expected, 0.001f);

    // An area too small for a knob gives a radius of exactly 0 rather than a negative one, yet it
    // still reports a centre.
    const auto empty = CustomLNF::KnobGeometry::forArea (5, 7, 10, 30);
    EXPECT_EQ (empty.radius, 0.0f);
    EXPECT_EQ (juce::Point<float> (empty.centreX, empty.centreY), juce::Point<float> (17.0f, 22.0f));
}

TEST (CustomLNFKnob, LightsTheTicksUpToThePosition)
{
    struct TickCase { float position; int litTicks; };
    // A tick lights when its fraction t/10 is at most the position. At 0.55, ticks 0 to 5
    // (fractions up to 0.5) light and tick 6 (0.6) stays dark, giving 6 lit. Position 0 still
    // lights tick 0, and 1.0 lights all 11.
    const TickCase cases[] = { { 0.0f, 1 }, { 0.55f, 6 }, { 1.0f, 11 } };

    CustomLNF lnf;
    Knob knob (lnf);
    const auto k = CustomLNF::KnobGeometry::forArea (0, 0, 130, 166);

    for (const auto& c : cases)
    {
        const auto image = renderKnob (lnf, knob.slider, c.position);

        for (int tick = 0; tick <= 10; ++tick)
        {
            // Samples halfway between the tick's inner and outer radii, in the middle of its
            // radial span.
            const auto p = pixelOf (k.pointAt (tickAngle (knob.slider, tick), 0.5f * (k.tickInner + k.tickOuter)));
            const auto lit = tick < c.litTicks;

            // Lit and unlit ticks are expected in their colours composited over the black
            // background, within a tolerance of 2.
            if (lit)
                EXPECT_TRUE (pixelIs (image, p.x, p.y, over (juce::Colours::black, juce::Colour (0xd900d2ff)), 2)) << c.position << " tick " << tick;
            else
                EXPECT_TRUE (pixelIs (image, p.x, p.y, over (juce::Colours::black, juce::Colour (0x66172535)), 2)) << c.position << " tick " << tick;
        }
    }
}

TEST (CustomLNFKnob, ValueArcAndPointerFollowThePosition)
{
    CustomLNF lnf;
    Knob knob (lnf);
    const auto k = CustomLNF::KnobGeometry::forArea (0, 0, 130, 166);
    // Angles run clockwise from twelve o'clock, so 2π is the top of the arc and 2π + π/2 is its
    // right side.
    const auto twelveOClock = pixelOf (k.pointAt (juce::MathConstants<float>::twoPi, k.arcRadius));
    const auto threeOClock = pixelOf (k.pointAt (2.5f * juce::MathConstants<float>::pi, k.arcRadius));

    struct ArcCase { float position; bool topCovered, rightCovered; };
    // With the default 1.2π to 2.8π range, position 0.55 reaches 1.2π + 0.55 × 1.6π = 2.08π, which
    // is past the top but short of 2.5π. Position 1.0 reaches 2.8π and covers both points, and
    // position 0 covers neither.
    const ArcCase cases[] = { { 0.0f, false, false }, { 0.55f, true, false }, { 1.0f, true, true } };

    for (const auto& c : cases)
    {
        const auto image = renderKnob (lnf, knob.slider, c.position);

        // A sample that equals the track colour exactly means the value arc has not painted over
        // it.
        EXPECT_EQ (image.getPixelAt (twelveOClock.x, twelveOClock.y) == trackColour, ! c.topCovered) << c.position;
        EXPECT_EQ (image.getPixelAt (threeOClock.x, threeOClock.y) == trackColour, ! c.rightCovered) << c.position;

        // The pointer's white core, at about seven o'clock for position 0.
        const auto angle = tickAngle (knob.slider, 0) + c.position * (tickAngle (knob.slider, 10) - tickAngle (knob.slider, 0));
        const auto pointer = pixelOf (k.pointAt (angle, k.pointerDistance));
        EXPECT_TRUE (pixelIs (image, pointer.x, pointer.y, juce::Colours::white)) << c.position;
    }

    // The start angle 1.2π puts the pointer left of and below the centre pixel (195, 249), which
    // is where seven o'clock lies.
    const auto atZero = pixelOf (k.pointAt (1.2f * juce::MathConstants<float>::pi, k.pointerDistance));
    EXPECT_LT (atZero.x, 65 * 3);
    EXPECT_GT (atZero.y, 83 * 3);
}

TEST (CustomLNFKnob, BodyIsLighterAtTheTop)
{
    CustomLNF lnf;
    Knob knob (lnf);
    const auto image = renderKnob (lnf, knob.slider, 0.5f);
    const auto k = CustomLNF::KnobGeometry::forArea (0, 0, 130, 166);

    const auto centre = pixelOf ({ k.centreX, k.centreY });
    // The body centre is expected halfway between the two gradient colours, within a tolerance of
    // 2.
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colour (0xff203248).interpolatedWith (juce::Colour (0xff050a10), 0.5f), 2));

    // Samples at 80% of the body radius above and below the centre, which keeps both points inside
    // the body.
    const auto nearTop = pixelOf ({ k.centreX, k.centreY - 0.8f * k.bodyRadius });
    const auto nearBottom = pixelOf ({ k.centreX, k.centreY + 0.8f * k.bodyRadius });
    EXPECT_GT (image.getPixelAt (nearTop.x, nearTop.y).getBrightness(), image.getPixelAt (nearBottom.x, nearBottom.y).getBrightness());
}

TEST (CustomLNFKnob, DisabledKnobShowsOnlyTicksAndTrack)
{
    CustomLNF lnf;
    Knob knob (lnf);
    knob.slider.setEnabled (false);
    const auto image = renderKnob (lnf, knob.slider, 1.0f);
    const auto k = CustomLNF::KnobGeometry::forArea (0, 0, 130, 166);

    // At position 1.0 an enabled knob would cover the top with the value arc. Disabled, the exact
    // track colour remains there, and the body centre and pointer spot stay black. The last tick
    // is still drawn lit.
    const auto top = pixelOf (k.pointAt (juce::MathConstants<float>::twoPi, k.arcRadius));
    EXPECT_TRUE (pixelIs (image, top.x, top.y, trackColour, 0));

    const auto centre = pixelOf ({ k.centreX, k.centreY });
    EXPECT_TRUE (pixelIs (image, centre.x, centre.y, juce::Colours::black, 0));

    const auto pointer = pixelOf (k.pointAt (tickAngle (knob.slider, 10), k.pointerDistance));
    EXPECT_TRUE (pixelIs (image, pointer.x, pointer.y, juce::Colours::black, 0));

    const auto lastTick = pixelOf (k.pointAt (tickAngle (knob.slider, 10), 0.5f * (k.tickInner + k.tickOuter)));
    EXPECT_TRUE (pixelIs (image, lastTick.x, lastTick.y, over (juce::Colours::black, juce::Colour (0xd900d2ff)), 2));
}

//==============================================================================
TEST (CustomLNFButton, ColourFollowsTheToggleStateOnly)
{
    CustomLNF lnf;
    juce::TextButton button ("HPF");
    button.setBounds (0, 0, 68, 30);

    struct ButtonCase { bool on; juce::uint32 body, outline; };
    // Body and outline colours follow only the toggle state. Each state is drawn in all four
    // highlighted/down combinations, with red passed as the background colour, which must never
    // show.
    const ButtonCase cases[] = { { false, 0xff0b1420, 0xff1b2b3a }, { true, 0xff005fcc, 0xff00d2ff } };

    for (const auto& c : cases)
    {
        button.setToggleState (c.on, juce::dontSendNotification);

        for (const auto highlighted : { false, true })
            for (const auto down : { false, true })
            {
                const auto image = RenderTools::render (68, 30, [&] (juce::Graphics& g) {
                    lnf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
                });

                // Column 10 lies inside the body. Columns 0 and 67 are the left and right edges of
                // the 68-wide button, where the outline is drawn.
                EXPECT_TRUE (pixelIs (image, 10, 15, juce::Colour (c.body), 1)) << c.on << highlighted << down;
                EXPECT_TRUE (pixelIs (image, 0, 15, juce::Colour (c.outline), 1)) << c.on << highlighted << down;
                EXPECT_TRUE (pixelIs (image, 67, 15, juce::Colour (c.outline), 1)) << c.on;
            }
    }
}

//==============================================================================
TEST (CustomLNFLabel, ValueBoxUsesBoldConsolasAtSeventyPercentOfItsHeight)
{
    // A 20-unit box height times 0.7 gives the expected 14-unit font height.
    const auto font = CustomLNF::valueBoxFont (20.0f);
    EXPECT_EQ (font.getTypefaceName(), FontFactory::installedFamilyFor ("Consolas", juce::Font::bold));
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    EXPECT_TRUE (font.isBold());
}

//==============================================================================
TEST (FontFactory, MissingDesignFacesBecomeInstalledFacesOfTheSameRoleAndWeight)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    // The ASSERTs stop the test on machines that have these faces, because there the substitution
    // under test would not happen.
    ASSERT_FALSE (installed.contains ("Helvetica")) << "this check needs a machine without Helvetica";
    ASSERT_FALSE (installed.contains ("Consolas")) << "this check needs a machine without Consolas";

    struct FontCase { const char* design; int style; const char* family; };

    const FontCase cases[] = {
        { "Helvetica",        juce::Font::plain, "Liberation Sans" },    // Helvetica's metrics
        { "Helvetica",        juce::Font::bold,  "Liberation Sans" },
        { "Consolas",         juce::Font::bold,  "Liberation Mono" },
        { "Consolas",         juce::Font::plain, "Liberation Mono" },
        { "Liberation Serif", juce::Font::bold,  "Liberation Serif" },   // an installed face is kept
        { "Liberation Serif", juce::Font::plain, "Liberation Serif" },
    };

    for (const auto& c : cases)
    {
        // Each design face must come back as the listed installed family, with the bold flag and
        // the style name matching the requested weight.
        const auto font = FontFactory::makeFont (c.design, 20.0f, c.style);
        EXPECT_EQ (font.getTypefaceName(), c.family) << c.design << " " << c.style;
        EXPECT_EQ (font.isBold(), c.style == juce::Font::bold) << c.design;
        EXPECT_EQ (font.getTypefaceStyle(), c.style == juce::Font::bold ? "Bold" : "Regular") << c.design;

        // A real face: JUCE's empty stand-in for a missing family reports the whole height as
        // ascent and has no glyph outlines.
        EXPECT_LT (font.getAscent(), 0.9f * font.getHeight()) << c.design;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_FALSE (outline.isEmpty()) << c.design;
    }
}

TEST (CustomLNFLabel, ValueBoxIsDarkWithAFaintCyanOutline)
{
    CustomLNF lnf;
    Knob knob (lnf);

    // The slider's text box is its Label child. If several Labels were present, the last one found
    // would be used.
    juce::Label* valueBox = nullptr;
    for (auto* child : knob.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueBox = label;

    ASSERT_NE (valueBox, nullptr);
    // Empty text leaves only the background and outline to sample.
    valueBox->setText ({}, juce::dontSendNotification);
    const auto image = RenderTools::renderComponent (*valueBox);

    const juce::Colour body { 0xff03060c };
    EXPECT_TRUE (pixelIs (image, image.getWidth() / 2, image.getHeight() / 2, body, 0));
    // The left-edge pixel is expected as the faint outline colour blended over the body, within a
    // tolerance of 1.
    EXPECT_TRUE (pixelIs (image, 0, image.getHeight() / 2, over (body, juce::Colour (0x2200d2ff)), 1));
}

TEST (CustomLNFLabel, CaptionsAreDrawnAsTheFrameworkDrawsThem)
{
    CustomLNF lnf;
    juce::LookAndFeel_V4 framework;

    juce::Label caption;
    caption.setText ("Resonance", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.7f));
    caption.setBounds (0, 0, 110, 22);

    // Each render installs the given look-and-feel and then clears it, so the caption never keeps
    // a pointer to either local look-and-feel.
    auto renderWith = [&] (juce::LookAndFeel& laf)
    {
        caption.setLookAndFeel (&laf);
        auto image = RenderTools::renderComponent (caption);
        caption.setLookAndFeel (nullptr);
        return image;
    };

    // Pixel-for-pixel equality means CustomLNF draws a plain caption exactly as LookAndFeel_V4
    // does.
    EXPECT_TRUE (RenderTools::imagesEqual (renderWith (lnf), renderWith (framework)));
}
