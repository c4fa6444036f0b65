// One channel's way through a sound: its samples from a start frame, then further passes from the
// beginning, read in chunks of any size. A streamed sound is decoded as it goes by a decoder of the
// channel's own, so channels of one sound never share a position; a decoded sound is copied out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class Sound;
class SoundDecoder;

class SoundStream {
  public:
    // From startFrame (clamped into the sound), then `repeats` passes more (Sound::endless: for ever).
    SoundStream(std::shared_ptr<const Sound> sound, std::int64_t startFrame, int repeats);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Up to `frames` frames into out (interleaved, the sound's channels); fewer only once the last
    // pass has ended, 0 afterwards.
    std::size_t read(std::int16_t* out, std::size_t frames);
    bool ended() const { return ended_; }
    // The frame of the sound the next read starts at.
    std::int64_t position() const { return position_; }

  private:
    // Frames of the current pass copied or decoded into out, at most `frames`.
    std::size_t readPass(std::int16_t* out, std::size_t frames);
    void rewind();

    std::shared_ptr<const Sound> sound_;
    std::unique_ptr<SoundDecoder> decoder_;
    std::int64_t position_ = 0;
    int repeats_ = 0;
    bool ended_ = false;
};

} // namespace platform
