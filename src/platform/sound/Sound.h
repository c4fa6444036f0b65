// A sound (WAV, Ogg Vorbis or FLAC) and the way to play it: either decoded whole into 16-bit samples,
// or, for long music, kept as the file's bytes and decoded in chunks by each channel as it plays.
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
    // As load, but a file whose decoded samples would exceed streamAbove bytes keeps only its bytes
    // and is decoded while it plays. The file is still read through once here, so a damaged file
    // fails now, as it would with load, and the length counts what actually decodes.
    static std::shared_ptr<Sound> load(const std::string& path, bool streamed);
    static constexpr std::size_t streamAbove = std::size_t{1} << 20;
    // While on, a load of a file loaded before (same path, size and modification time) shares the
    // sound decoded then: for a harness that starts the game many times in one process. Off unless
    // set; the game itself loads each file once.
    static void keepDecoded(bool on);
    // Wraps interleaved samples (one or two channels).
    static std::shared_ptr<Sound> fromSamples(std::vector<std::int16_t> samples, int channels,
                                              int sampleRate);

    // Length of one pass in milliseconds.
    double length() const;
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    // Empty for a streamed sound.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    bool streamed() const { return encoded_ != nullptr; }
    // The file's bytes of a streamed sound (null otherwise); decoders read them through SoundStream.
    const std::shared_ptr<const std::vector<unsigned char>>& encoded() const { return encoded_; }

    // Main thread: plays from startMs (taken modulo the length), then `repeats` more passes from the
    // beginning (endless: until stopped). Always answers a channel; without a device it is silent but
    // still ends on time.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int repeats = 0,
                                       const SoundTransform& transform = SoundTransform());

  private:
    static std::shared_ptr<Sound> decode(const std::string& path, bool streamed);
    Sound(std::vector<std::int16_t> samples, int channels, int sampleRate);
    Sound(std::shared_ptr<const std::vector<unsigned char>> encoded, std::int64_t frames, int channels,
          int sampleRate);

    std::vector<std::int16_t> samples_;
    std::shared_ptr<const std::vector<unsigned char>> encoded_;
    int channels_;
    int sampleRate_;
    std::int64_t frames_;
};

} // namespace platform
