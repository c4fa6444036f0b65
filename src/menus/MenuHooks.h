// Test seams of the menus: their sounds, the browser and quitting. An empty hook takes the plain
// route (Audio, the platform's opener, a flushed quit), as the running game does; tests replace them.
// What the menus need of the game around them is MenuWorlds.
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

    static void reset() {
        play = nullptr;
        openURL = nullptr;
        quit = nullptr;
    }
};
