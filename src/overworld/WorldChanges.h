// The changes of world the saved progress drives: into the night garden and back out to the day
// garden through the first room's gate, and clearing the progress. Each changes the record
// (storage/Progress.h) and leaves new or reset worlds where the game holds them.
#pragma once

#include <memory>

class Overworld;
class World;

namespace platform {
class DisplayObject;
}

// The worlds the game holds, as the world changes need them. The shell implements it on the
// worlds it holds and connects it at start-up (WorldChanges::connect).
class HeldWorlds {
  public:
    virtual ~HeldWorlds() = default;
    // The garden the game holds; null while there is none.
    virtual std::shared_ptr<Overworld> garden() = 0;
    // The world the frame loop ticks; null while there is none.
    virtual std::shared_ptr<World> inPlay() = 0;
    // The dream world the game holds is the one in play.
    virtual bool dreamInPlay() = 0;
    // A new garden and a new dream world, built from the record as it is now, take the places of
    // the ones the game holds.
    virtual void buildWorlds() = 0;
    // `garden` takes the place of `leaving` on the stage, behind its parent's other children or on
    // top of them (nothing moves when `leaving` is null or off the stage), and becomes the world
    // in play.
    virtual void swapIn(platform::DisplayObject* leaving, const std::shared_ptr<Overworld>& garden,
                        bool onTop) = 0;
};

class WorldChanges {
  public:
    WorldChanges() = delete;

    static void connect(HeldWorlds& worlds);
    static bool connected();
    // Nothing connected (tests).
    static void reset();
    // The connected worlds; throws platform::Error while nothing is connected.
    static HeldWorlds& worlds();

    // The record moves to the night garden (Progress::progressToNightWorld), then new worlds are
    // built; the new garden plays its intro when it joins the stage. The caller puts it there.
    static void beginDreaming();
    // The record back to a fresh day garden (Progress::progressToMainWorld), then new worlds that
    // play the intro. The caller puts the new garden on the stage.
    static void goBackToMainWorld();
    // Erases the progress (Progress::clearRecord) and puts the game back in its first state: new
    // worlds in the place of the world in play when the night garden was in force, otherwise the
    // day garden reset in place (and put back on the stage when the dream was in play).
    static void clear();

  private:
    // New worlds from the current record, the new garden set to play its intro.
    static void rebuildWorlds(HeldWorlds& worlds);
    // The garden back as its layout built it, the player at the first room's spawn tile, walking
    // in through the gate again; false when it has no first room or no player (nothing more to do).
    static bool resetGarden(Overworld& garden);
};
