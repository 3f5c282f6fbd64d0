/*
 * Holds the factory bank and a user bank read from the presets folder, tracks which bank is shown
 * and which preset is selected, and writes presets into the parameters. Every apply goes through
 * applyPreset: it first pushes a snapshot of the present values onto the undo history, then sets
 * each parameter inside its own host gesture, then runs the editor's callback. Undo and redo swap
 * captured snapshots between the two histories and apply them without recording a new step.
 * Operations that change the user bank tell the listener the bank names first and then show the
 * bank, and showing a bank always resets the selection.
 */
#include "presets/PresetLibrary.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFiles.h"

namespace
{
    constexpr const char* factoryBankName = "Factory";

    /** The normalised value a record's value sets: snapped into the range and onto its steps.
        A NaN read from a file goes to the bottom of the range, as the processor clamps it. */
    float normalisedValueFor (const juce::RangedAudioParameter& parameter, float value)
    {
        // The NaN check comes before the conversion, so a NaN from a file lands on 0 rather than
        // going into convertTo0to1.
        if (std::isnan (value))
            return 0.0f;

        const auto normalised = parameter.convertTo0to1 (value);
        // The clamp keeps a value past either end of the range inside [0, 1], so a value above the
        // top gives 1.
        return std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);
    }

    void appendAll (juce::Array<Preset>& list, const juce::Array<juce::File>& files)
    {
        for (const auto& file : files)
        {
            Preset preset;

            // A file that fails to read is skipped without a message, and the rest are still
            // added.
            if (readPresetFile (file, preset))
                list.add (preset);
        }
    }

    juce::StringArray namesOf (const juce::Array<Preset>& presets)
    {
        juce::StringArray names;

        for (const auto& preset : presets)
            names.add (preset.name);

        return names;
    }
}

//==============================================================================
PresetLibrary::PresetLibrary (TessalineParameters& parametersToSet, std::function<void()> presetApplied)
    : parameters (parametersToSet), onPresetApplied (std::move (presetApplied))
{
}

void PresetLibrary::setListener (Listener* newListener) noexcept
{
    listener = newListener;
}

void PresetLibrary::initialisePresets()
{
    factoryPresets = makeFactoryPresets();
    loadUserPresets();
    tellBankNames();
    showBank (factoryBank);
}

void PresetLibrary::loadUserPresets()
{
    // Clearing first makes a reload replace the list rather than append to it; the bank name is
    // not reset, so the name from an earlier read stays.
    userPresets.clear();

    const auto folder = getPresetFolder();

    if (! folder.isDirectory())
        return;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, PresetFiles::bankFileFilter))
    {
        juce::Array<Preset> bank;
        juce::String bankName;

        if (! readBankFile (file, bank, bankName))
            continue;

        // Only the first bank read names the user bank.
        if (userBankName == defaultUserBankName)
            userBankName = bankName;

        userPresets.addArray (bank);
    }

    // Bank files are read first, so their presets come before single preset files, and files with
    // the current extension come before legacy ones.
    auto presetFiles = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + PresetFiles::presetExtension);
    presetFiles.addArray (folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + PresetFiles::legacyPresetExtension));
    appendAll (userPresets, presetFiles);
}

//==============================================================================
Preset PresetLibrary::capturePreset (const juce::String& name) const
{
    Preset preset;
    // Assigning through the base reference copies only the seven values; the name is set after, so
    // it is not overwritten.
    static_cast<FilterSettings&> (preset) = parameters.snapshot();
    preset.name = name;
    return preset;
}

void PresetLibrary::applyPreset (const Preset& preset, bool recordUndo)
{
    // The snapshot is taken before any value changes, so undo returns to the state before this
    // apply.
    if (recordUndo)
        pushUndoSnapshot();

    {
        // Restores the outer value, so a nested call leaves an outer guard in force.
        const juce::ScopedValueSetter<bool> applying (applyingPreset, true);

        for (const auto& field : Preset::fields())
        {
            auto& parameter = parameters.parameterFor (field);

            // One gesture per parameter: the host sees seven in a row.
            parameter.beginChangeGesture();
            // For a choice, valueIn gives the index as a float, and normalisedValueFor maps it
            // into the parameter's range.
            parameter.setValueNotifyingHost (normalisedValueFor (parameter, field.valueIn (preset)));
            parameter.endChangeGesture();
        }

        // The callback runs while the guard is still set, so a pushUndoSnapshot it causes adds no
        // step.
        if (onPresetApplied != nullptr)
            onPresetApplied();
    }
}

void PresetLibrary::pushUndoSnapshot()
{
    // Any snapshot requested during an apply is dropped, so one apply yields at most one undo
    // step.
    if (applyingPreset)
        return;

    undoHistory.add (capturePreset (snapshotName));

    // With 64 steps kept, the 65th push removes the oldest entry.
    if (undoHistory.size() > maxUndoSteps)
        undoHistory.remove (0);

    // A new edit makes the redo steps meaningless, so they are discarded.
    redoHistory.clear();
}

void PresetLibrary::undo()
{
    if (undoHistory.isEmpty())
        return;

    redoHistory.add (capturePreset (snapshotName));
    // Passing false keeps this apply from pushing onto the undo history or clearing redo.
    applyPreset (undoHistory.removeAndReturn (undoHistory.size() - 1), false);
}

void PresetLibrary::redo()
{
    if (redoHistory.isEmpty())
        return;

    // The undo history only grows back to what undo took from it, so it stays within bounds.
    undoHistory.add (capturePreset (snapshotName));
    applyPreset (redoHistory.removeAndReturn (redoHistory.size() - 1), false);
}

//==============================================================================
void PresetLibrary::selectBank (int bank)
{
    // Any value other than userBank, such as -1 or 5, shows the factory bank.
    showBank (bank == userBank ? userBank : factoryBank);
}

void PresetLibrary::selectPreset (int index)
{
    // The index is stored even when out of range; getSelectedPresetName then returns an empty name
    // and nothing is applied.
    selectedPreset = index;
    const auto& bank = selectedBank();

    if (index >= 0 && index < bank.size())
        applyPreset (bank[index], true);
}

void PresetLibrary::resetToInit()
{
    // With no factory presets, neither the bank nor the selection changes.
    if (factoryPresets.isEmpty())
        return;

    showBank (factoryBank);
    applyPreset (factoryPresets.getFirst(), true);
}

//==============================================================================
void PresetLibrary::addSavedPreset (const juce::String& bankName, const juce::String& presetName)
{
    userBankName = bankName.isEmpty() ? juce::String (defaultUserBankName) : bankName;

    const auto preset = capturePreset (presetName);
    userPresets.add (preset);
    savePresetToFolder (preset);

    tellBankNames();
    // The new preset is the last in the list, so it is the one selected.
    showBank (userBank, userPresets.size() - 1);
}

void PresetLibrary::addLoadedPreset (const juce::File& file)
{
    Preset preset;

    // A failed read leaves the bank, the selection and the parameters as they were.
    if (! readPresetFile (file, preset))
        return;

    applyPreset (preset, true);
    userPresets.add (preset);
    savePresetToFolder (preset);

    tellBankNames();
    showBank (userBank, userPresets.size() - 1);
}

void PresetLibrary::importBank (const juce::File& file)
{
    juce::Array<Preset> bank;
    juce::String bankName;

    if (! readBankFile (file, bank, bankName))
        return;

    userBankName = bankName;
    // The read bank replaces the session's user presets entirely; the old list goes out with the
    // local array.
    userPresets.swapWith (bank);

    tellBankNames();
    showBank (userBank);

    if (! userPresets.isEmpty())
        applyPreset (userPresets.getFirst(), true);
}

void PresetLibrary::exportBank (const juce::File& target, const juce::Array<Preset>& presets)
{
    writeBankFile (target, presets);
    // The reload replaces the session's user list with what the presets folder holds.
    loadUserPresets();

    // The bank names are not told again: a name the reload gave the user bank shows from the
    // next operation that tells them.
    showBank (userBank);
}

void PresetLibrary::renameUserBank (const juce::String& name)
{
    userBankName = name.isEmpty() ? juce::String (defaultUserBankName) : name;
    tellBankNames();
    showBank (userBank);
}

void PresetLibrary::clearUserBank()
{
    // Only the session's list: the files stay and come back with the next editor.
    userPresets.clear();
    userBankName = defaultUserBankName;
    tellBankNames();
    showBank (userBank);
}

juce::Array<Preset> PresetLibrary::presetsToExport() const
{
    // An empty bank still exports one preset, holding the present values under the default name.
    if (userPresets.isEmpty())
        return { capturePreset (PresetFiles::defaultPresetName) };

    return userPresets;
}

//==============================================================================
juce::String PresetLibrary::getShownUserBankName() const
{
    return userBankName.isEmpty() ? juce::String (defaultUserBankName) : userBankName;
}

juce::String PresetLibrary::getBankNameToSaveTo() const
{
    // While the factory bank is shown, the offer is the default name, not the user bank's.
    return isUserBankSelected() ? userBankName : juce::String (defaultUserBankName);
}

juce::String PresetLibrary::getSelectedPresetName() const
{
    const auto& bank = selectedBank();
    return selectedPreset >= 0 && selectedPreset < bank.size() ? bank.getReference (selectedPreset).name : juce::String();
}

const juce::Array<Preset>& PresetLibrary::selectedBank() const noexcept
{
    return isUserBankSelected() ? userPresets : factoryPresets;
}

void PresetLibrary::tellBankNames()
{
    if (listener != nullptr)
        listener->bankNamesChanged ({ factoryBankName, getShownUserBankName() });
}

void PresetLibrary::showBank (Bank bank, int presetToSelect)
{
    shownBank = bank;
    // The selection goes to presetToSelect even when the bank is empty, so the listener can be
    // told index 0 of no presets.
    selectedPreset = presetToSelect;

    if (listener != nullptr)
        listener->bankShown (shownBank, namesOf (selectedBank()), selectedPreset);
}
