// Which object of the game implements which interface of the parts below, connected once at start-up;
// the cloud copy's reach into the live garden; and the keys of the garden that no input mode takes.
#include "shell/GameHooks.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "base/TargetPlatform.h"
#include "entities/Entity.h"
#include "input/InputModes.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "level/LevelProgress.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "shell/AudioVolumes.h"
#include "shell/DreamSide.h"
#include "shell/EditorSide.h"
#include "shell/GardenSide.h"
#include "shell/HudSide.h"
#include "shell/LevelSide.h"
#include "shell/Main.h"
#include "shell/MenuSide.h"
#include "shell/StageConfigDisplay.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Progress.h"

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_SPACE = 32;
constexpr int32_t KEY_ENTER = 13;
constexpr int32_t KEY_E = 69;

// The garden's level at this number, or null when the garden has none there.
Level* gardenLevel(Overworld& world, int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= world.levels.size()) return nullptr;
    return world.levels[static_cast<std::size_t>(number)].get();
}

} // namespace

void GameHooks::install() {
    // ConfigDisplay, ConfigVolumes: the running application's window and the two sound libraries.
    installSettings();
    // SnowmanGarden: the garden of the game.
    Overworld::installServices();
    // LevelTextSizes: the level data, as the progress record converts and merges.
    Progress::useLevelTexts(LevelData::textSizes());
    // GardenBubble, GardenHud, GardenMenus, GardenScreen, OtherWorlds, GardenGame, GardenRecords:
    // the scene, Main's worlds and the saved progress.
    GardenSide::connect();
    // GardenInputModes: the real input modes.
    InputModes::install();
    // TouchButtons, GamepadPrompts, and the scene's HUD and thought bubble.
    HudSide::connect();
    // EditorView: the scene's game view.
    EditorSide::connect();
    // The cloud copy's reach into the live garden: Main's garden.
    installCloudSave();
    // LevelHints, LevelControls, LevelPassages: the scene.
    LevelSide::connect();
    // DreamWorlds, HeldWorlds: Main's worlds (MainWorlds); DreamScreen: the scene.
    DreamSide::connect();
    // MenuWorlds, BubbleSurroundings: Main's worlds and the scene.
    MenuSide::connect();
}

namespace {

// What a cloud copy's merge changes in the saved progress, brought into the live garden: Main's.
class MainCloudGarden final : public CloudSave::Garden {
  public:
    bool exists() const override { return Main::overworld != nullptr; }
    bool active() const override {
        return Main::overworld && Main::activeWorld.get() == static_cast<World*>(Main::overworld.get());
    }
    void reloadLevel(int32_t number) override {
        const auto world = Main::overworld;
        Level* level = world ? gardenLevel(*world, number) : nullptr;
        if (!level) return;
        // The level's grid is rebuilt from the record: the player steps out of it meanwhile.
        const bool playerInside = world->activeLevel == level;
        if (playerInside) world->movePlayerTo(nullptr);
        LevelProgress::load(*level);
        if (playerInside) world->movePlayerTo(level);
    }
    std::optional<CloudSave::GardenLevel> level(int32_t number) const override {
        const auto world = Main::overworld;
        Level* level = world ? gardenLevel(*world, number) : nullptr;
        if (!level) return std::nullopt;
        // Only what this level's own grid holds: a neighbour's hedge or the garden's trees around
        // the rooms were never touched by the merge.
        constexpr int32_t solid = EntityType::obstacle | EntityType::entrance_open |
                                  EntityType::entrance_closed | EntityType::snowball;
        const auto& player = world->player;
        const bool filled = player && level->entities->at(player->x, player->y, solid);
        return CloudSave::GardenLevel{filled, level->offsetX, level->offsetY};
    }
    void movePlayer(int32_t number, int32_t x, int32_t y) override {
        const auto world = Main::overworld;
        Level* level = world ? gardenLevel(*world, number) : nullptr;
        if (!level || !world->player)
            throw platform::Error("the garden has no level " + std::to_string(number));
        // The tile is in this level: a player held by another grid (the paths between the rooms, a
        // neighbour sharing the border) is handed to it first, or it would be listed in two grids.
        if (world->player->parent != level->entities.get()) world->movePlayerTo(level);
        // Out of the level's grid and back in, so the grid files it under the new tile.
        level->entities->remove(world->player);
        world->player->set_x(x);
        world->player->set_y(y);
        level->entities->add(world->player);
    }
};

MainCloudGarden cloudGarden;

} // namespace

void GameHooks::installCloudSave() {
    CloudSave::useGarden(&cloudGarden);
}

void GameHooks::installSettings() {
    Config::setDisplay(std::make_shared<StageConfigDisplay>());
    Config::setVolumes(std::make_shared<AudioVolumes>());
}

void GameHooks::keyDown(Overworld& world, int32_t keyCode) {
    // The ending waits for the player: Escape ends it at once, Space and Enter once its text shows.
    if (world.ending) {
        const bool ends =
            keyCode == KEY_ESCAPE || (world.endingText && (keyCode == KEY_SPACE || keyCode == KEY_ENTER));
        if (!world.ended && ends) world.stopEnding();
        return;
    }
    if (keyCode == KEY_E && Main::platform == TargetPlatform::Dev) {
        // An open menu would stay on the stage, and keep taking keys, over the editor.
        if (world.menu) world.set_menu(nullptr);
        // A layout that cannot be read leaves the garden as it was and says why.
        try {
            EditorSide::open(Progress::canDream() ? "layout_dream.txt" : "layout.txt");
        } catch (const std::exception& error) {
            platform::log(std::string("Layout editor: ") + error.what());
            world.showThoughtBubble(error.what());
        }
        return;
    }
}
