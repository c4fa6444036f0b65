// The garden's development keys (development platform only) and trailer keys (development platform
// or trailer mode) in the started game, each one's effect from the title screen of a new game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ShellRig.h"
#include "entities/Entity.h"
#include "hud/HUD.h"
#include "level/Level.h"
#include "menus/Bubble.h"
#include "overworld/Overworld.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

// How a test's game is started: the platform goes to the rig, while the trailer flag is set on the
// running game.
struct Start {
    TargetPlatform platform;
    bool trailer;
};
const Start DEV{TargetPlatform::Dev, false};
const Start PC{TargetPlatform::PC, false};
const Start TRAILER{TargetPlatform::PC, true};

class GardenKeys : public ::testing::Test {
  protected:
    // The new game walked in and waits on its title.
    void start(Start how) {
        ASSERT_TRUE(rig->startGame(how.platform));
        Main::trailer = how.trailer;
        garden = Main::overworld;
        // The input mode appears and the player stands still once the walk in is over; a key
        // pressed earlier would meet the intro instead of the title.
        ASSERT_TRUE(
            rig->frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }));
        ASSERT_TRUE(garden->titleScreen);
    }
    camera::Camera& cam() { return *garden->camera; }
    void seconds(double s) {
        // Counted at 60 frames to the second and rounded up, so a wait is never cut short: 0.2 s
        // gives 12 frames.
        for (int i = 0; i < std::ceil(s * 60); ++i)
            rig->frame();
    }
    int completedLevels() {
        int n = 0;
        for (const auto& level : garden->levels)
            n += level && level->get_completed() ? 1 : 0;
        return n;
    }

    // Held by pointer so that a test can tear the whole game down and start another one midway.
    std::unique_ptr<shelltest::ShellRig> rig = std::make_unique<shelltest::ShellRig>();
    std::shared_ptr<Overworld> garden;
};

TEST_F(GardenKeys, ZeroWithoutAnExporterDoesNothing) {
    start(DEV);
    const double x = cam().x, width = cam().width;
    EXPECT_NO_THROW(rig->press(48));
    EXPECT_EQ(cam().x, x);
    EXPECT_EQ(cam().width, width);
}

TEST_F(GardenKeys, DeleteClearsTheProgressAndTheGardenWalksInAgain) {
    start(DEV);
    // Gives the Delete key something to clear, so the check below can't pass on progress that was
    // empty anyway.
    Progress::reachedTelescope();
    rig->press(46);
    EXPECT_FALSE(Progress::toBool(Progress::data["reachedTelescope"]));
    EXPECT_EQ(Main::overworld, garden) << "the day garden is reset in place";
    EXPECT_EQ(garden->state, PlayerState::Moving) << "the intro walks in";
    // No input mode is the opposite of what start() waited for: the garden is back in its intro.
    EXPECT_EQ(garden->inputMode, nullptr);
}

TEST_F(GardenKeys, MinusAndEqualsScaleTheHud) {
    start(DEV);
    // Each press scales by a factor of 1.1. From 1, minus gives 1/1.1, the first equals returns to
    // 1 and the second reaches 1.1.
    rig->press(189);
    EXPECT_DOUBLE_EQ(HUD::debugScale, 1 / 1.1);
    rig->press(187);
    rig->press(187);
    EXPECT_DOUBLE_EQ(HUD::debugScale, 1.1);
}

TEST_F(GardenKeys, CCompletesTheActiveLevelAndShiftCEveryLevel) {
    start(DEV);
    // C acts on the active level, so the checks on level 0 below hold only if that is where the
    // game starts.
    ASSERT_EQ(garden->activeLevel, garden->levels[0].get());
    rig->press(67);
    EXPECT_TRUE(garden->levels[0]->get_completed());
    EXPECT_EQ(completedLevels(), 1);
    rig->press(67, true);
    EXPECT_TRUE(garden->allCompleted());
}

TEST_F(GardenKeys, PPansOverTheActiveLevelInTimeForTheDistance) {
    start(DEV);
    const Level& level = *garden->activeLevel;
    // The pan's target is the middle of the level, a quarter of a tile higher: a level 8 tiles
    // high at offset 0 is framed at y 3.75.
    const double tx = level.offsetX + level.tilesWide * 0.5,
                 ty = level.offsetY + level.tilesHigh * 0.5 - 0.25;
    const double d = std::hypot(tx - cam().x, ty - cam().y);
    ASSERT_GT(d, 0.5);
    rig->press(80);
    // The pan takes longer than d seconds and at most 2d + 0.1, so its time grows with the
    // distance. For 3 tiles the camera must still be under way after 3 s and there after 6.1 s.
    seconds(d);
    EXPECT_GT(std::hypot(tx - cam().x, ty - cam().y), 0.01) << "arrived in half the time";
    seconds(d + 0.1);
    EXPECT_NEAR(cam().x, tx, 1e-9);
    EXPECT_NEAR(cam().y, ty, 1e-9);
}

TEST_F(GardenKeys, IJKLMoveTheCameraATileAtOnceAndUOZoom) {
    start(DEV);
    const double x = cam().x, y = cam().y;
    rig->press(73);
    EXPECT_DOUBLE_EQ(cam().y, y - 1);
    rig->press(74);
    EXPECT_DOUBLE_EQ(cam().x, x - 1);
    rig->press(75);
    rig->press(76);
    EXPECT_DOUBLE_EQ(cam().x, x);
    EXPECT_DOUBLE_EQ(cam().y, y);
    // U is also the undo key, which sends the title away: the camera settles on the level first.
    rig->press(85);
    seconds(2);
    // The size is measured only now, after the first U and the title's departure have had their
    // effect on the camera, so the steps below count from a camera at rest.
    const double width = cam().width, height = cam().height;
    rig->press(85);
    seconds(0.2);
    EXPECT_DOUBLE_EQ(cam().width, width - 1);
    EXPECT_DOUBLE_EQ(cam().height, height - 1);
    // One O makes up for the U above and the second goes beyond it: width - 1, width, width + 1.
    for (int i = 0; i < 2; ++i) {
        rig->press(79);
        seconds(0.2);
    }
    EXPECT_DOUBLE_EQ(cam().width, width + 1);
}

TEST_F(GardenKeys, TShowsTheTitleAndEasesToItsFraming) {
    start(DEV);
    auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
    // The title is hidden and the camera moved and widened first; otherwise the framing checked at
    // the end could be left over from the start.
    bubble->hide();
    garden->panTo(cam().x + 4, cam().y + 3);
    cam().width = 20;
    rig->press(84);
    EXPECT_TRUE(bubble->visible());
    auto image = std::dynamic_pointer_cast<DisplayListSpritesheetView>(bubble->image);
    ASSERT_TRUE(image && image->view);
    EXPECT_EQ(image->view->spritesheet->name, "Title");
    seconds(1.1);
    // The framing follows the player: standing at (10, 10), the camera centres on (9, 8.25) with a
    // view 9 wide and 8 high.
    EXPECT_DOUBLE_EQ(cam().x, garden->player->x - 1);
    EXPECT_DOUBLE_EQ(cam().y, garden->player->y - 1.75);
    EXPECT_DOUBLE_EQ(cam().width, 9);
    EXPECT_DOUBLE_EQ(cam().height, 8);
}

TEST_F(GardenKeys, SlashWavesWhileThePlayerStandsStill) {
    start(DEV);
    rig->press(191);
    // Only the start of the animation's name is compared, so whatever follows the prefix is left
    // open.
    EXPECT_EQ(garden->player->get_animation().rfind("wave_", 0), 0u) << garden->player->get_animation();
}

// On a player's platform none of them acts; in trailer mode only the trailer keys do.
TEST_F(GardenKeys, OnlyTheDevelopmentPlatformOrTrailerModeHasThem) {
    for (const Start how : {PC, TRAILER}) {
        SCOPED_TRACE(how.trailer ? "trailer" : "desktop");
        // The old game goes before the new one is made; assignment alone would build the second
        // while the first still lived.
        rig.reset();
        rig = std::make_unique<shelltest::ShellRig>();
        start(how);
        const double y = cam().y;
        rig->press(189);
        rig->press(46);
        EXPECT_DOUBLE_EQ(HUD::debugScale, 1);
        EXPECT_TRUE(garden->titleScreen) << "cleared";
        rig->press(73);
        EXPECT_DOUBLE_EQ(cam().y, how.trailer ? y - 1 : y);
        rig->press(67);
        EXPECT_EQ(completedLevels(), how.trailer ? 1 : 0);
    }
}

} // namespace
