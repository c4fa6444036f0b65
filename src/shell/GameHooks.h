// Joins the parts of the game that were built apart: fills the hook tables of the garden, level
// play, entities, HUD and bubbles with the real HUD, bubble, fades, route search and saved progress,
// the input modes and the menus. Hooks whose owners do not exist yet stay empty.
#pragma once

#include <cstdint>
#include <string>

class Overworld;

class GameHooks {
  public:
    GameHooks() = delete;

    // Fills every hook whose owner exists. Start-up calls it once, before the worlds are built.
    static void install();
    // What the garden does with a key beside the idle input mode (which takes the steps, undo and
    // reset): Escape opens the settings, and a step key dismisses the title.
    static void keyDown(Overworld& world, int32_t keyCode);
    // The project's folder of layout files, which the layout editor reads and writes.
    static inline std::string editorResources = "resources";
    // The cloud copy's merge reaching the live garden (part of install(); alone for tests).
    static void installCloudSave();
};
