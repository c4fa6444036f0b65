// What the frame loop drives: the garden, the dream, the preloader and the layout editor are all
// worlds, and the main object ticks the active one once a frame.
#pragma once

class World {
  public:
    virtual ~World() = default;
    virtual void tick() = 0;
};
