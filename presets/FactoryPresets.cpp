/*
 * Builds the fixed factory preset list. Each row of the table goes through makePreset, which
 * copies its arguments into a Preset field by field. The array is returned in row order.
 */
#include "presets/FactoryPresets.h"

namespace
{
    // Arguments are positional in this order. Each table row must list cutoff, resonance, drive,
    // makeup gain, mode, slope and oversampling in exactly this sequence.
    Preset makePreset (const char* name, float cutoff, float resonance, float drive, float makeupGain,
                       int mode, int slope, int oversampling)
    {
        Preset preset;
        preset.name = name;
        preset.cutoff = cutoff;
        preset.resonance = resonance;
        preset.drive = drive;
        preset.makeupGain = makeupGain;
        preset.mode = mode;
        preset.slope = slope;
        preset.oversampling = oversampling;
        return preset;
    }

    using namespace ParameterSpecs;
    // Short aliases for the two oversampling constants the table uses.
    constexpr int off = oversamplingOff, twice = oversampling2x;
}

juce::Array<Preset> makeFactoryPresets()
{
    // Index 0 is "Init", which has full-open cutoff, no resonance and unity drive.
    return {
        makePreset ("Init",         20000.0f, 0.0f,  1.0f, 0.0f, lowPass,  slope24, twice),
        makePreset ("Warm LPF",     1200.0f,  0.28f, 1.8f, 3.0f, lowPass,  slope24, twice),
        makePreset ("Acid Bass",    650.0f,   0.62f, 3.2f, 3.0f, lowPass,  slope18, twice),
        makePreset ("Low Boom",     60.0f,    0.72f, 1.4f, 3.0f, lowPass,  slope24, twice),
        makePreset ("Kick Cleanup", 38.0f,    0.0f,  1.0f, 0.0f, highPass, slope18, off),
        makePreset ("Drum Radio",   950.0f,   0.44f, 2.5f, 2.0f, bandPass, slope18, off),
    };
}
