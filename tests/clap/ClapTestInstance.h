#pragma once

#include "tests/clap/ClapTestEventList.h"
#include "tests/clap/ClapTestHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** One instance of a plug-in in a test host, as the tests and benchmarks drive it: created and
    initialised at once, with its parameters' infos, its state saved and loaded through the test
    streams, and stereo blocks processed on the host's audio thread. The members are open: the
    tests call the plug-in and the host directly wherever that is what they check. */
class ClapTestInstance final
{
public:
    explicit ClapTestInstance (const ClapTestLibrary&, ClapTestHost::Offers offers = {});

    /** The id of the parameter the plug-in gives that name, or CLAP_INVALID_ID. */
    clap_id idOf (const std::string& name) const;

    bool startProcessing();
    void stopProcessing();

    /** Processes one block on the audio thread; the steady time runs on from the last block. */
    clap_process_status process (const clap_audio_buffer_t& in, clap_audio_buffer_t& out, uint32_t numFrames,
                                 const ClapTestEventList& events);

    /** The same for two channels; the output is `out`, or `in` in place. */
    clap_process_status process (std::vector<float>& inLeft, std::vector<float>& inRight,
                                 std::vector<float>& outLeft, std::vector<float>& outRight,
                                 bool inPlace, const ClapTestEventList& events);

    /** The state as the plug-in saves it; empty when it refuses. */
    std::vector<uint8_t> save() const;
    bool load (const std::vector<uint8_t>& bytes, size_t maxPerRead = 4096) const;

    /** Every parameter's value, in the plug-in's order. */
    std::vector<double> values() const;
    bool valuesInRange() const;

    /** What the plug-in logged that was not about the host's own misbehaviour. */
    std::vector<std::string> ownComplaints();

    ClapTestHost host;
    bool created = false;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    std::vector<clap_param_info_t> infos;
    int64_t steadyTime = 0;
};
