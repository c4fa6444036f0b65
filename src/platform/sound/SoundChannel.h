// One play of a sound. The handle stays safe after the sound ended or was stopped: later writes are
// ignored. When the sound plays out by itself the channel dispatches Event::SOUND_COMPLETE, on the
// main thread, from SoundEngine::update.
#pragma once

#include "platform/EventDispatcher.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundTransform.h"

#include <memory>

namespace platform {

class Sound;

class SoundChannel : public EventDispatcher {
  public:
    SoundChannel(std::shared_ptr<const Sound> sound, Voice voice, const SoundTransform& transform);

    // Milliseconds into the sound; after the end, where it stopped.
    double position() const;
    // Ends the sound at once; no completion event follows.
    void stop();
    // True until the sound played out or was stopped.
    bool isPlaying() const { return static_cast<bool>(voice_); }

    SoundTransform soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);

    const std::shared_ptr<const Sound>& sound() const { return sound_; }
    // The output's handle while playing (empty afterwards).
    Voice voice() const { return voice_; }

  private:
    friend class SoundEngine;
    // Engine side: the output reports the voice played out.
    void complete();

    std::shared_ptr<const Sound> sound_;
    Voice voice_;
    SoundTransform transform_;
    double lastPosition_ = 0;
};

} // namespace platform
