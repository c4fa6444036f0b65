// What the menus reach outside themselves for: sounds, the browser, quitting, the gamepad and the
// player's shrug. An empty hook takes the plain route (Audio, the platform's opener, a flushed quit);
// tests and the shell replace them.
#pragma once

#include <functional>
#include <string>

class MenuHooks {
  public:
    MenuHooks() = delete;

    // Optional (a test seam): plays a sound of the menus at full volume; unset, the audio libraries.
    static inline std::function<void(const std::string& id)> play;
    // Optional (a test seam): opens an address in the browser and answers whether it was opened;
    // unset, the platform's opener.
    static inline std::function<bool(const std::string& url)> openURL;
    // Optional (a test seam): ends the program; unset, every queued save is written and the
    // platform quits.
    static inline std::function<void()> quit;
    // Whether a gamepad drives the game (Z then goes back, as Escape does).
    static inline std::function<bool()> gamepadActive;
    // The player shrugs (after turning down the rating prompt).
    static inline std::function<void()> shrug;

    static void reset() {
        play = nullptr;
        openURL = nullptr;
        quit = nullptr;
        gamepadActive = nullptr;
        shrug = nullptr;
    }
};
