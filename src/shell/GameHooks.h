// Puts the parts of the game together: connects each interface the lower folders declare to the
// object of the shell that implements it (the list is install()), and takes the garden's keys that no
// input mode takes.
#pragma once

#include <cstdint>

class Overworld;

class GameHooks {
  public:
    GameHooks() = delete;

    // Connects every interface the parts below declare. Start-up calls it once, before the worlds
    // are built.
    static void install();
    // What a world does with a key that no input mode takes (the idle mode takes the title, the
    // menu key, the steps, undo and reset): the ending's keys and the layout editor's key.
    static void keyDown(Overworld& world, int32_t keyCode);
    // The cloud copy's merge reaching the live garden (part of install(); alone for tests).
    static void installCloudSave();
    // The settings acting on the running application's window and the two sound libraries (part
    // of install(); alone for tests).
    static void installSettings();
};
