/*
 * Wraps one plug-in made by a test host: the constructor creates it, fetches the params and state
 * extensions and caches each parameter's info in the plug-in's order. Processing runs on the
 * host's audio thread with a steady time that advances by each block's frame count. values() and
 * valuesInRange() pair the cached infos with live values by position.
 */
#include "tests/clap/ClapTestInstance.h"
#include "tests/clap/ClapTestInputStream.h"
#include "tests/clap/ClapTestOutputStream.h"

#include <limits>

ClapTestInstance::ClapTestInstance (const ClapTestLibrary& library, ClapTestHost::Offers offers)
    : host (library, offers)
{
    // When creation fails, plugin, params and state stay null and infos empty, so callers check
    // created before using the rest.
    created = host.createPlugin();

    if (! created)
        return;

    plugin = host.plugin();
    params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    state = host.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    // The null check on params leaves infos empty for a plug-in without the params extension.
    for (uint32_t index = 0; params != nullptr && index < params->count (plugin); ++index)
    {
        clap_param_info_t info {};
        params->get_info (plugin, index, &info);
        infos.push_back (info);
    }
}

clap_id ClapTestInstance::idOf (const std::string& name) const
{
    for (auto& info : infos)
        if (name == info.name)
            return info.id;

    return CLAP_INVALID_ID;
}

bool ClapTestInstance::startProcessing()
{
    bool started = false;
    host.runOnAudioThread ([&] { started = plugin->start_processing (plugin); });
    return started;
}

void ClapTestInstance::stopProcessing()
{
    host.runOnAudioThread ([&] { plugin->stop_processing (plugin); });
}

clap_process_status ClapTestInstance::process (const clap_audio_buffer_t& in, clap_audio_buffer_t& out, uint32_t numFrames,
                                               const ClapTestEventList& events)
{
    // The context takes the steady time before the increment, so blocks of 256 frames start at 0,
    // 256, 512.
    auto context = ClapTestHost::processContext (in, out, numFrames, events.input(), events.output(), steadyTime);
    steadyTime += (int64_t) numFrames;
    clap_process_status status = CLAP_PROCESS_ERROR;
    host.runOnAudioThread ([&] { status = plugin->process (plugin, &context); });
    return status;
}

clap_process_status ClapTestInstance::process (std::vector<float>& inLeft, std::vector<float>& inRight,
                                               std::vector<float>& outLeft, std::vector<float>& outRight,
                                               bool inPlace, const ClapTestEventList& events)
{
    float* inChannels[] = { inLeft.data(), inRight.data() };
    float* outChannels[] = { outLeft.data(), outRight.data() };
    // Two channels of 32-bit pointers, no latency or constant mask; the frame count is inLeft's
    // size, so all four vectors need at least that many samples.
    clap_audio_buffer_t in { inChannels, nullptr, 2, 0, 0 };
    // In place, the output shares the input's channel array, so the plug-in writes into inLeft and
    // inRight.
    clap_audio_buffer_t out { inPlace ? inChannels : outChannels, nullptr, 2, 0, 0 };
    return process (in, out, (uint32_t) inLeft.size(), events);
}

std::vector<uint8_t> ClapTestInstance::save() const
{
    ClapTestOutputStream stream;
    return state->save (plugin, stream.get()) ? stream.bytes : std::vector<uint8_t> {};
}

bool ClapTestInstance::load (const std::vector<uint8_t>& bytes, size_t maxPerRead) const
{
    ClapTestInputStream stream (bytes, maxPerRead);
    return state->load (plugin, stream.get());
}

std::vector<double> ClapTestInstance::values() const
{
    std::vector<double> result;

    for (auto& info : infos)
    {
        // NaN stays if get_value never writes the value, and then fails valuesInRange.
        double value = std::numeric_limits<double>::quiet_NaN();
        params->get_value (plugin, info.id, &value);
        result.push_back (value);
    }

    return result;
}

bool ClapTestInstance::valuesInRange() const
{
    const auto current = values();

    for (size_t i = 0; i < infos.size(); ++i)
        if (! (current[i] >= infos[i].min_value && current[i] <= infos[i].max_value))
            return false;

    return true;
}

std::vector<std::string> ClapTestInstance::ownComplaints()
{
    std::vector<std::string> complaints;

    for (auto& entry : host.takeLog())
        if (entry.severity != CLAP_LOG_HOST_MISBEHAVING)
            complaints.push_back (entry.message);

    return complaints;
}
