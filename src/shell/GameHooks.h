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
    // What a world does with a key that no input mode takes (the idle mode takes the title, the
    // menu key, the steps, undo and reset): the ending's keys and the development keys.
    static void keyDown(Overworld& world, int32_t keyCode);
    // The project's folder of layout files, which the layout editor reads and writes.
    static inline std::string editorResources = "resources";
    // The cloud copy's merge reaching the live garden (part of install(); alone for tests).
    static void installCloudSave();
    // The scene's hints, HUD controls, fades and way into the dream as every level's screen (part of
    // install(); alone for tests).
    static void connectLevelScreen();
};
