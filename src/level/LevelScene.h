// What a level needs of the screen around every world: the hints that teach undo, reset, sleeping and
// swiping, the HUD's undo and reset controls, and the full-screen fades with the way into the dream.
// The game connects its screen once at start-up (and says so if it has not); until then, in headless
// runs and tests, the plain screen shows nothing and runs a fade's callback at once.
#pragma once

#include <functional>
#include <string>

class Level;
class LevelWorld;

// The thought bubble's hints.
class LevelHints {
  public:
    virtual ~LevelHints() = default;
    virtual void showResetPrompt(Level& level) = 0;
    virtual void showUndoPrompt(Level& level) = 0;
    // The arrow hint (the registered sheet `sheet`).
    virtual void showSleepPrompt(Level& level, const std::string& sheet) = 0;
    // The first level's swipe hints, queued in the resting chain on touch screens.
    virtual void showSwipeHint(Level& level) = 0;
    // Asks the player whether they enjoy the game.
    virtual void showRatingPrompt(Level& level) = 0;
};

// The HUD's undo and reset controls.
class LevelControls {
  public:
    virtual ~LevelControls() = default;
    virtual void highlightUndo(bool highlighted) = 0;
    virtual void highlightReset(bool highlighted) = 0;
    // Shows the undo control (after a reset).
    virtual void showUndoControl() = 0;
    // The undo control is held down.
    virtual bool undoControlDown() const = 0;
};

// The full-screen fades and the way into the dream.
class LevelPassages {
  public:
    virtual ~LevelPassages() = default;
    // The light or dark fade: in over `seconds`, the callback, out again.
    virtual void lightTransition(double seconds, std::function<void()> callback) = 0;
    virtual void darkTransition(double seconds, std::function<void()> callback) = 0;
    // The player fell asleep on a bench of `garden`: the dream world takes its place.
    virtual void enterDream(LevelWorld& garden) = 0;
};

// The screen every level shares.
class LevelScene {
  public:
    LevelScene() = delete;

    // Start-up connects the game's screen once; every argument must be given.
    static void connect(LevelHints& hints, LevelControls& controls, LevelPassages& passages);
    // The game's screen is connected (start-up checks it).
    static bool connected();
    // Back to the plain screen (tests).
    static void reset();

    static LevelHints& hints();
    static LevelControls& controls();
    static LevelPassages& passages();
};
