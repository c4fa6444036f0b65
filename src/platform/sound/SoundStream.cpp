// Passes through a sound, chunk by chunk, wrapping to the beginning between passes.
#include "platform/sound/SoundStream.h"

#include "platform/Error.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <cstring>

namespace platform {

SoundStream::SoundStream(std::shared_ptr<const Sound> sound, std::int64_t startFrame, int repeats)
    : sound_(std::move(sound)), repeats_(repeats < 0 ? 0 : repeats) {
    const std::int64_t frames = sound_ ? sound_->frames() : 0;
    if (frames <= 0) {
        ended_ = true;
        return;
    }
    position_ = std::clamp<std::int64_t>(startFrame, 0, frames - 1);
    if (sound_->streamed()) {
        // The bytes decoded once already when the sound loaded, so opening them again succeeds; if
        // it does not, the channel is silent rather than the caller's play failing.
        try {
            decoder_ = std::make_unique<SoundDecoder>(sound_->encoded(), "in memory");
        } catch (const Error&) {
            ended_ = true;
            return;
        }
        if (position_ > 0 && !decoder_->seek(position_)) ended_ = true;
    }
}

SoundStream::~SoundStream() = default;

std::size_t SoundStream::readPass(std::int16_t* out, std::size_t frames) {
    const auto left = static_cast<std::size_t>(sound_->frames() - position_);
    const std::size_t want = std::min(frames, left);
    std::size_t got = 0;
    if (decoder_) {
        got = decoder_->read(out, want);
    } else {
        const std::size_t channels = static_cast<std::size_t>(sound_->channels());
        std::memcpy(out, sound_->samples().data() + static_cast<std::size_t>(position_) * channels,
                    want * channels * sizeof(std::int16_t));
        got = want;
    }
    position_ += static_cast<std::int64_t>(got);
    // A decoder that gives out before the counted end closes the pass there.
    if (got < want) position_ = sound_->frames();
    return got;
}

void SoundStream::rewind() {
    position_ = 0;
    if (decoder_ && !decoder_->seek(0)) ended_ = true;
}

std::size_t SoundStream::read(std::int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    const std::size_t channels = ended_ ? 0 : static_cast<std::size_t>(sound_->channels());
    while (!ended_ && done < frames) {
        const bool fromTheStart = position_ == 0;
        const std::size_t got = readPass(out + done * channels, frames - done);
        done += got;
        if (got == 0 && fromTheStart) ended_ = true; // nothing decodes at all: no endless spinning
        if (ended_ || position_ < sound_->frames()) continue;
        if (repeats_ == 0) {
            ended_ = true;
        } else {
            if (repeats_ != Sound::endless) --repeats_;
            rewind();
        }
    }
    return done;
}

} // namespace platform
