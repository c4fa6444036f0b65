// The settings' volumes applied to the two sound libraries, which clamp them.
#pragma once

#include "audio/Audio.h"
#include "storage/ConfigVolumes.h"

class AudioVolumes : public ConfigVolumes {
  public:
    void setMusicVolume(double volume) override { Audio::music.set_volume(volume); }
    void setSoundVolume(double volume) override { Audio::sounds.set_volume(volume); }
};
