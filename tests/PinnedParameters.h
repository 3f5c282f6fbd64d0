#pragma once

#include <cstdint>

/** The seven parameters as every host sees them, in the processor's order: the CLAP tests and
    the VST3 and LV2 hosting tests check the builds against this one table. Written out here
    rather than taken from the code, so that nothing a host stores can change unnoticed. The ids
    are JUCE's VST3 derivation (juce::String::hashCode of the identifier with the top bit
    cleared), the same in the CLAP and the VST3 build, so automation reads the same in both. */
namespace PinnedParameters
{
    struct Parameter
    {
        const char* identifier;
        const char* name;
        uint32_t id;
        float minimum, maximum;   // in the parameter's own unit; a choice's indices
        int numChoices;           // 0 for a continuous parameter
        double defaultValue;      // normalised, as a host reads it
    };

    inline constexpr Parameter all[] = {
        { "cutoff",       "Cutoff",        798419949u, 20.0f, 20000.0f, 0, 1.0 },
        { "resonance",    "Resonance",     157452366u,  0.0f,  0.75f,   0, 0.0 },
        { "drive",        "Drive",          95852938u,  1.0f,  10.0f,   0, 0.0 },
        { "makeupGain",   "Makeup Gain",  1226400808u,  0.0f,  6.0f,    0, 0.0 },
        { "mode",         "Filter Mode",     3357091u,  0.0f,  2.0f,    3, 0.0 },
        { "slope",        "Filter Slope",  109532587u,  0.0f,  2.0f,    3, 1.0 },
        { "oversampling", "Oversampling", 1420097723u,  0.0f,  1.0f,    2, 1.0 },
    };
}
