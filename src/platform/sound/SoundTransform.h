// Volume and stereo placement of a playing sound; one transform may be handed to many channels.
#pragma once

namespace platform {

class SoundTransform {
  public:
    SoundTransform() = default;
    SoundTransform(double volume, double pan) : volume(volume), pan(pan) {}

    double volume = 1.0; // gain; the output clamps it to 0..1
    double pan = 0.0;    // -1 left .. 1 right
};

} // namespace platform
