// The game started headless as the program starts it: the thought bubble between the garden and
// the dream, and every hook the game declares filled unless it is marked optional where declared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShellRig.h"
#include "audio/SoundEffects.h"
#include "devices/Gamepad.h"
#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "editor/LevelArranger.h"
#include "entities/Dizedur.h"
#include "hud/HUD.h"
#include "input/InputModes.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingWalk.h"
#include "level/LevelData.h"
#include "level/LevelScene.h"
#include "menus/Bubble.h"
#include "menus/BubbleSurroundings.h"
#include "menus/Menu.h"
#include "menus/MenuHooks.h"
#include "model/Entities.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"
#include "overworld/WorldChanges.h"
#include "platform/Error.h"
#include "render/CentredText.h"
#include "render/Screenshots.h"
#include "shell/AudioVolumes.h"
#include "shell/DreamSide.h"
#include "shell/GardenSide.h"
#include "shell/MainWorlds.h"
#include "shell/MenuSide.h"
#include "shell/StageConfigDisplay.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Progress.h"
#include "support/FixedLevelTexts.h"
#include "support/ReadFile.h"

namespace {

class StartedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program starts with nothing connected. A test's fresh start connects the garden alone
        // (the stand-in a headless garden runs on) and the game's own worlds for the dream, the world
        // changes, the menus and the bubble: forget those, leaving the stand-in, so that what is
        // connected once the game has started is what its start-up connected.
        DreamSurroundings::reset();
        WorldChanges::reset();
        Menu::resetStatics();
        Bubble::disconnect();
        ASSERT_TRUE(rig.startGame()) << "the game never reached the garden";
        garden = Main::overworld;
        bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
        ASSERT_TRUE(bubble);
    }
    // Falls asleep into the dream, as a bench does once the fade is dark.
    void enterDream() {
        LevelScene::passages().enterDream(*garden);
        rig.frame();
        ASSERT_EQ(Main::activeWorld, std::static_pointer_cast<World>(Main::dreamWorld));
    }

    shelltest::ShellRig rig;
    std::shared_ptr<Overworld> garden;
    std::shared_ptr<Bubble> bubble;
};

TEST_F(StartedGame, LeavingTheStageHidesTheThoughtBubbleAtOnce) {
    garden->showThoughtBubble("Alder");
    for (int i = 0; i < 30; ++i)
        rig.frame();
    ASSERT_EQ(bubble->state, BubbleState::Open);
    int closings = 0;
    bubble->onClosing = [&] { ++closings; };
    enterDream();
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(bubble->state, BubbleState::Closed);
    EXPECT_EQ(closings, 0) << "the closing animation and its sound went on into the dream";
}

TEST_F(StartedGame, TheThoughtBubbleKeepsClearOfTheSnowmenOfTheWorldItIsShownIn) {
    BubbleSurroundings::World seen = Bubble::surroundings().world();
    EXPECT_EQ(seen.camera, garden->camera.get());
    enterDream();
    const auto& dream = Main::dreamWorld;
    seen = Bubble::surroundings().world();
    EXPECT_EQ(seen.level, dream->fakeLevel->entities.get());
    EXPECT_EQ(seen.camera, dream->camera.get());
}

} // namespace

namespace {

// A hook as declared in a header of the game.
struct Declared {
    std::string name;
    bool optional = false;
};

// Every `static inline std::function` the game's headers declare, by "Class::name", and whether it
// is marked optional where it is declared: a comment right above it that starts "Optional".
std::vector<Declared> declaredHooks() {
    std::vector<Declared> found;
    const std::string marker = "static inline std::function<";
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TARNWICK_SOURCE_DIR) + "/src")) {
        if (entry.path().extension() != ".h") continue;
        const std::string text = testsupport::readFile(entry.path());
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
            // The declared name follows the function type's closing bracket.
            std::size_t i = at + marker.size();
            for (int depth = 1; depth > 0 && i < text.size(); ++i)
                depth += text[i] == '<' ? 1 : text[i] == '>' ? -1 : 0;
            std::size_t nameStart = text.find_first_not_of(" \n", i);
            const std::string name =
                text.substr(nameStart, text.find_first_of(" ;\n", nameStart) - nameStart);
            // The class: the last one opened at the start of a line before the declaration.
            std::size_t start = std::string::npos;
            for (const std::string keyword : {"\nclass ", "\nstruct "}) {
                const std::size_t open = text.rfind(keyword, at);
                if (open != std::string::npos &&
                    (start == std::string::npos || open + keyword.size() > start))
                    start = open + keyword.size();
            }
            const std::string owner = start == std::string::npos
                                          ? "?"
                                          : text.substr(start, text.find_first_of(" :{\n", start) - start);
            // The comment lines right above the declaration's line.
            bool optional = false;
            std::size_t lineStart = text.rfind('\n', at);
            while (lineStart != std::string::npos && lineStart > 0) {
                const std::size_t previous = text.rfind('\n', lineStart - 1);
                const std::string line = text.substr(previous + 1, lineStart - previous - 1);
                const std::size_t slash = line.find_first_not_of(' ');
                if (slash == std::string::npos || line.compare(slash, 2, "//") != 0) break;
                if (line.compare(slash, 11, "// Optional") == 0) optional = true;
                lineStart = previous;
            }
            found.push_back({owner + "::" + name, optional});
        }
    }
    return found;
}

// "Class::name" without the namespace.
std::string hookName(const std::string& scope, const std::string& name) {
    const std::size_t colons = scope.rfind("::");
    return (colons == std::string::npos ? scope : scope.substr(colons + 2)) + "::" + name;
}

#define HOOK(scope, name)                                                                                    \
    { hookName(#scope, #name), static_cast<bool>(scope::name) }

// Every hook of the running game, by "Class::name", and whether it is set now.
std::map<std::string, bool> hooksNow() {
    const std::vector<std::pair<std::string, bool>> groups[] = {
        {HOOK(MenuHooks, play), HOOK(MenuHooks, openURL), HOOK(MenuHooks, quit)},
        {HOOK(Main, worldsFactory), HOOK(Main, onGameStarted)},
        {HOOK(Scene, makeHud), HOOK(Scene, makeBubble)},
        {HOOK(Screenshots, stageColor)},
        {HOOK(PathFinding, onClose)},
        {HOOK(SoundEffects, heard)},
    };
    std::map<std::string, bool> all;
    for (const auto& group : groups)
        for (const auto& [name, set] : group)
            all[name] = set;
    return all;
}

#undef HOOK

} // namespace

namespace {

// The hooks a test expects filled: declared, not marked optional, and set now; the names of the
// ones that are not.
std::vector<std::string> emptyRequiredHooks() {
    const auto now = hooksNow();
    std::vector<std::string> empty;
    for (const Declared& hook : declaredHooks()) {
        auto found = now.find(hook.name);
        if (found == now.end()) {
            ADD_FAILURE() << hook.name << " is declared but not in this test's list of hooks: add it";
            continue;
        }
        if (!hook.optional && !found->second) empty.push_back(hook.name);
    }
    return empty;
}

} // namespace

// A hook left empty does nothing, so a behaviour can be missing while every test passes. Every
// hook the game declares is filled by the running game, or marked optional where it is declared.
TEST_F(StartedGame, EveryHookIsFilledOrMarkedOptional) {
    const auto declared = declaredHooks();
    // The scan finds a hook and reads its marker: the route search's seam is declared optional.
    ASSERT_TRUE(std::any_of(declared.begin(), declared.end(), [](const Declared& d) {
        return d.name == "PathFinding::onClose" && d.optional;
    })) << "the headers' hooks were not found";
    // Nothing listed here that no header declares.
    for (const auto& hook : hooksNow()) {
        const std::string& name = hook.first;
        EXPECT_TRUE(
            std::any_of(declared.begin(), declared.end(), [&](const Declared& d) { return d.name == name; }))
            << name << " is no longer declared";
    }
    EXPECT_EQ(emptyRequiredHooks(), std::vector<std::string>{}) << "after start-up";
    EXPECT_TRUE(LevelScene::connected()) << "the levels play on the plain screen";
    EXPECT_NE(CloudSave::garden(), nullptr) << "a cloud copy's merge never reaches the live garden";
    EXPECT_TRUE(HUD::touchButtonsConnected()) << "a touch screen's HUD has no buttons";
    EXPECT_TRUE(LevelArranger::viewConnected()) << "the layout editor is drawn nowhere";
    // The interfaces that reach up are handed down once the parts exist.
    EXPECT_NE(Dizedur::garden(), nullptr) << "the snowman records know no garden";
    EXPECT_NE(Gamepad::prompts(), nullptr) << "the pad shows on no prompts";
    enterDream();
    EXPECT_EQ(emptyRequiredHooks(), std::vector<std::string>{}) << "in the dream";
}

namespace {

// What each interface reaching up is connected to now, by name; null when nothing is.
std::map<std::string, const void*> connectedNow() {
    auto of = [](auto& (*get)()) -> const void* {
        try {
            return &get();
        } catch (const platform::Error&) {
            return nullptr;
        }
    };
    return {
        {"the garden's bubble", of(GardenSurroundings::bubble)},
        {"the garden's HUD", of(GardenSurroundings::hud)},
        {"the garden's input modes", of(GardenSurroundings::inputModes)},
        {"the garden's menus", of(GardenSurroundings::menus)},
        {"the garden's screen", of(GardenSurroundings::screen)},
        {"the worlds beside the garden", of(GardenSurroundings::otherWorlds)},
        {"the game that holds the garden", of(GardenSurroundings::game)},
        {"the garden's saved levels", of(GardenSurroundings::records)},
        {"the dream's worlds", of(DreamSurroundings::worlds)},
        {"the dream's screen", of(DreamSurroundings::screen)},
        {"the worlds the world changes hold", of(WorldChanges::worlds)},
        {"the worlds around the menus", of(Menu::worlds)},
        {"what the bubble keeps clear of", of(Bubble::surroundings)},
    };
}

// The game's own implementations, as the shell's parts connect them.
std::map<std::string, const void*> theGamesOwn() {
    GardenSide::connect();
    InputModes::install();
    DreamSide::connect();
    MenuSide::connect();
    return connectedNow();
}

} // namespace

// A connection that merely exists would pass on a stand-in (the garden alone shows nothing, and a
// headless garden runs on it): each interface is connected to the game's own implementation, which
// the garden alone's is not.
TEST_F(StartedGame, EveryInterfaceIsConnectedToTheGamesOwnImplementation) {
    EXPECT_TRUE(GardenSurroundings::connected()) << "the garden has nothing of the game around it";
    EXPECT_TRUE(DreamSurroundings::connected()) << "the dream has no worlds or screen around it";
    EXPECT_TRUE(WorldChanges::connected()) << "the world changes reach no worlds";
    EXPECT_TRUE(Menu::connected()) << "the menus reach no worlds";
    EXPECT_TRUE(Bubble::connected()) << "the thought bubble keeps clear of nothing";
    const auto started = connectedNow();
    const auto own = theGamesOwn();
    for (const auto& [name, implementation] : own) {
        ASSERT_NE(implementation, nullptr) << name;
        EXPECT_EQ(started.at(name), implementation) << name << " is not the game's own after start-up";
    }
    // The settings act on the game's window and sound libraries, not on stand-ins (unconnected,
    // each throws).
    EXPECT_NE(dynamic_cast<StageConfigDisplay*>(&Config::display()), nullptr) << "the settings' window";
    EXPECT_NE(dynamic_cast<AudioVolumes*>(&Config::volumes()), nullptr) << "the settings' volumes";
    // The dream and the world changes play on the worlds Main holds.
    EXPECT_EQ(started.at("the dream's worlds"), static_cast<DreamWorlds*>(&MainWorlds::game()));
    EXPECT_EQ(started.at("the worlds the world changes hold"), static_cast<HeldWorlds*>(&MainWorlds::game()));

    // The garden alone is told apart from the game's own.
    GardenAlone::connect();
    const auto alone = connectedNow();
    theGamesOwn();
    for (const char* name : {"the garden's bubble", "the garden's HUD", "the garden's input modes",
                             "the garden's menus", "the garden's screen", "the worlds beside the garden"})
        EXPECT_NE(alone.at(name), own.at(name)) << name;
}

// The progress record converts and merges by the rooms of the level data the game loads, not by a
// stand-in connected before: the start-up's one list of connections connects it.
TEST(StartUpConnections, TheProgressRecordReadsTheLevelDatasRooms) {
    shelltest::ShellRig rig;
    const testsupport::FixedLevelTexts standIn{1, 1, 1};
    Progress::useLevelTexts(standIn);
    GameHooks::install();
    EXPECT_EQ(&Progress::levelTexts(), &LevelData::textSizes());
}
