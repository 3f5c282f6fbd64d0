/*
 * Builds the seven parameters into a value tree layout, keeps typed references to them, and reads
 * them back without locks. addTo hands each new parameter to the layout and returns a reference to
 * it, so the references follow the parameters to whatever owns the layout afterwards. snapshot
 * reads each parameter through rawValueOf, giving real values in their own units and choices as
 * indices through choiceIndexOf. parameterFor finds a settings field's parameter by comparing ids
 * in field order.
 */
#include "processor/TessalineParameters.h"

namespace
{
    juce::ParameterID parameterId (const char* id)   { return { id, ParameterSpecs::versionHint }; }

    template <typename Parameter, typename... Args>
    Parameter& addTo (TessalineParameters::Layout& layout, Args&&... args)
    {
        auto parameter = std::make_unique<Parameter> (std::forward<Args> (args)...);
        // The reference is taken before the move, because the unique_ptr is empty once the layout
        // owns it.
        auto& reference = *parameter;
        layout.add (std::move (parameter));
        return reference;
    }

    juce::AudioParameterFloat& addReal (TessalineParameters::Layout& layout, const ParameterSpecs::Real& spec)
    {
        juce::NormalisableRange<float> range (spec.minimum, spec.maximum, spec.step);

        // A centre of zero leaves the range unskewed; any other centre becomes the value at
        // normalised 0.5.
        if (spec.centre != 0.0f)
            range.setSkewForCentre (spec.centre);

        return addTo<juce::AudioParameterFloat> (layout, parameterId (spec.id), spec.name, range, spec.defaultValue);
    }

    juce::AudioParameterChoice& addChoice (TessalineParameters::Layout& layout, const ParameterSpecs::Choice& spec)
    {
        juce::StringArray names;

        // Only the first numChoices names are copied.
        for (int index = 0; index < spec.numChoices; ++index)
            names.add (spec.names[(size_t) index]);

        return addTo<juce::AudioParameterChoice> (layout, parameterId (spec.id), spec.name, names, spec.defaultIndex);
    }
}

// Members are initialised in declaration order, which is the order hosts list the parameters in.
TessalineParameters::TessalineParameters (Layout& layout)
    : cutoff (addReal (layout, ParameterSpecs::cutoff)),
      resonance (addReal (layout, ParameterSpecs::resonance)),
      drive (addReal (layout, ParameterSpecs::drive)),
      makeupGain (addReal (layout, ParameterSpecs::makeupGain)),
      mode (addChoice (layout, ParameterSpecs::mode)),
      slope (addChoice (layout, ParameterSpecs::slope)),
      oversampling (addChoice (layout, ParameterSpecs::oversampling))
{
}

float TessalineParameters::rawValueOf (const juce::RangedAudioParameter& parameter) noexcept
{
    // The normalised value is mapped back through the range, so its skew and step are applied.
    return parameter.convertFrom0to1 (parameter.getValue());
}

// The cast truncates toward zero, so 2.0 gives 2 and -0.5 gives 0.
int TessalineParameters::choiceIndexOf (float rawValue) noexcept
{
    // A value no choice can hold (NaN, huge) comes back as -1 rather than undefined.
    return (rawValue > -1000.0f && rawValue < 1000.0f) ? (int) rawValue : -1;
}

int TessalineParameters::indexOf (const juce::AudioParameterChoice& choice) noexcept
{
    return choiceIndexOf (rawValueOf (choice));
}

FilterSettings TessalineParameters::snapshot() const noexcept
{
    FilterSettings settings;
    settings.cutoff = rawValueOf (cutoff);
    settings.resonance = rawValueOf (resonance);
    settings.drive = rawValueOf (drive);
    settings.makeupGain = rawValueOf (makeupGain);
    settings.mode = indexOf (mode);
    settings.slope = indexOf (slope);
    settings.oversampling = indexOf (oversampling);
    return settings;
}

std::array<juce::RangedAudioParameter*, 7> TessalineParameters::inFieldOrder() const noexcept
{
    return { &cutoff, &resonance, &drive, &makeupGain, &mode, &slope, &oversampling };
}

juce::RangedAudioParameter& TessalineParameters::parameterFor (const FilterSettings::Field& field) const noexcept
{
    const auto parameters = inFieldOrder();

    for (auto* parameter : parameters)
        if (parameter->getParameterID() == field.parameterId)
            return *parameter;

    // An id that matches no parameter stops debug builds here; release builds fall back to the
    // first parameter, cutoff.
    jassertfalse;
    return *parameters.front();
}
