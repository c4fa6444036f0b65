// The worlds of the real game: the garden, built through Main::worldsFactory once loading has
// finished. The dream world's slot stays empty until the dream exists.
#pragma once

#include <memory>

#include "level/Level.h"
#include "overworld/Overworld.h"
#include "shell/GameWorlds.h"
#include "shell/Main.h"
#include "storage/Progress.h"

class GardenWorlds : public GameWorlds {
  public:
    void build() override {
        Main::overworld = Overworld::create();
        Progress::importHugs(Main::overworld->levels);
    }
    void checkHuggedAllSnowmenAchievement() override { Main::overworld->checkHuggedAllSnowmenAchievement(); }
    std::shared_ptr<World> world() override { return Main::overworld; }
    std::shared_ptr<platform::DisplayObject> displayObject() override { return Main::overworld; }
    void updateCameraTargetToTitle() override { Main::overworld->updateCameraTargetToTitle(); }
    void intro() override { Main::overworld->intro(); }
};
