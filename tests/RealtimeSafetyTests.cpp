/*
 * Replaces the C allocation functions, the global operator new and delete, and pthread_mutex_lock
 * with versions that count calls into two atomic counters. Each test then runs the plug-in's audio
 * processing inside a Watch and expects both counts to stay at zero. operator new allocates
 * through the replaced malloc, so C++ and C allocations land in one counter; frees and deletes are
 * not counted. Watch resets the counters and turns counting on, so every check reads them only
 * after its Watch has ended. One test shows that the counters do see real allocations and locks,
 * and the CLAP tests load the built plug-in and drive it through its C interface on the host's
 * audio thread.
 */
#include "tests/ProcessorTestTools.h"
#include "tests/SignalTools.h"
#include "tests/clap/ClapTestEventList.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/clap/ClapTestInstance.h"
#include "tests/clap/ClapTestLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <vector>

// Every allocation and every mutex lock of the process is counted while `watching` is set.
// malloc and friends are replaced too: JUCE's HeapBlock and AudioBuffer allocate through them.
extern "C"
{
    // The glibc entry points behind malloc and friends; the replacements forward to these, because
    // forwarding to malloc would call the replacement again.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Set only by Watch; while it is false the replacements pass straight through and leave the
    // counters alone.
    std::atomic<bool> watching { false };
    std::atomic<int> allocations { 0 };
    // Counts calls to pthread_mutex_lock, which includes the lock std::mutex takes through
    // lock_guard, as the self-check test relies on.
    std::atomic<int> locks { 0 };

    // Called from inside malloc, so it must not throw or allocate; it only bumps an atomic.
    void countAllocation() noexcept
    {
        if (watching.load())
            ++allocations;
    }

    // Shared by the replaced operator new forms. A zero-byte request becomes one byte, so new
    // still returns a distinct non-null pointer. The call goes through the replaced malloc, which
    // does the counting. A null result becomes std::bad_alloc, and the nothrow forms turn that
    // back into nullptr.
    void* allocateOrThrow (std::size_t size)
    {
        if (auto* memory = std::malloc (size == 0 ? 1 : size))
            return memory;

        throw std::bad_alloc();
    }

    using MutexLockFunction = int (*) (pthread_mutex_t*);

    // Finds the next definition of pthread_mutex_lock after this program's own, the library one,
    // and caches it in a function-local static so the lookup runs once.
    MutexLockFunction realMutexLock()
    {
        static const auto function = reinterpret_cast<MutexLockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        return function;
    }

    // Resolves the real function during static initialisation, before any Watch exists, so the
    // lookup's own work is never counted.
    const auto resolvedAtStartup = realMutexLock();
}

// Counting happens before forwarding, so even a failing request counts as one allocation.
extern "C" void* malloc (std::size_t size)                        { countAllocation(); return __libc_malloc (size); }
extern "C" void* calloc (std::size_t count, std::size_t size)     { countAllocation(); return __libc_calloc (count, size); }
extern "C" void* realloc (void* memory, std::size_t size)         { countAllocation(); return __libc_realloc (memory, size); }
// Frees are not counted: releasing memory on the audio thread does not fail these tests.
extern "C" void free (void* memory)                               { __libc_free (memory); }

// Forwards to __libc_memalign and reports a null result as ENOMEM, since posix_memalign returns
// its error code instead of setting errno.
extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    countAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

void* operator new (std::size_t size)                             { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                           { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
// Every delete form ends in the replaced free, matching allocateOrThrow's use of malloc.
void operator delete (void* memory) noexcept                      { std::free (memory); }
void operator delete[] (void* memory) noexcept                    { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept         { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept       { std::free (memory); }

// Counts before taking the lock, so a lock that would block still counts once.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching.load())
        ++locks;

    // A lock taken during static initialisation, before resolvedAtStartup is set, falls back to
    // the lazy lookup.
    return (resolvedAtStartup != nullptr ? resolvedAtStartup : realMutexLock()) (mutex);
}

namespace
{
    // Resets both counters before switching counting on, so one watch never includes an earlier
    // one's counts. The destructor only stops counting and leaves the totals for the checks.
    struct Watch
    {
        Watch()  { allocations = 0; locks = 0; watching = true; }
        ~Watch() { watching = false; }
    };

    // One processing configuration. The four floats are raw parameter values for setRaw. blockSize
    // is the size passed to prepare, and hostBlockSize is the length of each processBlock call,
    // which may be shorter or longer than the prepared size.
    struct RealtimeCase
    {
        const char* name;
        float cutoff, resonance, oversampling, mode;
        int channels, blockSize, hostBlockSize;
    };
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocksAfterPrepare)
{
    const RealtimeCase cases[] = {
        { "stereo 2x, prepared block",          1000.0f, 0.5f,  1.0f, 0.0f, 2, 512, 512 },
        { "stereo off, prepared block",         1000.0f, 0.5f,  0.0f, 0.0f, 2, 512, 512 },
        { "mono 2x, shorter blocks",            1000.0f, 0.5f,  1.0f, 1.0f, 1, 512, 37 },
        { "ring active",                        50.0f,   0.75f, 0.0f, 0.0f, 2, 256, 256 },
        { "band-pass 2x, single samples",       300.0f,  0.3f,  1.0f, 2.0f, 2, 128, 1 },
        { "2x, host blocks longer than prepared", 1000.0f, 0.5f, 1.0f, 0.0f, 2, 64, 1024 },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so state left by one configuration cannot hide
        // allocations in the next.
        TessalineAudioProcessor processor;
        ProcessorTestTools::setRaw (processor, "cutoff", c.cutoff);
        ProcessorTestTools::setRaw (processor, "resonance", c.resonance);
        ProcessorTestTools::setRaw (processor, "oversampling", c.oversampling);
        ProcessorTestTools::setRaw (processor, "mode", c.mode);
        // Parameters are set and the processor is prepared before the watch starts, where
        // allocating is allowed.
        ProcessorTestTools::prepare (processor, 48000.0, c.blockSize, c.channels);

        // The 4096-sample input is built before watching, so only the processing loop is counted.
        auto buffer = ProcessorTestTools::bufferFrom (SignalTools::sine (220.0, 48000.0, 4096, 0.9f), c.channels);
        juce::MidiBuffer midi;

        {
            Watch watch;
            // Only whole host blocks run. With 37-sample blocks, 110 calls cover 4070 samples and
            // the last 26 are left over; with 1-sample blocks there are 4096 calls.
            for (int start = 0; start + c.hostBlockSize <= buffer.getNumSamples(); start += c.hostBlockSize)
            {
                // The view refers to the buffer's own channel data at the given offset. It is
                // built inside the watch, so building it must not allocate either.
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), c.channels, start, c.hostBlockSize);
                processor.processBlock (view, midi);
            }
        }

        // Counts are read after the watch's scope has ended, and the case name labels any failure.
        EXPECT_EQ (allocations.load(), 0) << c.name;
        EXPECT_EQ (locks.load(), 0) << c.name;
    }
}

TEST (RealtimeSafety, SwitchingOversamplingOnTheAudioThreadNeitherAllocatesNorLocks)
{
    TessalineAudioProcessor processor;
    ProcessorTestTools::prepare (processor, 44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;

    // Each switch comes just before a watched block, so the block that first sees a new
    // oversampling setting is the one counted; the last step switches back off.
    for (const float oversampling : { 0.0f, 1.0f, 0.0f })
    {
        ProcessorTestTools::setRaw (processor, "oversampling", oversampling);
        Watch watch;
        processor.processBlock (buffer, midi);
        // Counting stops before the assertions, so anything gtest itself allocates is not added.
        watching = false;
        EXPECT_EQ (allocations.load(), 0);
        EXPECT_EQ (locks.load(), 0);
    }
}

TEST (RealtimeSafety, TheCountersSeeAllocationsAndLocks)
{
    // Guards the test itself: if the replacements were not in effect the checks above would
    // pass vacuously.
    std::mutex mutex;
    {
        Watch watch;
        // operator new reaches the replaced malloc, so this counts as an allocation.
        auto* leakCheck = new int (3);
        delete leakCheck;
        // std::mutex locks through pthread_mutex_lock here, so this counts as a lock; the guard
        // unlocks before the watch ends.
        std::lock_guard<std::mutex> guard (mutex);
    }
    EXPECT_GE (allocations.load(), 1);
    EXPECT_GE (locks.load(), 1);

    {
        // A new watch resets the counters, so the check below sees only the HeapBlock's
        // allocation.
        Watch watch;
        juce::HeapBlock<float> heapBlock (16);   // JUCE allocates through malloc, not new
    }
    EXPECT_GE (allocations.load(), 1);
}

TEST (RealtimeSafety, ClapProcessWithParameterEventsDoesNotAllocate)
{
    // Loads the built plug-in into this process. Its allocations go through the same replaced
    // functions as the test's own, which the activation check below demonstrates.
    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ASSERT_TRUE (library.isLoaded()) << library.getError();
    ClapTestInstance instance { library };
    ASSERT_TRUE (instance.created);
    auto& host = instance.host;
    auto* plugin = instance.plugin;

    constexpr uint32_t blockSize = 256;
    constexpr int numBlocks = 24;

    {
        // Guards the test: the plug-in's own allocations (here while it prepares) are seen.
        Watch watch;
        // Sample rate 48 kHz, at least 1 and at most 256 frames per block.
        ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, blockSize));
    }
    EXPECT_GE (allocations.load(), 1);

    // Every block moves every parameter inside host gestures, at several points of the block.
    std::vector<ClapTestEventList> events ((size_t) numBlocks);

    // All event lists are filled here, before any processing, so their allocations fall outside
    // every watch.
    for (int block = 0; block < numBlocks; ++block)
    {
        for (uint32_t index = 0; index < (uint32_t) instance.infos.size(); ++index)
        {
            const auto& info = instance.infos[index];
            auto& list = events[(size_t) block];
            list.addGesture (CLAP_EVENT_PARAM_GESTURE_BEGIN, info.id);

            // Values step through ninths from 0 to 1. For block 1, parameter 2 at time 64: (7 + 6
            // + 64) % 10 = 7, giving 7 / 9 ≈ 0.778. Every event time lies inside the 256-frame
            // block.
            for (uint32_t time : { 0u, 64u, 200u })
                list.addValue (info.id, (double) ((block * 7 + (int) index * 3 + (int) time) % 10) / 9.0, time);

            list.addGesture (CLAP_EVENT_PARAM_GESTURE_END, info.id);
        }
    }

    auto input = SignalTools::sine (220.0, 48000.0, blockSize, 0.9f);
    // Input and output are separate buffers, so this test processes out of place.
    std::vector<float> left (input.begin(), input.end()), right (left), outLeft (blockSize), outRight (blockSize);
    float* inChannels[] = { left.data(), right.data() };
    float* outChannels[] = { outLeft.data(), outRight.data() };
    // CLAP audio buffer: 32-bit channel pointers, no 64-bit data, two channels, zero latency and
    // no constant-channel mask.
    clap_audio_buffer_t in { inChannels, nullptr, 2, 0, 0 };
    clap_audio_buffer_t out { outChannels, nullptr, 2, 0, 0 };

    // Each block gets its own event lists and a steady time of block × blockSize, so block 3
    // starts at frame 768.
    const auto processBlock = [&] (int block)
    {
        auto context = ClapTestHost::processContext (in, out, blockSize, events[(size_t) block].input(),
                                                     events[(size_t) block].output(), block * (int64_t) blockSize);
        return plugin->process (plugin, &context);
    };

    // -1 stays if the audio-thread body never reaches its reads, which then fails the zero checks.
    int allocationsWhileProcessing = -1, locksWhileProcessing = -1;

    // start_processing, process and stop_processing all run on the host's audio thread, the thread
    // the plug-in expects them on.
    host.runOnAudioThread ([&]
    {
        plugin->start_processing (plugin);
        // Block 0 runs unwatched, so allocations made on a first process call do not fail the
        // test; blocks 1 to 23 are watched.
        processBlock (0); // warm-up

        {
            Watch watch;

            for (int block = 1; block < numBlocks; ++block)
                processBlock (block);
        }

        // Read on the audio thread right after the watch ends, before stop_processing runs.
        allocationsWhileProcessing = allocations.load();
        locksWhileProcessing = locks.load();
        plugin->stop_processing (plugin);
    });

    // The listeners, which lock, hear of the values on the main thread.
    host.runTimers();
    // Deactivated only after the audio thread has finished and the timers have run.
    plugin->deactivate (plugin);
    EXPECT_EQ (allocationsWhileProcessing, 0);
    EXPECT_EQ (locksWhileProcessing, 0);
    EXPECT_TRUE (host.takeLog().empty());
}

TEST (RealtimeSafety, ClapProcessAtAnyRateBlockSizeAndLayoutDoesNotAllocate)
{
    // The validation battery's conditions (tests/ClapValidationTests.cpp), counted here.
    struct Case { double sampleRate; bool inPlace; double oversampling; };

    // In-place cases give the plug-in the same pointers for input and output; sample rates run
    // from 8 kHz to 384 kHz.
    const Case cases[] = {
        { 8000.0, true, 1.0 }, { 8000.0, false, 0.0 }, { 44100.0, false, 1.0 },
        { 96000.0, true, 0.0 }, { 192000.0, false, 1.0 }, { 384000.0, true, 1.0 }, { 384000.0, false, 0.0 },
    };

    // Single samples, odd sizes, the announced size and blocks longer than announced.
    const uint32_t blockSizes[] = { 1, 3, 17, 255, 256, 257, 1000, 2049 };
    // The maximum block size passed to activate; the sizes 257, 1000 and 2049 exceed it.
    constexpr uint32_t announced = 256;

    ClapTestLibrary library { TESSALINE_CLAP_PATH };
    ASSERT_TRUE (library.isLoaded()) << library.getError();

    for (const auto& c : cases)
    {
        // A new instance for each case, activated at that case's rate.
        ClapTestInstance instance { library };
        ASSERT_TRUE (instance.created);
        auto& host = instance.host;
        auto* plugin = instance.plugin;
        const auto& infos = instance.infos;

        ASSERT_TRUE (plugin->activate (plugin, c.sampleRate, 1, announced));

        // Every block moves a parameter inside it; the oversampling switch comes and goes.
        std::vector<ClapTestEventList> events (std::size (blockSizes));

        // Block i moves parameter i modulo the parameter count to 0, 0.5 or 1 at frame 0. It also
        // moves infos[6] half way into the block, alternating between the case's oversampling
        // value and its opposite: with 1.0, block 0 sends 1.0 at frame 0 and block 1 sends 0.0 at
        // frame 1. This needs at least seven parameters.
        for (size_t block = 0; block < events.size(); ++block)
        {
            events[block].addValue (infos[block % infos.size()].id, (double) (block % 3) / 2.0, 0);
            events[block].addValue (infos[6].id, block % 2 == 0 ? c.oversampling : 1.0 - c.oversampling, blockSizes[block] / 2);
        }

        // Every buffer holds 2049 frames, the largest block size, with constant inputs of 0.25 and
        // -0.5.
        std::vector<float> left (2049, 0.25f), right (2049, -0.5f), outLeft (2049), outRight (2049);
        float* inChannels[] = { left.data(), right.data() };
        float* outChannels[] = { outLeft.data(), outRight.data() };
        clap_audio_buffer_t in { inChannels, nullptr, 2, 0, 0 };
        // When processing in place, output writes land in left and right, which the later blocks
        // then read as input.
        clap_audio_buffer_t out { c.inPlace ? inChannels : outChannels, nullptr, 2, 0, 0 };
        int allocationsWhileProcessing = -1, locksWithEvents = -1, locksWhileProcessing = -1;

        host.runOnAudioThread ([&]
        {
            plugin->start_processing (plugin);
            // An empty list serves both the warm-up and the second pass.
            ClapTestEventList none;
            // Warm-up at the announced size, unwatched.
            auto warmUp = ClapTestHost::processContext (in, out, announced, none.input(), none.output());
            plugin->process (plugin, &warmUp);

            {
                Watch watch;

                // First watched pass: every size, each carrying its parameter events.
                for (size_t block = 0; block < events.size(); ++block)
                {
                    auto context = ClapTestHost::processContext (in, out, blockSizes[block], events[block].input(),
                                                                 events[block].output());
                    plugin->process (plugin, &context);
                }
            }

            allocationsWhileProcessing = allocations.load();
            locksWithEvents = locks.load();

            {
                Watch watch;

                // Second watched pass: the same sizes with no events. The lock count read after it
                // is checked on its own.
                for (auto numFrames : blockSizes)
                {
                    auto context = ClapTestHost::processContext (in, out, numFrames, none.input(), none.output());
                    plugin->process (plugin, &context);
                }
            }

            locksWhileProcessing = locks.load();
            plugin->stop_processing (plugin);
        });

        plugin->deactivate (plugin);
        // Failures name the sample rate and whether the case ran in place.
        EXPECT_EQ (allocationsWhileProcessing, 0) << c.sampleRate << " Hz, in place " << c.inPlace;
        EXPECT_EQ (locksWithEvents, 0) << c.sampleRate << " Hz, in place " << c.inPlace;
        EXPECT_EQ (locksWhileProcessing, 0) << c.sampleRate << " Hz, in place " << c.inPlace;
    }
}
