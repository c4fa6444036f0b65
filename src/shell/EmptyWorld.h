// A world with nothing in it: what start-up hands over to while no garden is plugged in.
#pragma once

#include <memory>

#include "overworld/World.h"
#include "platform/Sprite.h"
#include "shell/GameWorlds.h"

class EmptyWorld : public platform::Sprite, public World {
  public:
    void tick() override { ++ticks; }
    long ticks = 0;

    // The worlds of a start-up without a garden: one empty world, nothing to build.
    class Worlds : public GameWorlds {
      public:
        void build() override { world_ = std::make_shared<EmptyWorld>(); }
        void checkHuggedAllSnowmenAchievement() override {}
        std::shared_ptr<World> world() override { return world_; }
        std::shared_ptr<platform::DisplayObject> displayObject() override { return world_; }
        void updateCameraTargetToTitle() override {}
        void intro() override {}

      private:
        std::shared_ptr<EmptyWorld> world_;
    };
};
