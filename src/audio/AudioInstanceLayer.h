// One layer of a playing instance: plays one file of its alias layer at a time on a channel, with its
// own volume and fade. The channel's gain is layer x instance x alias x library volume.
#pragma once

#include "audio/AudioInstanceLayerFadeState.h"
#include "platform/EventDispatcher.h"
#include "platform/sound/SoundTransform.h"

#include <memory>

namespace platform {
class SoundChannel;
}

namespace audio {

class AudioAliasFile;
class AudioAliasLayer;
class AudioInstance;

class AudioInstanceLayer : public std::enable_shared_from_this<AudioInstanceLayer> {
  public:
    AudioInstanceLayer(AudioInstance* instance, std::shared_ptr<AudioAliasLayer> alias);

    const std::shared_ptr<AudioAliasLayer> alias;
    AudioInstance* const instance;
    // The channel of the sound now or last started (kept after it stopped: writes to it are ignored).
    std::shared_ptr<platform::SoundChannel> channel;
    platform::SoundTransform transform;
    AudioInstanceLayerFadeState fadeState;

    // Starts a file of the layer from the instance's position; false when nothing could start.
    bool play();
    void stop();
    void fadeTo(double volume, double duration = 1);
    void _fadeTo(double volume, double duration);
    void updateTransform();
    void onSoundComplete();

    double get_volume() const { return _volume; }
    double set_volume(double volume);

  private:
    // A file picked at random with its sound, or none (logged) when it cannot play.
    std::shared_ptr<AudioAliasFile> pickFile();
    void listen();

    double _volume = 1;
    platform::ListenerToken completeToken_;
};

} // namespace audio
