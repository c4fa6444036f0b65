// Test stand-in for the sound device: keeps the silent output's timing on the test's clock and
// records every start, gain change and stop.
#pragma once

#include "platform/sound/SilentSoundOutput.h"
#include "platform/sound/Sound.h"

#include <memory>
#include <vector>

class RecordingSoundOutput : public platform::SilentSoundOutput {
  public:
    struct Start {
        platform::Voice voice;
        const platform::Sound* sound;
        double startMs;
        int repeats;
        double volume;
    };

    std::vector<Start> starts;
    std::vector<platform::Voice> stops;
    int transformWrites = 0;

    platform::Voice start(const std::shared_ptr<const platform::Sound>& sound, double startMs, int repeats,
                          const platform::SoundTransform& transform) override {
        auto voice = SilentSoundOutput::start(sound, startMs, repeats, transform);
        starts.push_back({voice, sound.get(), startMs, repeats, transform.volume});
        return voice;
    }
    void setTransform(platform::Voice voice, const platform::SoundTransform& transform) override {
        if (transformOf(voice)) ++transformWrites;
        SilentSoundOutput::setTransform(voice, transform);
    }
    void stop(platform::Voice voice) override {
        if (transformOf(voice)) stops.push_back(voice);
        SilentSoundOutput::stop(voice);
    }
    // Gain a live voice carries now; -1 when the voice has ended.
    double gainOf(platform::Voice voice) const {
        const auto* transform = transformOf(voice);
        return transform ? transform->volume : -1;
    }
};
