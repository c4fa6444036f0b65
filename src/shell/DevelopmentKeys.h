// The garden's keys for development (on the development platform) and for recording trailers: a
// screenshot, clearing the progress, the HUD's scale, completing levels, camera pans and zooms,
// the title image and a wave. The layout editor's key stays with GameHooks::keyDown.
#pragma once

namespace platform {
class KeyboardEvent;
}

class Overworld;

class DevelopmentKeys {
  public:
    DevelopmentKeys() = delete;

    // Runs what the key does in `world`, when the platform (or trailer mode) allows it; every other
    // key, and every key on a player's platform, does nothing here.
    static void keyDown(Overworld& world, const platform::KeyboardEvent& event);

    static constexpr int SCREENSHOT = 48;   // 0
    static constexpr int CLEAR = 46;        // Delete
    static constexpr int SMALLER_HUD = 189; // minus
    static constexpr int LARGER_HUD = 187;  // equals
    static constexpr int COMPLETE = 67;     // C; with Shift, every level
    static constexpr int PAN = 80;          // P
    static constexpr int TITLE = 84;        // T
    static constexpr int PAN_UP = 73;       // I
    static constexpr int PAN_LEFT = 74;     // J
    static constexpr int PAN_DOWN = 75;     // K
    static constexpr int PAN_RIGHT = 76;    // L
    static constexpr int CLOSER = 85;       // U
    static constexpr int FARTHER = 79;      // O
    static constexpr int WAVE = 191;        // slash
};
