// Where the dream reaches the parts of the game above it: the dark cover that closes its ending and
// the stage container its ending text goes into (new worlds come through Progress::buildWorlds).
// Filled by the game at start-up; an empty hook does nothing.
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

    // The dark cover fades in over the seconds and stays.
    static inline std::function<void(double seconds)> showDark;
    // The ending's text joins the stage, above the world.
    static inline std::function<void(const std::shared_ptr<platform::DisplayObject>& text)> showEndingText;

    // Forgets every hook (tests).
    static void reset() {
        showDark = nullptr;
        showEndingText = nullptr;
    }
};
