// Where playing sounds go: the OpenAL device, a silent clock-driven stand-in, or a test recorder.
// Voices are named by generation-checked handles, so a handle kept after its voice ended never
// reaches a voice that reuses the same slot.
#pragma once

#include "platform/sound/SoundTransform.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Sound;

struct Voice {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: no voice
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Voice&) const = default;
};

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Whether sound actually reaches a device.
    virtual bool audible() const = 0;
    virtual std::string name() const = 0;

    // Starts `sound` at startMs (already within 0..length), followed by `repeats` passes from the start
    // (Sound::endless for ever). Answers an empty handle when nothing could start.
    virtual Voice start(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                        const SoundTransform& transform) = 0;
    // Each of these ignores a handle whose voice has ended or been stopped.
    virtual void setTransform(Voice voice, const SoundTransform& transform) = 0;
    virtual void stop(Voice voice) = 0;
    // True once the voice has played out (or the handle is stale).
    virtual bool finished(Voice voice) = 0;
    // Milliseconds into the file of the pass being played.
    virtual double position(Voice voice) = 0;
    // Once per frame on the main thread, after finished voices were collected.
    virtual void update() {}
};

} // namespace platform
