// Where the dream reaches the parts of the game above it: building a new garden and a new dream
// world in place of the current ones, the dark cover that closes its ending and the stage container
// its ending text goes into. Filled by the game at start-up; an empty hook does nothing.
#pragma once

#include <functional>
#include <memory>

class DreamWorld;

namespace platform {
class DisplayObject;
}

class DreamHooks {
  public:
    DreamHooks() = delete;

    // Builds a new garden and a new dream world as the game's worlds (Main::overworld and
    // Main::dreamWorld) and answers the new dream; empty: nothing is rebuilt.
    static inline std::function<std::shared_ptr<DreamWorld>()> buildWorlds;
    // The dark cover fades in over the seconds and stays.
    static inline std::function<void(double seconds)> showDark;
    // The ending's text joins the stage, above the world.
    static inline std::function<void(const std::shared_ptr<platform::DisplayObject>& text)> showEndingText;

    // Forgets every hook (tests).
    static void reset() {
        buildWorlds = nullptr;
        showDark = nullptr;
        showEndingText = nullptr;
    }
};
