// A playing instance: start, delay, fades and its end.
#include "audio/AudioInstance.h"

#include "audio/AudioAlias.h"
#include "audio/AudioInstanceLayer.h"
#include "audio/AudioLibrary.h"
#include "platform/Tween.h"

namespace audio {

AudioInstance::AudioInstance(std::shared_ptr<AudioAlias> alias, double position, double volume, bool loop,
                             AudioLibrary* parent)
    : alias(std::move(alias)), loop(loop), parent(parent), position(position), _volume(volume) {
    for (const auto& layer : this->alias->layers)
        layers.push_back(std::make_shared<AudioInstanceLayer>(this, layer));
}

void AudioInstance::start() {
    if (alias->delay > 0) {
        std::weak_ptr<AudioInstance> self = weak_from_this();
        delayTimer_ = platform::Tween::timer(alias->delay);
        delayTimer_->onComplete([self] {
            if (auto instance = self.lock()) {
                instance->delayTimer_.reset();
                instance->play();
            }
        });
    } else {
        play();
    }
}

void AudioInstance::play() {
    // An instance stopped while its delay ran stays silent.
    if (finished) return;
    bool started = false;
    for (const auto& layer : std::vector(layers))
        started = layer->play() || started;
    // A one-shot sound of which nothing could start would never end by itself: end it now, so it
    // does not stay in the playing list for ever. A looping one stays, so callers that restart
    // missing music do not retry every frame.
    if (!started && !loop && !finished) finish();
}

platform::TweenProperty AudioInstance::volumeTo(double end) {
    return platform::TweenProperty::of("volume", this, &AudioInstance::get_volume, &AudioInstance::set_volume,
                                       end);
}

void AudioInstance::fadeIn(double duration) {
    if (finished) return;
    fadingOut = false;
    auto self = shared_from_this();
    platform::Tween::apply(self, {volumeTo(0)});
    platform::Tween::tween(self, duration, {volumeTo(1)})->ease(platform::ease::linear);
}

void AudioInstance::fadeOut(double duration) {
    if (finished || fadingOut) return;
    fadingOut = true;
    std::weak_ptr<AudioInstance> weak = weak_from_this();
    platform::Tween::tween(shared_from_this(), duration, {volumeTo(0)})
        ->ease(platform::ease::linear)
        .onComplete([weak] {
            if (auto instance = weak.lock()) instance->stop();
        });
}

void AudioInstance::fadeTo(double volume, double duration) {
    if (finished) return;
    fadingOut = false;
    platform::Tween::tween(shared_from_this(), duration, {volumeTo(volume)})->ease(platform::ease::linear);
}

void AudioInstance::stop() {
    if (!finished) finish();
}

void AudioInstance::finish() {
    auto self = shared_from_this();
    for (const auto& layer : std::vector(layers))
        layer->stop();
    if (delayTimer_) {
        // Silently: its completion would start the instance that is ending.
        platform::Tween::stop(delayTimer_, false, false);
        delayTimer_.reset();
    }
    // A running fade-out's completion stops this instance again from in here; that second run
    // ends in the same state.
    platform::Tween::stop(self);
    finished = true;
    parent->playing.remove(this);
}

double AudioInstance::set_volume(double volume) {
    _volume = volume;
    for (const auto& layer : layers)
        layer->updateTransform();
    return _volume;
}

} // namespace audio
