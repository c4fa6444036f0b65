// The garden's music choice run for the dream: the same cross-fades, drone and layers, with the
// background id the dream world chooses from its own state.
#pragma once

#include <string>

#include "overworld/MusicChoice.h"

class DreamWorld;

class DreamMusicChoice : public MusicChoice {
  public:
    DreamMusicChoice(MusicWorld& world, DreamWorld& dream) : MusicChoice(world), dream(dream) {}

    std::string getBackgroundMusicIdFromState() override;

  private:
    DreamWorld& dream;
};
