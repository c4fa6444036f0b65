// Process-wide flags and the worlds. The main object itself, built later, extends this class;
// until then every subsystem can already read and set what the whole game shares.
#pragma once

#include <memory>
#include <optional>

#include "shell/TargetPlatform.h"

class World;
class Overworld;
class DreamWorld;
class FPSCounter;

class Main {
  public:
    static constexpr int TILE_SIZE = 48;

    static inline bool externalAudio = false;
    static inline bool mobile = false;
    // Empty until start-up chooses the platform this program runs as.
    static inline std::optional<TargetPlatform> platform;
    static inline bool touchscreen = false;
    static inline bool oneButton = false;
    static inline bool trailer = false;
    static inline bool swipeFromMoveToPush = false;
    static inline double minTileSizeOnScreen = 0;
    static inline bool verbose = false;
    static inline bool cheats = false;
    static inline std::shared_ptr<FPSCounter> fps;
    static inline std::shared_ptr<World> activeWorld;
    static inline std::shared_ptr<Overworld> overworld;
    static inline std::shared_ptr<DreamWorld> dreamWorld;
    // Written through the main object's focus setter once it exists.
    static inline bool focused = false;
    static inline double startTime = 0;

    // The flags this build runs with: PC, everything derived from it.
    static void setPlatformFlags(TargetPlatform value);

    // Back to the values the program starts with (tests).
    static void resetStatics();
};
