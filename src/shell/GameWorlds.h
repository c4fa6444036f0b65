// The worlds start-up builds and hands over to, behind one interface, so the garden plugs into
// start-up through a factory (Main::worldsFactory) without the shell knowing its classes. Without
// a factory, start-up hands over to an empty world.
#pragma once

#include <memory>

#include "overworld/World.h"

namespace platform {
class DisplayObject;
}

class GameWorlds {
  public:
    virtual ~GameWorlds() = default;
    // Builds the garden and the dream world into Main::overworld and Main::dreamWorld and imports
    // the hugs of the garden's levels. Main thread, once the load processes have finished.
    virtual void build() = 0;
    // The garden's own start-up achievement check (every snowman hugged).
    virtual void checkHuggedAllSnowmenAchievement() = 0;
    // The world the game starts in: the one the frame loop ticks and the one put on the stage.
    virtual std::shared_ptr<World> world() = 0;
    virtual std::shared_ptr<platform::DisplayObject> displayObject() = 0;
    // Frames the camera on the title, before the world joins the stage.
    virtual void updateCameraTargetToTitle() = 0;
    // Starts the opening sequence, once the world is on the stage.
    virtual void intro() = 0;
};
