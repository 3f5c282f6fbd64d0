/*
 * Draws the filter's magnitude response over a fixed log-frequency and dB grid. Each paint builds
 * a Response from the stored settings and sample rate and samples its level every few pixels into
 * a path. The path is then filled beneath and stroked three times for a glow. Response wraps
 * LadderResponse and adds a narrow bump at the cutoff when ringSounds reports true.
 * followParameters passes only visible changes to setValues, which stores them and repaints.
 */
#include "editor/FilterGraph.h"
#include "editor/FontFactory.h"

#include <cmath>

namespace
{
    namespace GraphColours
    {
        const juce::Colour background   { 0xff040910 };
        const juce::Colour grid         { 0x1200d2ff };
        const juce::Colour zeroDbLine   { 0x2800d2ff };
        const juce::Colour label        { 0x6000d2ff };
        const juce::Colour areaTop      { 0x3500d2ff };
        const juce::Colour areaBottom   { 0x05001a40 };
        const juce::Colour outerGlow    { 0x2000d2ff };
        const juce::Colour innerGlow    { 0x5500d2ff };
        const juce::Colour core         { 0xffe6faff };
    }

    constexpr int gridFrequencies[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };
    constexpr int gridLevels[] = { 12, 6, 0, -6, -12 };
    // Spacing in pixels between computed points of the curve; a smaller step means more response
    // evaluations per paint.
    constexpr int pixelsPerSample = 4;

    // How far a value moves before the graph is drawn again: automation and the smoothing
    // jitter below these would repaint it all the time.
    constexpr float cutoffThreshold = 0.006f;    // natural log of the ratio, about 0.6 %
    constexpr float resonanceThreshold = 0.003f;
    constexpr float makeupThreshold = 0.02f;     // dB

    // Height and width of the bump drawn around a very low cutoff for the ring tone, which the
    // engine generates there rather than filters: it shows where the tone sounds.
    constexpr double bumpHeight = 0.15;
    constexpr double bumpWidth = 18.0;

    juce::String frequencyLabel (int frequency)
    {
        // Thousands are shown by integer division plus a k: 2000 gives "2k", while 500 stays
        // "500".
        return frequency >= 1000 ? juce::String (frequency / 1000) + "k" : juce::String (frequency);
    }
}

//==============================================================================
FilterGraph::Response::Response (const FilterSettings& filterSettings, double sampleRateHz)
    : ladder (filterSettings, sampleRateHz),
      bumpAmount (ladder.ringSounds() ? bumpHeight * ladder.ringWeight() : 0.0)
{
}

std::complex<double> FilterGraph::Response::at (double frequencyHz) const noexcept
{
    auto out = ladder.at (frequencyHz);

    if (bumpAmount > 0.0)
    {
        // Distance from the cutoff in octaves; both values are floored at 1 Hz, so the log never
        // sees zero.
        const auto octaves = std::log2 (std::max (1.0, frequencyHz) / std::max (1.0, ladder.cutoff()));
        // A Gaussian in octaves, scaled by the output gain. At 0.2 octaves from the cutoff it
        // keeps exp(-0.72), about half its height; a full octave away almost nothing is left.
        out += ladder.outputGain() * bumpAmount * std::exp (-bumpWidth * octaves * octaves); // real part only
    }

    return out;
}

double FilterGraph::Response::levelDbAt (double frequencyHz) const noexcept
{
    const auto out = at (frequencyHz);
    // The magnitude is floored at 0.0001, which is -80 dB, so a null in the response never takes
    // log10 of zero.
    return 20.0 * std::log10 (std::max (0.0001, std::hypot (out.real(), out.imag())));
}

//==============================================================================
FilterGraph::FilterGraph() = default;
FilterGraph::~FilterGraph() = default;

void FilterGraph::setValues (const FilterSettings& newSettings, double sampleRateHz)
{
    settings = newSettings;
    sampleRate = sampleRateHz;
    repaint();
}

void FilterGraph::followParameters (const FilterSettings& newSettings, double sampleRateHz)
{
    if (differsVisibly (newSettings, sampleRateHz))
        setValues (newSettings, sampleRateHz);
}

bool FilterGraph::differsVisibly (const FilterSettings& other, double sampleRateHz) const noexcept
{
    // Cutoff moves are judged as a ratio. 1000 to 1005 Hz gives ln 1.005, about 0.005, which is
    // under the threshold; 1000 to 1010 Hz gives about 0.01, which is over. Mode, slope, path and
    // rate must match exactly.
    return std::abs (std::log (std::max (1.0f, other.cutoff) / std::max (1.0f, settings.cutoff))) > cutoffThreshold
        || std::abs (other.resonance - settings.resonance) > resonanceThreshold
        || std::abs (other.makeupGain - settings.makeupGain) > makeupThreshold
        || other.mode != settings.mode
        || other.slope != settings.slope
        || other.isOversampled() != settings.isOversampled()
        || sampleRateHz != sampleRate;
}

FilterGraph::Response FilterGraph::createResponse() const
{
    return { settings, sampleRate };
}

juce::Path FilterGraph::createResponsePath (int width, int height) const
{
    juce::Path curve;
    const auto response = createResponse();
    const auto w = (float) width;
    const auto h = (float) height;

    // When the width is not a multiple of 4, the last point falls short of the right edge, for
    // example at 300 on a 302-pixel panel.
    for (int x = 0; x <= width; x += pixelsPerSample)
    {
        const auto t = w > 0.0f ? (float) x / w : 0.0f;
        // Three decades up from 20 Hz: t = 0 gives 20 Hz, t = 1 gives 20 kHz, and t = 0.5 about
        // 632 Hz.
        const auto frequency = 20.0 * std::pow (10.0, (double) t * std::log10 (1000.0));
        const auto level = response.levelDbAt (frequency);
        // +12 dB maps to the top, -24 dB to the bottom and 0 dB a third of the way down; levels
        // outside that span are pinned to the edges.
        const auto y = std::clamp ((float) (((double) topLevelDb - level) / (double) levelSpanDb) * h, 0.0f, std::max (0.0f, h));

        if (x == 0)
            curve.startNewSubPath ((float) x, y);
        else
            curve.lineTo ((float) x, y);
    }

    return curve;
}

//==============================================================================
void FilterGraph::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (GraphColours::background);
    g.setFont (FontFactory::makeFont ("Helvetica", 9.0f));

    drawFrequencyGrid (g, w, getHeight());
    drawLevelGrid (g, w, h);

    const auto curve = createResponsePath (getWidth(), getHeight());

    if (! curve.isEmpty())
        drawResponse (g, curve, w, h);
}

void FilterGraph::drawFrequencyGrid (juce::Graphics& g, float width, int height) const
{
    for (const auto frequency : gridFrequencies)
    {
        // Same log mapping as the curve: 1000 Hz sits at log10(50) / 3, about 0.57 of the width.
        const auto x = (int) (std::log10 ((float) frequency / 20.0f) / std::log10 (1000.0f) * width);

        g.setColour (GraphColours::grid);
        g.drawVerticalLine (x, 0.0f, (float) height);

        g.setColour (GraphColours::label);
        g.drawText (frequencyLabel (frequency), x - 15, height - 14, 30, 12, juce::Justification::centred, true);
    }
}

void FilterGraph::drawLevelGrid (juce::Graphics& g, float width, float height) const
{
    for (const auto level : gridLevels)
    {
        // 0 dB lies a third of the way down; each label sits in the 10 units just above its line.
        const auto y = (int) ((topLevelDb - (float) level) / levelSpanDb * height);

        g.setColour (level == 0 ? GraphColours::zeroDbLine : GraphColours::grid);
        g.drawHorizontalLine (y, 0.0f, width);

        g.setColour (GraphColours::label);
        g.drawText (juce::String (level) + "dB", 4, y - 10, 30, 10, juce::Justification::centredLeft, true);
    }
}

void FilterGraph::drawResponse (juce::Graphics& g, const juce::Path& curve, float width, float height) const
{
    auto area = curve;
    // From the curve's last point the outline runs to the bottom-right corner, then along the
    // bottom edge, closing a region beneath the response.
    area.lineTo (width, height);
    area.lineTo (0.0f, height);
    area.closeSubPath();

    g.setGradientFill (juce::ColourGradient (GraphColours::areaTop, 0.3f * width, 0.0f,
                                             GraphColours::areaBottom, 0.7f * width, height, false));
    g.fillPath (area);

    struct Stroke { float width; juce::Colour colour; };

    // Widest and faintest first, so the narrow bright core ends up on top of the glows.
    for (const auto& stroke : { Stroke { 6.0f, GraphColours::outerGlow },
                                Stroke { 3.0f, GraphColours::innerGlow },
                                Stroke { 1.2f, GraphColours::core } })
    {
        g.setColour (stroke.colour);
        g.strokePath (curve, juce::PathStrokeType (stroke.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
