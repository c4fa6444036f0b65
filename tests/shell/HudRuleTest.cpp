// The real start-up on the desktop: the HUD shows exactly when the saved progress allows it, on
// every way into the garden: the night's walk in, the title sent away, the settings opened and
// closed, and waking after the ending (which leads into the dream, where no HUD shows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ShellRig.h"
#include "dream/DreamWorld.h"
#include "hud/HUD.h"
#include "overworld/Overworld.h"
#include "platform/Stage.h"
#include "render/Transition.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "storage/Progress.h"
#include "support/FinishedGarden.h"
#include "support/Keys.h"
#include "support/ReadFile.h"

namespace {

// A player past the first room's lessons no longer needs the key prompts.
const std::string COMPETENT = R"({"version": 6, "hasPlayed": true, "level": 0, "hopefullyCompetent": true})";

class HudRule : public ::testing::Test {
  protected:
    // The game started afresh from a saved progress (none for a new game).
    void start(const std::string& progress) {
        if (rig->main) {
            hud.reset();
            rig.reset();
            rig = std::make_unique<shelltest::ShellRig>();
        }
        if (!progress.empty()) {
            std::filesystem::create_directories(rig->storage());
            std::ofstream(rig->storage() / "progress.json") << progress;
        }
        GameHooks::install();
        Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
        rig->main = Main::create(*rig->app, TargetPlatform::PC);
        ASSERT_TRUE(rig->frameUntil([&] { return rig->main->loaded.load() && !rig->main->loading; }));
        hud = std::dynamic_pointer_cast<HUD>(Scene::hud);
        ASSERT_TRUE(hud);
    }
    Overworld& garden() { return *Main::overworld; }
    // The garden waits for the player: no walk or fade under way, and its input mode listens.
    ::testing::AssertionResult waiting() {
        if (rig->frameUntil([&] {
                return Main::activeWorld == Main::overworld && garden().inputMode &&
                       garden().state == PlayerState::Still && !Scene::light->visible() &&
                       !Scene::dark->visible();
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the garden never waited for the player";
    }
    void press(int keyCode) {
        rig->app->stage().keyDown(keyCode);
        rig->frame();
        rig->app->stage().keyUp(keyCode);
        rig->frame();
    }
    // The HUD once its fades are over, a second later.
    bool shown() {
        for (int i = 0; i < 60; ++i)
            rig->frame();
        return hud->state == ControlsVisibilityState::Shown && hud->controls->visible();
    }

    std::unique_ptr<shelltest::ShellRig> rig = std::make_unique<shelltest::ShellRig>();
    std::shared_ptr<HUD> hud;
};

} // namespace

TEST_F(HudRule, TheNightsWalkInKeepsItHiddenFromAPlayerWhoNoLongerNeedsIt) {
    start(testsupport::readFile(TARNWICK_FIXTURES "/saves/first-night.json"));
    ASSERT_FALSE(Progress::shouldDisplayHUD());
    ASSERT_TRUE(waiting());
    EXPECT_FALSE(shown()) << "after the walk in";
    press(RIGHT);
    ASSERT_TRUE(waiting());
    EXPECT_FALSE(shown()) << "after a step";
}

TEST_F(HudRule, SendingTheTitleAwayAndClosingTheSettingsShowItOnlyWhenAllowed) {
    struct Case {
        const char* name;
        std::string progress;
        bool allowed;
    };
    const Case cases[] = {
        {"a new game", "", true},
        {"a player who no longer needs it", COMPETENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.progress);
        ASSERT_TRUE(waiting());
        ASSERT_TRUE(garden().titleScreen);
        EXPECT_FALSE(shown()) << "under the title";
        press(RIGHT);
        ASSERT_FALSE(garden().titleScreen);
        EXPECT_EQ(shown(), c.allowed) << "the title sent away";
        press(ESCAPE);
        ASSERT_TRUE(garden().menu) << "the settings did not open";
        EXPECT_FALSE(shown()) << "under the settings";
        press(ESCAPE);
        ASSERT_TRUE(rig->frameUntil([&] { return !garden().menu; }, 120));
        EXPECT_EQ(shown(), c.allowed) << "the settings closed";
    }
}

TEST_F(HudRule, AfterTheEndingTheDreamShowsNoneAndWakingInTheGardenBringsItBack) {
    start(finishedGarden());
    ASSERT_TRUE(Progress::shouldDisplayHUD());
    ASSERT_TRUE(waiting());
    // Down sends the title away (and, held a moment, steps on), Down steps out through the final
    // gate into the tour, and Escape ends the tour: the light gives way to the dream.
    press(DOWN);
    ASSERT_TRUE(
        rig->frameUntil([&] { return !garden().titleScreen && garden().state == PlayerState::Still; }));
    if (!garden().ending) press(DOWN);
    ASSERT_TRUE(rig->frameUntil([&] { return garden().ending; })) << "the tour never began";
    for (int i = 0; i < 120; ++i)
        rig->frame();
    press(ESCAPE);
    ASSERT_TRUE(rig->frameUntil(
        [&] { return Main::activeWorld == Main::dreamWorld && !Scene::light->visible(); }, 600))
        << "the ending did not lead into the dream";
    EXPECT_FALSE(shown()) << "in the dream after the ending";

    // Escape wakes the player in the garden, where the HUD is allowed.
    ASSERT_TRUE(rig->frameUntil([&] { return Main::dreamWorld->inputMode != nullptr; }, 600));
    press(ESCAPE);
    ASSERT_TRUE(waiting()) << "not awake in the garden";
    EXPECT_TRUE(shown()) << "awake in the garden";
}
