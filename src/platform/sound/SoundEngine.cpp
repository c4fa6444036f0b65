// The process-wide sound output, the channels that are playing, and the clock that times them.
#include "platform/sound/SoundEngine.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/sound/OpenALSoundOutput.h"
#include "platform/sound/SilentSoundOutput.h"
#include "platform/sound/SoundChannel.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct EngineState {
    std::unique_ptr<SoundOutput> output;
    bool pumpPosted = false;
    std::vector<std::weak_ptr<SoundChannel>> channels;
};

EngineState& state() {
    static EngineState s;
    return s;
}

// Forgets the voices of every tracked channel (they belong to an output about to go).
void dropChannels(EngineState& s) {
    auto channels = std::move(s.channels);
    s.channels.clear();
    for (auto& weak : channels) {
        if (auto channel = weak.lock()) channel->stop();
    }
}

} // namespace

SoundOutput& SoundEngine::output() {
    if (!state().output) openDevice();
    return *state().output;
}

void SoundEngine::openDevice() {
    EngineState& s = state();
    dropChannels(s);
    s.output.reset();
    if (auto device = OpenALSoundOutput::open()) {
        s.output = std::move(device);
    } else {
        log("Sound: no audio device could be opened, playing silently");
        s.output = std::make_unique<SilentSoundOutput>();
    }
}

void SoundEngine::useOutput(std::unique_ptr<SoundOutput> output) {
    EngineState& s = state();
    if (s.output) dropChannels(s);
    s.output = std::move(output);
}

void SoundEngine::update() {
    EngineState& s = state();
    if (!s.output) return;
    std::vector<std::shared_ptr<SoundChannel>> done;
    for (auto it = s.channels.begin(); it != s.channels.end();) {
        auto channel = it->lock();
        if (!channel) {
            it = s.channels.erase(it);
        } else if (s.output->finished(channel->voice_)) {
            done.push_back(std::move(channel));
            it = s.channels.erase(it);
        } else {
            ++it;
        }
    }
    s.output->update();
    for (auto& channel : done)
        channel->complete();
}

double SoundEngine::now() {
    return platform::Clock::now() * 1000.0;
}

void SoundEngine::reset() {
    EngineState& s = state();
    dropChannels(s);
    s.output.reset();
    s.pumpPosted = false;
}

void SoundEngine::track(const std::shared_ptr<SoundChannel>& channel) {
    EngineState& s = state();
    s.channels.push_back(channel);
    // While channels play, a task on the main-thread queue polls them once per frame and re-posts
    // itself; the frame loop needs no sound-specific call.
    if (!s.pumpPosted) {
        s.pumpPosted = true;
        MainThread::post(pump);
    }
}

void SoundEngine::pump() {
    EngineState& s = state();
    s.pumpPosted = false;
    update();
    if (!s.channels.empty() && !s.pumpPosted) {
        s.pumpPosted = true;
        MainThread::post(pump);
    }
}

void SoundEngine::forget(const SoundChannel* channel) {
    std::erase_if(state().channels, [channel](const std::weak_ptr<SoundChannel>& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == channel;
    });
}

} // namespace platform
