/*
 * Tests the layer that turns Preset records into XML elements and files and reads them back. It
 * covers the per-user preset folder, how files are named, and how damaged or unusual files are
 * handled. The XML tests build elements with createPresetXml and read them with readPresetXml or
 * readBankXml. The folder tests use the EmptyPresetFolder fixture, write through
 * savePresetToFolder or writeBankFile, and check the disk by parsing what was written or reading
 * it back with readPresetFile or readBankFile. Many cases go text to record, record to file, then
 * file to record again, and compare with samePreset.
 */
#include "PresetTestTools.h"
#include "outside/DecimalText.h"

#include <iterator>
#include <limits>

using namespace PresetTestTools;

namespace
{
    // Renders the element on one line without the XML declaration, so whole-element comparisons
    // don't depend on wrapping or the header.
    juce::String singleLine (const juce::XmlElement& element)
    {
        return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    // Records a failure that shows the offending text when juce::parseXML returns null, then
    // returns the result unchanged.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        auto element = juce::parseXML (text);
        EXPECT_NE (element, nullptr) << text;
        return element;
    }

    // Goes through the textual form, not just the element tree, so escaping and number formatting
    // are part of the round trip. The target's name is set to "untouched" first, so a reader that
    // skipped the name attribute would show up as a mismatch.
    Preset readBack (const Preset& written)
    {
        const auto element = parse (createPresetXml (written)->toString());
        Preset read;
        read.name = "untouched";
        EXPECT_TRUE (readPresetXml (*element, read));
        return read;
    }

    using PresetFolderTest = EmptyPresetFolder;
}

//==============================================================================
TEST (PresetXml, WritesEveryFieldInOrderWithDoublesAsJuceSerialisesThem)
{
    Preset init;
    init.name = "Init";
    // A fresh record writes every attribute in a fixed order. Reals print with at least one
    // decimal place and integers print plainly.
    EXPECT_EQ (singleLine (*createPresetXml (init)),
               "<TessalinePreset name=\"Init\" cutoff=\"20000.0\" resonance=\"0.0\" drive=\"1.0\" makeupGain=\"0.0\" "
               "mode=\"0\" slope=\"2\" oversampling=\"1\"/>");

    // The float is widened to double before it is written, so its exact binary value shows.
    Preset odd;
    odd.resonance = 0.28f;
    odd.mode = -3;
    EXPECT_EQ (createPresetXml (odd)->getStringAttribute ("resonance"), "0.2800000011920929");
    EXPECT_EQ (createPresetXml (odd)->getStringAttribute ("mode"), "-3");
    // An empty name still writes its attribute, in first place, rather than leaving it out.
    EXPECT_TRUE (singleLine (*createPresetXml (odd)).startsWith ("<TessalinePreset name=\"\" cutoff="));
}

TEST (PresetXml, RecordsSurviveAWriteAndReadUnchanged)
{
    // The cases mix huge, tiny and negative values with names that hold quotes, ampersands and
    // angle brackets, which must be escaped inside an attribute.
    const Preset cases[] = {
        makePreset ("Warm LPF", 1200.0f, 0.28f),
        makePreset ("", 20.0f, 0.0f),                                           // an empty name stays empty
        makePreset (juce::String::fromUTF8 (u8"Bass \u00e9t\u00e9 \u6f22\u5b57 \"&<>"), 999.9f, 0.99f, 2),
        makePreset ("out of range", 1.0e9f, -5.0f, 7),                          // kept until applied
        makePreset ("tiny", 1.0e-30f, 1.0f / 3.0f, -1),
    };

    for (const auto& written : cases)
    {
        const auto read = readBack (written);
        // samePreset compares every field, so any precision lost in the text form fails here.
        EXPECT_TRUE (samePreset (read, written)) << written.name;
    }
}

TEST (PresetXml, AbsentAndOddAttributesReadAsDocumented)
{
    struct Case { const char* xml; Preset expected; };

    Preset onlyName;
    onlyName.name = "Only Name";
    onlyName.oversampling = 0;   // a file without it means Off, unlike a fresh record

    // Differs from onlyName only in its name, which shows that a missing name attribute reads as
    // "User Preset".
    Preset nothing = onlyName;
    nothing.name = "User Preset";

    // Only the leading number of an attribute is read. "abc" gives 0, "12abc" gives 12, "1.7"
    // gives 1 for an integer field, and "x" gives 0.
    Preset oddNumbers = nothing;
    oddNumbers.cutoff = 0.0f;     // no leading number
    oddNumbers.drive = 12.0f;     // its leading number
    oddNumbers.mode = 1;          // the integer part of a fraction
    oddNumbers.slope = 0;

    // The last two cases show that the tag is matched without regard to case, and that children
    // and text inside the preset element are ignored.
    const Case cases[] = {
        { "<TessalinePreset name=\"Only Name\"/>", onlyName },
        { "<TessalinePreset/>", nothing },
        { "<TessalinePreset cutoff=\"abc\" drive=\"12abc\" mode=\"1.7\" slope=\"x\"/>", oddNumbers },
        { "<tessalinepreset/>", nothing },       // tags are matched without regard to case
        { "<TESSALINEPRESET><child/>text</TESSALINEPRESET>", nothing },
    };

    for (const auto& c : cases)
    {
        Preset read;
        // The read must succeed, or `read` would keep its defaults and the comparison would test
        // nothing.
        ASSERT_TRUE (readPresetXml (*parse (c.xml), read)) << c.xml;
        EXPECT_TRUE (samePreset (read, c.expected)) << c.xml << " read as " << read.name << " " << read.cutoff;
    }
}

TEST (PresetXml, ForeignElementsAreRejectedAndLeaveTheTargetAlone)
{
    const auto kept = makePreset ("kept", 440.0f);

    // Each tag is close to a real one but not equal to it. A refused read must leave every field
    // of the target untouched.
    for (const auto* xml : { "<TessalineBank/>", "<Preset name=\"x\"/>", "<TessalinePresets/>" })
    {
        auto preset = kept;
        EXPECT_FALSE (readPresetXml (*parse (xml), preset)) << xml;
        EXPECT_TRUE (samePreset (preset, kept)) << xml;
    }

    juce::Array<Preset> list { kept };
    // Reading a preset element as a bank fails and keeps the list as it was, rather than clearing
    // it first.
    EXPECT_FALSE (readBankXml (*parse ("<TessalinePreset/>"), list));
    ASSERT_EQ (list.size(), 1);
    EXPECT_TRUE (samePreset (list[0], kept));
}

TEST (PresetXml, BanksHoldTheirPresetElementsInOrderAndSkipOthers)
{
    // The list starts with one entry, so the empty result below shows that a bank read replaces
    // the list instead of appending to it.
    juce::Array<Preset> list { makePreset ("replaced", 1.0f) };

    ASSERT_TRUE (readBankXml (*parse ("<TessalineBank name=\"Empty\" version=\"1\"/>"), list));
    EXPECT_TRUE (list.isEmpty());

    // A foreign child is skipped, not a reason to refuse the bank. The bank tag is also matched
    // without regard to case.
    ASSERT_TRUE (readBankXml (*parse ("<tessalinebank>"
                                      "<TessalinePreset name=\"A\" cutoff=\"100\"/>"
                                      "<Foreign name=\"F\"/>"
                                      "<TessalinePreset name=\"B\" cutoff=\"200\"/>"
                                      "</tessalinebank>"),
                              list));
    EXPECT_EQ (namesOf (list), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (list[1].cutoff, 200.0f);
}

//==============================================================================
TEST_F (PresetFolderTest, LiesUnderTheUsersApplicationDataFolder)
{
    // The expected path is spelled out from the home folder, not asked of the code under test, so
    // a change to getPresetFolder shows.
    const auto expected = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Tessaline/Presets");
    EXPECT_EQ (getPresetFolder(), expected);
    // The fixture starts without the folder, so finding it here would mean that getPresetFolder
    // created it.
    EXPECT_FALSE (getPresetFolder().exists());   // asking for it creates nothing
}

TEST_F (PresetFolderTest, SavedDocumentsHaveTheStandardDeclarationCrLfAndWrappedAttributes)
{
    // The fixture starts with no folder, so this save must create the folder before writing.
    savePresetToFolder (makePreset ("Format", 1200.0f));

    const auto file = folder().getChildFile ("Format.tslp");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    // The declaration is followed by an empty line, each ended with CR LF, and then the root
    // element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TessalinePreset name=\"Format\"")) << text;

    // Splitting on LF alone leaves each CR at the end of its piece. The last piece has no line
    // ending, which is why the loop stops one short.
    const auto lines = juce::StringArray::fromTokens (text, "\n", {});
    EXPECT_GT (lines.size(), 3) << "attributes wrap once a line passes 60 characters";

    for (int i = 0; i < lines.size() - 1; ++i)
        EXPECT_TRUE (lines[i].endsWith ("\r")) << i;

    Preset read;
    ASSERT_TRUE (readPresetFile (file, read));
    EXPECT_TRUE (samePreset (read, makePreset ("Format", 1200.0f)));
}

TEST_F (PresetFolderTest, PresetFilesAreNamedAfterTheWholeLegalName)
{
    struct Case { juce::String presetName; juce::String fileName; };
    // The file name is the legal part of the whole name plus ".tslp". Illegal characters are
    // dropped, nothing is cut at a dot, and an empty result falls back to "User Preset". "~" and
    // ".." stay plain names inside the folder.
    const Case cases[] = {
        { "Lead.Wide", "Lead.Wide.tslp" },       // not "Lead.tslp": "Lead.Narrow" would overwrite it
        { "Lead.Narrow", "Lead.Narrow.tslp" },
        { "Lead", "Lead.tslp" },
        { "a:b/c\\d?", "abcd.tslp" },
        { "", "User Preset.tslp" },
        { "///", "User Preset.tslp" },           // nothing legal is left
        { "~", "~.tslp" },                       // not somebody's home folder
        { "~root", "~root.tslp" },
        { "..", "...tslp" },
        { "  spaced  ", "  spaced  .tslp" },
    };

    for (const auto& c : cases)
    {
        auto preset = makePreset (c.presetName, 500.0f);
        savePresetToFolder (preset);

        // The path is joined as text, so the expected file name is used exactly as given.
        const juce::File file (folder().getFullPathName() + "/" + c.fileName);
        ASSERT_TRUE (file.existsAsFile()) << c.presetName;
        // The parent check shows that the file lies directly in the folder, not above it or
        // elsewhere.
        EXPECT_EQ (file.getParentDirectory(), folder());

        Preset read;
        ASSERT_TRUE (readPresetFile (file, read));
        // Only the file name is cleaned up. The stored name keeps spaces and illegal characters as
        // given.
        EXPECT_EQ (read.name, c.presetName) << "the name attribute keeps the name as given";
    }

    // Ten saves give nine files: the second fallback name replaces the earlier file instead of
    // adding another.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 9);   // "" and "///" share a file
}

TEST_F (PresetFolderTest, LongAndUnicodeNamesStillGetAFile)
{
    // Each repeat includes a character outside the basic plane, so the UTF-8 form is far longer
    // than the character count and well over 255 bytes.
    const auto longUnicode = juce::String::repeatedString (juce::String::fromUTF8 (u8"\u6f22\U0001F3B9"), 100);
    const juce::String names[] = { longUnicode, juce::String::repeatedString ("x", 500) };

    for (const auto& name : names)
    {
        savePresetToFolder (makePreset (name, 321.0f));
        // getPresetFileFor gives the path the save used, so the test does not need to know how
        // long names are shortened.
        const auto file = getPresetFileFor (name);
        ASSERT_TRUE (file.existsAsFile()) << name.length();
        // 255 bytes is the usual limit on one file name's length.
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8(), (size_t) 255);

        Preset read;
        ASSERT_TRUE (readPresetFile (file, read));
        // The shortened file still holds the full name in its name attribute.
        EXPECT_EQ (read.name, name);
    }
}

TEST_F (PresetFolderTest, SavingTheSameNameAgainKeepsOneFileWithTheLaterValues)
{
    savePresetToFolder (makePreset ("Twice", 100.0f));
    savePresetToFolder (makePreset ("Twice", 200.0f));

    // The second save replaces the first file in place, keeping one file.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 1);
    Preset read;
    ASSERT_TRUE (readPresetFile (folder().getChildFile ("Twice.tslp"), read));
    EXPECT_EQ (read.cutoff, 200.0f);
}

TEST_F (PresetFolderTest, BankFilesTakeTheTslbExtensionAndTheFinalNameAsTheirName)
{
    // createTempFile only picks an unused path. It is made a folder here so the banks are written
    // outside the presets folder.
    const auto elsewhere = juce::File::createTempFile ("banks");
    ASSERT_TRUE (elsewhere.createDirectory());

    struct Case { const char* picked; const char* written; const char* bankName; };
    // An extension other than .tslb, compared without regard to case, is replaced, and a missing
    // one is added. The bank name is the final file name without its extension.
    const Case cases[] = {
        { "Live Set.xml", "Live Set.tslb", "Live Set" },
        { "No Extension", "No Extension.tslb", "No Extension" },
        { "Upper.TSLB", "Upper.TSLB", "Upper" },
    };

    for (const auto& c : cases)
    {
        writeBankFile (elsewhere.getChildFile (c.picked), { makePreset ("One", 100.0f), makePreset ("Two", 200.0f) });

        const auto written = elsewhere.getChildFile (c.written);
        ASSERT_TRUE (written.existsAsFile()) << c.picked;

        const auto root = juce::parseXML (written);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "TessalineBank");
        EXPECT_EQ (root->getStringAttribute ("name"), c.bankName);
        EXPECT_EQ (root->getStringAttribute ("version"), "1");
        EXPECT_EQ (root->getNumChildElements(), 2);
    }

    // The picked .xml path itself is never written; only the renamed file is.
    EXPECT_FALSE (elsewhere.getChildFile ("Live Set.xml").exists());
    EXPECT_TRUE (elsewhere.deleteRecursively());
}

TEST_F (PresetFolderTest, DamagedFilesAreRejectedWithoutHarm)
{
    // A fixed seed of 42 keeps the random bytes the same on every run.
    juce::MemoryBlock binary (4096);
    juce::Random (42).fillBitsRandomly (binary.getData(), binary.getSize());

    // The folder is created before each write because the fixture starts without it. The result is
    // ignored because the folder exists after the first call.
    const auto write = [] (const char* name, const void* data, size_t size)
    {
        [[maybe_unused]] const auto created = folder().createDirectory();
        const auto file = folder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (data, size));
        return file;
    };

    // The name attribute alone is maxDocumentBytes long, so the whole document passes the limit
    // and must be refused on size.
    const juce::String huge = "<TessalinePreset name=\"" + juce::String::repeatedString ("h", PresetFiles::maxDocumentBytes) + "\"/>";

    // The sizes are byte counts given by hand. For the NUL case this matters, because a length
    // taken from the C string would stop at the NUL.
    const juce::File rejected[] = {
        write ("empty.tslp", "", 0),
        write ("malformed.tslp", "<TessalinePreset name=\"x\"><", 27),
        write ("text.tslp", "garbage", 7),
        write ("mismatched.tslp", "<TessalinePreset><a></TessalinePreset>", 38),
        write ("foreign.tslp", "<Other/>", 8),
        write ("binary.tslp", binary.getData(), binary.getSize()),
        write ("huge.tslp", huge.toRawUTF8(), huge.getNumBytesAsUTF8()),
        write ("unfinished-reference.tslp", "<TessalinePreset>&#x1", 21),
        write ("after-a-nul.tslp", "<TessalinePreset name=\"\0\xff\"/>", 28),
        folder().getChildFile ("missing.tslp"),
    };

    // The folder is compared after all the reads, so a failed read may not create, delete or
    // rewrite any file.
    const auto before = snapshotOfFolder();

    for (const auto& file : rejected)
    {
        // Both readers are tried on every file, and on failure each must keep the "kept" values it
        // was given.
        auto preset = makePreset ("kept", 1.0f);
        EXPECT_FALSE (readPresetFile (file, preset)) << file.getFileName();
        EXPECT_EQ (preset.name, "kept");

        juce::Array<Preset> list;
        juce::String name = "kept";
        EXPECT_FALSE (readBankFile (file, list, name)) << file.getFileName();
        EXPECT_EQ (name, "kept");
    }

    EXPECT_EQ (snapshotOfFolder(), before);
}

TEST_F (PresetFolderTest, ADeviceNamedLikeAPresetIsReadOnlyUpToTheLimit)
{
    // An endless source (a link to /dev/zero) must not be read for ever.
    [[maybe_unused]] const auto created = folder().createDirectory();
    // The link makes an endless source look like an ordinary preset file in the folder. The test
    // stops here if the link cannot be made.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder().getChildFile ("zero.tslp"), true));

    Preset preset;
    // The read has to end and report failure, rather than fill memory or hang.
    EXPECT_FALSE (readPresetFile (folder().getChildFile ("zero.tslp"), preset));
}

TEST_F (PresetFolderTest, AFolderThatCannotBeCreatedChangesNothing)
{
    // A plain file where the presets folder should be: nothing can be written below it.
    const auto parent = folder().getParentDirectory();
    // The parent is created so that a plain file can take the place of the presets folder.
    ASSERT_TRUE (parent.createDirectory());
    ASSERT_TRUE (folder().replaceWithText ("in the way"));

    // Both writes must give up without replacing or removing the file in the way.
    savePresetToFolder (makePreset ("Lost", 100.0f));
    writeBankFile (folder().getChildFile ("bank.tslb"), { makePreset ("Lost", 100.0f) });

    EXPECT_TRUE (folder().existsAsFile());
    EXPECT_EQ (folder().loadFileAsString(), "in the way");
    EXPECT_TRUE (folder().deleteFile());
}

//==============================================================================
namespace
{
    /** Whether every real attribute of the element is a finite number in plain text. */
    bool writesFiniteNumbers (const juce::XmlElement& element)
    {
        // Only the four real-valued attributes are checked; the integer ones are not.
        for (const auto* id : { "cutoff", "resonance", "drive", "makeupGain" })
        {
            const auto text = element.getStringAttribute (id);
            double number = 0.0;

            // Any text that DecimalText::parse rejects fails the whole element.
            if (! DecimalText::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), number))
                return false;
        }

        return true;
    }
}

TEST_F (PresetFolderTest, NumbersInEveryFormReadAsTheirLeadingNumberAndSaveBackAsFiniteText)
{
    // A real is its leading number (0 when there is none: "nan" and "inf" are none), beyond the
    // float range the largest float of its sign; an integer the integer part of its leading
    // number, beyond the int range the nearer end of it. Ranges are left to applying.
    constexpr auto floatMax = std::numeric_limits<float>::max();
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();
    struct Case { const char* text; float real; int integer; };

    // For example, " 1e3 " reads as 1000 as a real but as 1 as an integer, whose leading number
    // stops at the exponent. "1e39" passes the float maximum of about 3.4e38 and becomes that
    // maximum. "2147483648" is one above the int maximum and becomes intMax.
    const Case cases[] = {
        { "440.5",            440.5f,     440 },
        { " 1e3 ",            1000.0f,    1 },
        { "1e9999999999",     floatMax,   1 },
        { "-1E9999999999",    -floatMax,  -1 },
        { "1e39",             floatMax,   1 },
        { "1e-9999999999",    0.0f,       1 },
        { "nan",              0.0f,       0 },
        { "inf",              0.0f,       0 },
        { "-inf",             0.0f,       0 },
        { "1,5",              1.0f,       1 },
        { "",                 0.0f,       0 },
        { "2147483648",       2147483648.0f,  intMax },
        { "-2147483649",      -2147483649.0f, intMin },
        { "99999999999999999999", 1e20f,  intMax },
    };

    juce::String bankText ("<TessalineBank name=\"Numbers\">");

    for (const auto& c : cases)
    {
        const auto text = juce::String (c.text);
        // The same text goes into the name and all seven numeric attributes, so one case tests
        // every field's reading.
        const auto presetText = "<TessalinePreset name=\"" + text + "\" cutoff=\"" + text + "\" resonance=\"" + text
                                + "\" drive=\"" + text + "\" makeupGain=\"" + text + "\" mode=\"" + text + "\" slope=\""
                                + text + "\" oversampling=\"" + text + "\"/>";
        // Every case also goes into one bank, which is read and exported after the loop.
        bankText << presetText;

        Preset expected;
        expected.name = c.text;
        expected.cutoff = expected.resonance = expected.drive = expected.makeupGain = c.real;
        expected.mode = expected.slope = expected.oversampling = c.integer;

        Preset read;
        ASSERT_TRUE (readPresetXml (*parse (presetText), read)) << c.text;
        EXPECT_TRUE (samePreset (read, expected)) << c.text << " read as " << read.cutoff << ", " << read.mode;

        // As Load Preset copies it into the folder.
        savePresetToFolder (read);
        // The saved file is parsed directly, so the check sees the text that was written and not
        // only what reads back.
        const auto saved = juce::parseXML (getPresetFileFor (read.name));
        ASSERT_NE (saved, nullptr) << c.text;
        // A value clamped to the float maximum, for example, must be written as finite digits and
        // not as "inf".
        EXPECT_TRUE (writesFiniteNumbers (*saved)) << saved->toString();

        Preset again;
        ASSERT_TRUE (readPresetFile (getPresetFileFor (read.name), again)) << c.text;
        // A clamped value read back from its own file gives the same record, so saving and reading
        // again changes nothing further.
        EXPECT_TRUE (samePreset (again, expected)) << c.text;
    }

    // The same presets in a bank, read and exported again.
    const auto bankFile = writeToFolder ("numbers.tslb", bankText + "</TessalineBank>");
    juce::Array<Preset> presets;
    juce::String bankName;
    ASSERT_TRUE (readBankFile (bankFile, presets, bankName));
    // Every preset element is kept, including the one whose name is an empty string.
    ASSERT_EQ (presets.size(), (int) std::size (cases));

    const auto exported = folder().getChildFile ("exported.tslb");
    writeBankFile (exported, presets);
    const auto bank = juce::parseXML (exported);
    ASSERT_NE (bank, nullptr);

    // Each exported child element must hold finite text in all four real attributes.
    for (auto* element : bank->getChildIterator())
        EXPECT_TRUE (writesFiniteNumbers (*element)) << element->toString();

    juce::Array<Preset> again;
    ASSERT_TRUE (readBankFile (exported, again, bankName));
    ASSERT_EQ (again.size(), presets.size());

    // The exported bank reads back in the same order with the same values.
    for (int i = 0; i < presets.size(); ++i)
        EXPECT_TRUE (samePreset (again[i], presets[i])) << cases[i].text;
}

TEST (PresetXml, ValuesThatAreNoFiniteNumberAreWrittenAsAFileWouldReadThem)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // A not-a-number cutoff and an infinite resonance are values that no file can express as
    // written.
    auto odd = makePreset ("odd", nan, inf);
    odd.drive = -inf;
    odd.makeupGain = 2.0f;

    const auto element = createPresetXml (odd);
    // Not-a-number is written as "0.0", which is how a file's "nan" reads.
    EXPECT_EQ (element->getStringAttribute ("cutoff"), "0.0");
    EXPECT_TRUE (writesFiniteNumbers (*element)) << element->toString();

    const auto read = readBack (odd);
    EXPECT_EQ (read.cutoff, 0.0f);
    // Plus and minus infinity are written as the largest float of their sign, the same clamp that
    // reading a huge number applies.
    EXPECT_EQ (read.resonance, std::numeric_limits<float>::max());
    EXPECT_EQ (read.drive, -std::numeric_limits<float>::max());
    EXPECT_EQ (read.makeupGain, 2.0f);
}
