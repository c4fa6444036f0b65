// The real start-up: the gradient overlay over the garden and the dream. It shows once the camera
// frames a wide stretch of the garden, and always in the dream; while it shows it covers the whole
// stage, whatever size the window has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ShellRig.h"
#include "level/LevelScene.h"
#include "overworld/Overworld.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/Overlay.h"
#include "render/camera/Camera.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "support/Keys.h"

TEST(GardenOverlay, HiddenUnderANarrowFramingAndCoveringTheStageWhileItShows) {
    shelltest::ShellRig rig;
    std::filesystem::create_directories(rig.storage());
    std::ofstream(rig.storage() / "config.json") << R"({"fullscreen": false})";
    ASSERT_TRUE(rig.startGame()) << "the game never reached the garden";
    const auto garden = Main::overworld;
    ASSERT_TRUE(rig.frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }));
    rig.press(ENTER);
    ASSERT_FALSE(garden->titleScreen) << "the title did not go";
    platform::Stage& stage = rig.app->stage();

    struct Case {
        const char* name;
        bool dream;
        double cameraWidth, cameraHeight; // the garden's framing held, in tiles
        int stageWidth, stageHeight;
        double alpha;
    };
    const Case cases[] = {
        {"a garden framing 18 by 12 tiles", false, 18, 12, 756, 504, 0},
        {"a framing 40 tiles wide", false, 40, 20, 756, 504, 0.25},
        {"a framing 60 tiles wide", false, 60, 30, 756, 504, 0.5},
        {"the same framing in a larger window", false, 60, 30, 1024, 640, 0.5},
        {"the narrow framing again", false, 18, 12, 1024, 640, 0},
        {"the dream, in a window of another size", true, 0, 0, 900, 700, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window's new size reaches the stage with the next frame.
        static_cast<platform::HeadlessBackend&>(rig.app->backend())
            .setDrawableSize(c.stageWidth, c.stageHeight);
        if (c.dream) {
            LevelScene::passages().enterDream(*garden);
            ASSERT_TRUE(rig.frameUntil([&] { return Main::activeWorld == Main::dreamWorld; }, 60));
        } else {
            platform::Tween::stop(garden->camera);
            garden->camera->width = c.cameraWidth;
            garden->camera->height = c.cameraHeight;
        }
        rig.frame();
        rig.frame();
        ASSERT_EQ(stage.stageWidth(), c.stageWidth);
        ASSERT_EQ(stage.stageHeight(), c.stageHeight);
        const auto& overlay = Scene::overlay;
        ASSERT_TRUE(overlay && overlay->stage() == &stage);
        EXPECT_NEAR(overlay->alpha(), c.alpha, 1e-9);
        EXPECT_EQ(overlay->visible(), c.alpha != 0);
        if (!overlay->visible()) continue;
        const platform::Rectangle shown = overlay->getBounds(&stage);
        EXPECT_NEAR(shown.left(), 0, 1e-6);
        EXPECT_NEAR(shown.top(), 0, 1e-6);
        EXPECT_NEAR(shown.right(), c.stageWidth, 1e-6);
        EXPECT_NEAR(shown.bottom(), c.stageHeight, 1e-6);
    }
}
