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
    // A new garden into Main::overworld and a new dream world into Main::dreamWorld: at start-up and
    // on every change between the day and the night garden.
    static void buildWorlds() {
        Main::overworld = Overworld::create();
        Main::dreamWorld = DreamWorld::create();
    }
    void build() override {
        buildWorlds();
        Progress::importHugs(Main::overworld->levels);
    }
    void checkHuggedAllSnowmenAchievement() override { Main::overworld->checkHuggedAllSnowmenAchievement(); }
    std::shared_ptr<World> world() override { return Main::overworld; }
    std::shared_ptr<platform::DisplayObject> displayObject() override { return Main::overworld; }
    void updateCameraTargetToTitle() override { Main::overworld->updateCameraTargetToTitle(); }
    void intro() override { Main::overworld->intro(); }
};
