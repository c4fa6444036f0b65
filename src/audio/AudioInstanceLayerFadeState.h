// Whether a playing layer is fading, and to which volume.
#pragma once

namespace audio {

struct AudioInstanceLayerFadeState {
    enum class Kind { None, FadingTo };

    Kind kind = Kind::None;
    double target = 0;

    static AudioInstanceLayerFadeState None() { return {}; }
    static AudioInstanceLayerFadeState FadingTo(double volume) { return {Kind::FadingTo, volume}; }
    bool operator==(const AudioInstanceLayerFadeState&) const = default;
};

} // namespace audio
