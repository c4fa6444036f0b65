// What a bubble needs from the world and the shell above it: the active world's snowmen and camera,
// and the HUD whose controls it keeps clear of. The shell fills these in; an empty hook means no
// such thing (a lone bubble in a test).
#pragma once

#include <functional>

class Entities;
class HUD;
namespace camera {
class Camera;
}

class BubbleServices {
  public:
    BubbleServices() = delete;

    // What the placement search looks at: the level's grid (the active level's, else the world's
    // own outside the levels; null for none) and the camera that puts its tiles on screen.
    struct World {
        const Entities* level = nullptr;
        camera::Camera* camera = nullptr;
    };

    // The world whose player the thought bubble follows (the garden or the dream).
    static inline std::function<World()> world;
    // The one HUD (touch screens: its visible controls are kept clear of).
    static inline std::function<HUD*()> hud;

    // Forgets every hook (tests).
    static void reset() {
        world = nullptr;
        hud = nullptr;
    }
};
