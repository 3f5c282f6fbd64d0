// The plug-in as a CLAP host sees it, through the project's own test host.

#include "processor/ParameterSpecs.h"
#include "processor/TessalineAudioProcessor.h"
#include "tests/PinnedParameters.h"
#include "tests/clap/ClapTestHooks.h"
#include "tests/clap/ClapTestEventList.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/clap/ClapTestInputStream.h"
#include "tests/clap/ClapTestLibrary.h"
#include "tests/clap/ClapTestOutputStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
    const char* const tessalineId = "com.quillfen.tessaline";

    // The ids hosts store in projects, pinned (the VST3 build's are checked against the same table).
    constexpr const auto& expectedParameters = PinnedParameters::all;

    // Searches the pinned table for the string identifier, one entry at a time. An unknown
    // identifier yields CLAP_INVALID_ID, which is then handed to the plug-in unchanged, so a
    // misspelled identifier shows up as a failed parameter call rather than a failure here.
    clap_id idOf (const char* identifier)
    {
        for (auto& parameter : expectedParameters)
            if (std::strcmp (parameter.identifier, identifier) == 0)
                return parameter.id;

        return CLAP_INVALID_ID;
    }

    // Gives every test a newly loaded library and a host holding one created instance. The library
    // member must be declared before the host, because C++ constructs members in declaration order
    // and the host is built from the library.
    class ClapPlugin : public ::testing::Test
    {
    protected:
        // A fatal assertion in SetUp stops the test body from running. Later dereferences of
        // host.plugin() therefore never touch an instance that failed to load or be created.
        void SetUp() override
        {
            ASSERT_TRUE (library.isLoaded()) << library.getError();
            ASSERT_TRUE (host.createPlugin());
        }

        // Dereferences the extension pointer without checking it. Tests that use these accessors
        // rely on the plug-in offering params and state, which OffersExactlyItsExtensions checks.
        const clap_plugin_params_t& params() const  { return *host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS); }
        const clap_plugin_state_t& state() const    { return *host.extension<clap_plugin_state_t> (CLAP_EXT_STATE); }

        // Reads one parameter through the params extension of any host, not only the fixture's. If
        // get_value fails, the -1.0 it starts with is returned, and this can never equal a
        // normalised value in 0..1, so a failed read shows up in comparisons.
        double valueOf (ClapTestHost& someHost, const char* identifier) const
        {
            double value = -1.0;
            someHost.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->get_value (someHost.plugin(), idOf (identifier), &value);
            return value;
        }

        // Gathers every value in the pinned table's order, so two hosts, or one host before and
        // after a load, can be compared as whole vectors.
        std::vector<double> allValues (ClapTestHost& someHost) const
        {
            std::vector<double> values;

            for (auto& parameter : expectedParameters)
                values.push_back (valueOf (someHost, parameter.identifier));

            return values;
        }

        // Delivers values as host input events through params.flush, the route used while the
        // instance is not processing. The output list is handed over but never inspected here.
        void setFromHost (std::initializer_list<std::pair<const char*, double>> values)
        {
            ClapTestEventList events;

            for (auto [identifier, value] : values)
                events.addValue (idOf (identifier), value);

            params().flush (host.plugin(), events.input(), events.output());
        }

        // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
        // returning void. A failed save still returns whatever bytes were written before the
        // failure.
        std::vector<uint8_t> save (ClapTestHost& someHost, size_t maxPerWrite = 100000) const
        {
            ClapTestOutputStream stream (maxPerWrite);
            EXPECT_TRUE (someHost.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->save (someHost.plugin(), stream.get()));
            return stream.bytes;
        }

        // TESSALINE_CLAP_PATH is supplied by the build. The test-hooks fixture further down loads
        // a different library path.
        ClapTestLibrary library { TESSALINE_CLAP_PATH };
        ClapTestHost host { library };
    };
}

//==============================================================================
TEST_F (ClapPlugin, EntryAndDescriptorPresentTessaline)
{
    // The entry's CLAP version is pinned to 1.2.7. An unknown factory id and the empty string must
    // both give null.
    const auto& entry = *library.getEntry();
    EXPECT_EQ (entry.clap_version.major, 1u);
    EXPECT_EQ (entry.clap_version.minor, 2u);
    EXPECT_EQ (entry.clap_version.revision, 7u);
    EXPECT_EQ (entry.get_factory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (entry.get_factory (""), nullptr);

    const auto& factory = *library.getFactory();
    // Fatal, because the descriptor at index 0 is dereferenced below. Index 1 is one past the only
    // plug-in and must give null.
    ASSERT_EQ (factory.get_plugin_count (&factory), 1u);
    EXPECT_EQ (factory.get_plugin_descriptor (&factory, 1), nullptr);

    const auto& descriptor = *factory.get_plugin_descriptor (&factory, 0);
    EXPECT_EQ (descriptor.clap_version.major, 1u);
    EXPECT_EQ (descriptor.clap_version.minor, 2u);
    EXPECT_EQ (descriptor.clap_version.revision, 7u);
    EXPECT_STREQ (descriptor.id, tessalineId);
    EXPECT_STREQ (descriptor.name, "Tessaline");
    EXPECT_STREQ (descriptor.vendor, "Quillfen");
    EXPECT_STREQ (descriptor.url, "");
    EXPECT_STREQ (descriptor.manual_url, "");
    EXPECT_STREQ (descriptor.support_url, "");
    EXPECT_STREQ (descriptor.version, "1.0.0");
    EXPECT_STREQ (descriptor.description, "Tessaline");
    // The features array ends with a null pointer, so a null third element proves there are
    // exactly two features.
    ASSERT_NE (descriptor.features, nullptr);
    EXPECT_STREQ (descriptor.features[0], "audio-effect");
    EXPECT_STREQ (descriptor.features[1], "filter");
    EXPECT_EQ (descriptor.features[2], nullptr);

    // The created instance must point at the very descriptor object the factory returns, not at an
    // equal copy.
    EXPECT_EQ (host.plugin()->desc, &descriptor);
}

// Only the factory is used here. The fixture's own instance plays no part beyond supplying its
// clap_host.
TEST_F (ClapPlugin, UnknownPluginIdGivesTheWarningLineAndNoInstance)
{
    const auto& factory = *library.getFactory();
    ::testing::internal::CaptureStdout();
    // A foreign id makes the factory print a warning on stdout and return no plug-in. The capture
    // must surround only this call so that the comparison below is exact.
    const auto* plugin = factory.create_plugin (&factory, host.clapHost(), "com.example.other");
    const auto output = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ (plugin, nullptr);
    // The expected text must match character for character, including the quoted ids and the final
    // newline.
    EXPECT_EQ (output, "Warning: CLAP asked for plugin_id 'com.example.other' and JuceCLAPWrapper ID is '"
                       + std::string (tessalineId) + "'\n");
}

// Three groups: extensions that must be offered, extensions defined by CLAP that must not be
// offered, and ids that are only private, drafts or empty.
TEST_F (ClapPlugin, OffersExactlyItsExtensions)
{
    // Spelled out here rather than taken from the wrapper's own headers, so a mistyped id there
    // cannot pass unnoticed.
    for (auto* id : { "clap.audio-ports", "clap.note-ports", "clap.note-name", "clap.params", "clap.state",
                      "clap.latency", "clap.tail", "clap.render", "clap.gui", "clap.timer-support",
                      "clap.track-info/1", "clap.track-info.draft/1" })
        EXPECT_NE (host.extension<void> (id), nullptr) << id;

    // A host probes for these. Each must return null so the host does not try to use a feature the
    // plug-in lacks.
    for (auto* id : { "clap.state-context/2", "clap.preset-load/2", "clap.audio-ports-activation/2",
                      "clap.audio-ports-config", "clap.configurable-audio-ports/1", "clap.surround/4",
                      "clap.param-indication/4", "clap.remote-controls/2", "clap.thread-pool",
                      "clap.posix-fd-support", "clap.voice-info", "clap.context-menu/1" })
        EXPECT_EQ (host.extension<void> (id), nullptr) << id;

    // The test-hooks id belongs only to the build loaded by ClapPluginEditorEdits, so the normal
    // build must refuse it, as it must the empty id.
    for (auto* id : { "clap.thread-check", "clap.log", "clap.event-registry", "clap.draft.extensible-audio-ports",
                      "clap.resource-directory.draft/0", "clap.ambisonic/3", "com.quillfen.tessaline.test-hooks", "" })
        EXPECT_EQ (host.extension<void> (id), nullptr) << id;

    // A null id must also yield null rather than crash.
    EXPECT_EQ (host.plugin()->get_extension (host.plugin(), nullptr), nullptr);
}

// Each direction has exactly one port. Both counts are asserted because the loop below reads index
// 0 in each direction.
TEST_F (ClapPlugin, AudioPortsAreOneStereoPairWorkingInPlace)
{
    const auto& ports = *host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_EQ (ports.count (host.plugin(), true), 1u);
    ASSERT_EQ (ports.count (host.plugin(), false), 1u);

    // pair is the expected in_place_pair: each port names the other's id, which lets a host pass
    // one buffer for input and output.
    struct ExpectedPort { bool isInput; clap_id id; const char* name; clap_id pair; };

    // The port ids are pinned exactly, and each pair field carries the opposite port's id.
    for (auto expected : { ExpectedPort { true, 32768, "Input", 1 }, ExpectedPort { false, 1, "Output", 32768 } })
    {
        // Zero-initialised so fields the plug-in fails to fill compare against zero rather than
        // garbage.
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports.get (host.plugin(), 0, expected.isInput, &info));
        EXPECT_EQ (info.id, expected.id);
        EXPECT_STREQ (info.name, expected.name);
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ (info.flags, (uint32_t) CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ (info.in_place_pair, expected.pair);
        // Index 1 is past the single port in each direction and must be refused.
        EXPECT_FALSE (ports.get (host.plugin(), 1, expected.isInput, &info));
    }

    // The note extensions are offered, as checked above, yet they report no ports in either
    // direction and no note names.
    const auto& notePorts = *host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    EXPECT_EQ (notePorts.count (host.plugin(), true), 0u);
    EXPECT_EQ (notePorts.count (host.plugin(), false), 0u);
    EXPECT_EQ (host.extension<clap_plugin_note_name_t> (CLAP_EXT_NOTE_NAME)->count (host.plugin()), 0u);
}

TEST_F (ClapPlugin, ParametersAreTheSevenInOrderWithStableIds)
{
    // Fatal, because the loop indexes the pinned table up to this count.
    ASSERT_EQ (params().count (host.plugin()), 7u);

    // Position by position, the plug-in's order must match the pinned table, and so must each id,
    // name and default.
    for (uint32_t index = 0; index < 7; ++index)
    {
        const auto& expected = expectedParameters[index];
        clap_param_info_t info {};
        ASSERT_TRUE (params().get_info (host.plugin(), index, &info));
        EXPECT_EQ (info.id, expected.id) << expected.identifier;
        EXPECT_STREQ (info.name, expected.name);
        EXPECT_STREQ (info.module, "");
        // The flags must equal exactly the single automatable flag, so no other flag may be set on
        // any parameter, including the choice parameters.
        EXPECT_EQ (info.flags, (uint32_t) CLAP_PARAM_IS_AUTOMATABLE) << expected.identifier;
        // Every parameter is exposed normalised over 0..1. Text conversion is what turns that into
        // real units.
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, 1.0);
        EXPECT_DOUBLE_EQ (info.default_value, expected.defaultValue) << expected.identifier;
        // A new instance's current value must equal its advertised default.
        EXPECT_DOUBLE_EQ (valueOf (host, expected.identifier), expected.defaultValue);
    }

    clap_param_info_t info {};
    // Index 7 is one past the last parameter, and 12345 is not a pinned id. Both must be refused.
    EXPECT_FALSE (params().get_info (host.plugin(), 7, &info));
    double value = 0.0;
    EXPECT_FALSE (params().get_value (host.plugin(), 12345, &value));
}

TEST_F (ClapPlugin, TextConversionsAreTheParametersOwn)
{
    // Each case converts a normalised value to text, then converts that text back to a value.
    struct Case { const char* identifier; double normalised; const char* text; };

    // For example, cutoff 0.5 reads "1000.0" and cutoff 0.0 reads "20.0". Mode maps 0.5 to
    // "HighPass" and 1.0 to "BandPass"; the next test maps " LowPass " to 0.0.
    const Case cases[] = {
        { ParameterSpecs::cutoff.id,       0.5, "1000.0" },
        { ParameterSpecs::cutoff.id,       0.0, "20.0" },
        { ParameterSpecs::resonance.id,    1.0, "0.75" },
        { ParameterSpecs::drive.id,        0.0, "1.00" },
        { ParameterSpecs::makeupGain.id,   0.5, "3.00" },
        { ParameterSpecs::mode.id,         0.5, "HighPass" },
        { ParameterSpecs::mode.id,         1.0, "BandPass" },
        { ParameterSpecs::slope.id,        0.5, "18 dB/oct" },
        { ParameterSpecs::oversampling.id, 0.0, "Off" },
        { ParameterSpecs::oversampling.id, 1.0, "2x" },
    };

    for (auto& c : cases)
    {
        // Sized like a host's name buffer and zeroed, so a missing terminator would still read as
        // a string.
        char text[CLAP_NAME_SIZE] {};
        // Fatal, because a refused conversion would leave the text empty and make the following
        // checks meaningless.
        ASSERT_TRUE (params().value_to_text (host.plugin(), idOf (c.identifier), c.normalised, text, sizeof (text)));
        EXPECT_STREQ (text, c.text) << c.identifier;

        double value = -1.0;
        ASSERT_TRUE (params().text_to_value (host.plugin(), idOf (c.identifier), c.text, &value));
        // Compared within 1e-4 because printed text has limited precision, e.g. "1000.0" must come
        // back within 1e-4 of 0.5.
        EXPECT_NEAR (value, c.normalised, 1.0e-4) << c.identifier << " " << c.text;
    }

    // A host's small buffer gets a terminated prefix; bad arguments are refused.
    char small[4];
    // "HighPass" in a four-byte buffer becomes three characters plus the terminator, and the call
    // still reports success.
    ASSERT_TRUE (params().value_to_text (host.plugin(), idOf (ParameterSpecs::mode.id), 0.5, small, sizeof (small)));
    EXPECT_EQ (std::strlen (small), 3u);
    // An unknown id (99), a null buffer of size zero, and null input text must each be refused.
    EXPECT_FALSE (params().value_to_text (host.plugin(), 99, 0.5, small, sizeof (small)));
    EXPECT_FALSE (params().value_to_text (host.plugin(), idOf (ParameterSpecs::mode.id), 0.5, nullptr, 0));
    double value = 0.0;
    EXPECT_FALSE (params().text_to_value (host.plugin(), idOf (ParameterSpecs::mode.id), nullptr, &value));
}

TEST_F (ClapPlugin, TextToValueRefusesWhatIsNoValueMatchesChoicesInAnyCaseAndClampsNumbers)
{
    // accepted says whether text_to_value must succeed; normalised is the value expected when it
    // does.
    struct Case { const char* identifier; const char* text; bool accepted; double normalised; };

    // Texts that parse only in part are refused: trailing units, thousands separators, hex, a bare
    // exponent and a lone dot. Surrounding whitespace and a leading plus sign are accepted, e.g.
    // "+1e3" gives 1000 and so 0.5.
    const Case cases[] = {
        { ParameterSpecs::cutoff.id,       "NaN",        false, 0.0 },
        { ParameterSpecs::cutoff.id,       "nan",        false, 0.0 },
        { ParameterSpecs::cutoff.id,       "inf",        false, 0.0 },
        { ParameterSpecs::cutoff.id,       "-infinity",  false, 0.0 },
        { ParameterSpecs::cutoff.id,       "garbage",    false, 0.0 },
        { ParameterSpecs::cutoff.id,       "",           false, 0.0 },
        { ParameterSpecs::cutoff.id,       "   ",        false, 0.0 },
        { ParameterSpecs::cutoff.id,       "1000 rpm",   false, 0.0 },
        { ParameterSpecs::cutoff.id,       "1,000",      false, 0.0 },
        { ParameterSpecs::cutoff.id,       "0x400",      false, 0.0 },
        { ParameterSpecs::cutoff.id,       "1e",         false, 0.0 },
        { ParameterSpecs::cutoff.id,       ".",          false, 0.0 },
        { ParameterSpecs::cutoff.id,       "1000",       true,  0.5 },
        { ParameterSpecs::cutoff.id,       " 1000.0 ",   true,  0.5 },
        { ParameterSpecs::cutoff.id,       "+1e3",       true,  0.5 },
        { ParameterSpecs::cutoff.id,       "1e400",      true,  1.0 }, // beyond the double range: the top
        { ParameterSpecs::cutoff.id,       "-1e400",     true,  0.0 },
        { ParameterSpecs::cutoff.id,       "1e-400",     true,  0.0 },
        { ParameterSpecs::cutoff.id,       "100000",     true,  1.0 }, // beyond the parameter's range: clamped
        { ParameterSpecs::cutoff.id,       "5",          true,  0.0 },
        { ParameterSpecs::resonance.id,    "-3",         true,  0.0 },
        { ParameterSpecs::drive.id,        "12.5",       true,  1.0 },
        { ParameterSpecs::makeupGain.id,   "3",          true,  0.5 },
        { ParameterSpecs::mode.id,         "highpass",   true,  0.5 },
        { ParameterSpecs::mode.id,         "BANDPASS",   true,  1.0 },
        { ParameterSpecs::mode.id,         " LowPass ",  true,  0.0 },
        { ParameterSpecs::mode.id,         "Notch",      false, 0.0 },
        { ParameterSpecs::mode.id,         "1",          false, 0.0 },
        { ParameterSpecs::mode.id,         "",           false, 0.0 },
        { ParameterSpecs::slope.id,        "18 db/OCT",  true,  0.5 },
        { ParameterSpecs::slope.id,        "12 dB/oct",  false, 0.0 },
        { ParameterSpecs::oversampling.id, "2X",         true,  1.0 },
        { ParameterSpecs::oversampling.id, "off",        true,  0.0 },
        { ParameterSpecs::oversampling.id, "4x",         false, 0.0 },
    };

    for (auto& c : cases)
    {
        // -1.0 lies outside 0..1, so a write the plug-in makes on a refused call is visible.
        double value = -1.0;
        const auto accepted = params().text_to_value (host.plugin(), idOf (c.identifier), c.text, &value);
        EXPECT_EQ (accepted, c.accepted) << c.identifier << " \"" << c.text << "\" gave " << value;

        // The else branch covers every refused call. It also catches an unexpected acceptance,
        // which then reports the value that was written.
        if (accepted && c.accepted)
            EXPECT_NEAR (value, c.normalised, 1.0e-4) << c.identifier << " \"" << c.text << "\"";
        else
            EXPECT_EQ (value, -1.0) << c.identifier << " \"" << c.text << "\": a refused text leaves the value alone";
    }
}

// Host values arrive as input events, with a gesture wrapped round the mode change, then the
// result is read back.
TEST_F (ClapPlugin, HostValuesAreAppliedAndNeverEchoed)
{
    // One list supplies both the input events and a record of every event the plug-in pushes back.
    ClapTestEventList events;
    events.addGesture (CLAP_EVENT_PARAM_GESTURE_BEGIN, idOf (ParameterSpecs::mode.id));
    events.addValue (idOf (ParameterSpecs::mode.id), 1.0);
    events.addGesture (CLAP_EVENT_PARAM_GESTURE_END, idOf (ParameterSpecs::mode.id));
    events.addValue (idOf (ParameterSpecs::cutoff.id), 0.5);
    events.addValue (idOf (ParameterSpecs::drive.id), 7.0);                                  // out of range: clamped
    events.addValue (idOf (ParameterSpecs::resonance.id), std::numeric_limits<double>::quiet_NaN()); // ignored
    events.addValue (424242, 0.5);                                                      // unknown: ignored
    params().flush (host.plugin(), events.input(), events.output());

    // Mode reads 1.0 because the value inside the gesture pair was applied.
    EXPECT_DOUBLE_EQ (valueOf (host, ParameterSpecs::mode.id), 1.0);
    EXPECT_DOUBLE_EQ (valueOf (host, ParameterSpecs::cutoff.id), 0.5);
    // 7.0 was clamped to the top of the range, giving 1.0.
    EXPECT_DOUBLE_EQ (valueOf (host, ParameterSpecs::drive.id), 1.0);
    // Resonance keeps its starting value of 0.0 because the NaN event was dropped.
    EXPECT_DOUBLE_EQ (valueOf (host, ParameterSpecs::resonance.id), 0.0);
    // Values that came from the host cause no output events and no request_flush calls back to it.
    EXPECT_TRUE (events.pushed.empty());
    EXPECT_EQ (host.flushRequests, 0);
}

//==============================================================================
TEST_F (ClapPlugin, StateIsTheProcessorsBlobAndRoundTripsByteForByte)
{
    // Moves four parameters away from their defaults so the blob differs from a fresh instance's.
    setFromHost ({ { ParameterSpecs::cutoff.id, 0.3 }, { ParameterSpecs::resonance.id, 0.6 }, { ParameterSpecs::mode.id, 1.0 },
                   { ParameterSpecs::oversampling.id, 0.0 } });

    // The same settings on a processor of our own give the very same bytes.
    TessalineAudioProcessor reference;

    // Copies every value the plug-in reports into a processor built directly in this process. The
    // processor's own getStateInformation then gives the bytes the plug-in's save must produce.
    for (auto& parameter : expectedParameters)
        reference.apvts.getParameter (parameter.identifier)->setValueNotifyingHost ((float) valueOf (host, parameter.identifier));

    juce::MemoryBlock referenceBlob;
    reference.getStateInformation (referenceBlob);

    // Seven bytes per call forces save to loop until every byte is written.
    ClapTestOutputStream trickle (7); // a stream taking 7 bytes a call
    ASSERT_TRUE (state().save (host.plugin(), trickle.get()));
    // More than one write proves save does not assume a single call takes the whole blob.
    EXPECT_GT (trickle.numWrites, 1);
    ASSERT_EQ (trickle.bytes.size(), referenceBlob.getSize());
    EXPECT_EQ (std::memcmp (trickle.bytes.data(), referenceBlob.getData(), referenceBlob.getSize()), 0);

    // A second, independent instance from the same library receives the saved bytes.
    ClapTestHost secondHost { library };
    ASSERT_TRUE (secondHost.createPlugin());

    // Reads are capped at 1 byte, 4096 bytes and 1 MiB per call, so load must handle both short
    // reads and single large reads.
    for (auto maxPerRead : { size_t (1), size_t (4096), size_t (1) << 20 })
    {
        ClapTestInputStream stream (trickle.bytes, maxPerRead);
        ASSERT_TRUE (secondHost.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (secondHost.plugin(), stream.get()));
        // Whatever the stream's limit, load's first request asks for 4096 bytes.
        EXPECT_EQ (stream.requestedSizes.front(), 4096u);
        // After each load the values must match the saving instance, and saving again must give
        // identical bytes.
        EXPECT_EQ (allValues (secondHost), allValues (host));
        EXPECT_EQ (save (secondHost), trickle.bytes);
    }

    // A load must tell the host to rescan values, yet must never ask for a flush, since loaded
    // values are not edits.
    EXPECT_GE (secondHost.valueRescans, 1);
    EXPECT_EQ (secondHost.flushRequests, 0); // the loaded values are not reported as edits
}

TEST_F (ClapPlugin, DamagedOrEmptyStreamsChangeNothing)
{
    // Moves two parameters so the state that must survive differs from a fresh instance's.
    setFromHost ({ { ParameterSpecs::cutoff.id, 0.25 }, { ParameterSpecs::slope.id, 0.0 } });
    const auto before = allValues (host);
    const auto goodBlob = save (host);

    ClapTestHost other { library };
    ASSERT_TRUE (other.createPlugin());
    // Taken from a fresh instance and checked to differ from goodBlob, so a load that wrongly
    // applied it would show as changed values.
    const auto otherBlob = save (other);
    ASSERT_NE (otherBlob, goodBlob);

    std::vector<uint8_t> randomBytes (3000);
    // Seeded with 7 so the same bytes are produced on every run.
    juce::Random random (7);

    for (auto& byte : randomBytes)
        byte = (uint8_t) random.nextInt (256);

    // Keeps the first half of a valid blob.
    std::vector<uint8_t> truncated (otherBlob.begin(), otherBlob.begin() + (long) otherBlob.size() / 2);
    std::vector<uint8_t> wrongMagic = otherBlob;
    // Flipping every bit of the first byte leaves the rest of the blob valid.
    wrongMagic[0] ^= 0xff;

    struct Case { const char* what; std::vector<uint8_t> bytes; size_t failAt; };

    // failAt is passed to the input stream as its third argument. It is SIZE_MAX for the cases
    // whose bytes are meant to be read in full, and a byte position for the two failing-stream
    // cases.
    const Case cases[] = {
        { "empty",             {},         SIZE_MAX },
        { "random bytes",      randomBytes, SIZE_MAX },
        { "truncated blob",    truncated,   SIZE_MAX },
        { "wrong magic number", wrongMagic, SIZE_MAX },
        { "stream fails late", otherBlob,   otherBlob.size() - 5 },
        { "stream fails at once", otherBlob, 0 },
    };

    for (auto& c : cases)
    {
        ClapTestInputStream stream (c.bytes, 4096, c.failAt);
        // The result of load is not checked here. The test only requires that each bad case leaves
        // every value as it was.
        state().load (host.plugin(), stream.get());
        EXPECT_EQ (allValues (host), before) << c.what;
    }

    // A stream that goes on far beyond any state of ours is refused before it eats the host's memory.
    const std::vector<uint8_t> endless ((size_t (16) << 20) + 1, 0x2a);
    ClapTestInputStream endlessStream (endless, 4096);
    EXPECT_FALSE (state().load (host.plugin(), endlessStream.get()));
    // With 4096-byte reads, the bound is 16 MiB / 4096 + 1 = 4097 requests. Load must therefore
    // give up by about 16 MiB instead of reading to the end.
    EXPECT_LE (endlessStream.requestedSizes.size(), (size_t (16) << 20) / 4096 + 1);
    // A refused oversize stream changes no value either.
    EXPECT_EQ (allValues (host), before);

    // A stream that refuses writes must make save report failure.
    ClapTestOutputStream refusing (SIZE_MAX, 0);
    EXPECT_FALSE (state().save (host.plugin(), refusing.get()));
}

//==============================================================================
TEST_F (ClapPlugin, LatencyAndTailAreZeroAndRenderModeIsAccepted)
{
    const auto& latency = *host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    const auto& tail = *host.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    const auto& render = *host.extension<clap_plugin_render_t> (CLAP_EXT_RENDER);

    // High resonance and oversampling are set before activation, so the zero latency and tail
    // checked below hold with those settings.
    setFromHost ({ { ParameterSpecs::resonance.id, 1.0 }, { ParameterSpecs::oversampling.id, 1.0 } });
    // Latency and tail are queried while the instance is active at 48 kHz.
    ASSERT_TRUE (host.plugin()->activate (host.plugin(), 48000.0, 1, 256));
    EXPECT_EQ (latency.get (host.plugin()), 0u);
    EXPECT_EQ (tail.get (host.plugin()), 0u);
    EXPECT_FALSE (render.has_hard_realtime_requirement (host.plugin()));
    EXPECT_TRUE (render.set (host.plugin(), CLAP_RENDER_OFFLINE));
    EXPECT_TRUE (render.set (host.plugin(), CLAP_RENDER_REALTIME));
    // The call must be refused because 7 is neither of the two CLAP render modes.
    EXPECT_FALSE (render.set (host.plugin(), 7));
    host.plugin()->deactivate (host.plugin());
}

//==============================================================================
TEST_F (ClapPlugin, MisbehaviourIsLoggedAndSurvived)
{
    // The test makes these calls in an order and on threads that break the CLAP rules, then checks
    // what was logged.
    auto* plugin = host.plugin();
    // Discards entries from creation so only this test's calls are examined.
    host.takeLog();

    // Main-thread calls from another thread, audio-thread calls from the main thread.
    host.runOnAudioThread ([&] { EXPECT_TRUE (plugin->activate (plugin, 44100.0, 1, 128)); });
    EXPECT_TRUE (plugin->start_processing (plugin));
    // A second activate while active must fail.
    EXPECT_FALSE (plugin->activate (plugin, 44100.0, 1, 128)); // already active

    // Deactivation without stop_processing, as some hosts do, and reactivation afterwards.
    plugin->deactivate (plugin);
    // Two deactivations: the first skips stop_processing, the second finds the instance already
    // inactive.
    plugin->deactivate (plugin);

    // A context of 16 frames with no buffers or events.
    clap_process_t context {};
    context.frames_count = 16;
    // Processing while inactive must return an error.
    EXPECT_EQ (plugin->process (plugin, &context), CLAP_PROCESS_ERROR); // not active
    // A sample rate of zero and a maximum block size of zero are both refused as unusable.
    EXPECT_FALSE (plugin->activate (plugin, 0.0, 1, 128));
    EXPECT_FALSE (plugin->activate (plugin, 44100.0, 1, 0));
    EXPECT_TRUE (plugin->activate (plugin, 44100.0, 1, 128));
    // A null context is an error, while a context that simply has no buffers is a valid empty
    // block.
    EXPECT_EQ (plugin->process (plugin, nullptr), CLAP_PROCESS_ERROR);
    EXPECT_EQ (plugin->process (plugin, &context), CLAP_PROCESS_CONTINUE); // no buffers at all
    plugin->deactivate (plugin);

    const auto log = host.takeLog();
    // Matches a substring only in entries marked as host misbehaviour, so a message logged at
    // another severity does not count.
    const auto logged = [&] (const std::string& text)
    {
        for (auto& entry : log)
            if (entry.severity == CLAP_LOG_HOST_MISBEHAVING && entry.message.find (text) != std::string::npos)
                return true;

        return false;
    };

    EXPECT_TRUE (logged ("clap_plugin.activate must be called on the main thread"));
    EXPECT_TRUE (logged ("clap_plugin.start_processing must be called on the audio thread"));
    EXPECT_TRUE (logged ("activate called while the plug-in is active"));
    EXPECT_TRUE (logged ("deactivate called before clap_plugin.stop_processing"));
    EXPECT_TRUE (logged ("deactivate called while the plug-in is not active"));
    EXPECT_TRUE (logged ("process called while the plug-in is not active"));
    EXPECT_TRUE (logged ("unusable sample rate or block size"));
    EXPECT_TRUE (logged ("clap_plugin.process must be called on the audio thread"));

    // Every entry from this sequence must be host misbehaviour; none may be an error or a warning.
    for (auto& entry : log)
        EXPECT_EQ (entry.severity, CLAP_LOG_HOST_MISBEHAVING) << entry.message;
}

TEST_F (ClapPlugin, RefusesSampleRatesItCannotFilterAndNeverGivesNaN)
{
    struct Case { double sampleRate; bool accepted; };

    // The refused cases include 999 Hz and 4.1e6, while 1000 Hz and 4.0e6 are accepted, along with
    // non-finite, negative, zero, tiny and huge rates.
    const Case cases[] = {
        { 1.0e308, false }, { std::numeric_limits<double>::infinity(), false },
        { std::numeric_limits<double>::quiet_NaN(), false }, { -48000.0, false }, { 0.0, false },
        { 1.0e-300, false }, { 999.0, false }, { 4.1e6, false },
        { 1000.0, true }, { 8000.0, true }, { 44100.0, true }, { 192000.0, true }, { 768000.0, true }, { 4.0e6, true },
    };

    // Resonance, drive and oversampling start at their top values.
    setFromHost ({ { ParameterSpecs::resonance.id, 1.0 }, { ParameterSpecs::drive.id, 1.0 }, { ParameterSpecs::oversampling.id, 1.0 } });
    auto* plugin = host.plugin();

    for (auto& c : cases)
    {
        // Every rate is tried with oversampling both off and on.
        for (auto oversampling : { 0.0, 1.0 })
        {
            setFromHost ({ { ParameterSpecs::oversampling.id, oversampling } });
            host.takeLog();
            // Fatal, so a rate that is unexpectedly accepted or refused stops here rather than
            // running blocks on an instance in the wrong state.
            ASSERT_EQ (plugin->activate (plugin, c.sampleRate, 1, 512), c.accepted) << c.sampleRate;

            if (! c.accepted)
            {
                const auto log = host.takeLog();
                // A refused rate must produce exactly one log entry, and it must name the rate as
                // unusable.
                ASSERT_EQ (log.size(), 1u) << c.sampleRate;
                EXPECT_NE (log.front().message.find ("unusable sample rate"), std::string::npos) << log.front().message;
                continue;
            }

            host.runOnAudioThread ([&] { EXPECT_TRUE (plugin->start_processing (plugin)); });
            std::vector<float> left (512), right (512);
            // Seeded with 3. Left gets noise in -1..1, while right gets a single impulse at the
            // first sample of the first block and silence after it.
            juce::Random random (3);
            size_t nonFinite = 0;

            for (int block = 0; block < 8; ++block)
            {
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = random.nextFloat() * 2.0f - 1.0f;
                    right[i] = block == 0 && i == 0 ? 1.0f : 0.0f;
                }

                float* channels[] = { left.data(), right.data() };
                // The same buffer serves as input and output, so the block is processed in place:
                // two channels of 32-bit data, no latency, no constant mask.
                clap_audio_buffer_t buffer { channels, nullptr, 2, 0, 0 };
                ClapTestEventList events;
                auto context = ClapTestHost::processContext (buffer, buffer, 512, events.input(), events.output());
                host.runOnAudioThread ([&] { EXPECT_EQ (plugin->process (plugin, &context), CLAP_PROCESS_CONTINUE); });

                // Counts non-finite samples in both channels across all eight blocks of 512
                // frames.
                for (size_t i = 0; i < left.size(); ++i)
                    nonFinite += (std::isfinite (left[i]) ? 0u : 1u) + (std::isfinite (right[i]) ? 0u : 1u);
            }

            EXPECT_EQ (nonFinite, 0u) << c.sampleRate << " Hz, oversampling " << oversampling;
            host.runOnAudioThread ([&] { plugin->stop_processing (plugin); });
            plugin->deactivate (plugin);
            // A correct sequence, with each call on its proper thread, must leave nothing in the
            // log.
            EXPECT_TRUE (host.takeLog().empty());
        }
    }
}

// Uses no fixture: instantiatePlugin gives an instance on which init has not been called yet.
TEST (ClapPluginBeforeInit, EveryCallIsLoggedAndSurvived)
{
    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ClapTestHost host { library };
    ASSERT_TRUE (host.instantiatePlugin());
    auto* plugin = host.plugin();

    // Looked up before init, as a careless host would (itself a call before init).
    ::testing::internal::CaptureStderr();
    const auto* params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
    const auto* state = static_cast<const clap_plugin_state_t*> (plugin->get_extension (plugin, CLAP_EXT_STATE));
    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    const auto* ports = static_cast<const clap_plugin_audio_ports_t*> (plugin->get_extension (plugin, CLAP_EXT_AUDIO_PORTS));
    ::testing::internal::GetCapturedStderr();
    // Fatal, because the cases below call through all four pointers.
    ASSERT_TRUE (params != nullptr && state != nullptr && gui != nullptr && ports != nullptr);

    struct Case { const char* call; std::function<void()> make; };

    // Each case makes one entry-point call before init. Each must print an error on stderr naming
    // that exact call.
    const Case cases[] = {
        { "clap_plugin.get_extension",      [&] { plugin->get_extension (plugin, CLAP_EXT_LATENCY); } },
        { "clap_plugin.activate",           [&] { plugin->activate (plugin, 48000.0, 1, 64); } },
        { "clap_plugin.process",            [&] { clap_process_t context {}; plugin->process (plugin, &context); } },
        { "clap_plugin.deactivate",         [&] { plugin->deactivate (plugin); } },
        { "clap_plugin_params.count",       [&] { params->count (plugin); } },
        { "clap_plugin_params.get_value",   [&] { double value; params->get_value (plugin, 1, &value); } },
        { "clap_plugin_params.flush",       [&] { params->flush (plugin, nullptr, nullptr); } },
        { "clap_plugin_state.save",         [&] { ClapTestOutputStream stream; state->save (plugin, stream.get()); } },
        { "clap_plugin_gui.is_api_supported", [&] { gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false); } },
        { "clap_plugin_gui.get_size",       [&] { uint32_t w, h; gui->get_size (plugin, &w, &h); } },
        { "clap_plugin_audio_ports.count",  [&] { ports->count (plugin, true); } },
    };

    for (auto& c : cases)
    {
        ::testing::internal::CaptureStderr();
        c.make();
        const auto errors = ::testing::internal::GetCapturedStderr();
        // The expected text names the entry point in parentheses, e.g.
        // "(clap_plugin_params.count)".
        EXPECT_NE (errors.find ("Host is required to call clap_plugin.init() first (" + std::string (c.call) + ")"),
                   std::string::npos) << c.call << " logged: " << errors;
    }

    // Once initialised, the same calls are quiet.
    ASSERT_TRUE (host.initialisePlugin());
    // Discards earlier log entries so that the empty check below covers only these two calls.
    host.takeLog();
    ::testing::internal::CaptureStderr();
    params->count (plugin);
    gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false);
    // After init, neither stderr nor the host log receives anything for the same calls.
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE (host.takeLog().empty());
}

// The host offers no log extension, so misbehaviour reports must go to stderr instead.
TEST (ClapPluginWithoutHostLog, MisbehaviourGoesToTheErrorStream)
{
    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ClapTestHost::Offers offers;
    offers.log = false;
    ClapTestHost host { library, offers };

    const auto& factory = *library.getFactory();
    // Created directly through the factory, not through host.createPlugin, so it is destroyed
    // explicitly at the end.
    auto* plugin = factory.create_plugin (&factory, host.clapHost(), tessalineId);
    ASSERT_NE (plugin, nullptr);

    ::testing::internal::CaptureStderr();
    // activate and deactivate are called without init first.
    plugin->activate (plugin, 44100.0, 1, 64); // before init
    plugin->deactivate (plugin);
    // A null clap_plugin pointer must be reported, not dereferenced.
    plugin->get_extension (nullptr, CLAP_EXT_PARAMS);
    // A copy of the plugin struct with plugin_data cleared. Calling through it must report the
    // null data pointer, and count must return zero.
    clap_plugin_t detached = *plugin;
    detached.plugin_data = nullptr;
    const auto* params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
    EXPECT_EQ (params->count (&detached), 0u);
    const auto errors = ::testing::internal::GetCapturedStderr();

    EXPECT_NE (errors.find ("Host is required to call clap_plugin.init() first"), std::string::npos) << errors;
    EXPECT_NE (errors.find ("called with a null clap_plugin pointer!\n"), std::string::npos) << errors;
    EXPECT_NE (errors.find ("called with a null clap_plugin->plugin_data pointer! The host must never change this pointer!\n"),
               std::string::npos) << errors;

    // Destroyed here because it was created outside the host's own creation path.
    plugin->destroy (plugin);
}

TEST (ClapPluginWithoutHostTimers, WarnsThatTheEditorCannotUpdate)
{
    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ClapTestHost::Offers offers;
    // The host is built without timer support, which the plug-in checks during creation.
    offers.timerSupport = false;
    ClapTestHost host { library, offers };
    ASSERT_TRUE (host.createPlugin());

    const auto log = host.takeLog();
    // Exactly one warning must be logged, and it must name timer-support.
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log.front().severity, CLAP_LOG_WARNING);
    EXPECT_NE (log.front().message.find ("timer-support"), std::string::npos) << log.front().message;
}

TEST (ClapPluginTrackInfo, IsReadFromTheHostAtInitAndOnChange)
{
    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ClapTestHost::Offers offers;
    // The host offers track info, so the plug-in reads it once during creation.
    offers.trackInfo = true;
    ClapTestHost host { library, offers };
    ASSERT_TRUE (host.createPlugin());
    EXPECT_EQ (host.trackInfoQueries, 1);

    // Both the current and the compatibility track-info ids are exercised, twice each.
    for (auto* id : { CLAP_EXT_TRACK_INFO, CLAP_EXT_TRACK_INFO_COMPAT })
    {
        host.extension<clap_plugin_track_info_t> (id)->changed (host.plugin());
        host.extension<clap_plugin_track_info_t> (id)->changed (host.plugin());
    }

    // One read at init plus one per changed call gives 1 + 2 × 2 = 5.
    EXPECT_EQ (host.trackInfoQueries, 5);
    EXPECT_TRUE (host.takeLog().empty());
}

//==============================================================================
namespace
{
    /** An instance of the test-hooks build, whose private extension edits parameters the way
        the editor does. */
    struct ClapPluginEditorEdits : public ::testing::Test
    {
        // Same as the main fixture, but also fetches the private hooks extension, which only the
        // test-hooks build offers.
        void SetUp() override
        {
            ASSERT_TRUE (library.isLoaded()) << library.getError();
            ASSERT_TRUE (host.createPlugin());
            plugin = host.plugin();
            hooks = host.extension<tessaline_clap_test_hooks_t> (tessalineClapTestHooksId);
            params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
            ASSERT_TRUE (hooks != nullptr && params != nullptr);
        }

        // A separate build, whose path the build system supplies.
        ClapTestLibrary library { TESSALINE_CLAP_TEST_HOOKS_PATH };
        ClapTestHost host { library };
        // Raw pointers filled in by SetUp, to avoid repeating host lookups in every test.
        const clap_plugin_t* plugin = nullptr;
        const tessaline_clap_test_hooks_t* hooks = nullptr;
        const clap_plugin_params_t* params = nullptr;
    };
}

TEST_F (ClapPluginEditorEdits, ReachTheHostWithGesturesThroughFlushOrProcess)
{
    const auto modeId = idOf (ParameterSpecs::mode.id);
    // A single edit from the editor must reach the host as a begin, a value of 0.5, then an end,
    // all on mode.
    const std::vector<ClapTestEventList::Event> expected {
        { CLAP_EVENT_PARAM_GESTURE_BEGIN, modeId, 0.0 },
        { CLAP_EVENT_PARAM_VALUE, modeId, 0.5 },
        { CLAP_EVENT_PARAM_GESTURE_END, modeId, 0.0 },
    };

    // Inactive: the edit asks for a flush, and the flush carries it.
    ASSERT_TRUE (hooks->edit_parameter (plugin, 4, 0.5));
    // Because the instance is inactive, the edit asks the host for a flush.
    EXPECT_GE (host.flushRequests, 1);

    ClapTestEventList events;
    events.refusePushes = true; // a full host queue keeps the edit for later
    // The refused pushes must not lose the edit; the next flush must deliver it in full.
    params->flush (plugin, nullptr, events.output());
    events.refusePushes = false;
    params->flush (plugin, nullptr, events.output());
    EXPECT_EQ (events.pushed, expected);

    // The third flush must deliver nothing, so each event is sent only once.
    params->flush (plugin, nullptr, events.output());
    EXPECT_EQ (events.pushed.size(), expected.size()); // nothing twice

    // Processing: the next block carries the edit.
    ASSERT_TRUE (plugin->activate (plugin, 44100.0, 1, 64));
    host.runOnAudioThread ([&] { plugin->start_processing (plugin); });
    // Edit made while processing; the next process call must push its events.
    ASSERT_TRUE (hooks->edit_parameter (plugin, 4, 0.5));

    // Constant buffers; only the events matter in this test.
    std::vector<float> left (64, 0.1f), right (64, -0.1f);
    float* channels[] = { left.data(), right.data() };
    clap_audio_buffer_t buffer { channels, nullptr, 2, 0, 0 };
    ClapTestEventList input, output;
    auto context = ClapTestHost::processContext (buffer, buffer, 64, input.input(), output.output());

    host.runOnAudioThread ([&] { EXPECT_EQ (plugin->process (plugin, &context), CLAP_PROCESS_CONTINUE); });
    // The first processed block must carry the whole gesture.
    EXPECT_EQ (output.pushed, expected);

    host.runOnAudioThread ([&] { plugin->stop_processing (plugin); });
    plugin->deactivate (plugin);
    EXPECT_TRUE (host.takeLog().empty());
}

TEST_F (ClapPluginEditorEdits, KeepGesturesWholeWhenTheHostStopsFlushing)
{

    // Far more drags than the edit queue holds, of a length that never fills it evenly, while
    // the host ignores the flush requests; then drags after the host flushed again.
    const auto parameterCount = (uint32_t) std::size (expectedParameters);
    ClapTestEventList events;

    for (uint32_t drag = 0; drag < 600; ++drag)
        ASSERT_TRUE (hooks->drag_parameter (plugin, drag % parameterCount, 2 + drag % 3));

    // One flush, made while the edit queue has long been full.
    params->flush (plugin, nullptr, events.output());
    const auto deliveredWhileFull = events.pushed.size();

    // After that flush, one three-step drag per parameter is added.
    for (uint32_t drag = 0; drag < parameterCount; ++drag)
        ASSERT_TRUE (hooks->drag_parameter (plugin, drag, 3));

    params->flush (plugin, nullptr, events.output());
    // More than 900 events must have been delivered from the first batch.
    EXPECT_GT (deliveredWhileFull, 900u);
    // Each three-step drag gives five events (begin, three values, end), so this adds exactly
    // parameterCount × 5 events.
    EXPECT_EQ (events.pushed.size(), deliveredWhileFull + parameterCount * 5);

    // Tracks, per parameter, whether a gesture is open. std::map's operator[] makes any id not
    // seen yet read as false.
    std::map<clap_id, bool> open;
    int gestures = 0;

    for (auto& event : events.pushed)
    {
        if (event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
        {
            EXPECT_FALSE (open[event.id]) << "gesture begun twice";
            open[event.id] = true;
            ++gestures;
        }
        else if (event.type == CLAP_EVENT_PARAM_GESTURE_END)
        {
            EXPECT_TRUE (open[event.id]) << "gesture ended without a begin";
            open[event.id] = false;
        }
    }

    // No gesture may be left open, even though some drags were dropped while the queue was full.
    for (auto [id, isOpen] : open)
        EXPECT_FALSE (isOpen) << "the host was left with an open gesture on " << id;

    // More than 200 whole gestures must get through.
    EXPECT_GT (gestures, 200);
    EXPECT_TRUE (host.takeLog().empty());
}

TEST_F (ClapPluginEditorEdits, AnExceptionInsideAnEntryPointBecomesALoggedFailure)
{
    host.takeLog();
    // The hook throws inside an entry point. The call must report failure, not let the exception
    // escape.
    EXPECT_FALSE (hooks->throw_from_inside (plugin));

    const auto log = host.takeLog();
    // Exactly one entry, at error severity, carrying the thrown message.
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log.front().severity, CLAP_LOG_ERROR);
    EXPECT_NE (log.front().message.find ("thrown on purpose"), std::string::npos) << log.front().message;

    // The instance goes on working.
    EXPECT_TRUE (hooks->edit_parameter (plugin, 0, 0.5));
    double value = -1.0;
    EXPECT_TRUE (params->get_value (plugin, idOf (ParameterSpecs::cutoff.id), &value));
    EXPECT_NEAR (value, 0.5, 1.0e-3);
}
