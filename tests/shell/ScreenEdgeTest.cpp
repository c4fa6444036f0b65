// The real start-up: what the camera shows of the player's own thoughts. The first room's name, in its
// bubble by the snowman the player just built in the room's top row, stays on screen while the camera
// shows the way on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ShellRig.h"
#include "menus/Bubble.h"
#include "model/SolutionFile.h"
#include "overworld/Overworld.h"
#include "platform/Stage.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "support/ShippedSolutions.h"

TEST(ScreenEdge, TheFirstRoomsNameStaysOnScreenWhileTheCameraShowsTheWayOn) {
    shelltest::ShellRig rig;
    std::filesystem::create_directories(rig.storage());
    std::ofstream(rig.storage() / "config.json") << R"({"fullscreen": false})";
    GameHooks::install();
    Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
    rig.main = Main::create(*rig.app, TargetPlatform::PC);
    ASSERT_TRUE(rig.frameUntil([&] { return rig.main->loaded.load() && !rig.main->loading; }));
    const auto garden = Main::overworld;
    ASSERT_TRUE(garden);
    ASSERT_TRUE(rig.frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }));

    const auto solutions = testsupport::shippedSolutions();
    ASSERT_FALSE(solutions.empty());
    auto& stage = rig.app->stage();
    for (char move : solutions.front().moves) {
        const int key = SolutionFile::keyCode(move);
        stage.keyDown(key);
        rig.frame();
        stage.keyUp(key);
        ASSERT_TRUE(rig.frameUntil(
            [&] { return garden->state == PlayerState::Still && garden->inputQueue.empty(); }, 300))
            << "stuck after " << move;
    }
    ASSERT_TRUE(garden->activeLevel && garden->activeLevel->get_completed()) << "the room is not complete";

    const auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(bubble->visible()) << "no name shown";
    ASSERT_TRUE(bubble->text && bubble->text->find('!') != std::string::npos) << bubble->text.value_or("");
    // The camera reaches the entrance after a second and stays a second; the bubble has turned to
    // stay within the window by then.
    for (int i = 0; i < 80; ++i)
        rig.frame();
    for (int i = 0; i < 40; ++i) {
        rig.frame();
        ASSERT_TRUE(bubble->visible());
        const platform::Rectangle shown = bubble->large->getBounds(&stage);
        SCOPED_TRACE(i);
        EXPECT_GE(shown.top(), 0);
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.bottom(), 504);
        EXPECT_LE(shown.right(), 756);
        if (HasFailure()) return;
    }
}
