// The game around the menus as a test sees it: no world in play, no garden, no covers; it counts the
// player's shrugs.
//   testsupport::RecordingMenuWorlds worlds;
//   Menu::useWorlds(worlds);
#pragma once

#include <memory>

#include "menus/MenuWorlds.h"

namespace testsupport {

class RecordingMenuWorlds final : public MenuWorlds {
  public:
    std::shared_ptr<Overworld> inPlay() override { return nullptr; }
    std::shared_ptr<Overworld> garden() override { return nullptr; }
    std::shared_ptr<Transition> lightCover() override { return nullptr; }
    std::shared_ptr<Transition> darkCover() override { return nullptr; }
    void shrug() override { ++shrugs; }

    int shrugs = 0;
};

} // namespace testsupport
