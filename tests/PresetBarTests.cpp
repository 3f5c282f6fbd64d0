/*
 * Drives the editor's preset bar through its buttons, menus, dialogs and file choosers, with a
 * real editor on the desktop, and checks what the library, the processor's parameters and the
 * presets folder end up holding. The fixture opens a fresh editor for each test on top of an empty
 * presets folder. Helpers wait on the message loop for a modal window to appear, end it with a
 * given result, and pump messages so its completion runs before the checks. Order matters: each
 * modal window must be finished before the next one is awaited, because the lookup returns
 * whatever is modal at that moment.
 */
#include "MessageLoopTools.h"
#include "PresetTestTools.h"
#include "XErrorCounter.h"
#include "ProcessorTestTools.h"
#include "EditorTestTools.h"
#include "editor/TessalineAudioProcessorEditor.h"
#include "presets/PresetBar.h"
#include "processor/ParameterSpecs.h"

using namespace PresetTestTools;
using ProcessorTestTools::raw;
using ProcessorTestTools::setRaw;
using Editor = TessalineAudioProcessorEditor;
using MessageLoopTools::deliverPendingMessages;
using MessageLoopTools::deliverUntil;

using Inspect = TessalineAudioProcessorEditorInspector;

namespace
{
    // Gives the topmost modal component cast to the type, or null when nothing is modal or the
    // modal component is of another type.
    template <typename ComponentType>
    ComponentType* modal()
    {
        return dynamic_cast<ComponentType*> (juce::Component::getCurrentlyModalComponent());
    }

    /** Waits for a modal window of the type and returns it. */
    template <typename ComponentType>
    ComponentType* awaitModal()
    {
        // The result of the wait is not used; the modal component is looked up again, so a caller
        // sees null when none appeared and stops on its own assertion.
        deliverUntil ([] { return modal<ComponentType>() != nullptr; });
        return modal<ComponentType>();
    }

    /** Ends a modal window as its button would and lets its completion run. */
    void finishModal (juce::Component& window, int result)
    {
        // The completion may delete the window, so it is watched through a SafePointer, and the
        // wait ends either when it is gone or when it is no longer modal, without touching freed
        // memory.
        const juce::Component::SafePointer<juce::Component> safe (&window);
        window.exitModalState (result);
        deliverUntil ([safe] { return safe == nullptr || ! safe->isCurrentlyModal(); });
        // A second round of delivery runs whatever the completion itself posts, such as a load
        // applied after the chooser closes.
        deliverPendingMessages();
    }

    // The browser stays null when no box appeared or the box holds no browser, so checking the
    // browser alone covers both cases.
    struct OpenChooser
    {
        juce::FileChooserDialogBox* box = nullptr;
        juce::FileBrowserComponent* browser = nullptr;
    };

    OpenChooser awaitChooser()
    {
        OpenChooser chooser;
        chooser.box = awaitModal<juce::FileChooserDialogBox>();

        // Only searches when a box exists, because the child search takes a reference.
        if (chooser.box != nullptr)
            chooser.browser = EditorTestTools::findChild<juce::FileBrowserComponent> (*chooser.box);

        return chooser;
    }

    /** Types a path into the framework's own file browser and confirms it. */
    void pick (const juce::File& file)
    {
        const auto chooser = awaitChooser();
        // An ASSERT in a void helper only returns from the helper, so the calling test goes on but
        // is already marked failed.
        ASSERT_NE (chooser.browser, nullptr);
        chooser.browser->setFileName (file.getFullPathName());
        // Result 1 is the confirming result, the one the chooser's OK button ends the box with, so
        // the bar's completion acts on the typed file.
        finishModal (*chooser.box, 1);
    }

    // Looks only at direct children, in child order, and skips every child that is not a
    // TextButton, so the result lists the dialog's buttons as laid out.
    juce::StringArray buttonTextsOf (juce::Component& window)
    {
        juce::StringArray texts;

        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                texts.add (button->getButtonText());

        return texts;
    }

    // Flattens the top level of a menu into comparable strings: item 1 with text "About" becomes
    // "1 About", a separator becomes "---", and a disabled item gets " (disabled)" appended.
    juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.add (item.isSeparator ? juce::String ("---")
                                        : juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)"));
        }

        return items;
    }

    struct PresetBarFixture : EmptyPresetFolder
    {
        void SetUp() override
        {
            // The folder is set up before the editor opens, so the editor's library reads the
            // empty folder.
            XErrorCounter::install();
            EmptyPresetFolder::SetUp();
            openEditor();
        }

        void TearDown() override
        {
            // The editor is closed before the folder is torn down, so no late completion can write
            // into a folder that is being removed.
            closeEditor();
            EmptyPresetFolder::TearDown();
        }

        /** Opens a new editor, closing the one before; the library reads the folder afresh. */
        void openEditor()
        {
            // createEditorIfNeeded hands back an existing editor, so the old one is released first
            // to force a new one that reads the folder again.
            closeEditor();
            // The fixture owns the editor through the unique_ptr; if the cast failed the null
            // would crash on the next line.
            editor.reset (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        /** Closes the editor as the wrappers do. */
        void closeEditor()
        {
            if (editor == nullptr)
                return;

            // The processor is told before the editor is destroyed, in the same order the wrappers
            // use, and messages posted during teardown are then delivered.
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            deliverPendingMessages();
        }

        // These accessors reach into the open editor through the inspector and are only valid
        // while an editor exists.
        PresetBar& bar()              { return Inspect::bar (*editor); }
        PresetLibrary& library()      { return Inspect::library (*editor); }
        juce::ComboBox& presetBox()   { return Inspect::presetBox (*editor); }
        juce::ComboBox& bankBox()     { return Inspect::bankBox (*editor); }

        juce::AlertWindow& openSaveDialog()
        {
            // Runs the save button's handler directly; the dialog is expected to be modal at once,
            // with no message delivery needed.
            Inspect::save (*editor).onClick();
            auto* dialog = bar().getActiveDialog();
            // EXPECT rather than ASSERT, because this helper returns a reference; a null dialog
            // would crash at the return.
            EXPECT_NE (dialog, nullptr);
            EXPECT_TRUE (dialog->isCurrentlyModal());
            return *dialog;
        }

        /** Presses a key in the dialog as the user would and waits for its completion. */
        void press (juce::AlertWindow& dialog, int keyCode)
        {
            // Calls keyPressed through the Component base and checks that the dialog consumed the
            // key before waiting for it to close.
            EXPECT_TRUE (static_cast<juce::Component&> (dialog).keyPressed (juce::KeyPress (keyCode)));
            deliverUntil ([&dialog] { return ! dialog.isCurrentlyModal(); });
            deliverPendingMessages();
        }

        TessalineAudioProcessor processor;
        std::unique_ptr<Editor> editor;
    };

    using PresetBarTest = PresetBarFixture;
}

//==============================================================================
TEST_F (PresetBarTest, PreviousAndNextWrapAroundTheShownBankAndApply)
{
    // The factory bank opens on "Init". Previous wraps back to its last preset, "Drum Radio", and
    // applies its values, and each of the three clicks adds one entry to the undo history.
    ASSERT_EQ (presetBox().getText(), "Init");

    Inspect::previous (*editor).onClick();
    EXPECT_EQ (presetBox().getText(), "Drum Radio");
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 950.0f);
    EXPECT_EQ (raw (processor, ParameterSpecs::mode.id), 2.0f);

    Inspect::next (*editor).onClick();
    EXPECT_EQ (presetBox().getText(), "Init");
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 20000.0f);

    Inspect::next (*editor).onClick();
    EXPECT_EQ (presetBox().getText(), "Warm LPF");
    EXPECT_EQ (library().getUndoHistory().size(), 3);
}

// Selects the user bank while it holds no presets; the cutoff set beforehand shows that neither
// button applied anything.
TEST_F (PresetBarTest, PreviousAndNextDoNothingInAnEmptyUserBank)
{
    bankBox().setSelectedId (PresetBar::itemIdFor (PresetLibrary::userBank), juce::sendNotificationSync);
    setRaw (processor, ParameterSpecs::cutoff.id, 500.0f);

    Inspect::previous (*editor).onClick();
    Inspect::next (*editor).onClick();

    EXPECT_EQ (presetBox().getText(), "No Presets");
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 500.0f);
    EXPECT_TRUE (library().getUndoHistory().isEmpty());
}

//==============================================================================
TEST_F (PresetBarTest, MenusHoldTheirItemsAndOpenOnTheirButtons)
{
    // Menu item ids start at 1 in both menus. The loop then opens each button's menu: a dismissal
    // that succeeds proves a menu was showing, and the dismissal must not start any command.
    EXPECT_EQ (itemsOf (PresetBar::makeLoadMenu()), juce::StringArray ({ "1 Load Preset (.tslp)", "2 Load Bank (.tslb)" }));
    EXPECT_EQ (itemsOf (PresetBar::makeMainMenu()),
               juce::StringArray ({ "1 About", "---", "2 Import Expansion", "3 Export Expansion", "4 Rename Expansion", "5 Delete Expansion" }));

    for (auto* button : { &Inspect::load (*editor), &Inspect::menu (*editor) })
    {
        button->onClick();
        EXPECT_TRUE (deliverUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); })) << button->getButtonText();
        deliverPendingMessages();
        EXPECT_EQ (bar().getFileChooser(), nullptr) << "a dismissed menu runs nothing";
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST_F (PresetBarTest, MenuChoicesRunTheirCommands)
{
    struct Case { int loadItem, mainItem; const char* title; };
    // Each chooser-opening choice is cancelled with result 0 before the next one; importing an
    // expansion opens the same titled chooser as loading a bank.
    const Case choosers[] = {
        { PresetBar::loadPresetItem, 0, "Load Tessaline preset" },
        { PresetBar::loadBankItem, 0, "Load Tessaline bank" },
        { 0, PresetBar::importExpansionItem, "Load Tessaline bank" },   // the same command as "Load Bank"
        { 0, PresetBar::exportExpansionItem, "Save Tessaline bank" },
    };

    for (const auto& c : choosers)
    {
        if (c.loadItem != 0)
            bar().loadMenuChosen (c.loadItem);
        else
            bar().mainMenuChosen (c.mainItem);

        const auto chooser = awaitChooser();
        ASSERT_NE (chooser.box, nullptr) << c.title;
        EXPECT_EQ (chooser.box->getName(), c.title);
        finishModal (*chooser.box, 0);
    }

    bar().mainMenuChosen (PresetBar::aboutItem);
    auto* about = awaitModal<juce::AlertWindow>();
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getName(), "About Tessaline");
    finishModal (*about, 0);

    // The rename dialog is held by the bar rather than found by waiting, and Escape closes it
    // unanswered.
    bar().mainMenuChosen (PresetBar::renameExpansionItem);
    ASSERT_NE (bar().getActiveDialog(), nullptr);
    EXPECT_EQ (bar().getActiveDialog()->getName(), "Rename Expansion");
    press (*bar().getActiveDialog(), juce::KeyPress::escapeKey);

    bar().mainMenuChosen (PresetBar::deleteExpansionItem);
    auto* confirmation = awaitModal<juce::AlertWindow>();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_EQ (confirmation->getName(), "Delete Expansion");
    finishModal (*confirmation, 0);

    // Ids 0 and 99 match no item, and choosing them must open nothing.
    for (const auto result : { 0, 99 })
    {
        bar().loadMenuChosen (result);
        bar().mainMenuChosen (result);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << result;
    }
}

//==============================================================================
TEST_F (PresetBarTest, SaveDialogOffersNamesFromWhatIsShown)
{
    // One preset is saved before the editor is reopened, so the new library reads it into the user
    // bank.
    savePresetToFolder (makePreset ("Mine", 700.0f));
    openEditor();
    library().renameUserBank ("My Bank");   // shows the user bank

    struct Case { std::function<void()> show; const char* bank; const char* preset; };
    // Each case shows a different bank or state, then checks the names the save dialog fills in;
    // in the last case the emptied bank shows "No Presets" and the preset name falls back to "User
    // Preset".
    const Case cases[] = {
        { [this] { bankBox().setSelectedId (1, juce::sendNotificationSync); }, "User", "Init" },
        { [this] { bankBox().setSelectedId (2, juce::sendNotificationSync); }, "My Bank", "Mine" },
        { [this] { library().clearUserBank(); library().renameUserBank ("Cleared"); }, "Cleared", "User Preset" },   // "No Presets"
    };

    for (const auto& c : cases)
    {
        c.show();
        auto& dialog = openSaveDialog();
        EXPECT_EQ (dialog.getName(), "Save Preset");
        EXPECT_EQ (dialog.getTextEditorContents ("bankName"), c.bank);
        EXPECT_EQ (dialog.getTextEditorContents ("presetName"), c.preset);

        auto* target = dialog.getComboBoxComponent ("bankTarget");
        ASSERT_NE (target, nullptr);
        // The target box offers only one item, the shown user bank's name.
        EXPECT_EQ (target->getNumItems(), 1);
        EXPECT_EQ (target->getItemText (0), library().getShownUserBankName());

        EXPECT_EQ (buttonTextsOf (dialog), juce::StringArray ({ "Save", "Cancel" }));
        press (dialog, juce::KeyPress::escapeKey);
        EXPECT_FALSE (dialog.isVisible());
    }

    // Only Mine.tslp remains: cancelling with Escape wrote nothing, and clearing the bank left
    // that file on disk.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 1) << "Escape saves nothing";
}

TEST_F (PresetBarTest, SaveOnReturnStoresTrimmedNamesInTheUserBank)
{
    struct Case { const char* bankTyped; const char* presetTyped; const char* bankName; const char* presetName; };
    // Typed names are trimmed before saving; an empty bank name becomes "User" and a blank preset
    // name becomes "User Preset".
    const Case cases[] = {
        { "  Live  ", "  Lead.Wide ", "Live", "Lead.Wide" },
        { "", "   ", "User", "User Preset" },
    };

    for (const auto& c : cases)
    {
        setRaw (processor, ParameterSpecs::cutoff.id, 1500.0f);
        auto& dialog = openSaveDialog();
        dialog.getTextEditor ("bankName")->setText (c.bankTyped);
        dialog.getTextEditor ("presetName")->setText (c.presetTyped);
        // An extra target is added and selected to show that saving does not follow the combo
        // box's choice.
        dialog.getComboBoxComponent ("bankTarget")->addItem ("Elsewhere", 2);
        dialog.getComboBoxComponent ("bankTarget")->setSelectedId (2);   // read by nobody

        press (dialog, juce::KeyPress::returnKey);

        EXPECT_EQ (library().getUserBankName(), c.bankName);
        EXPECT_EQ (bankBox().getText(), c.bankName);
        EXPECT_EQ (presetBox().getText(), c.presetName);

        Preset written;
        // The preset file must exist under the trimmed name and hold the cutoff set before the
        // dialog opened.
        ASSERT_TRUE (readPresetFile (getPresetFileFor (c.presetName), written)) << c.presetName;
        EXPECT_EQ (written.name, c.presetName);
        EXPECT_EQ (written.cutoff, 1500.0f);
    }
}

TEST_F (PresetBarTest, RenameTrimsAndCancelPathsChangeNothing)
{
    bar().showRenameDialog();
    auto* dialog = bar().getActiveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("bankName"), "User");
    // A name of spaces only trims to nothing, and the bank keeps "User".
    dialog->getTextEditor ("bankName")->setText ("   ");
    press (*dialog, juce::KeyPress::returnKey);
    EXPECT_EQ (bankBox().getText(), "User");

    bar().showRenameDialog();
    bar().getActiveDialog()->getTextEditor ("bankName")->setText (" Drums ");
    press (*bar().getActiveDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ (library().getUserBankName(), "Drums");

    bar().showRenameDialog();
    bar().getActiveDialog()->getTextEditor ("bankName")->setText ("Not This");
    // Result 0 is the dialog's cancel; the typed "Not This" must not be applied.
    finishModal (*bar().getActiveDialog(), 0);   // "Cancel"
    EXPECT_EQ (library().getUserBankName(), "Drums");
}

TEST_F (PresetBarTest, DeleteExpansionClearsTheSessionBankOnYesOnly)
{
    savePresetToFolder (makePreset ("Kept", 300.0f));
    openEditor();
    library().renameUserBank ("Named");

    bar().confirmDeleteExpansion();
    auto* confirmation = awaitModal<juce::AlertWindow>();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_EQ (buttonTextsOf (*confirmation), juce::StringArray ({ "Yes", "No" }));
    // The confirmation's buttons are "Yes" and "No"; result 0 keeps the bank and result 1 clears
    // it.
    finishModal (*confirmation, 0);
    EXPECT_EQ (library().getUserPresets().size(), 1);

    bar().confirmDeleteExpansion();
    finishModal (*awaitModal<juce::AlertWindow>(), 1);
    EXPECT_TRUE (library().getUserPresets().isEmpty());
    EXPECT_EQ (bankBox().getText(), "User");
    EXPECT_EQ (presetBox().getText(), "No Presets");
    // Deleting clears the bank for the session only; the preset file stays on disk.
    EXPECT_TRUE (folder().getChildFile ("Kept.tslp").existsAsFile());
}

//==============================================================================
TEST_F (PresetBarTest, ChoosersOpenInThePresetsFolderWithTheirFiltersAndModes)
{
    struct Case { std::function<void()> open; const char* title; bool saveMode; juce::StringArray suitable, unsuitable; };
    // The suitable and unsuitable lists probe each chooser's filter, for example .tslp and
    // .tslpreset for presets but .tslb only for banks.
    const Case cases[] = {
        { [this] { bar().showPresetChooser(); }, "Load Tessaline preset", false, { "a.tslp", "b.tslpreset" }, { "c.tslb", "d.xml" } },
        { [this] { bar().showBankChooser(); }, "Load Tessaline bank", false, { "c.tslb" }, { "a.tslp", "d.xml" } },
        { [this] { bar().showExportChooser(); }, "Save Tessaline bank", true, { "c.tslb" }, { "a.tslp" } },
    };

    for (const auto& c : cases)
    {
        // The folder is removed first so that each command is seen to create it before its chooser
        // opens.
        ASSERT_TRUE (getPresetFolder().deleteRecursively());
        c.open();
        EXPECT_TRUE (getPresetFolder().isDirectory()) << "created before the chooser opens";

        const auto chooser = awaitChooser();
        ASSERT_NE (chooser.browser, nullptr) << c.title;
        EXPECT_EQ (chooser.box->getName(), c.title);
        EXPECT_EQ (chooser.browser->getRoot(), getPresetFolder());
        EXPECT_EQ (chooser.browser->isSaveMode(), c.saveMode);

        for (const auto& name : c.suitable)
            EXPECT_TRUE (chooser.browser->isFileSuitable (folder().getChildFile (name))) << c.title << " " << name;

        for (const auto& name : c.unsuitable)
            EXPECT_FALSE (chooser.browser->isFileSuitable (folder().getChildFile (name))) << c.title << " " << name;

        if (c.saveMode)
        {
            // In save mode the chooser suggests a file named after the user bank, "User.tslb".
            EXPECT_EQ (chooser.browser->getSelectedFile (0), folder().getChildFile ("User.tslb"));
        }

        finishModal (*chooser.box, 0);   // cancelled: nothing happens
    }

    EXPECT_TRUE (library().getUserPresets().isEmpty());
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (PresetBarTest, LoadingThroughTheChoosersAppliesAndImports)
{
    const auto outside = juce::File::createTempFile ("outside");
    ASSERT_TRUE (outside.createDirectory());
    const auto presetFile = outside.getChildFile ("Picked.tslp");
    const auto bankFile = outside.getChildFile ("Picked.tslb");
    // The files sit outside the presets folder, so loading must copy the preset in, and importing
    // the bank must show it and apply its first preset (P1, cutoff 111).
    ASSERT_TRUE (createPresetXml (makePreset ("Picked", 2345.0f))->writeTo (presetFile));
    ASSERT_TRUE (makeBank ("Picked Bank", { makePreset ("P1", 111.0f), makePreset ("P2", 222.0f) })->writeTo (bankFile));

    // The click opens the load menu, which is dismissed at once; the test then runs the menu's
    // choice directly.
    Inspect::load (*editor).onClick();   // the menu is skipped: its choice runs the same command
    juce::PopupMenu::dismissAllActiveMenus();
    bar().loadMenuChosen (PresetBar::loadPresetItem);
    pick (presetFile);

    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 2345.0f);
    EXPECT_TRUE (folder().getChildFile ("Picked.tslp").existsAsFile()) << "copied into the presets folder";
    EXPECT_EQ (presetBox().getText(), "Picked");

    bar().mainMenuChosen (PresetBar::importExpansionItem);
    pick (bankFile);

    EXPECT_EQ (bankBox().getText(), "Picked Bank");
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 111.0f);
    EXPECT_TRUE (outside.deleteRecursively());
}

TEST_F (PresetBarTest, ExportWritesTheBankAsItWasWhenTheCommandStarted)
{
    library().addSavedPreset ("Bank", "Before");
    // The temporary file has no .tslb extension; the export adds it and names the bank after the
    // file.
    const auto target = juce::File::createTempFile ("exported");   // picked without extension

    bar().showExportChooser();
    // Added while the chooser is open, and it must be missing from the file, since the bank was
    // captured when the command started.
    library().addSavedPreset ("Bank", "After");
    pick (target);

    juce::Array<Preset> written;
    juce::String name;
    ASSERT_TRUE (readBankFile (target.withFileExtension (".tslb"), written, name));
    EXPECT_EQ (namesOf (written), juce::StringArray { "Before" });
    EXPECT_EQ (name, target.getFileNameWithoutExtension());
    EXPECT_TRUE (target.withFileExtension (".tslb").deleteFile());
}

//==============================================================================
TEST_F (PresetBarTest, ClosingTheEditorWithAnythingOpenIsSafeAndLateCompletionsDoNothing)
{
    struct Case { const char* what; std::function<void (PresetBar&)> open; };
    // Each case leaves a different menu, dialog or chooser open when the editor closes.
    const Case cases[] = {
        { "load menu", [] (PresetBar& b) { b.showLoadMenu(); } },
        { "main menu", [] (PresetBar& b) { b.showMainMenu(); } },
        { "save dialog", [] (PresetBar& b) { b.showSavePresetDialog(); } },
        { "rename dialog", [] (PresetBar& b) { b.showRenameDialog(); } },
        { "delete confirmation", [] (PresetBar& b) { b.confirmDeleteExpansion(); } },
        { "preset chooser", [] (PresetBar& b) { b.showPresetChooser(); } },
        { "export chooser", [] (PresetBar& b) { b.showExportChooser(); } },
    };

    for (const auto& c : cases)
    {
        openEditor();
        c.open (bar());
        deliverPendingMessages();
        // The snapshot is taken after the window is open, so only what a late completion might
        // write is compared.
        const auto before = snapshotOfFolder();

        closeEditor();

        // Whatever the framework still holds open is answered "yes" after the editor has gone.
        if (auto* stillModal = juce::Component::getCurrentlyModalComponent())
            finishModal (*stillModal, 1);

        juce::PopupMenu::dismissAllActiveMenus();
        deliverPendingMessages();

        // Nothing may stay modal, and the folder must be exactly as it was before the editor
        // closed.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << c.what;
        EXPECT_EQ (snapshotOfFolder(), before) << c.what;
    }
}
