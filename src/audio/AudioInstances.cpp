// Group operations on playing instances.
#include "audio/AudioInstances.h"

#include "audio/AudioInstance.h"
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

namespace audio {

void AudioInstances::fadeIn(double duration) {
    for (const auto& instance : std::vector(items_))
        instance->fadeIn(duration);
}

void AudioInstances::fadeOut(double duration) {
    for (const auto& instance : std::vector(items_))
        instance->fadeOut(duration);
}

void AudioInstances::fadeTo(double volume, double duration) {
    for (const auto& instance : std::vector(items_))
        instance->fadeTo(volume, duration);
}

// Stopped instances leave the library's list while this loop runs; the copy keeps both the
// iteration and the instances valid.
void AudioInstances::stop() {
    for (const auto& instance : std::vector(items_))
        instance->stop();
}

std::vector<AudioInstanceLayers> AudioInstances::get_layers() const {
    std::vector<AudioInstanceLayers> groups;
    for (const auto& instance : items_) {
        // Instances with 2 and 3 layers give groups of 2, 2 and 1. An item's place in a group is
        // therefore not its instance's index: the only item of the third group belongs to the
        // second instance. As i rises by one, a missing group is always the next one to append.
        for (std::size_t i = 0; i < instance->layers.size(); ++i) {
            if (i < groups.size())
                groups[i].push_back(instance->layers[i]);
            else
                groups.emplace_back(std::vector{instance->layers[i]});
        }
    }
    return groups;
}

// Sets each instance's own volume; the alias and library factors stay as they are. NaN is caught
// first because the clamp alone would make it 1.
double AudioInstances::set_volume(double volume) {
    const double clamped = std::isnan(volume) ? 0.0 : std::max(0.0, std::min(1.0, volume));
    for (const auto& instance : std::vector(items_)) {
        instance->fadingOut = false;
        // apply ends a running fade the way stop does, so a fade-out's completion stops its instance.
        platform::Tween::apply(
            instance, {platform::TweenProperty::of("volume", instance.get(), &AudioInstance::get_volume,
                                                   &AudioInstance::set_volume, clamped)});
    }
    return clamped;
}

bool AudioInstances::remove(const AudioInstance* instance) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [instance](const Item& item) { return item.get() == instance; });
    if (it == items_.end()) return false;
    // Erasing shifts later items and invalidates iterators from here on, so a loop over the live
    // list must not lead here.
    items_.erase(it);
    return true;
}

} // namespace audio
