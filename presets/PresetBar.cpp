/*
 * Runs the preset bar. Two combo boxes mirror what the preset library reports through the listener
 * callbacks, while buttons, menus, dialogs and file choosers turn user actions into library calls.
 * Box item ids are indices plus one, so a selected id minus one is the index handed to selectBank
 * or selectPreset. Each asynchronous completion captures a SafePointer to the bar and checks it
 * before acting. The bar registers as the library's listener in the constructor and clears that in
 * the destructor.
 */
#include "presets/PresetBar.h"
#include "presets/PresetFiles.h"

namespace
{
    // Placeholder that bankShown adds, under the id of index 0, when the shown bank has no
    // presets.
    constexpr const char* noPresetsText = "No Presets";

    // Trims whitespace and falls back when nothing is left. With fallback "A", the text "  " gives
    // "A" and " Pad " gives "Pad".
    juce::String trimmedOr (const juce::String& text, const char* fallback)
    {
        const auto trimmed = text.trim();
        return trimmed.isEmpty() ? juce::String (fallback) : trimmed;
    }

    /** The user's pick, or nothing when the chooser was cancelled. */
    void forwardResult (const juce::FileChooser& chooser, const std::function<void (const juce::File&)>& onFileChosen)
    {
        const auto file = chooser.getResult();

        // getResult gives a default File when nothing was picked, which is how a cancelled chooser
        // is told apart from a real pick.
        if (file != juce::File())
            onFileChosen (file);
    }

    /** The boxes' and buttons' widths along the bar, in design units, and the gap after each. */
    struct Slot { int width, gapAfter; };
}

//==============================================================================
PresetBar::PresetBar (PresetLibrary& libraryToUse, juce::Component& editorToShowOver, std::function<void()> aboutBox)
    : library (libraryToUse), editor (editorToShowOver), showAboutBox (std::move (aboutBox))
{
    setUpBoxes();
    setUpButtons();
    // From here on the library pushes bank names and the shown bank into the boxes through
    // bankNamesChanged and bankShown.
    library.setListener (this);

    // A click between the controls goes to the window, as in any gap between controls.
    setInterceptsMouseClicks (false, true);
}

PresetBar::~PresetBar()
{
    // Clears the registration made in the constructor.
    library.setListener (nullptr);
}

void PresetBar::setUpBoxes()
{
    bankBox.setTooltip ("Preset Bank");
    // Ids are itemIdFor (index) = index + 1. Picking the third bank (id 3) calls selectBank (2),
    // and no selection (id 0) passes -1.
    bankBox.onChange = [this] { library.selectBank (bankBox.getSelectedId() - 1); };
    addAndMakeVisible (bankBox);

    presetBox.setTooltip ("Preset");
    // The box is refilled without notifications, so only a user pick or the step buttons reach
    // selectPreset.
    presetBox.onChange = [this] { library.selectPreset (presetBox.getSelectedId() - 1); };
    addAndMakeVisible (presetBox);
}

void PresetBar::setUpButtons()
{
    // Ties each button to its tooltip and click action so that all eight are wired by one loop.
    struct BarButton { juce::TextButton& button; const char* tooltip; std::function<void()> action; };

    const BarButton barButtons[] = {
        { previousButton, "Previous preset",                 [this] { selectPreviousPreset(); } },
        { nextButton,     "Next preset",                     [this] { selectNextPreset(); } },
        { saveButton,     "Save current preset",             [this] { showSavePresetDialog(); } },
        { loadButton,     "Load preset or bank",             [this] { showLoadMenu(); } },
        { initButton,     "Reset to Init preset",            [this] { library.resetToInit(); } },
        { undoButton,     "Undo parameter or preset change", [this] { library.undo(); } },
        { redoButton,     "Redo parameter or preset change", [this] { library.redo(); } },
        { menuButton,     "Menu",                            [this] { showMainMenu(); } },
    };

    for (const auto& entry : barButtons)
    {
        entry.button.setTooltip (entry.tooltip);
        // The actions capture only this; the buttons are members of the bar, so a click can only
        // arrive while the bar exists.
        entry.button.onClick = entry.action;
        addAndMakeVisible (entry.button);
    }
}

void PresetBar::layOut (const DesignLayout& layout)
{
    // Left to right, in design units. The widths add up to 480 and the gaps to 36, so the whole
    // row needs 516 units.
    const std::pair<juce::Component*, Slot> slots[] = {
        { &bankBox,        { 92, 4 } },
        { &presetBox,      { 102, 4 } },
        { &previousButton, { 20, 2 } },
        { &nextButton,     { 20, 6 } },
        { &saveButton,     { 38, 4 } },
        { &loadButton,     { 38, 4 } },
        { &initButton,     { 34, 4 } },
        { &undoButton,     { 40, 4 } },
        { &redoButton,     { 40, 4 } },
        { &menuButton,     { 56, 0 } },
    };

    auto area = layout.getArea();

    for (const auto& [component, slot] : slots)
    {
        // Each control takes the next slice from the left of what remains, then its gap is cut off
        // and left empty.
        layout.place (*component, area.removeFromLeft (slot.width));
        area.removeFromLeft (slot.gapAfter);
    }
}

//==============================================================================
void PresetBar::bankNamesChanged (const juce::StringArray& bankNames)
{
    // Clearing drops the selection, so the shown id is kept and restored. If the new list has no
    // such id, the box shows no text.
    const auto shown = bankBox.getSelectedId();

    // Rebuilding without notifications keeps onChange from calling selectBank back into the
    // library.
    bankBox.clear (juce::dontSendNotification);

    for (int bank = 0; bank < bankNames.size(); ++bank)
        bankBox.addItem (bankNames[bank], itemIdFor (bank));

    bankBox.setSelectedId (shown, juce::dontSendNotification);
}

void PresetBar::bankShown (int bank, const juce::StringArray& presetNames, int selectedPreset)
{
    // Notifications stay off throughout, so mirroring the library never triggers selectBank or
    // selectPreset in return.
    bankBox.setSelectedId (itemIdFor (bank), juce::dontSendNotification);
    presetBox.clear (juce::dontSendNotification);

    // addItem skips an empty text, so a preset without a name has no item (its id is missing).
    for (int index = 0; index < presetNames.size(); ++index)
        if (presetNames[index].isNotEmpty())
            presetBox.addItem (presetNames[index], itemIdFor (index));

    if (presetNames.isEmpty())
        presetBox.addItem (noPresetsText, itemIdFor (0));

    // An index that has no item, such as that of an unnamed preset, leaves the box showing no
    // text.
    presetBox.setSelectedId (itemIdFor (selectedPreset), juce::dontSendNotification);
}

//==============================================================================
// The notification applies the preset at once (with an undo step), and only when the selection
// really changes, so a box of one item stays put.
void PresetBar::selectPreviousPreset()
{
    // The step counts on ids running 1 to count. With five items, id 1 steps back to 5, and no
    // selection (id 0) also goes to 5.
    const auto count = presetBox.getNumItems();

    if (count == 0)
        return;

    const auto selected = presetBox.getSelectedId();
    // sendNotificationSync runs presetBox.onChange, and so selectPreset, before this returns.
    presetBox.setSelectedId (selected > 1 ? selected - 1 : count, juce::sendNotificationSync);
}

void PresetBar::selectNextPreset()
{
    const auto count = presetBox.getNumItems();

    if (count == 0)
        return;

    const auto selected = presetBox.getSelectedId();
    // With five items, id 5 wraps to 1, and no selection (id 0) steps to 1.
    presetBox.setSelectedId (selected < count ? selected + 1 : 1, juce::sendNotificationSync);
}

//==============================================================================
juce::PopupMenu PresetBar::makeLoadMenu()
{
    juce::PopupMenu menu;
    // The ids come from LoadMenuItem and are what loadMenuChosen compares against; a dismissed
    // menu returns 0, which matches neither.
    menu.addItem (loadPresetItem, "Load Preset (.tslp)");
    menu.addItem (loadBankItem, "Load Bank (.tslb)");
    return menu;
}

juce::PopupMenu PresetBar::makeMainMenu()
{
    juce::PopupMenu menu;
    // Ids come from MainMenuItem, matched in mainMenuChosen; the separator carries no id.
    menu.addItem (aboutItem, "About");
    menu.addSeparator();
    menu.addItem (importExpansionItem, "Import Expansion");
    menu.addItem (exportExpansionItem, "Export Expansion");
    menu.addItem (renameExpansionItem, "Rename Expansion");
    menu.addItem (deleteExpansionItem, "Delete Expansion");
    return menu;
}

void PresetBar::showLoadMenu()   { showMenu (makeLoadMenu(), loadButton, &PresetBar::loadMenuChosen); }
void PresetBar::showMainMenu()   { showMenu (makeMainMenu(), menuButton, &PresetBar::mainMenuChosen); }

// The menu is shown asynchronously. onChosen is a member-function pointer, called on the bar only
// if the SafePointer still resolves, so a menu left open when the bar is deleted completes without
// touching it.
void PresetBar::showMenu (juce::PopupMenu menu, juce::Component& target, void (PresetBar::* onChosen) (int))
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [bar = juce::Component::SafePointer<PresetBar> (this), onChosen] (int result)
                        {
                            if (bar != nullptr)
                                (bar.getComponent()->*onChosen) (result);
                        });
}

void PresetBar::loadMenuChosen (int result)
{
    // A result of 0 or any other id falls through with no action.
    if (result == loadPresetItem)
        showPresetChooser();
    else if (result == loadBankItem)
        showBankChooser();
}

void PresetBar::mainMenuChosen (int result)
{
    switch (result)
    {
        // About is optional: with no callback the item does nothing.
        case aboutItem:            if (showAboutBox != nullptr) showAboutBox(); break;
        // Import Expansion and Load Bank share the same chooser, so both import a bank file
        // through importBank.
        case importExpansionItem:  showBankChooser(); break;
        case exportExpansionItem:  showExportChooser(); break;
        case renameExpansionItem:  showRenameDialog(); break;
        case deleteExpansionItem:  confirmDeleteExpansion(); break;
        default:                   break;
    }
}

//==============================================================================
void PresetBar::showSavePresetDialog()
{
    // Two text fields are prefilled from the library: the bank name to save to and the selected
    // preset's name, or the default name. The bank combo lists only the shown user bank's name.
    openDialog ("Save Preset", "Edit the target bank and preset name.",
                { { "bankName", library.getBankNameToSaveTo(), "Bank:" }, { "presetName", initialPresetName(), "Preset:" } },
                { library.getShownUserBankName() },
                [this] (juce::AlertWindow& dialog)
                {
                    // Whatever bank was shown, the preset goes to the user bank, which takes the
                    // typed bank name; the bank target box is not read.
                    library.addSavedPreset (dialog.getTextEditorContents ("bankName").trim(),
                                            trimmedOr (dialog.getTextEditorContents ("presetName"), PresetFiles::defaultPresetName));
                });
}

void PresetBar::showRenameDialog()
{
    // No combo items are passed, so openDialog adds no bank target box; the trimmed name goes to
    // renameUserBank even when it is empty.
    openDialog ("Rename Expansion", "Edit the current expansion name.",
                { { "bankName", library.getShownUserBankName(), "Bank:" } }, {},
                [this] (juce::AlertWindow& dialog)
                {
                    library.renameUserBank (dialog.getTextEditorContents ("bankName").trim());
                });
}

juce::String PresetBar::initialPresetName() const
{
    // An empty name from the library, meaning nothing selected, falls back to the default preset
    // name.
    const auto selected = library.getSelectedPresetName();
    return selected.isEmpty() ? juce::String (PresetFiles::defaultPresetName) : selected;
}

void PresetBar::openDialog (const juce::String& title, const juce::String& message, std::initializer_list<DialogField> fields,
                            const juce::StringArray& comboItems, DialogResult onSave)
{
    // Assigning a new window deletes any earlier one the bar still holds.
    activeDialog = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::QuestionIcon);

    for (const auto& field : fields)
        activeDialog->addTextEditor (field.name, field.initialText, field.label, false);

    if (! comboItems.isEmpty())
        activeDialog->addComboBox ("bankTarget", comboItems, "Bank:");

    // Save returns 1 and Cancel 0, bound to Return and Escape; only 1 runs onSave.
    activeDialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    activeDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // deleteWhenDismissed is false, so the bar keeps ownership through activeDialog. The window
    // lives on, hidden, until a later dialog replaces it or the bar is destroyed.
    activeDialog->enterModalState (true, juce::ModalCallbackFunction::create (
        [bar = juce::Component::SafePointer<PresetBar> (this), dialog = juce::Component::SafePointer<juce::AlertWindow> (activeDialog.get()),
         onSave = std::move (onSave)] (int result)
        {
            // A dialog deleted with its bar, or replaced by a later one, completes with nothing to do.
            if (bar == nullptr || dialog == nullptr)
                return;

            dialog->exitModalState (result);
            dialog->setVisible (false);

            // onSave reads the text fields from the window, which is why it is only hidden here
            // and not deleted first.
            if (result == 1)
                onSave (*dialog);
        }), false);
}

void PresetBar::confirmDeleteExpansion()
{
    // The box is shown over the editor rather than the bar. The user bank is cleared only for Yes
    // (result 1), and only while the bar still exists.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Delete Expansion",
                                        "Delete the current user expansion from this session?", "Yes", "No", &editor,
                                        juce::ModalCallbackFunction::create ([bar = juce::Component::SafePointer<PresetBar> (this)] (int result)
                                        {
                                            if (bar != nullptr && result == 1)
                                                bar->library.clearUserBank();
                                        }));
}

//==============================================================================
void PresetBar::showPresetChooser()
{
    // The start folder is the presets folder, which launchChooser creates first. The picked file
    // goes straight to addLoadedPreset.
    launchChooser ("Load Tessaline preset", getPresetFolder(), PresetFiles::presetFileFilter,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [this] (const juce::File& file) { library.addLoadedPreset (file); });
}

void PresetBar::showBankChooser()
{
    launchChooser ("Load Tessaline bank", getPresetFolder(), PresetFiles::bankFileFilter,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [this] (const juce::File& file) { library.importBank (file); });
}

void PresetBar::showExportChooser()
{
    // What is written is the user bank as it was when the command started.
    const auto presets = library.presetsToExport();

    // The bank name is used as it stands, characters a file name cannot hold included.
    const juce::File initialFile (getPresetFolder().getFullPathName() + juce::File::getSeparatorString()
                                  + library.getShownUserBankName() + PresetFiles::bankExtension);

    // saveMode lets the user name a file that does not exist yet; the proposed name is the shown
    // user bank's name plus the bank extension.
    launchChooser ("Save Tessaline bank", initialFile, PresetFiles::bankFileFilter,
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                   [this, presets] (const juce::File& file) { library.exportBank (file, presets); });
}

void PresetBar::launchChooser (const juce::String& title, const juce::File& initialLocation, const juce::String& filter, int chooserFlags,
                               std::function<void (const juce::File&)> onFileChosen)
{
    // The chooser opens in the presets folder, so it must exist first.
    [[maybe_unused]] const auto created = getPresetFolder().createDirectory();

    // Assigning a new chooser deletes any earlier one. The arguments true, false and nullptr
    // select the native dialog, keep file packages closed and give no parent component.
    fileChooser = std::make_unique<juce::FileChooser> (title, initialLocation, filter, true, false, nullptr);
    // The chooser object stays alive in fileChooser while its dialog runs. onFileChosen is moved
    // into the callback and reached through forwardResult only while the bar still exists.
    fileChooser->launchAsync (chooserFlags, [bar = juce::Component::SafePointer<PresetBar> (this), onFileChosen = std::move (onFileChosen)] (const juce::FileChooser& chooser)
    {
        if (bar != nullptr)
            forwardResult (chooser, onFileChosen);
    });
}
