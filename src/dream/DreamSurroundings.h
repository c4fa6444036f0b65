// What the dream needs of the game around it: the worlds the game holds (the garden beside the dream,
// the dream itself, the world the frame loop ticks, the swap of one for another on the stage) and the
// screen (the dark cover of its ending, the container its ending text joins, the screen's density).
// The game connects both at start-up; asking before that fails loudly.
#pragma once

#include <memory>

class DreamWorld;
class Overworld;
class World;

namespace platform {
class DisplayObject;
}

// The worlds beside the dream.
class DreamWorlds {
  public:
    virtual ~DreamWorlds() = default;
    // The garden beside the dream, and the dream world the game holds; null while there is none.
    virtual std::shared_ptr<Overworld> garden() = 0;
    virtual std::shared_ptr<DreamWorld> dream() = 0;
    // The frame loop ticks this world.
    virtual bool ticks(const World& world) = 0;
    // The frame loop ticks the world from now on (its display is already on the stage).
    virtual void tick(const std::shared_ptr<World>& world) = 0;
    // The fresh dream takes the place of the one leaving, behind what covers it.
    virtual void swapDream(DreamWorld& leaving, const std::shared_ptr<DreamWorld>& fresh) = 0;
    // A new garden and a new dream world, built from the record as it is now, take the places of
    // the ones the game holds (the same building as every change between the gardens).
    virtual void buildWorlds() = 0;
};

// The screen the dream is shown on.
class DreamScreen {
  public:
    virtual ~DreamScreen() = default;
    // The dark cover fades in over the seconds and stays.
    virtual void showDark(double seconds) = 0;
    // The ending's text joins the stage, above the world.
    virtual void showEndingText(const std::shared_ptr<platform::DisplayObject>& text) = 0;
    // Pixels per inch of the screen.
    virtual double screenDPI() = 0;
};

class DreamSurroundings {
  public:
    DreamSurroundings() = delete;

    static void useWorlds(DreamWorlds& worlds);
    static void useScreen(DreamScreen& screen);
    // Both are connected (start-up checks it).
    static bool connected();
    // Nothing connected (tests).
    static void reset();

    // Each throws platform::Error while nothing is connected.
    static DreamWorlds& worlds();
    static DreamScreen& screen();
};
