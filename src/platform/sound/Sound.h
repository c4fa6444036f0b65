// A decoded sound (WAV, Ogg Vorbis or FLAC) held in memory as 16-bit samples, and the way to play it.
// Loading may happen on any thread; playing belongs to the main thread.
#pragma once

#include "platform/sound/SoundTransform.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundChannel;

class Sound : public std::enable_shared_from_this<Sound> {
  public:
    // Repeat count that means "for ever".
    static constexpr int endless = std::numeric_limits<int>::max();

    // Decodes a whole file. Throws platform::Error when the file cannot be read or holds no sound.
    static std::shared_ptr<Sound> load(const std::string& path);
    // Wraps interleaved samples (one or two channels).
    static std::shared_ptr<Sound> fromSamples(std::vector<std::int16_t> samples, int channels,
                                              int sampleRate);

    // Length of one pass in milliseconds.
    double length() const;
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }

    // Main thread: plays from startMs (taken modulo the length), then `repeats` more passes from the
    // beginning (endless: until stopped). Always answers a channel; without a device it is silent but
    // still ends on time.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int repeats = 0,
                                       const SoundTransform& transform = SoundTransform());

  private:
    Sound(std::vector<std::int16_t> samples, int channels, int sampleRate);

    std::vector<std::int16_t> samples_;
    int channels_;
    int sampleRate_;
    std::int64_t frames_;
};

} // namespace platform
