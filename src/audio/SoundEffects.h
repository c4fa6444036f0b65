// Sound effects of the worlds, their rooms and entities, played by alias.
#pragma once

#include <functional>
#include <string>

class SoundEffects {
  public:
    SoundEffects() = delete;

    // Plays the effect through Audio, or hands it to `heard` when that is set.
    static void play(const std::string& alias);

    // Optional: a test seam, empty in the game. A headless test sets it to note the effects instead of
    // playing them.
    static inline std::function<void(const std::string& alias)> heard;
};
