// The process-wide flags this build runs with: the target platform and what follows from it. Every
// floor of the game reads them; start-up sets them once, before any other thread exists, and the
// main object (which derives from this class) is where the shell reads them as Main's statics.
#pragma once

#include <optional>

#include "base/TargetPlatform.h"

class MainFlags {
  public:
    // Start-up: true when not mobile; the sound then also reloads its definition on focus.
    static inline bool externalAudio = false;
    // The platform is iOS, Android or Blackberry.
    static inline bool mobile = false;
    // Empty until start-up chooses the platform this program runs as.
    static inline std::optional<TargetPlatform> platform;
    // Touch input is the primary input.
    static inline bool touchscreen = false;
    static inline bool oneButton = false;
    static inline bool trailer = false;
    static inline bool swipeFromMoveToPush = false;
    // The smallest tile on the screen, in inches, that a finger can still hit.
    static inline double minTileSizeOnScreen = 0;
    static inline bool verbose = false;
    static inline bool cheats = false;
    // The window has focus; written through Main::set_focused once start-up has run.
    static inline bool focused = false;

    // The flags this build runs with: the value, and everything derived from it.
    static void setPlatformFlags(TargetPlatform value);
    // Back to the values the program starts with (tests).
    static void reset();

  protected:
    // Only the main object is one; everything else reads the statics.
    MainFlags() = default;
};
