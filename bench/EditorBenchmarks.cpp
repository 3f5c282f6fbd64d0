// Cost of the editor's two custom drawings at the largest window size (scale 1.5), each next to
// peers measured in the same run: the response graph against the same paint with the analog
// model it drew before it drew the filter's real response (kept below as the comparison peer
// only), and against a bare fill and stroke of a path with as many points; the knob against
// JUCE's own LookAndFeel_V4 knob of the same size. Read the rows as ratios.

#include "editor/CustomLNF.h"
#include "editor/FilterGraph.h"
#include "editor/FontFactory.h"
#include "processor/LadderShaping.h"

#include <benchmark/benchmark.h>

#include <complex>

namespace
{
    // The graph's and the cutoff knob's bounds at 1380 x 621 (knob area without its text box).
    constexpr int graphWidth = 472, graphHeight = 285;
    // The knob is 195 x 259 px once the 20 px for the text box are taken off the 279 px area.
    constexpr int knobWidth = 195, knobHeight = 279 - 20;

    juce::Image canvas (int width, int height)
    {
        // A cleared ARGB image with software pixel storage, so each row times JUCE's CPU renderer
        // and every row draws into the same kind of surface.
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    /** The benchmark's setting: low-pass 24 dB at 1200 Hz, resonance 0.6, makeup 3 dB, on the
        2x path or not. */
    FilterSettings benchSettings (bool oversampled = false)
    {
        // Fields not set here keep the values FilterSettings gives them, so both graphs see the
        // same drive and any other defaults.
        FilterSettings settings;
        settings.cutoff = 1200.0f;
        settings.resonance = 0.6f;
        settings.makeupGain = 3.0f;
        settings.mode = ParameterSpecs::lowPass;
        settings.slope = ParameterSpecs::slope24;
        settings.oversampling = oversampled ? ParameterSpecs::oversampling2x : ParameterSpecs::oversamplingOff;
        return settings;
    }

    /** state.range (0): the host rate; state.range (1): 1 on the 2x path. */
    void graphPaint (benchmark::State& state)
    {
        // Declared before the component so it outlives it; the initialiser stays up for the whole
        // row, fonts included.
        juce::ScopedJuceInitialiser_GUI framework;
        FilterGraph graph;
        // The host rate comes in as the first argument and the 2x flag as the second, matching the
        // ArgNames in the registrations below.
        graph.setValues (benchSettings (state.range (1) != 0), (double) state.range (0));
        graph.setSize (graphWidth, graphHeight);

        auto image = canvas (graphWidth, graphHeight);
        // One Graphics context on one image for all iterations: each paint draws over the last,
        // and nothing is cleared in between.
        juce::Graphics g (image);

        for (auto _ : state)
            graph.paint (g);
    }

    //==============================================================================
    /** Peer: the graph's paint as it was with the analog model (stages 1 / (1 + j f / fc),
        feedback without delay, uncapped K, the drawing-only high-cutoff tilt). A copy kept for
        this comparison only; the grid, labels, fill and strokes are drawn as FilterGraph draws
        them. */
    struct AnalogModelGraph
    {
        // Built from benchSettings() with no argument, so the peer always takes the Off path and
        // takes no host rate, unlike FilterGraph.
        FilterSettings settings = benchSettings();

        struct Response
        {
            // Inputs are clamped before use: a non-finite cutoff becomes 1 Hz, cutoff stays in 1
            // Hz to 1 MHz, resonance in 0 to 0.99, and makeup at or below -100 dB gives a gain of
            // 0, otherwise 10^(dB/20) with dB capped at 100 (the benchmark's 3 dB gives about
            // 1.413).
            explicit Response (const FilterSettings& s) noexcept
                : cutoff (std::isfinite (s.cutoff) ? std::clamp ((double) s.cutoff, 1.0, 1.0e6) : 1.0),
                  resonance (std::isfinite (s.resonance) ? std::clamp ((double) s.resonance, 0.0, 0.99) : 0.0),
                  outputGain (s.makeupGain > -100.0f ? std::pow (10.0, 0.05 * (double) std::min (s.makeupGain, 100.0f)) : 0.0),
                  mode (std::clamp (s.mode, 0, 2)),
                  slope (std::clamp (s.slope, 0, 2))
            {
                using namespace LadderShaping;

                // The LadderShaping weights depend only on cutoff and resonance, so they are
                // worked out once per path rather than once for each of the path's frequencies.
                const auto lowWeight = lowCutoffWeight (cutoff);
                lowAmount = lowWeight * resonance;
                lowAmountSquared = lowWeight * resonance * resonance;
                ringAmount = ringWeight (resonance, lowWeight);
                highWeight = highCutoffWeight (cutoff);
                highResonanceWeight = highCutoffResonanceWeight (cutoff, resonance);
                feedback = feedbackGain (resonance, lowWeight, highWeight);
            }

            std::complex<double> at (double frequencyHz) const noexcept
            {
                using Complex = std::complex<double>;
                const Complex one (1.0, 0.0);

                // Four equal one-pole stages with the loop closed around all four: tap k is h1^k /
                // (1 + feedback * h1^4). At f = fc, h1 = 1 / (1 + j) and h1^4 = -0.25, so the
                // denominator is 1 - 0.25 * feedback.
                const auto h1 = one / Complex (1.0, frequencyHz / cutoff);
                const auto h2 = h1 * h1;
                const auto h3 = h2 * h1;
                const auto h4 = h3 * h1;
                const auto denominator = one + feedback * h4;
                const auto y1 = h1 / denominator;
                const auto y2 = h2 / denominator;
                const auto y3 = h3 / denominator;
                const auto y4 = h4 / denominator;

                // tapMix picks and combines the taps for the mode and slope; the shaping below
                // only adjusts that result.
                auto out = LadderShaping::tapMix (mode, slope, one, y1, y2, y3, y4);

                // Low-cutoff shaping runs only while lowAmount is positive and only in the
                // low-pass and band-pass modes; any other mode keeps the plain tap mix.
                if (lowAmount > 0.0)
                {
                    if (mode == LadderShaping::lowPass)
                    {
                        out = LadderShaping::shapeLowPass (out, slope == LadderShaping::fourPole, lowAmount, lowAmountSquared, y1, y2, y4);

                        if (ringAmount > 0.0)
                        {
                            // Distance from the cutoff in octaves, with both frequencies floored
                            // at 1 Hz so the log stays finite. The bump falls off fast: a quarter
                            // octave away it is exp(-1.125), about 0.32 of its peak, and one
                            // octave away it is about 1.5e-8.
                            const auto octaves = std::log2 (std::max (1.0, frequencyHz) / std::max (1.0, cutoff));
                            out += 0.15 * ringAmount * std::exp (-18.0 * octaves * octaves);
                        }
                    }
                    else if (mode == LadderShaping::bandPass)
                    {
                        out = LadderShaping::shapeBandPass (out, lowAmount);
                    }
                }

                // The tilt scales the whole complex response by a real factor, so it moves the
                // level without turning the phase.
                if (highWeight > 0.0 && resonance > 0.0)
                    out *= 1.0 + 0.1 * highWeight * resonance + 0.04 * highResonanceWeight;

                return out;
            }

            double levelDbAt (double frequencyHz) const noexcept
            {
                const auto out = at (frequencyHz);
                const auto magnitude = std::hypot (outputGain * out.real(), outputGain * out.imag());
                // The 0.0001 floor keeps log10 away from zero and puts the lowest level at -80 dB.
                return 20.0 * std::log10 (std::max (0.0001, magnitude));
            }

            double cutoff, resonance, outputGain;
            int mode, slope;
            double lowAmount, lowAmountSquared, ringAmount, highWeight, highResonanceWeight, feedback;
        };

        juce::Path createResponsePath (int width, int height) const
        {
            juce::Path curve;
            const Response response (settings);
            const auto w = (float) width;
            const auto h = (float) height;

            // One point every 4 px: for the 472 px graph that is x = 0, 4, ..., 472, 119 points.
            for (int x = 0; x <= width; x += 4)
            {
                const auto t = w > 0.0f ? (float) x / w : 0.0f;
                // Log frequency axis over three decades: t = 0 gives 20 Hz, t = 1 gives 20 kHz,
                // and t = 0.5 about 632 Hz.
                const auto frequency = 20.0 * std::pow (10.0, (double) t * std::log10 (1000.0));
                const auto level = response.levelDbAt (frequency);
                // +12 dB maps to the top and -24 dB to the bottom. At 0 dB and h = 285, y = 12 /
                // 36 * 285 = 95. Anything outside that range is clamped to the edge.
                const auto y = std::clamp ((float) ((12.0 - level) / 36.0) * h, 0.0f, std::max (0.0f, h));

                if (x == 0)
                    curve.startNewSubPath ((float) x, y);
                else
                    curve.lineTo ((float) x, y);
            }

            return curve;
        }

        void paint (juce::Graphics& g, int width, int height) const
        {
            const auto w = (float) width;
            const auto h = (float) height;

            g.fillAll (juce::Colour (0xff040910));
            g.setFont (FontFactory::makeFont ("Helvetica", 9.0f));

            for (const auto frequency : { 50, 100, 200, 500, 1000, 2000, 5000, 10000 })
            {
                // The same log mapping as the curve, so grid lines sit under their frequencies:
                // 1000 Hz lands at x = 267 on the 472 px graph.
                const auto x = (int) (std::log10 ((float) frequency / 20.0f) / std::log10 (1000.0f) * w);
                g.setColour (juce::Colour (0x1200d2ff));
                g.drawVerticalLine (x, 0.0f, (float) height);
                g.setColour (juce::Colour (0x6000d2ff));
                // Integer division labels the kHz lines, so 5000 becomes 5k.
                g.drawText (frequency >= 1000 ? juce::String (frequency / 1000) + "k" : juce::String (frequency),
                            x - 15, height - 14, 30, 12, juce::Justification::centred, true);
            }

            for (const auto level : { 12, 6, 0, -6, -12 })
            {
                // The same dB mapping as the curve; the 0 dB line gets its own colour, and every
                // other line shares one.
                const auto y = (int) ((12.0f - (float) level) / 36.0f * h);
                g.setColour (juce::Colour (level == 0 ? 0x2800d2ff : 0x1200d2ff));
                g.drawHorizontalLine (y, 0.0f, w);
                g.setColour (juce::Colour (0x6000d2ff));
                g.drawText (juce::String (level) + "dB", 4, y - 10, 30, 10, juce::Justification::centredLeft, true);
            }

            const auto curve = createResponsePath (width, height);

            // The path is empty only for a negative width, since x = 0 otherwise always starts a
            // subpath.
            if (curve.isEmpty())
                return;

            // The fill area is a copy of the curve closed down to the bottom-right corner, along
            // the bottom edge and back to the start.
            auto area = curve;
            area.lineTo (w, h);
            area.lineTo (0.0f, h);
            area.closeSubPath();
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x3500d2ff), 0.3f * w, 0.0f, juce::Colour (0x05001a40), 0.7f * w, h, false));
            g.fillPath (area);

            // Three strokes of the same curve, widest first, each drawn over the one before.
            for (const auto& [strokeWidth, colour] : { std::pair<float, juce::uint32> { 6.0f, 0x2000d2ff },
                                                       std::pair<float, juce::uint32> { 3.0f, 0x5500d2ff },
                                                       std::pair<float, juce::uint32> { 1.2f, 0xffe6faff } })
            {
                g.setColour (juce::Colour (colour));
                g.strokePath (curve, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }
    };

    // Takes no arguments: the peer's drawing does not depend on the host rate or the path.
    void graphPaintWithTheAnalogModel (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const AnalogModelGraph graph;

        auto image = canvas (graphWidth, graphHeight);
        juce::Graphics g (image);

        for (auto _ : state)
            graph.paint (g, graphWidth, graphHeight);
    }

    /** The response curves alone, without painting: the models' own share of a paint. */
    void responsePath (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        FilterGraph graph;
        graph.setValues (benchSettings (state.range (1) != 0), (double) state.range (0));

        // DoNotOptimize on the returned path keeps the compiler from dropping its construction.
        for (auto _ : state)
            benchmark::DoNotOptimize (graph.createResponsePath (graphWidth, graphHeight));
    }

    void responsePathOfTheAnalogModel (benchmark::State& state)
    {
        // No initialiser here: only a Path and arithmetic are used, with no component or Graphics.
        const AnalogModelGraph graph;

        for (auto _ : state)
            benchmark::DoNotOptimize (graph.createResponsePath (graphWidth, graphHeight));
    }

    /** Peer: one fill of the panel and one stroke of a path of the same sample count. */
    void plainFillAndStroke (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        juce::Path path;

        // The same x steps as the response path, so the stroke has the same 119 points; the sine
        // only gives it a shape to follow.
        for (int x = 0; x <= graphWidth; x += 4)
        {
            const auto y = (float) graphHeight * (0.5f + 0.4f * std::sin ((float) x * 0.02f));
            if (x == 0)
                path.startNewSubPath ((float) x, y);
            else
                path.lineTo ((float) x, y);
        }

        auto image = canvas (graphWidth, graphHeight);
        juce::Graphics g (image);

        for (auto _ : state)
        {
            g.fillAll (juce::Colour (0xff040910));
            g.setColour (juce::Colours::white);
            // One stroke as wide as the graph's thinnest, with the same joint and end styles.
            g.strokePath (path, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // The same body times each look-and-feel, so the knob rows differ only in drawRotarySlider.
    template <typename LookAndFeelType>
    void knobPaint (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        LookAndFeelType lnf;
        // The slider is never sized or shown; it only supplies its rotary start and end angles and
        // is handed to the drawing call.
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        const auto angles = slider.getRotaryParameters();

        auto image = canvas (knobWidth, knobHeight);
        juce::Graphics g (image);

        for (auto _ : state)
            lnf.drawRotarySlider (g, 0, 0, knobWidth, knobHeight, 0.63f, angles.startAngleRadians, angles.endAngleRadians, slider);
    }
}

// Each graph row runs at 48 kHz, once on the 2x path and once without.
BENCHMARK (graphPaint)->ArgNames ({ "rate", "2x" })->Args ({ 48000, 1 })->Args ({ 48000, 0 })->Unit (benchmark::kMicrosecond);
BENCHMARK (graphPaintWithTheAnalogModel)->Unit (benchmark::kMicrosecond);
BENCHMARK (responsePath)->ArgNames ({ "rate", "2x" })->Args ({ 48000, 1 })->Args ({ 48000, 0 })->Unit (benchmark::kMicrosecond);
BENCHMARK (responsePathOfTheAnalogModel)->Unit (benchmark::kMicrosecond);
BENCHMARK (plainFillAndStroke)->Unit (benchmark::kMicrosecond);
// Name gives the template rows readable labels in the output.
BENCHMARK (knobPaint<CustomLNF>)->Name ("knobPaint/CustomLNF")->Unit (benchmark::kMicrosecond);
BENCHMARK (knobPaint<juce::LookAndFeel_V4>)->Name ("knobPaint/LookAndFeel_V4")->Unit (benchmark::kMicrosecond);

// Supplies main for this file's rows; ProcessorBenchmarks.cpp has its own, so the two build as
// separate executables.
BENCHMARK_MAIN();
