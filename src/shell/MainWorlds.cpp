// The worlds Main holds, for the dream and the world changes.
#include "shell/MainWorlds.h"

#include "dream/DreamWorld.h"
#include "overworld/Overworld.h"
#include "shell/GardenWorlds.h"
#include "shell/Main.h"

// Answers the dream's and the world changes' questions straight from Main's static pointers,
// keeping no copy, so a world replaced in Main is seen at the next call. Swaps go through
// Main::swapWorld, which both changes the display and sets the world that ticks. connect() hands
// out this very object, so it has to outlive its use there.
MainWorlds& MainWorlds::game() {
    static MainWorlds worlds;
    return worlds;
}

void MainWorlds::connect() {
    DreamSurroundings::useWorlds(*this);
    WorldChanges::connect(*this);
}

std::shared_ptr<Overworld> MainWorlds::garden() {
    return Main::overworld;
}

std::shared_ptr<DreamWorld> MainWorlds::dream() {
    return Main::dreamWorld;
}

bool MainWorlds::ticks(const World& world) {
    return Main::activeWorld.get() == &world;
}

void MainWorlds::tick(const std::shared_ptr<World>& world) {
    Main::activeWorld = world;
}

void MainWorlds::swapDream(DreamWorld& leaving, const std::shared_ptr<DreamWorld>& fresh) {
    Main::swapWorld(&leaving, fresh, fresh, Main::WorldPlace::Back);
}

std::shared_ptr<World> MainWorlds::inPlay() {
    return Main::activeWorld;
}

bool MainWorlds::dreamInPlay() {
    const auto& active = Main::activeWorld;
    const auto& dreaming = Main::dreamWorld;
    // Neither pointer ordering before the other means both share one owner. Two empty pointers
    // would match as well, hence the null checks first.
    return dreaming && active && !active.owner_before(dreaming) && !dreaming.owner_before(active);
}

void MainWorlds::buildWorlds() {
    GardenWorlds::buildWorlds();
}

void MainWorlds::swapIn(platform::DisplayObject* leaving, const std::shared_ptr<Overworld>& garden,
                        bool onTop) {
    Main::swapWorld(leaving, garden, garden, onTop ? Main::WorldPlace::Top : Main::WorldPlace::Back);
}
