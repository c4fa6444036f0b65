// The process-wide sound output, the channels that are playing, and the clock that times them.
#include "platform/sound/SoundEngine.h"

#include "platform/Log.h"
#include "platform/sound/OpenALSoundOutput.h"
#include "platform/sound/SilentSoundOutput.h"
#include "platform/sound/SoundChannel.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform {
namespace {

struct EngineState {
    std::unique_ptr<SoundOutput> output;
    SoundEngine::Clock clock;
    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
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
    EngineState& s = state();
    if (s.clock) return s.clock();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.epoch).count();
}

void SoundEngine::setClock(Clock clock) {
    state().clock = std::move(clock);
}

void SoundEngine::reset() {
    EngineState& s = state();
    dropChannels(s);
    s.output.reset();
    s.clock = nullptr;
}

void SoundEngine::track(const std::shared_ptr<SoundChannel>& channel) {
    state().channels.push_back(channel);
}

void SoundEngine::forget(const SoundChannel* channel) {
    std::erase_if(state().channels, [channel](const std::weak_ptr<SoundChannel>& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == channel;
    });
}

} // namespace platform
