// A playing sound's handle: position, stop, transform and the completion event.
#include "platform/sound/SoundChannel.h"

#include "platform/sound/Sound.h"
#include "platform/sound/SoundEngine.h"

namespace platform {

// A non-empty voice_ marks the play as live: calls reach the engine's output only while it is set,
// and both stop() and complete() clear it, leaving lastPosition_ to answer position().
SoundChannel::SoundChannel(std::shared_ptr<const Sound> sound, Voice voice, const SoundTransform& transform)
    : sound_(std::move(sound)), voice_(voice), transform_(transform) {}

double SoundChannel::position() const {
    return voice_ ? SoundEngine::output().position(voice_) : lastPosition_;
}

void SoundChannel::stop() {
    if (!voice_) return;
    lastPosition_ = SoundEngine::output().position(voice_);
    SoundEngine::output().stop(voice_);
    voice_ = Voice{};
    SoundEngine::forget(this);
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (voice_) SoundEngine::output().setTransform(voice_, transform);
}

void SoundChannel::complete() {
    // Cleared before the event goes out, so a listener that calls stop() returns at once and keeps
    // the length as the final position.
    voice_ = Voice{};
    lastPosition_ = sound_ ? sound_->length() : 0;
    auto keepAlive = shared_from_this();
    Event event(Event::SOUND_COMPLETE);
    dispatchEvent(event);
}

} // namespace platform
