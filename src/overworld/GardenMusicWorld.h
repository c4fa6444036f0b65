// What the music choice reads of a garden (or dream) world: the player's pose and place, the level
// it is in, the title, menus and ending, and the progress the music depends on.
#pragma once

#include "overworld/MusicWorld.h"

class Overworld;

class GardenMusicWorld : public MusicWorld {
  public:
    explicit GardenMusicWorld(Overworld& world) : world(world) {}

    bool ending() const override;
    double endingStartTime() const override;
    bool titleScreen() const override;
    bool menuOpen() const override;
    std::string playerAnimation() const override;
    std::string lastMovementAnimation() const override;
    double playerX() const override;
    double playerY() const override;
    bool playerMoving() const override;
    bool playerHugging() const override;
    bool huggingMusicTimerSet() const override;
    std::string hugMusic() const override;
    bool canDream() const override;
    bool hasActiveLevel() const override;
    bool activeLevelCurrentlyCompleted() const override;
    bool activeLevelCompleted() const override;
    bool activeLevelSnowballsStacked() const override;
    bool playerOnOpenEntrance() const override;
    bool dream() const override;
    int countDreamSnowmen() const override;
    std::optional<MusicButterfly> activeButterfly() const override;
    double uptime() const override;

  private:
    Overworld& world;
};
