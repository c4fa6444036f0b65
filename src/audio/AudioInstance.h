// One play of an alias: a playing layer per alias layer, started at once or after the alias's delay,
// with a volume that fades in, out (then stops) or to a level through the tween engine.
#pragma once

#include <memory>
#include <vector>

namespace platform {
class Actuator;
struct TweenProperty;
} // namespace platform

namespace audio {

class AudioAlias;
class AudioInstanceLayer;
class AudioLibrary;

class AudioInstance : public std::enable_shared_from_this<AudioInstance> {
  public:
    AudioInstance(std::shared_ptr<AudioAlias> alias, double position, double volume, bool loop,
                  AudioLibrary* parent);
    // Starts the layers now, or arms the delay timer. The library calls it right after construction.
    void start();

    const std::shared_ptr<AudioAlias> alias;
    bool finished = false;
    bool fadingOut = false;
    std::vector<std::shared_ptr<AudioInstanceLayer>> layers;
    const bool loop;
    AudioLibrary* const parent;
    const double position; // milliseconds

    void fadeIn(double duration = 1);
    void fadeOut(double duration = 1);
    void fadeTo(double volume, double duration = 1);
    void stop();
    void finish();
    void play();

    double get_volume() const { return _volume; }
    double set_volume(double volume);

  private:
    platform::TweenProperty volumeTo(double end);

    double _volume;
    std::shared_ptr<platform::Actuator> delayTimer_;
};

} // namespace audio
