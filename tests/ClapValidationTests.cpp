// The built Tessaline.clap put through what plug-in validators put a plug-in through: every
// sample rate from 8 kHz to 384 kHz, odd and random block sizes and blocks longer than
// announced, in-place and separate buffers, parameters moved every block, non-finite and
// denormal input, state saved and loaded between instances, damaged state streams, instances
// made and destroyed again and again, and calls in orders hosts should not use.
// (No allocation on the audio thread: RealtimeSafetyTests.cpp. The editor opened and closed
// while another thread processes: ThreadSafetyTests.cpp.)

#include "tests/clap/ClapTestEventList.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/clap/ClapTestInstance.h"
#include "tests/clap/ClapTestLibrary.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // The largest block size every activate call in the tests that use this constant announces;
    // fuzzedBlockSize also returns sizes past it, so the plug-in must cope with blocks longer than
    // it was told.
    constexpr uint32_t announcedBlockSize = 512;

    /** Noise under a low sine: something every filter setting lets some of through. */
    void fillMusic (std::vector<float>& channel, juce::Random& random, double& phase, double increment)
    {
        // The phase is shared across calls and advanced by increment per sample, so a caller
        // passing 0 leaves it where the previous call ended; the right channel gets a constant
        // sine value under its noise.
        for (auto& sample : channel)
        {
            // Sine peak 0.5 plus noise in [-0.3, 0.3), so the input stays within about ±0.8.
            sample = 0.5f * (float) std::sin (phase) + 0.3f * (random.nextFloat() * 2.0f - 1.0f);
            phase += increment;
        }
    }

    // Counts NaN and both infinities; a denormal is finite and does not count here.
    size_t countNonFinite (const std::vector<float>& samples)
    {
        size_t count = 0;

        for (auto sample : samples)
            count += std::isfinite (sample) ? 0u : 1u;

        return count;
    }

    /** A value for a parameter event: the extremes, a value anywhere, or one a careless host
        sends from outside the range. */
    double fuzzedValue (juce::Random& random)
    {
        // nextInt (6) gives 0 to 5, so the extremes and each out-of-range value come one time in
        // six, and cases 4 and 5 both fall to default, giving a value in [0, 1) one time in three.
        switch (random.nextInt (6))
        {
            case 0:  return 0.0;
            case 1:  return 1.0;
            case 2:  return -0.25;
            case 3:  return 1.75;
            default: return random.nextDouble();
        }
    }

    /** Block sizes as hosts send them: single samples, odd sizes, the announced size, and
        blocks longer than announced. */
    uint32_t fuzzedBlockSize (juce::Random& random)
    {
        // nextInt (5) gives 0 to 4: case 0 yields 1 to 3 frames, case 2 yields 513 to 2012, and
        // cases 3 and 4 yield odd sizes 1 + 2k with k from 0 to 255, so 1 to 511.
        switch (random.nextInt (5))
        {
            case 0:  return 1u + (uint32_t) random.nextInt (3);
            case 1:  return announcedBlockSize;
            case 2:  return announcedBlockSize + 1u + (uint32_t) random.nextInt (1500);
            default: return 1u + 2u * (uint32_t) random.nextInt ((int) announcedBlockSize / 2);
        }
    }

    // Each test gets its own loaded library; an ASSERT failing in SetUp stops the test before its
    // body runs, with the library's error in the message.
    class ClapValidation : public ::testing::Test
    {
    protected:
        void SetUp() override   { ASSERT_TRUE (library.isLoaded()) << library.getError(); }

        // TESSALINE_CLAP_PATH comes from the build; the library stays loaded for the whole test
        // while instances are made from it.
        ClapTestLibrary library { TESSALINE_CLAP_PATH };
    };

    // Used both by the sample-rate sweep and to pick a random rate for each instance in the
    // create-and-destroy test.
    const double validationSampleRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                                             88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
}

//==============================================================================
TEST_F (ClapValidation, EverySampleRateBlockSizeAndParameterChangeGivesTheSameFiniteAudioInPlaceAndSeparate)
{
    // For each rate the same run is done twice, with separate buffers then in place, and the two
    // recordings must match sample for sample.
    for (const auto sampleRate : validationSampleRates)
    {
        // Index 0 holds the separate-buffer run, index 1 the in-place run, as chosen at 572.
        std::vector<std::vector<float>> outputs[2];

        for (const bool inPlace : { false, true })
        {
            ClapTestInstance instance (library);
            ASSERT_TRUE (instance.created);
            // The minimum of 1 and maximum of announcedBlockSize make the 513 to 2012 frame blocks
            // longer than announced.
            ASSERT_TRUE (instance.plugin->activate (instance.plugin, sampleRate, 1, announcedBlockSize)) << sampleRate;
            ASSERT_TRUE (instance.startProcessing());

            // The same blocks and events for both layouts: the generators restart from one seed.
            juce::Random blocks (42), music (43), events (44);
            // Reset with the generators so both layouts feed identical input.
            double phase = 0.0;
            auto& produced = outputs[inPlace ? 1 : 0];
            produced.assign (2, {});

            for (int block = 0; block < 60; ++block)
            {
                const auto numFrames = fuzzedBlockSize (blocks);
                // Separate outputs start at 7.0f, so any sample the plug-in left unwritten would
                // stay 7 and make the separate run differ from the in-place one.
                std::vector<float> inLeft (numFrames), inRight (numFrames), outLeft (numFrames, 7.0f), outRight (numFrames, 7.0f);
                // 110 Hz on the left: at 48 kHz the phase advances 2π·110/48000, about 0.0144 rad
                // per sample.
                fillMusic (inLeft, music, phase, 2.0 * juce::MathConstants<double>::pi * 110.0 / sampleRate);
                // Increment 0 keeps the phase the left channel reached, so the right channel is a
                // constant sine value plus noise.
                fillMusic (inRight, music, phase, 0.0);

                // A few parameters every block, at times inside it in order.
                ClapTestEventList list;
                uint32_t time = 0;

                // nextInt (4) gives 0 to 3 and the loop runs change + 1 times, so each block
                // carries 1 to 4 values.
                for (int change = events.nextInt (4); change >= 0; --change)
                {
                    const auto& info = instance.infos[(size_t) events.nextInt ((int) instance.infos.size())];
                    list.addValue (info.id, fuzzedValue (events), time);
                    // Times never decrease and are capped at numFrames - 1; with a 1-frame block
                    // nextInt (1) is 0 and every value stays at frame 0.
                    time = std::min (numFrames - 1, time + (uint32_t) events.nextInt ((int) numFrames));
                }

                // ASSERT rather than EXPECT, so a failed process ends the test instead of
                // recording garbage for 59 more blocks.
                ASSERT_EQ (instance.process (inLeft, inRight, outLeft, outRight, inPlace, list), CLAP_PROCESS_CONTINUE);
                // The plug-in must push no output events in answer to the host's own values.
                EXPECT_TRUE (list.pushed.empty());

                // In place, the plug-in's result is in the input vectors.
                auto& left = inPlace ? inLeft : outLeft;
                auto& right = inPlace ? inRight : outRight;
                produced[0].insert (produced[0].end(), left.begin(), left.end());
                produced[1].insert (produced[1].end(), right.begin(), right.end());
            }

            instance.stopProcessing();
            instance.plugin->deactivate (instance.plugin);
            EXPECT_TRUE (instance.host.takeLog().empty()) << sampleRate;

            for (auto& channel : produced)
            {
                // Messages name the rate and layout, since one test covers 13 rates times two
                // layouts.
                EXPECT_EQ (countNonFinite (channel), 0u) << sampleRate << " Hz, in place " << inPlace;

                double energy = 0.0;

                for (auto sample : channel)
                    energy += (double) sample * sample;

                // Heard: something comes through, and nothing blows up past a loud signal.
                const auto rms = std::sqrt (energy / (double) channel.size());
                // At least 1e-4 RMS means some sound passes; below 20 means no runaway, against an
                // input near 0.5 RMS.
                EXPECT_GT (rms, 1.0e-4) << sampleRate << " Hz";
                EXPECT_LT (rms, 20.0) << sampleRate << " Hz";
            }
        }

        // Exact comparison of all 60 blocks per channel: buffer layout must not change a single
        // bit of output.
        EXPECT_TRUE (outputs[0] == outputs[1]) << "in-place and separate buffers differ at " << sampleRate << " Hz";
    }
}

TEST_F (ClapValidation, NonFiniteAndDenormalInputNeverSpoilsTheFiniteInputAfterIt)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Three times the smallest subnormal float, itself still subnormal.
    constexpr auto denormal = std::numeric_limits<float>::denorm_min() * 3.0f;

    // everySecondSample puts the bad value only on even indexes, leaving music between them.
    struct Case { const char* what; float left, right; bool everySecondSample; };

    const Case cases[] = {
        { "NaN",                 nan,      nan,  false },
        { "NaN in one channel",  nan,      0.1f, false },
        { "+Inf",                inf,      inf,  false },
        { "-Inf",                -inf,     -inf, false },
        { "Inf and NaN",         inf,      nan,  true },
        { "huge",                3.0e38f,  -3.0e38f, true },
        { "denormals",           denormal, -denormal, false },
    };

    for (const auto& c : cases)
    {
        // Normalised 0 and 1 for the parameter at infos[6].
        for (const double oversampling : { 0.0, 1.0 })
        {
            ClapTestInstance instance (library);
            ASSERT_TRUE (instance.created);

            // A ringing setting, where a filter's state lives longest.
            ClapTestEventList setting;
            setting.addValue (instance.infos[1].id, 0.95);  // resonance
            setting.addValue (instance.infos[2].id, 0.6);   // drive
            setting.addValue (instance.infos[6].id, oversampling);
            // Flushed before activate, so the values are applied while the instance is inactive.
            instance.params->flush (instance.plugin, setting.input(), setting.output());

            ASSERT_TRUE (instance.plugin->activate (instance.plugin, 48000.0, 1, 256));
            ASSERT_TRUE (instance.startProcessing());
            juce::Random random (5);
            double phase = 0.0;
            size_t nonFiniteAfter = 0, denormalsOut = 0;

            for (int block = 0; block < 30; ++block)
            {
                std::vector<float> left (256), right (256), outLeft (256), outRight (256);
                fillMusic (left, random, phase, 0.02);
                fillMusic (right, random, phase, 0.0);
                // Only block 5 carries the bad values, except in the denormal case.
                const bool bad = block == 5;

                // The denormal case fills every sample of every block, because denormals are
                // finite and must be handled throughout, not recovered from.
                if (bad || c.left == denormal)
                {
                    for (size_t i = 0; i < left.size(); i += c.everySecondSample ? 2 : 1)
                    {
                        left[i] = c.left;
                        right[i] = c.right;
                    }
                }

                ClapTestEventList none;
                ASSERT_EQ (instance.process (left, right, outLeft, outRight, false, none), CLAP_PROCESS_CONTINUE);

                // Block 5 itself may output non-finite samples; only blocks after it count, except
                // for denormals, where every block counts.
                if (block > 5 || c.left == denormal)
                    nonFiniteAfter += countNonFinite (outLeft) + countNonFinite (outRight);

                // Only the left output is checked for subnormals, over all 30 blocks including
                // block 5.
                for (auto sample : outLeft)
                    denormalsOut += std::fpclassify (sample) == FP_SUBNORMAL ? 1u : 0u;
            }

            EXPECT_EQ (nonFiniteAfter, 0u) << c.what << ", oversampling " << oversampling;
            EXPECT_EQ (denormalsOut, 0u) << c.what << ", oversampling " << oversampling;
            instance.stopProcessing();
            instance.plugin->deactivate (instance.plugin);
            // ownComplaints must be empty even after NaN and infinite input.
            EXPECT_TRUE (instance.ownComplaints().empty());
        }
    }
}

//==============================================================================
TEST_F (ClapValidation, StateSavedLoadedIntoAFreshInstanceAndSavedAgainIsTheSameBytes)
{
    // One seed for all 40 rounds, so each round differs but the run repeats exactly.
    juce::Random random (77);

    for (int round = 0; round < 40; ++round)
    {
        ClapTestInstance original (library);
        ASSERT_TRUE (original.created);
        ClapTestEventList changes;

        // Each parameter has about a one-in-two chance of a value, including out-of-range ones
        // from fuzzedValue.
        for (auto& info : original.infos)
            if (random.nextBool())
                changes.addValue (info.id, fuzzedValue (random));

        original.params->flush (original.plugin, changes.input(), changes.output());
        const auto saved = original.save();
        ASSERT_FALSE (saved.empty());

        ClapTestInstance fresh (library);
        ASSERT_TRUE (fresh.created);
        // The second argument is drawn anew each round from 1 to 600.
        ASSERT_TRUE (fresh.load (saved, 1 + (size_t) random.nextInt (600)));
        // Values must survive the trip, and saving them again must reproduce the original bytes
        // exactly.
        EXPECT_EQ (fresh.values(), original.values()) << "round " << round;
        EXPECT_EQ (fresh.save(), saved) << "round " << round;
    }
}

TEST_F (ClapValidation, DamagedStateStreamsNeverCrashAndLeaveAUsableInstance)
{
    ClapTestInstance source (library);
    ASSERT_TRUE (source.created);
    ClapTestEventList changes;
    changes.addValue (source.infos[0].id, 0.3);
    changes.addValue (source.infos[4].id, 1.0);
    source.params->flush (source.plugin, changes.input(), changes.output());
    const auto good = source.save();
    // The damaged streams below are made from this state, so it must have some length to cut and
    // corrupt.
    ASSERT_GT (good.size(), 16u);

    ClapTestInstance target (library);
    ASSERT_TRUE (target.created);
    juce::Random random (9);
    std::vector<std::vector<uint8_t>> damaged;

    // Every truncation, every byte inverted, every byte made random, and bytes appended.
    for (size_t length = 0; length < good.size(); ++length)
        damaged.emplace_back (good.begin(), good.begin() + (long) length);

    // With n bytes this adds 2n streams, after the n truncations at 744, plus the 3 appended
    // tails: 3n + 3 in all.
    for (size_t position = 0; position < good.size(); ++position)
    {
        auto inverted = good;
        // XOR with 0xff always changes the byte; the random replacement at 753 equals the original
        // one time in 256.
        inverted[position] ^= 0xff;
        damaged.push_back (inverted);

        auto randomised = good;
        randomised[position] = (uint8_t) random.nextInt (256);
        damaged.push_back (randomised);
    }

    for (const auto* tail : { "\0", "<PARAMETERS/>", "\xff\xfe\xfd" })
    {
        auto longer = good;
        // The length plus 1 keeps each literal's terminating NUL: "\0" appends 1 byte,
        // "<PARAMETERS/>" 14 and the three-byte tail 4.
        longer.insert (longer.end(), tail, tail + std::char_traits<char>::length (tail) + 1);
        damaged.push_back (longer);
    }

    size_t outOfRange = 0, unsaveable = 0;

    for (const auto& bytes : damaged)
    {
        // The load result is ignored, as damaged streams may be refused; what counts is the state
        // left behind.
        target.load (bytes, 1 + (size_t) random.nextInt (64));
        outOfRange += target.valuesInRange() ? 0u : 1u;
        // After any load, the instance must still have every value in range and give a non-empty
        // save.
        unsaveable += target.save().empty() ? 1u : 0u;
    }

    EXPECT_EQ (outOfRange, 0u);
    EXPECT_EQ (unsaveable, 0u);
    EXPECT_TRUE (target.ownComplaints().empty());

    // After all of that it still loads a good state and processes.
    ASSERT_TRUE (target.load (good));
    // Earlier damaged loads must leave nothing behind: the good state saves back byte for byte.
    EXPECT_EQ (target.save(), good);
    ASSERT_TRUE (target.plugin->activate (target.plugin, 44100.0, 1, 128));
    ASSERT_TRUE (target.startProcessing());
    std::vector<float> left (128, 0.25f), right (128, -0.25f), outLeft (128), outRight (128);
    ClapTestEventList none;
    EXPECT_EQ (target.process (left, right, outLeft, outRight, false, none), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (countNonFinite (outLeft) + countNonFinite (outRight), 0u);
    target.stopProcessing();
    target.plugin->deactivate (target.plugin);
}

//==============================================================================
TEST_F (ClapValidation, InstancesMadeActivatedAndDestroyedAgainAndAgain)
{
    // Fixed seed, so the rate choices are the same each run.
    juce::Random random (3);

    for (int round = 0; round < 30; ++round)
    {
        // Two at once, as a host loading a project does, each at a rate of its own.
        ClapTestInstance first (library), second (library);
        ASSERT_TRUE (first.created && second.created) << "round " << round;

        for (auto* instance : { &first, &second })
        {
            // Each instance picks its own rate from the same list as the sweep.
            const auto rate = validationSampleRates[(size_t) random.nextInt ((int) std::size (validationSampleRates))];
            ASSERT_TRUE (instance->plugin->activate (instance->plugin, rate, 1, announcedBlockSize));

            // Some rounds end right after activation, some after processing, some after a
            // second activation at another rate.
            if (round % 3 == 0)
                continue;

            ASSERT_TRUE (instance->startProcessing());
            std::vector<float> left (64, 0.5f), right (64, 0.5f), outLeft (64), outRight (64);
            ClapTestEventList none;
            EXPECT_EQ (instance->process (left, right, outLeft, outRight, true, none), CLAP_PROCESS_CONTINUE);
            EXPECT_EQ (countNonFinite (left) + countNonFinite (right), 0u);
            instance->stopProcessing();
            instance->plugin->deactivate (instance->plugin);

            if (round % 3 == 2)
            {
                // A minimum of 32 and a maximum of 4096 frames, unlike the first activation.
                ASSERT_TRUE (instance->plugin->activate (instance->plugin, 96000.0, 32, 4096));
            }
        }

        for (auto* instance : { &first, &second })
        {
            // Rounds 0 and 2 leave the instance active, round 1 already deactivated it at 817;
            // each is then destroyed in that state.
            if (round % 3 != 1)
                instance->plugin->deactivate (instance->plugin);

            instance->host.destroyPlugin();
            EXPECT_TRUE (instance->ownComplaints().empty());
        }
    }
}

//==============================================================================
namespace
{
    // One entry for each case of the switch at 884.
    enum class Call { activate, deactivate, start, stop, process, flushOnMain, flushOnAudio, reset, saveAndLoad, destroy };

    struct CallOrder
    {
        const char* what;
        std::vector<Call> calls;
    };
}

TEST_F (ClapValidation, CallsInOddOrdersAreSurvivedAndOnlyTheHostIsBlamed)
{
    using C = Call;

    // Well-behaved or not, every order must end with only finite output and nothing from
    // ownComplaints.
    const CallOrder orders[] = {
        // Habits of real hosts, which must work without a word.
        { "flush on the audio thread right before start (qtractor)", { C::activate, C::flushOnAudio, C::start, C::process, C::stop, C::deactivate, C::destroy } },
        { "deactivate without stop (qtractor)",     { C::activate, C::start, C::process, C::deactivate, C::activate, C::start, C::process, C::destroy } },
        { "flush while inactive",                    { C::flushOnMain, C::activate, C::start, C::process, C::destroy } },
        { "reset between blocks",                    { C::activate, C::start, C::process, C::reset, C::process, C::stop, C::deactivate, C::destroy } },
        { "state while processing",                  { C::activate, C::start, C::process, C::saveAndLoad, C::process, C::destroy } },
        { "destroy while processing",                { C::activate, C::start, C::process, C::destroy } },
        { "destroy without ever activating",         { C::destroy } },
        // Misbehaviour, survived and reported as the host's.
        { "process before start",                    { C::activate, C::process, C::start, C::process, C::destroy } },
        { "process while inactive",                  { C::process, C::activate, C::start, C::process, C::destroy } },
        { "start twice, stop twice",                 { C::activate, C::start, C::start, C::process, C::stop, C::stop, C::process, C::destroy } },
        { "activate twice, deactivate twice",        { C::activate, C::activate, C::start, C::process, C::deactivate, C::deactivate, C::destroy } },
        { "stop and start while inactive",           { C::stop, C::start, C::activate, C::start, C::process, C::destroy } },
        { "process after deactivate",                { C::activate, C::start, C::process, C::stop, C::deactivate, C::process, C::destroy } },
        { "flush on the main thread while processing", { C::activate, C::start, C::process, C::flushOnMain, C::process, C::destroy } },
    };

    for (const auto& order : orders)
    {
        ClapTestInstance instance (library);
        ASSERT_TRUE (instance.created) << order.what;
        size_t nonFinite = 0;

        // Each call gets fresh buffers and a list carrying 0.4 for infos[0], so every process and
        // flush moves the first parameter.
        for (const auto call : order.calls)
        {
            auto* plugin = instance.plugin;
            std::vector<float> left (200, 0.3f), right (200, -0.3f), outLeft (200), outRight (200);
            ClapTestEventList events;
            events.addValue (instance.infos[0].id, 0.4);

            switch (call)
            {
                // Results are ignored, as some orders make the plug-in refuse a call.
                case C::activate:     plugin->activate (plugin, 48000.0, 1, 256); break;
                case C::deactivate:   plugin->deactivate (plugin); break;
                case C::start:        instance.startProcessing(); break;
                case C::stop:         instance.stopProcessing(); break;
                case C::reset:        instance.host.runOnAudioThread ([&] { plugin->reset (plugin); }); break;
                case C::flushOnMain:  instance.params->flush (plugin, events.input(), events.output()); break;
                case C::flushOnAudio:
                    instance.host.runOnAudioThread ([&] { instance.params->flush (plugin, events.input(), events.output()); });
                    break;
                case C::process:
                    // The result is ignored: outLeft and outRight start at zero, so a refused
                    // process still counts as finite.
                    instance.process (left, right, outLeft, outRight, false, events);
                    nonFinite += countNonFinite (outLeft) + countNonFinite (outRight);
                    break;
                case C::saveAndLoad:
                    // Here the round trip must succeed even while processing.
                    EXPECT_TRUE (instance.load (instance.save())) << order.what;
                    break;
                case C::destroy:      instance.host.destroyPlugin(); break;
            }
        }

        EXPECT_EQ (nonFinite, 0u) << order.what;

        // Each complaint is reported separately, with the order that caused it.
        for (const auto& complaint : instance.ownComplaints())
            ADD_FAILURE() << order.what << ": the plug-in logged " << complaint;
    }
}
