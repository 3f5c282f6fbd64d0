/*
 * Builds once the table that maps each of the seven parameter ids to the record member holding its
 * value: the four real values through a float member pointer, the three choices through an int
 * member pointer, the other pointer left null.
 */
#include "processor/FilterSettings.h"

const std::array<FilterSettings::Field, 7>& FilterSettings::fields()
{
    static const std::array<Field, 7> table { {
        { ParameterSpecs::cutoff.id,       &FilterSettings::cutoff,     nullptr },
        { ParameterSpecs::resonance.id,    &FilterSettings::resonance,  nullptr },
        { ParameterSpecs::drive.id,        &FilterSettings::drive,      nullptr },
        { ParameterSpecs::makeupGain.id,   &FilterSettings::makeupGain, nullptr },
        { ParameterSpecs::mode.id,         nullptr,                     &FilterSettings::mode },
        { ParameterSpecs::slope.id,        nullptr,                     &FilterSettings::slope },
        { ParameterSpecs::oversampling.id, nullptr,                     &FilterSettings::oversampling },
    } };

    return table;
}
