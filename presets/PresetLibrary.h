#pragma once

#include "presets/Preset.h"
#include "processor/TessalineParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The editor's working set of presets: the factory bank, the user bank read from the presets
    folder, which bank is shown and which of its presets is selected, and the undo and redo
    histories of parameter states. It tells its listener (the preset bar) what to show and
    reaches the parameters only through their typed references. It lives as long as the editor
    that owns it; only the files it writes outlast it. Message thread only. */
class PresetLibrary
{
public:
    /** What the preset bar shows, told whenever it changes. */
    struct Listener
    {
        virtual ~Listener() = default;

        /** The banks' names, the factory bank's first; which bank is shown does not change. */
        virtual void bankNamesChanged (const juce::StringArray& bankNames) = 0;

        /** The bank shown, the names of its presets in order (a preset without a name has an
            empty one) and the index of the selected preset. */
        virtual void bankShown (int bank, const juce::StringArray& presetNames, int selectedPreset) = 0;
    };

    /** `onPresetApplied` runs right after a preset has set the parameters, so the editor can
        show the new values at once. */
    PresetLibrary (TessalineParameters&, std::function<void()> onPresetApplied);

    /** The one listener, or nullptr; it is told nothing until something changes. */
    void setListener (Listener*) noexcept;

    //==============================================================================
    /** Fills the factory bank, reads the user bank and shows the factory bank; applies nothing. */
    void initialisePresets();
    void loadUserPresets();

    //==============================================================================
    Preset capturePreset (const juce::String& name) const;
    void applyPreset (const Preset&, bool recordUndo);

    void pushUndoSnapshot();
    void undo();
    void redo();

    //==============================================================================
    /** The user's pick of a bank: it is shown with its first preset selected; nothing is applied. */
    void selectBank (int bank);

    /** The user's pick of a preset of the shown bank: it is applied at once, with an undo step. */
    void selectPreset (int index);

    void resetToInit();

    //==============================================================================
    // The user bank, changed once the user has confirmed a dialog or picked a file.
    /** An empty bank name gives the user bank its default name. */
    void addSavedPreset (const juce::String& bankName, const juce::String& presetName);
    void addLoadedPreset (const juce::File&);
    void importBank (const juce::File&);
    void exportBank (const juce::File& target, const juce::Array<Preset>& presets);
    void renameUserBank (const juce::String& name);
    void clearUserBank();

    /** What exporting the user bank writes: the user bank, or the present values as one
        "User Preset" when the bank is empty. */
    juce::Array<Preset> presetsToExport() const;

    //==============================================================================
    enum Bank : int { factoryBank = 0, userBank = 1 };
    static constexpr int maxUndoSteps = 64;

    const juce::Array<Preset>& getFactoryPresets() const noexcept   { return factoryPresets; }
    const juce::Array<Preset>& getUserPresets() const noexcept      { return userPresets; }
    const juce::Array<Preset>& getUndoHistory() const noexcept      { return undoHistory; }
    const juce::Array<Preset>& getRedoHistory() const noexcept      { return redoHistory; }
    const juce::String& getUserBankName() const noexcept            { return userBankName; }

    /** The user bank's name as the boxes and dialogs show it. */
    juce::String getShownUserBankName() const;

    /** The bank name the Save dialog offers: the user bank's while it is shown, else the
        default one. */
    juce::String getBankNameToSaveTo() const;

    bool isUserBankSelected() const noexcept   { return shownBank == userBank; }

    /** The name of the selected preset of the shown bank; empty when it has none or the bank is empty. */
    juce::String getSelectedPresetName() const;

private:
    const juce::Array<Preset>& selectedBank() const noexcept;
    void tellBankNames();
    void showBank (Bank, int presetToSelect = 0);

    TessalineParameters& parameters;
    std::function<void()> onPresetApplied;
    Listener* listener = nullptr;

    juce::Array<Preset> factoryPresets, userPresets, undoHistory, redoHistory;
    juce::String userBankName { defaultUserBankName };
    Bank shownBank = factoryBank;
    int selectedPreset = 0;
    bool applyingPreset = false;

    static constexpr const char* defaultUserBankName = "User";
    static constexpr const char* snapshotName = "Current";

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
