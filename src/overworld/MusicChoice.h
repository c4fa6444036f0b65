// The garden's choice of background music, the dream drone and the overlays, run every focused frame.
// The choice is a function of the world's state; changes cross-fade, and every looping track starts
// at the shared uptime position so a change lands on the same beat of the new track.
#pragma once

#include "overworld/MusicWorld.h"

#include <optional>
#include <string>

class MusicChoice {
  public:
    explicit MusicChoice(MusicWorld& world) : world(world) {}
    virtual ~MusicChoice() = default;

    virtual void updateBackgroundMusic();
    virtual void updateOverlayMusic();
    virtual std::optional<MusicButterfly> getActiveButterfly();
    virtual double getButterflyDistance(const MusicButterfly& butterfly, double x, double y);
    virtual std::string getBackgroundMusicIdFromState();

    // The background music id chosen last; none until the first choice.
    std::optional<std::string> music;

  protected:
    MusicWorld& world;
};
