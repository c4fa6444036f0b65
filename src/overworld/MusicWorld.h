// What the music choice reads of a world (the garden or the dream): the player's pose, the level the
// player is in, the title, menus and ending, and the progress the music depends on.
#pragma once

#include <optional>
#include <string>

// The butterfly that drives the butterfly overlay: its tile, its current animation, and the offset of
// its body (the "Butterfly Body" hotspot of the frame its view shows) from that tile.
struct MusicButterfly {
    double x = 0;
    double y = 0;
    std::string animation;
    double bodyX = 0;
    double bodyY = 0;
};

class MusicWorld {
  public:
    virtual ~MusicWorld() = default;

    virtual bool ending() const = 0;
    // Milliseconds of uptime when the ending began.
    virtual double endingStartTime() const = 0;
    virtual bool titleScreen() const = 0;
    virtual bool menuOpen() const = 0;
    // The player's current animation, and its last movement animation ("" when none).
    virtual std::string playerAnimation() const = 0;
    virtual std::string lastMovementAnimation() const = 0;
    virtual double playerX() const = 0;
    virtual double playerY() const = 0;
    // The player's state is Moving / Hugging.
    virtual bool playerMoving() const = 0;
    virtual bool playerHugging() const = 0;
    // The hug music holds while the level's short timer after a hug runs.
    virtual bool huggingMusicTimerSet() const = 0;
    virtual std::string hugMusic() const = 0;
    // The progress record's canDream is the boolean true.
    virtual bool canDream() const = 0;
    virtual bool hasActiveLevel() const = 0;
    // The active level's live test (no loose snowball now) and its stored completed property.
    virtual bool activeLevelCurrentlyCompleted() const = 0;
    virtual bool activeLevelCompleted() const = 0;
    virtual bool activeLevelSnowballsStacked() const = 0;
    // The world's grid holds an open entrance at the player's tile.
    virtual bool playerOnOpenEntrance() const = 0;
    // This world is the dream world.
    virtual bool dream() const = 0;
    virtual int countDreamSnowmen() const = 0;
    // The first butterfly of the active level's entities; none without an active level.
    virtual std::optional<MusicButterfly> activeButterfly() const = 0;
    // Milliseconds since the game started (the game's uptime): the one clock every track starts on,
    // and the one the ending's start is stamped on.
    virtual double uptime() const = 0;
};
