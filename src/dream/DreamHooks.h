// Where the dream reaches the parts of the game above it: building a new garden and a new dream
// world in place of the current ones. Filled by the game at start-up; an empty hook does nothing.
#pragma once

#include <functional>
#include <memory>

class DreamWorld;

class DreamHooks {
  public:
    DreamHooks() = delete;

    // Builds a new garden and a new dream world as the game's worlds (Main::overworld and
    // Main::dreamWorld) and answers the new dream; empty: nothing is rebuilt.
    static inline std::function<std::shared_ptr<DreamWorld>()> buildWorlds;

    // Forgets every hook (tests).
    static void reset() { buildWorlds = nullptr; }
};
