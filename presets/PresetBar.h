#pragma once

#include "editor/DesignLayout.h"
#include "presets/PresetLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset bar: the bank and preset boxes, which show what the preset library tells them, and
    the buttons with their commands: stepping through the shown bank, the Load and main menus,
    the Save Preset and Rename Expansion dialogs, the Delete Expansion confirmation and the three
    file choosers. Every menu, dialog and chooser is asynchronous and ends in an operation of the
    preset library. A completion that arrives after the bar (and so its editor) has gone does
    nothing. Message thread only. */
class PresetBar final : public juce::Component,
                        private PresetLibrary::Listener
{
public:
    /** The Delete Expansion confirmation is shown over `editor`; `showAboutBox` runs for the main
        menu's "About". */
    PresetBar (PresetLibrary&, juce::Component& editor, std::function<void()> showAboutBox);
    ~PresetBar() override;

    /** Places the boxes and buttons along the bar's design area. */
    void layOut (const DesignLayout&);

    //==============================================================================
    void selectPreviousPreset();
    void selectNextPreset();

    void showLoadMenu();
    void showMainMenu();

    void showSavePresetDialog();
    void showRenameDialog();
    void confirmDeleteExpansion();

    void showPresetChooser();
    void showBankChooser();
    void showExportChooser();

    //==============================================================================
    enum LoadMenuItem { loadPresetItem = 1, loadBankItem = 2 };
    enum MainMenuItem { aboutItem = 1, importExpansionItem = 2, exportExpansionItem = 3, renameExpansionItem = 4, deleteExpansionItem = 5 };

    static juce::PopupMenu makeLoadMenu();
    static juce::PopupMenu makeMainMenu();

    /** What a menu's result runs; 0 (dismissed) runs nothing. */
    void loadMenuChosen (int result);
    void mainMenuChosen (int result);

    /** The id of a bank's or a preset's item in its box, from its index. */
    static constexpr int itemIdFor (int index) noexcept   { return index + 1; }

    juce::AlertWindow* getActiveDialog() const noexcept   { return activeDialog.get(); }
    juce::FileChooser* getFileChooser() const noexcept    { return fileChooser.get(); }

private:
    struct DialogField { const char* name; juce::String initialText; const char* label; };
    using DialogResult = std::function<void (juce::AlertWindow&)>;

    void setUpBoxes();
    void setUpButtons();

    void bankNamesChanged (const juce::StringArray& bankNames) override;
    void bankShown (int bank, const juce::StringArray& presetNames, int selectedPreset) override;

    void openDialog (const juce::String& title, const juce::String& message, std::initializer_list<DialogField> fields,
                     const juce::StringArray& comboItems, DialogResult onSave);
    void launchChooser (const juce::String& title, const juce::File& initialLocation, const juce::String& filter, int chooserFlags,
                        std::function<void (const juce::File&)> onFileChosen);
    void showMenu (juce::PopupMenu, juce::Component& target, void (PresetBar::* onChosen) (int));

    juce::String initialPresetName() const;

    PresetLibrary& library;
    juce::Component& editor;
    std::function<void()> showAboutBox;

    juce::ComboBox bankBox, presetBox;
    juce::TextButton previousButton { "<" }, nextButton { ">" }, saveButton { "Save" }, loadButton { "Load" },
                     initButton { "Init" }, undoButton { "Undo" }, redoButton { "Redo" }, menuButton { "Menu" };

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::AlertWindow> activeDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
