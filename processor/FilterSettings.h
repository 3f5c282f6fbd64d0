#pragma once

#include "processor/ParameterSpecs.h"

#include <array>

/** The seven parameter values as one record: the real ones in their own units (Hz, dB, gain), the
    choices as indices. The processor snapshots the parameters into one per block, the engine and
    the response graph take one, and a preset is one with a name. A record nothing has filled
    holds the parameters' defaults. */
struct FilterSettings
{
    float cutoff = ParameterSpecs::cutoff.defaultValue;
    float resonance = ParameterSpecs::resonance.defaultValue;
    float drive = ParameterSpecs::drive.defaultValue;
    float makeupGain = ParameterSpecs::makeupGain.defaultValue;
    int mode = ParameterSpecs::mode.defaultIndex;
    int slope = ParameterSpecs::slope.defaultIndex;
    int oversampling = ParameterSpecs::oversampling.defaultIndex;

    bool isOversampled() const noexcept   { return oversampling == ParameterSpecs::oversampling2x; }

    /** One of the seven values: the parameter it belongs to and where the record keeps it.
        Exactly one of the two member pointers is set. */
    struct Field
    {
        const char* parameterId;
        float FilterSettings::* real;
        int FilterSettings::* choice;

        bool isChoice() const noexcept                            { return choice != nullptr; }
        float valueIn (const FilterSettings& s) const noexcept    { return isChoice() ? (float) (s.*choice) : s.*real; }
    };

    /** The seven values in the parameters' own order; the ids double as the preset file's
        attribute names. */
    static const std::array<Field, 7>& fields();
};
