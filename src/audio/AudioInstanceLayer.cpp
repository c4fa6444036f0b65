// A playing layer: file choice, start position, looping, gain and fades.
#include "audio/AudioInstanceLayer.h"

#include "audio/AudioAlias.h"
#include "audio/AudioAliasFile.h"
#include "audio/AudioAliasLayer.h"
#include "audio/AudioInstance.h"
#include "audio/AudioLibrary.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"

#include <cmath>
#include <random>

namespace audio {
namespace {

// Needs count to be at least 1: at 0, count - 1 wraps to the largest size_t and the index would
// lie outside the list. pickFile tests for an empty list first. With one file the range is 0 to 0,
// so that file is the answer.
std::size_t pickIndex(std::size_t count) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

} // namespace

AudioInstanceLayer::AudioInstanceLayer(AudioInstance* instance, std::shared_ptr<AudioAliasLayer> alias)
    : alias(std::move(alias)), instance(instance) {
    // No channel exists yet, so this only works out the transform that play later hands to the
    // sound. It reads the instance's volume, alias and parent, which must be set before layers are
    // built.
    set_volume(1);
}

std::shared_ptr<AudioAliasFile> AudioInstanceLayer::pickFile() {
    if (alias->files.empty()) {
        platform::log("Failed to play `" + instance->alias->id + "`: a layer has no files");
        return nullptr;
    }
    auto file = alias->files[pickIndex(alias->files.size())];
    if (file->getFilePath().kind == FilePath::Kind::Missing) {
        platform::log("Failed to play `" + file->filename + "`: file does not exist");
        return nullptr;
    }
    return file;
}

void AudioInstanceLayer::listen() {
    // The listener holds the layer weakly: the layer owns the channel, so a strong capture in the
    // channel's listener would tie the two in a cycle.
    std::weak_ptr<AudioInstanceLayer> self = weak_from_this();
    completeToken_ = channel->addEventListener(platform::Event::SOUND_COMPLETE, [self](platform::Event&) {
        if (auto layer = self.lock()) layer->onSoundComplete();
    });
}

bool AudioInstanceLayer::play() {
    auto file = pickFile();
    if (!file) return false;
    auto sound = file->get();
    if (!sound) {
        // Found, but nothing could be decoded from it (the reason was logged when it was read).
        platform::log("Failed to play `" + file->filename + "`: no sound could be loaded");
        return false;
    }
    double start = 0;
    const double length = sound->length();
    // Without the length test fmod would give NaN for a length of 0. A file with reset set, or a
    // position that is not finite, starts at 0. With length 1000, position 2500 starts at 500, and
    // -300 gives -300, then 700.
    if (!file->reset && length > 0 && std::isfinite(instance->position)) {
        start = std::fmod(instance->position, length);
        if (start < 0) start += length;
    }
    channel = sound->play(start, 0, transform);
    listen();
    return true;
}

void AudioInstanceLayer::onSoundComplete() {
    // Keeps the layer alive to the end of the method, whatever stopping the instance releases.
    auto keepAlive = shared_from_this();
    if (channel) channel->removeEventListener(completeToken_);
    if (!instance->loop) {
        instance->stop();
        return;
    }
    auto file = pickFile();
    auto sound = file ? file->get() : nullptr;
    if (!sound) {
        if (file) platform::log("Failed to play `" + file->filename + "`: no sound could be loaded");
        instance->stop();
        return;
    }
    // Later rounds start at 0, not at the instance's position. A single file can repeat by itself
    // endlessly; with several files each plays once, so that its completion comes back here for a
    // new pick.
    channel = sound->play(0, alias->files.size() == 1 ? platform::Sound::endless : 0, transform);
    listen();
}

void AudioInstanceLayer::stop() {
    platform::Tween::stop(shared_from_this());
    fadeState = AudioInstanceLayerFadeState::None();
    if (channel) {
        // The listener goes before the channel stops, so a completion raised by stopping cannot
        // reach onSoundComplete, which would start a looping layer again.
        channel->removeEventListener(completeToken_);
        channel->stop();
    }
}

void AudioInstanceLayer::fadeTo(double volume, double duration) {
    // Asking again for the target already being faded to leaves the running fade alone, with its
    // first duration, instead of starting it over. _fadeTo skips this test.
    if (fadeState.kind == AudioInstanceLayerFadeState::Kind::FadingTo && fadeState.target == volume) return;
    _fadeTo(volume, duration);
}

void AudioInstanceLayer::_fadeTo(double volume, double duration) {
    auto self = shared_from_this();
    if (_volume == volume) {
        platform::Tween::stop(self);
        fadeState = AudioInstanceLayerFadeState::None();
        return;
    }
    fadeState = AudioInstanceLayerFadeState::FadingTo(volume);
    std::weak_ptr<AudioInstanceLayer> weak = self;
    platform::Tween::tween(self, duration,
                           {platform::TweenProperty::of("volume", this, &AudioInstanceLayer::get_volume,
                                                        &AudioInstanceLayer::set_volume, volume)})
        ->ease(platform::ease::linear)
        .onComplete([weak] {
            if (auto layer = weak.lock()) layer->fadeState = AudioInstanceLayerFadeState::None();
        });
}

void AudioInstanceLayer::updateTransform() {
    // With layer 0.5, instance 0.5, alias 1 and library 0.8 the gain is 0.2. A change to one of
    // the factors reaches the channel only when this runs again.
    transform.volume =
        _volume * instance->get_volume() * instance->alias->volume * instance->parent->get_volume();
    if (channel) channel->setSoundTransform(transform);
}

// Fades write through this setter too, so each step of a fade updates the channel. The value is
// stored as given, without clamping.
double AudioInstanceLayer::set_volume(double volume) {
    _volume = volume;
    updateTransform();
    return _volume;
}

} // namespace audio
