// Group operations on playing layers.
#include "audio/AudioInstanceLayers.h"

#include "audio/AudioInstanceLayer.h"
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

namespace audio {

void AudioInstanceLayers::fadeTo(double volume, double duration) {
    for (const auto& layer : std::vector(items_))
        layer->fadeTo(volume, duration);
}

double AudioInstanceLayers::set_volume(double volume) {
    // The NaN test must come first: min(1.0, NaN) answers 1.0, so NaN would otherwise turn into
    // full volume. 1.5 becomes 1 and -0.2 becomes 0.
    const double clamped = std::isnan(volume) ? 0.0 : std::max(0.0, std::min(1.0, volume));
    for (const auto& layer : std::vector(items_)) {
        // Going through the tween engine, not straight to the setter, also deals with a fade
        // running on the same property.
        platform::Tween::apply(
            layer, {platform::TweenProperty::of("volume", layer.get(), &AudioInstanceLayer::get_volume,
                                                &AudioInstanceLayer::set_volume, clamped)});
    }
    return clamped;
}

} // namespace audio
