// What a thought bubble that turns by itself needs of the game around it: the grid and camera of
// the world whose player it follows, and the HUD whose touch controls it keeps clear of. The game
// connects it once at start-up (Bubble::useSurroundings); a bubble that turns by itself before that
// throws.
#pragma once

class Entities;
class HUD;
namespace camera {
class Camera;
}

class BubbleSurroundings {
  public:
    virtual ~BubbleSurroundings() = default;

    // What the placement search looks at: the level's grid (the active level's, else the world's
    // own outside the levels; null for none) and the camera that puts its tiles on screen (null:
    // no world, nothing on the grid to keep clear of).
    struct World {
        const Entities* level = nullptr;
        camera::Camera* camera = nullptr;
    };

    // The world whose player the thought bubble follows (the garden or the dream).
    virtual World world() = 0;
    // The one HUD; null while there is none.
    virtual HUD* hud() = 0;
};
