#pragma once

#include <array>

/** The seven parameters, each declared once: id, name, range, skew, step, default and choices.
    The processor's layout is built from these, and every starting value (preset record, engine,
    response graph) is their default. Pure data, so the DSP and the presets can read it without
    the plug-in framework. */
namespace ParameterSpecs
{
    /** A continuous parameter in its own units. centre != 0 skews the range so that the knob's
        middle lands there. */
    struct Real
    {
        const char* id;
        const char* name;
        float minimum, maximum, step, centre, defaultValue;
    };

    /** A list of named choices, read as an index. */
    struct Choice
    {
        const char* id;
        const char* name;
        std::array<const char*, 3> names;
        int numChoices;
        int defaultIndex;
    };

    inline constexpr Real cutoff       { "cutoff",     "Cutoff",      20.0f, 20000.0f, 0.1f,  1000.0f, 20000.0f };
    inline constexpr Real resonance    { "resonance",  "Resonance",   0.0f,  0.75f,    0.01f, 0.0f,    0.0f };
    inline constexpr Real drive        { "drive",      "Drive",       1.0f,  10.0f,    0.01f, 0.0f,    1.0f };
    inline constexpr Real makeupGain   { "makeupGain", "Makeup Gain", 0.0f,  6.0f,     0.01f, 0.0f,    0.0f };

    inline constexpr Choice mode         { "mode",         "Filter Mode",  { "LowPass", "HighPass", "BandPass" },    3, 0 };
    inline constexpr Choice slope        { "slope",        "Filter Slope", { "6 dB/oct", "18 dB/oct", "24 dB/oct" }, 3, 2 };
    inline constexpr Choice oversampling { "oversampling", "Oversampling", { "Off", "2x" },                           2, 1 };

    /** Mode, slope and oversampling indices by name. */
    enum ModeIndex : int { lowPass = 0, highPass = 1, bandPass = 2 };
    enum SlopeIndex : int { slope6 = 0, slope18 = 1, slope24 = 2 };
    enum OversamplingIndex : int { oversamplingOff = 0, oversampling2x = 1 };

    /** The version hint every parameter id carries (hosts that key automation by it). */
    inline constexpr int versionHint = 1;
}
