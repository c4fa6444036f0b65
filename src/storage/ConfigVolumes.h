// The volume side of the settings: the music and sounds libraries clamp what they are given. The
// shell connects it at start-up (Config::setVolumes).
#pragma once

class ConfigVolumes {
  public:
    virtual ~ConfigVolumes() = default;
    virtual void setMusicVolume(double volume) = 0;
    virtual void setSoundVolume(double volume) = 0;
};
