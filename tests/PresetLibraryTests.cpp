/*
 * Tests PresetLibrary together with the PresetBar that shows it. The areas covered are the factory
 * and user banks, reading the presets folder, applying presets to the processor's parameters, undo
 * and redo, and saving, loading, importing, exporting and clearing. The fixture owns one processor
 * and rebuilds the library and bar in open(), as each new editor would. The library's refresh
 * callback counts its calls and can run a hook, which lets a test make nested calls from inside an
 * apply. Tests drive the bar through its two combo boxes, found by tooltip, and check results
 * through raw parameter values and the files in the folder.
 */
#include "PresetTestTools.h"
#include "ProcessorTestTools.h"
#include "EditorTestTools.h"
#include "presets/PresetBar.h"
#include "presets/PresetLibrary.h"
#include "processor/ParameterSpecs.h"

using namespace PresetTestTools;
using ProcessorTestTools::raw;
using ProcessorTestTools::setRaw;

namespace
{
    /** Counts the gestures and values the host is told about. */
    struct HostListener final : juce::AudioProcessorListener
    {
        // Counts every value change reported to the host.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override                { ++values; }
        // Left empty; only values and gestures are of interest.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override              {}
        // Gesture begins and ends record the parameter index, so their order can be compared as
        // whole arrays.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override     { begun.add (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override       { ended.add (index); }

        juce::Array<int> begun, ended;
        int values = 0;
    };

    /** A library and the preset bar that shows it, over a processor, as an editor holds them,
        with no window. */
    struct LibraryFixture : EmptyPresetFolder
    {
        // Declared before library and bar, so those two are destroyed before the processor they
        // use.
        TessalineAudioProcessor processor;
        juce::Component window;   // what the bar's confirmation would be shown over
        int refreshes = 0;
        // Run after each refresh is counted, from inside the library's own callback.
        std::function<void()> duringRefresh;

        std::unique_ptr<PresetLibrary> library;
        // Declared after the library, so it is destroyed first.
        std::unique_ptr<PresetBar> bar;

        /** A new library and bar, as the next editor has them. */
        void open()
        {
            // The old bar goes before make_unique replaces, and so destroys, the library it was
            // built over.
            bar.reset();
            library = std::make_unique<PresetLibrary> (processor.parameters, [this]
            {
                ++refreshes;

                if (duringRefresh != nullptr)
                    duringRefresh();
            });
            bar = std::make_unique<PresetBar> (*library, window, nullptr);
            // The folder is read only after the bar exists over the new library.
            library->initialisePresets();
        }

        // The boxes are found by their tooltip text, not by their position in the bar.
        juce::ComboBox& bankBox() const                  { return EditorTestTools::boxWithTooltip (*bar, "Preset Bank"); }
        juce::ComboBox& presetBox() const                { return EditorTestTools::boxWithTooltip (*bar, "Preset"); }

        // The current parameter values, captured as a record.
        Preset present() const                           { return library->capturePreset ("now"); }
        juce::StringArray presetItems() const
        {
            juce::StringArray items;

            for (int i = 0; i < presetBox().getNumItems(); ++i)
                items.add (presetBox().getItemText (i));

            return items;
        }

        /** As the user picks an item: a change notification only when the selection changes. */
        void chooseInPresetBox (int id)                  { presetBox().setSelectedId (id, juce::sendNotificationSync); }
        // With a synchronous notification, the bar's handlers finish before the call returns.
        void chooseBank (int id)                         { bankBox().setSelectedId (id, juce::sendNotificationSync); }

        /** One recorded step, as a knob gesture makes it: a snapshot, then a new value. */
        void recordedStep (float cutoff)
        {
            // The snapshot comes before the change, so undo returns to the value held before this
            // step.
            library->pushUndoSnapshot();
            setRaw (processor, ParameterSpecs::cutoff.id, cutoff);
        }
    };

    using PresetLibraryTest = LibraryFixture;
}

//==============================================================================
TEST_F (PresetLibraryTest, StartsWithTheFactoryBankShownAndNothingApplied)
{
    // Set before opening, so the check below shows that opening applies no preset.
    setRaw (processor, ParameterSpecs::cutoff.id, 777.0f);
    open();

    const struct { const char* name; float cutoff, resonance, drive, makeup; int mode, slope, oversampling; } table[] = {
        { "Init",         20000.0f, 0.0f,  1.0f, 0.0f, 0, 2, 1 },
        { "Warm LPF",     1200.0f,  0.28f, 1.8f, 3.0f, 0, 2, 1 },
        { "Acid Bass",    650.0f,   0.62f, 3.2f, 3.0f, 0, 1, 1 },
        { "Low Boom",     60.0f,    0.72f, 1.4f, 3.0f, 0, 2, 1 },
        { "Kick Cleanup", 38.0f,    0.0f,  1.0f, 0.0f, 1, 1, 0 },
        { "Drum Radio",   950.0f,   0.44f, 2.5f, 2.0f, 2, 1, 0 },
    };

    const auto& factory = library->getFactoryPresets();
    ASSERT_EQ (factory.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto& row = table[i];
        Preset expected;
        expected.name = row.name;
        expected.cutoff = row.cutoff; expected.resonance = row.resonance; expected.drive = row.drive; expected.makeupGain = row.makeup;
        expected.mode = row.mode; expected.slope = row.slope; expected.oversampling = row.oversampling;
        EXPECT_TRUE (samePreset (factory[i], expected)) << row.name;
    }

    // The bank box holds Factory with id 1 and User with id 2, and starts on Factory.
    EXPECT_EQ (bankBox().getNumItems(), 2);
    EXPECT_EQ (bankBox().getItemText (0), "Factory");
    EXPECT_EQ (bankBox().getItemText (1), "User");
    EXPECT_EQ (bankBox().getSelectedId(), 1);
    EXPECT_EQ (presetItems(), namesOf (factory));
    EXPECT_EQ (presetBox().getText(), "Init");
    // The earlier value survives and no refresh happened, so the shown Init item was not applied.
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 777.0f);
    EXPECT_EQ (refreshes, 0);
}

TEST_F (PresetLibraryTest, ReadsBanksFirstThenSinglePresetsAndTheFirstBankNamesTheUserBank)
{
    writeToFolder ("b1.tslb", *makeBank ("First Bank", { makePreset ("B1a", 100.0f), makePreset ("B1b", 110.0f) }));
    // With no name attribute, the bank is named after its file, "b2".
    writeToFolder ("b2.tslb", *makeBank ("", { makePreset ("B2a", 200.0f) }));   // no name attribute
    writeToFolder ("single.tslp", *createPresetXml (makePreset ("Single", 300.0f)));
    // ".tslpreset" files are read as single presets, ".xml" files are not read, and a folder named
    // like a preset is skipped.
    writeToFolder ("legacy.tslpreset", *createPresetXml (makePreset ("Legacy", 400.0f)));
    writeToFolder ("ignored.xml", *createPresetXml (makePreset ("Ignored", 500.0f)));
    [[maybe_unused]] const auto sub = folder().getChildFile ("sub.tslp").createDirectory();

    open();

    // The listing's order is the directory's own; nothing sorts it.
    const auto banks = folder().findChildFiles (juce::File::findFiles, false, "*.tslb");
    ASSERT_EQ (banks.size(), 2);
    // Banks come first in directory order, then .tslp files, then .tslpreset files, so only the
    // order of the two banks depends on the listing.
    const auto firstIsB1 = banks[0].getFileName() == "b1.tslb";

    const auto expected = firstIsB1 ? juce::StringArray { "B1a", "B1b", "B2a", "Single", "Legacy" }
                                    : juce::StringArray { "B2a", "B1a", "B1b", "Single", "Legacy" };
    EXPECT_EQ (namesOf (library->getUserPresets()), expected);
    // The user bank takes the name of whichever bank is read first.
    EXPECT_EQ (library->getUserBankName(), firstIsB1 ? "First Bank" : "b2");

    chooseBank (2);
    EXPECT_EQ (bankBox().getText(), library->getUserBankName());
    EXPECT_EQ (presetItems(), expected);
}

TEST_F (PresetLibraryTest, DamagedAndOddFilesInTheFolderAreSkippedOrKeptAsStated)
{
    writeToFolder ("good.tslp", *createPresetXml (makePreset ("Good", 300.0f)));
    writeToFolder ("empty.tslp", "");
    writeToFolder ("malformed.tslb", "<TessalineBank><TessalinePreset");
    writeToFolder ("foreign.tslb", "<Other><TessalinePreset name=\"inside\"/></Other>");
    writeToFolder ("bank-as-preset.tslp", makeBank ("Wrong", { makePreset ("W", 1.0f) })->toString());
    writeToFolder ("wild.tslp", "<TessalinePreset name=\"Wild\" cutoff=\"1e30\" mode=\"99\" drive=\"nonsense\"/>");

    const auto before = snapshotOfFolder();
    open();

    // Only "Good" and "Wild" are read. The empty, malformed, foreign and bank-as-preset files are
    // dropped, and with no bank read the name stays "User".
    EXPECT_EQ (library->getUserPresets().size(), 2);
    EXPECT_EQ (library->getUserBankName(), "User");
    // Skipping damaged files leaves every file as it was.
    EXPECT_EQ (snapshotOfFolder(), before);

    for (const auto& preset : library->getUserPresets())
    {
        if (preset.name == "Wild")
        {
            EXPECT_EQ (preset.mode, 99) << "kept as read; clamped only when applied";
        }
    }
}

TEST_F (PresetLibraryTest, WithNoFolderTheUserBankIsEmptyAndStaysUncreated)
{
    open();
    chooseBank (2);

    EXPECT_EQ (bankBox().getText(), "User");
    // An empty user bank shows a single "No Presets" placeholder.
    EXPECT_EQ (presetItems(), juce::StringArray { "No Presets" });

    const auto before = present();
    // Choosing the placeholder applies nothing and triggers no refresh.
    chooseInPresetBox (1);
    EXPECT_TRUE (sameValues (present(), before));
    EXPECT_EQ (refreshes, 0);
    // Showing the empty user bank does not create the folder.
    EXPECT_FALSE (folder().exists());
}

//==============================================================================
TEST_F (PresetLibraryTest, ApplyingSetsEveryParameterInItsOwnGestureSnappedAndClamped)
{
    open();
    HostListener host;
    processor.addListener (&host);

    struct Case { Preset preset; float cutoff, resonance, drive, makeup; int mode, slope, oversampling; };
    auto wild = makePreset ("far above", 1.0e9f, 5.0f, 7);
    wild.drive = 100.0f; wild.makeupGain = 99.0f; wild.slope = 7; wild.oversampling = 7;
    auto low = makePreset ("far below", -1.0e9f, -5.0f, -1);
    low.drive = -3.0f; low.makeupGain = -99.0f; low.slope = -1; low.oversampling = -1;
    auto nan = makePreset ("not a number", std::numeric_limits<float>::quiet_NaN(), 0.5f);
    auto steps = makePreset ("between steps", 1000.04f, 0.5f, 1);

    // Values beyond a range end at that end, a not-a-number cutoff ends at the bottom of its
    // range, 20, and 1000.04 snaps to the 1000 step.
    const Case cases[] = {
        { wild,  20000.0f, 0.75f, 10.0f, 6.0f, 2, 2, 1 },
        { low,   20.0f,    0.0f,  1.0f,  0.0f, 0, 0, 0 },
        { nan,   20.0f,    0.5f,  2.0f,  1.5f, 0, 1, 0 },
        { steps, 1000.0f,  0.5f,  2.0f,  1.5f, 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        host.begun.clear(); host.ended.clear();
        library->applyPreset (c.preset, false);

        const auto name = c.preset.name;
        EXPECT_NEAR (raw (processor, ParameterSpecs::cutoff.id), c.cutoff, 0.01f) << name;
        EXPECT_NEAR (raw (processor, ParameterSpecs::resonance.id), c.resonance, 1.0e-6f) << name;
        EXPECT_NEAR (raw (processor, ParameterSpecs::drive.id), c.drive, 1.0e-5f) << name;
        EXPECT_NEAR (raw (processor, ParameterSpecs::makeupGain.id), c.makeup, 1.0e-5f) << name;
        EXPECT_EQ (raw (processor, ParameterSpecs::mode.id), (float) c.mode) << name;
        EXPECT_EQ (raw (processor, ParameterSpecs::slope.id), (float) c.slope) << name;
        EXPECT_EQ (raw (processor, ParameterSpecs::oversampling.id), (float) c.oversampling) << name;

        // Each of the seven parameters, indices 0 to 6, gets its own begin and end, in index
        // order.
        EXPECT_EQ (host.begun, juce::Array<int> ({ 0, 1, 2, 3, 4, 5, 6 })) << name;
        EXPECT_EQ (host.ended, host.begun) << name;
    }

    // Four applies give four refreshes, one each.
    EXPECT_EQ (refreshes, 4);
    processor.removeListener (&host);
}

TEST_F (PresetLibraryTest, NothingIsRecordedWhileAPresetIsBeingAppliedEvenByNestedCalls)
{
    open();
    int nested = 0;

    // The editor's refresh runs inside applyPreset; a nested apply must leave the guard on.
    duringRefresh = [&]
    {
        // Only the first refresh starts an inner apply; the inner apply's own refresh then just
        // tries to record.
        if (nested++ == 0)
            library->applyPreset (makePreset ("inner", 500.0f), true);

        library->pushUndoSnapshot();
    };

    library->applyPreset (makePreset ("outer", 900.0f), true);

    EXPECT_EQ (library->getUndoHistory().size(), 1);   // the outer apply's own step only
    // The inner apply runs after the outer one has set its values, so its cutoff of 500 is what
    // remains.
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 500.0f);

    duringRefresh = nullptr;
    library->pushUndoSnapshot();
    EXPECT_EQ (library->getUndoHistory().size(), 2) << "the guard is off again afterwards";
}

//==============================================================================
TEST_F (PresetLibraryTest, UndoAndRedoStepThroughSixtyFourRecordedSteps)
{
    open();

    // Each step snapshots the value before it: first the initial cutoff, then 101 up to 164. Step
    // 65 sets 165. The 65 snapshots are trimmed to 64 by dropping the first.
    for (int step = 1; step <= 65; ++step)
        recordedStep (100.0f + (float) step);

    EXPECT_EQ (library->getUndoHistory().size(), 64);

    for (int undo = 1; undo <= 64; ++undo)
    {
        library->undo();
        // For example, undo 1 restores 164 and undo 64 restores 101.
        EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 100.0f + (float) (65 - undo)) << undo;
    }

    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 101.0f) << "the oldest state was trimmed away";
    // With the undo history empty, undo changes nothing.
    library->undo();
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 101.0f);
    // Every undone step is now in the redo history.
    EXPECT_EQ (library->getRedoHistory().size(), 64);

    for (int redo = 1; redo <= 64; ++redo)
        library->redo();

    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 165.0f);
    library->redo();
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 165.0f);
    // Undo and redo histories together stay within the 64-step limit.
    EXPECT_LE (library->getUndoHistory().size() + library->getRedoHistory().size(), 64);
}

TEST_F (PresetLibraryTest, UndoThenRedoReturnsAndANewStepForgetsTheRedoHistory)
{
    open();
    chooseInPresetBox (3);   // Acid Bass, one step
    const auto acid = present();
    chooseInPresetBox (6);   // Drum Radio, another
    const auto drum = present();

    // Undo restores the values held before Drum Radio was chosen, which are Acid Bass's.
    library->undo();
    EXPECT_TRUE (sameValues (present(), acid));
    EXPECT_EQ (presetBox().getText(), "Drum Radio") << "undo leaves the boxes alone";

    library->redo();
    EXPECT_TRUE (sameValues (present(), drum));

    library->undo();
    // After one undo there is one step to redo; a newly recorded step must discard it.
    ASSERT_EQ (library->getRedoHistory().size(), 1);
    recordedStep (5000.0f);
    EXPECT_TRUE (library->getRedoHistory().isEmpty());

    // With the redo history empty, redo leaves the newly recorded 5000.
    library->redo();
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 5000.0f);
}

//==============================================================================
TEST_F (PresetLibraryTest, ChoosingPresetsAppliesThemAndSwitchingBanksAppliesNothing)
{
    savePresetToFolder (makePreset ("Mine", 2222.0f));
    open();

    // Item id 3 is the third factory preset, index 2, and choosing it records one step.
    chooseInPresetBox (3);
    EXPECT_TRUE (sameValues (present(), library->getFactoryPresets()[2]));
    EXPECT_EQ (library->getUndoHistory().size(), 1);

    const auto before = present();
    // Switching banks selects the new bank's first item but applies it no values and records no
    // step.
    chooseBank (2);
    EXPECT_EQ (presetBox().getText(), "Mine");
    chooseBank (1);
    EXPECT_TRUE (sameValues (present(), before));
    EXPECT_EQ (presetBox().getText(), "Init");
    EXPECT_EQ (library->getUndoHistory().size(), 1);

    chooseBank (2);
    chooseInPresetBox (1);   // already selected: no change
    EXPECT_TRUE (sameValues (present(), before));
}

TEST_F (PresetLibraryTest, InitAppliesTheFirstFactoryPresetFromAnyBank)
{
    savePresetToFolder (makePreset ("Mine", 2222.0f));
    open();
    chooseBank (2);
    setRaw (processor, ParameterSpecs::cutoff.id, 2222.0f);

    // Init switches back to the Factory bank, applies its first preset, and records one step
    // holding the values from before, here cutoff 2222.
    library->resetToInit();

    EXPECT_EQ (bankBox().getSelectedId(), 1);
    EXPECT_EQ (presetBox().getText(), "Init");
    EXPECT_TRUE (sameValues (present(), library->getFactoryPresets()[0]));
    ASSERT_EQ (library->getUndoHistory().size(), 1);
    EXPECT_EQ (library->getUndoHistory()[0].cutoff, 2222.0f);
}

TEST_F (PresetLibraryTest, APresetWithoutANameHasNoItemButKeepsItsPlace)
{
    // An unnamed preset gets no item, but ids still follow list positions, so "Named" keeps id 2.
    writeToFolder ("bank.tslb", *makeBank ("Gaps", { makePreset ("", 100.0f), makePreset ("Named", 200.0f) }));
    open();
    chooseBank (2);

    EXPECT_EQ (presetItems(), juce::StringArray { "Named" });
    EXPECT_EQ (presetBox().getItemId (0), 2);
    chooseInPresetBox (2);
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 200.0f);
}

//==============================================================================
TEST_F (PresetLibraryTest, SavingAddsThePresentValuesToTheUserBankAndTheFolder)
{
    open();
    setRaw (processor, ParameterSpecs::cutoff.id, 1234.5f);

    // Saving adopts the given bank name, selects the new item, and writes a file, but applies
    // nothing and records no step. The two names differ only after the dot and still make two
    // files.
    library->addSavedPreset ("My Bank", "Lead.Wide");
    library->addSavedPreset ("My Bank", "Lead.Narrow");

    EXPECT_EQ (library->getUserBankName(), "My Bank");
    EXPECT_EQ (bankBox().getSelectedId(), 2);
    EXPECT_EQ (bankBox().getText(), "My Bank");
    EXPECT_EQ (presetItems(), juce::StringArray ({ "Lead.Wide", "Lead.Narrow" }));
    EXPECT_EQ (presetBox().getSelectedId(), 2);
    EXPECT_TRUE (library->getUndoHistory().isEmpty());
    EXPECT_EQ (refreshes, 0) << "nothing is applied";

    for (const auto* file : { "Lead.Wide.tslp", "Lead.Narrow.tslp" })
    {
        Preset read;
        ASSERT_TRUE (readPresetFile (folder().getChildFile (file), read)) << file;
        EXPECT_EQ (read.cutoff, 1234.5f);
    }
}

TEST_F (PresetLibraryTest, LoadingAPresetFileTwiceAddsTwoEntriesAndOneCopy)
{
    const auto outside = juce::File::createTempFile ("outside.tslp");
    ASSERT_TRUE (createPresetXml (makePreset ("Outside", 4321.0f))->writeTo (outside));

    open();
    // Each load applies the preset and records a step, so there are two list entries. There is one
    // file, because the second copy replaces the first.
    library->addLoadedPreset (outside);
    library->addLoadedPreset (outside);

    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 4321.0f);
    EXPECT_EQ (library->getUndoHistory().size(), 2);
    EXPECT_EQ (namesOf (library->getUserPresets()), juce::StringArray ({ "Outside", "Outside" }));
    EXPECT_EQ (presetBox().getSelectedId(), 2);
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_TRUE (folder().getChildFile ("Outside.tslp").existsAsFile());

    // A file that is not a preset changes nothing.
    const auto bank = juce::File::createTempFile ("bank.tslb");
    ASSERT_TRUE (makeBank ("B", { makePreset ("x", 1.0f) })->writeTo (bank));
    // A bank file is not a preset, so the list and undo history stay as they were.
    library->addLoadedPreset (bank);
    EXPECT_EQ (library->getUserPresets().size(), 2);
    EXPECT_EQ (library->getUndoHistory().size(), 2);

    EXPECT_TRUE (outside.deleteFile());
    EXPECT_TRUE (bank.deleteFile());
}

TEST_F (PresetLibraryTest, ImportingThenExportingElsewhereLeavesWhatTheFolderHolds)
{
    savePresetToFolder (makePreset ("On Disk", 111.0f));
    const auto elsewhere = juce::File::createTempFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto imported = elsewhere.getChildFile ("Imported.tslb");
    ASSERT_TRUE (makeBank ("Imported Bank", { makePreset ("I1", 600.0f), makePreset ("I2", 700.0f) })->writeTo (imported));

    open();
    // Importing replaces the user list and bank name and applies the first preset, but writes
    // nothing into the folder.
    library->importBank (imported);

    EXPECT_EQ (library->getUserBankName(), "Imported Bank");
    EXPECT_EQ (namesOf (library->getUserPresets()), juce::StringArray ({ "I1", "I2" }));
    EXPECT_EQ (raw (processor, ParameterSpecs::cutoff.id), 600.0f);
    EXPECT_EQ (presetBox().getText(), "I1");
    EXPECT_FALSE (folder().getChildFile ("Imported.tslb").exists()) << "an import is not copied";

    // "Out" gets the .tslb extension. Afterwards the user list is read from the folder again, so
    // the imported presets go and "On Disk" returns.
    library->exportBank (elsewhere.getChildFile ("Out"), library->presetsToExport());

    EXPECT_TRUE (elsewhere.getChildFile ("Out.tslb").existsAsFile());
    EXPECT_EQ (namesOf (library->getUserPresets()), juce::StringArray { "On Disk" });
    EXPECT_EQ (bankBox().getText(), "Imported Bank") << "the bank box keeps the former name";
    EXPECT_EQ (presetItems(), juce::StringArray { "On Disk" });
    EXPECT_TRUE (elsewhere.deleteRecursively());
}

TEST_F (PresetLibraryTest, ExportingAnEmptyUserBankWritesThePresentValues)
{
    open();
    setRaw (processor, ParameterSpecs::drive.id, 4.5f);
    const auto target = folder().getChildFile ("Empty Export.tslb");
    ASSERT_TRUE (folder().createDirectory());

    // With an empty user bank, the export holds one preset named "User Preset" with the present
    // values.
    library->exportBank (target, library->presetsToExport());

    juce::Array<Preset> written;
    juce::String name;
    ASSERT_TRUE (readBankFile (target, written, name));
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (written[0].name, "User Preset");
    EXPECT_TRUE (sameValues (written[0], present()));

    // Exported into the presets folder, the bank is read back as the user bank.
    EXPECT_EQ (namesOf (library->getUserPresets()), juce::StringArray { "User Preset" });
}

TEST_F (PresetLibraryTest, RenameAndClearChangeOnlyTheSession)
{
    savePresetToFolder (makePreset ("Kept", 111.0f));
    open();

    // Renaming only changes the name shown; an empty name falls back to "User".
    library->renameUserBank ("Renamed");
    EXPECT_EQ (bankBox().getText(), "Renamed");
    library->renameUserBank ("");
    EXPECT_EQ (bankBox().getText(), "User");

    // Clearing empties the session's user list and shows the placeholder, but leaves the files in
    // place.
    library->clearUserBank();
    EXPECT_TRUE (library->getUserPresets().isEmpty());
    EXPECT_EQ (bankBox().getText(), "User");
    EXPECT_EQ (presetItems(), juce::StringArray { "No Presets" });
    EXPECT_TRUE (folder().getChildFile ("Kept.tslp").existsAsFile());

    // A new library reads the folder again, so the cleared preset is back.
    open();   // the next editor
    EXPECT_EQ (namesOf (library->getUserPresets()), juce::StringArray { "Kept" });
}
