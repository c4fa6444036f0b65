// What the frame loop ticks once per frame: the preloader, the garden, the dream world or the
// layout editor, whichever is active.
#pragma once

class World {
  public:
    virtual ~World() = default;
    virtual void tick() = 0;
};
