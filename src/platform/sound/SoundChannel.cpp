// A playing sound's handle: position, stop, transform and the completion event.
#include "platform/sound/SoundChannel.h"

#include "platform/sound/Sound.h"
#include "platform/sound/SoundEngine.h"

#include <algorithm>

namespace platform {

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

SoundChannel::ListenerId SoundChannel::addCompleteListener(Listener listener) {
    const ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SoundChannel::removeCompleteListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void SoundChannel::complete() {
    voice_ = Voice{};
    lastPosition_ = sound_ ? sound_->length() : 0;
    // Listeners may remove themselves or others while this runs: call only those still registered.
    auto keepAlive = shared_from_this();
    std::vector<ListenerId> ids;
    for (const auto& entry : listeners_)
        ids.push_back(entry.first);
    for (ListenerId id : ids) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& e) { return e.first == id; });
        if (it == listeners_.end()) continue;
        Listener listener = it->second;
        listener();
    }
}

} // namespace platform
