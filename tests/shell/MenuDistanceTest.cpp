// The real start-up: the settings ring opens a third of a tile from the player at the camera's zoom,
// like the thought bubble, and keeps that distance while the zoom changes under it; a submenu brings
// the camera onto the option it fans out from.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "ShellRig.h"
#include "menus/Bubble.h"
#include "menus/Menu.h"
#include "menus/MenuState.h"
#include "menus/Submenu.h"
#include "overworld/Overworld.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "render/Transition.h"
#include "render/camera/Camera.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "support/Keys.h"

namespace {

// A windowed game on the headless stage, through the new game's walk in, with the title sent away
// (Enter: on a new game's title Escape only sends it away, as Enter does).
std::shared_ptr<Overworld> startWindowed(shelltest::ShellRig& rig) {
    std::filesystem::create_directories(rig.storage());
    std::ofstream(rig.storage() / "config.json") << R"({"fullscreen": false})";
    GameHooks::install();
    Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
    rig.main = Main::create(*rig.app, TargetPlatform::PC);
    // The start-up threads take as long as the machine makes them: frames while they work leave the
    // clock where it is, so the game's time from here on (and where the camera settles) is the same
    // on every machine and in every build, however slow.
    for (int i = 0; i < 3000 && !rig.main->loaded.load(); ++i) {
        rig.app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!rig.frameUntil([&] { return rig.main->loaded.load() && !rig.main->loading; })) return nullptr;
    const auto garden = Main::overworld;
    if (!garden || !rig.frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }))
        return nullptr;
    rig.app->stage().keyDown(ENTER);
    rig.app->stage().keyUp(ENTER);
    rig.frame();
    return garden->titleScreen ? nullptr : garden;
}

void press(shelltest::ShellRig& rig, int keyCode) {
    rig.app->stage().keyDown(keyCode);
    rig.app->stage().keyUp(keyCode);
}

// The open menu's distance, the one every option of its ring got, and the thought bubble's.
void expectDistance(const Overworld& garden, double expected) {
    ASSERT_TRUE(garden.menu);
    EXPECT_DOUBLE_EQ(garden.menu->offset, expected);
    for (const auto& option : garden.menu->options)
        EXPECT_DOUBLE_EQ(option->offset, expected);
    const auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
    ASSERT_TRUE(bubble);
    EXPECT_DOUBLE_EQ(bubble->offset, expected);
}

} // namespace

TEST(MenuDistance, TheRingOpensAtTheCamerasDistanceAndFollowsItsZoom) {
    shelltest::ShellRig rig;
    const auto garden = startWindowed(rig);
    ASSERT_TRUE(garden) << "never reached the garden";

    // 9 by 8 tiles in a 756 by 504 window: 63 pixels a tile.
    ASSERT_DOUBLE_EQ(garden->camera->get_scale(), 63);
    press(rig, ESCAPE);
    ASSERT_TRUE(garden->menu) << "Escape opened no menu";
    {
        SCOPED_TRACE("as it opens");
        expectDistance(*garden, 63.0 * 16 / 48);
    }

    // A larger window zooms the camera in; the open ring moves out with it on the next frame.
    static_cast<platform::HeadlessBackend&>(rig.app->backend()).setDrawableSize(1512, 1008);
    rig.frame();
    rig.frame();
    ASSERT_DOUBLE_EQ(garden->camera->get_scale(), 126);
    {
        SCOPED_TRACE("after the zoom");
        expectDistance(*garden, 126.0 * 16 / 48);
    }
}

TEST(MenuDistance, ASubmenuBringsTheCameraOntoTheOptionItFansOutFrom) {
    shelltest::ShellRig rig;
    const auto garden = startWindowed(rig);
    ASSERT_TRUE(garden) << "never reached the garden";
    press(rig, ESCAPE);
    ASSERT_TRUE(garden->menu);
    // The keys' choice is the first option, the settings; Enter fans the audio settings out of it.
    ASSERT_TRUE(rig.frameUntil([&] { return garden->menu->get_state() == MenuState::Open; }, 120));
    // The ring has turned its options into place.
    for (int i = 0; i < 90; ++i)
        rig.frame();
    press(rig, ENTER);
    const auto submenu = garden->menu->submenu;
    ASSERT_TRUE(submenu) << "Enter opened no submenu";
    for (int i = 0; i < 90; ++i)
        rig.frame();
    // The camera's one-second ease has ended with the hub in the middle of the window, give or take the
    // bubble's bob (up to 5 pixels either way, then and now); the ring's own middle is 100 pixels off.
    const platform::Point hub = submenu->localToGlobal({0, 0});
    EXPECT_NEAR(hub.x, 378, 10);
    EXPECT_NEAR(hub.y, 252, 10);
}
