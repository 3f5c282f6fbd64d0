#pragma once

#include "processor/FilterSettings.h"

#include <juce_core/juce_core.h>

/** One preset: a name and the seven parameter values. Preset files, the factory table and the
    undo history all hold these by value; the field table (fields()) is the settings record's. */
struct Preset : FilterSettings
{
    juce::String name;
};
