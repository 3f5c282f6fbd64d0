#pragma once

#include "processor/FilterSettings.h"
#include "processor/LadderResponse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <complex>

/** The magnitude response panel: 20 Hz to 20 kHz on a log axis, +12 dB at the top edge to
    -24 dB at the bottom. The curve is computed on every paint from the filter's own small-signal
    response (LadderResponse: the engine's equations at the rate it runs, with the 2x path's
    oversampling filters), so what it draws is what the processor passes; only the ring tone,
    which is generated rather than filtered, is drawn as a bump of its own. The editor hands it
    the parameters' values at every refresh; it repaints when they have moved enough. */
class FilterGraph final : public juce::Component
{
public:
    FilterGraph();
    ~FilterGraph() override;

    //==============================================================================
    void paint (juce::Graphics&) override;

    //==============================================================================
    /** The response drawn for one set of display values; its per-paint terms are computed once. */
    class Response final
    {
    public:
        /** The settings' path (the oversampling) runs at the host rate times 1 or 2. */
        Response (const FilterSettings&, double sampleRateHz);

        /** Complex response at a frequency, makeup gain included: the filter's, plus the ring's bump. */
        std::complex<double> at (double frequencyHz) const noexcept;

        /** Level in dB, floored at -80 dB. */
        double levelDbAt (double frequencyHz) const noexcept;

        /** The filter's response without the drawing's bump. */
        const LadderResponse& filter() const noexcept   { return ladder; }

    private:
        LadderResponse ladder;
        double bumpAmount;
    };

    Response createResponse() const;

    /** The curve for a panel of the given size: one point every 4 pixels, clamped to the panel. */
    juce::Path createResponsePath (int width, int height) const;

    //==============================================================================
    /** Draws these values from now on: the parameters' and the host rate the processor runs at
        (the engine filters at this rate times 1, or 2 on the settings' 2x path). */
    void setValues (const FilterSettings&, double sampleRateHz);

    /** Takes the parameters' values as they run, but only a change beyond what automation and
        smoothing jitter make, or one of the mode, slope, path or rate, is drawn. */
    void followParameters (const FilterSettings&, double sampleRateHz);

    const FilterSettings& getSettings() const noexcept   { return settings; }
    double getSampleRate() const noexcept                { return sampleRate; }

    static constexpr float topLevelDb = 12.0f;
    static constexpr float levelSpanDb = 36.0f;

    /** The rate drawn for a processor the host has not prepared yet. */
    static constexpr double unpreparedSampleRate = 48000.0;

private:
    bool differsVisibly (const FilterSettings&, double sampleRateHz) const noexcept;

    void drawFrequencyGrid (juce::Graphics&, float width, int height) const;
    void drawLevelGrid (juce::Graphics&, float width, float height) const;
    void drawResponse (juce::Graphics&, const juce::Path& curve, float width, float height) const;

    FilterSettings settings;   // the parameters' defaults until told otherwise
    double sampleRate = unpreparedSampleRate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGraph)
};
