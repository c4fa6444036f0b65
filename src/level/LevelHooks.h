// What level play needs from the parts of the game above it that may not be there (the thought
// bubble's prompts, the HUD's controls, the full-screen fade and the route search). The bubble and
// the saved level come through the garden's own hooks.
// Whoever builds those fills the hooks at start-up; an empty hook does the plain thing noted.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Entity;
class Level;
class Overworld;

class LevelHooks {
  public:
    LevelHooks() = delete;

    // The closed entrances connected to `door` that a completion opens; empty hook: `door` alone.
    static inline std::function<std::vector<std::shared_ptr<Entity>>(const std::shared_ptr<Entity>& door,
                                                                     Overworld& world)>
        findNearbyClosedDoors;
    // The player can walk to (x, y) with the listed tiles blocked; empty hook: yes.
    static inline std::function<bool(int32_t x, int32_t y, Overworld& world,
                                     const std::vector<std::pair<int32_t, int32_t>>& blocked)>
        reachable;
    // The light full-screen fade: in over `seconds`, the callback, out again; empty hook: the callback
    // at once.
    static inline std::function<void(double seconds, std::function<void()> callback)> lightTransition;
    // The hint bubbles and highlighted buttons that teach reset and undo; empty hooks: nothing.
    static inline std::function<void(Level& level)> showResetPrompt;
    static inline std::function<void(Level& level)> showUndoPrompt;
    static inline std::function<void(bool highlighted)> highlightUndo;
    static inline std::function<void(bool highlighted)> highlightReset;
    // The HUD's undo control is held down; empty hook: no.
    static inline std::function<bool()> undoControlDown;
    // Shows the HUD's undo control (after a reset).
    static inline std::function<void()> showUndoControl;

    // A snowman was hugged: the garden checks whether every snowman has been; empty hook: nothing.
    static inline std::function<void(Overworld& world)> huggedSnowman;
    // The player fell asleep on a bench: the dream world takes over; empty hook: the garden stays.
    static inline std::function<void(Overworld& world)> enterDream;
    // The dark full-screen fade: in over `seconds`, the callback, out again; empty hook: the callback
    // at once.
    static inline std::function<void(double seconds, std::function<void()> callback)> darkTransition;
    // The arrow hint (the registered sheet `sheet`) in the thought bubble; empty hook: nothing.
    static inline std::function<void(Level& level, const std::string& sheet)> showSleepPrompt;

    // The first level's swipe hints, queued in the resting chain on touch screens; empty hook: nothing.
    static inline std::function<void(Level& level)> swipeHint;

    // Forgets every hook (tests).
    static void reset() {
        swipeHint = nullptr;
        findNearbyClosedDoors = nullptr;
        reachable = nullptr;
        lightTransition = nullptr;
        showResetPrompt = nullptr;
        showUndoPrompt = nullptr;
        highlightUndo = nullptr;
        highlightReset = nullptr;
        undoControlDown = nullptr;
        showUndoControl = nullptr;
        huggedSnowman = nullptr;
        enterDream = nullptr;
        darkTransition = nullptr;
        showSleepPrompt = nullptr;
    }
};
