// The worlds of the real game: the garden, built through Main::worldsFactory once loading has
// finished, and the dream world beside it.
#pragma once

#include <memory>

#include "dream/DreamWorld.h"
#include "level/Level.h"
#include "overworld/Overworld.h"
#include "shell/GameWorlds.h"
#include "shell/Main.h"
#include "storage/Progress.h"

class GardenWorlds : public GameWorlds {
  public:
    void build() override {
        Main::overworld = Overworld::create();
        Main::dreamWorld = DreamWorld::create();
        Progress::importHugs(Main::overworld->levels);
    }
    void checkHuggedAllSnowmenAchievement() override {}
    std::shared_ptr<World> world() override { return Main::overworld; }
    std::shared_ptr<platform::DisplayObject> displayObject() override { return Main::overworld; }
    void updateCameraTargetToTitle() override { Main::overworld->updateCameraTargetToTitle(); }
    void intro() override { Main::overworld->intro(); }
};
