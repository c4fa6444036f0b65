// Leaving the dream: waking on a bench (the sleeper moved off a ball on its stand-up tile), the
// garden put back in the dream's place, the reset behind a dark fade, and the ending's wave of fades,
// dark cover and text, which a stopped ending never shows.
#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "audio/AudioAlias.h"
#include "base/Strings.h"
#include "dream/DreamStayRig.h"
#include "render/CentredText.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "support/GardenFakes.h"

namespace {

// wakeDy is the change of row expected on waking, with y growing downwards: -1 is one tile up, 1
// one tile down.
struct WakeCase {
    const char* name;
    bool ballOnStandUpTile;
    bool benchAbove;
    int32_t wakeDy;
};

class WakingOnABench : public ::testing::TestWithParam<WakeCase> {};

TEST_P(WakingOnABench, TheGardenTakesTheDreamsPlace) {
    const WakeCase& c = GetParam();
    dreamstay::Stay stay;
    stay.enter();
    DreamWorld& dream = *stay.dream;
    stay.putPlayer(5, 2);
    dream.player->idle("sitting_left");
    // Seated facing left, the player stands up to the right.
    if (c.ballOnStandUpTile) stay.add(EntityType::small, 6, 2);
    // The bench goes on (5, 1), directly above the sleeper. The assertion guards the setup:
    // without the sittable flag, the case that moves up would not be testing a bench at all.
    if (c.benchAbove) {
        auto bench = stay.add(*EntityType::fromString("obstacle-17"), 5, 1);
        ASSERT_TRUE(bench->type & EntityType::sittable);
    }
    // Cleared last, so that the exact comparison below sees just the sounds of waking.
    stay.garden.sounds.clear();
    dream.gotoOverworld();
    EXPECT_EQ(stay.screen.darkFades.size(), 1u);
    EXPECT_EQ(stay.garden.sounds, std::vector<std::string>{"leave_dreamworld"});
    EXPECT_EQ(dream.inputMode, nullptr);
    EXPECT_EQ(dream.player->x, 5);
    // With the ball on (6, 2) and the bench above, the sleeper ends on (5, 1), the bench's own
    // tile; without that bench, on (5, 3).
    EXPECT_EQ(dream.player->y, 2 + c.wakeDy);
    EXPECT_EQ(Main::activeWorld, Main::overworld);
    ASSERT_EQ(stay.holder->numChildren(), 1);
    EXPECT_EQ(stay.holder->getChildAt(0), Main::overworld);
}

// The first case keeps the bench above but leaves the stand-up tile free, which shows that a bench
// alone does not move the sleeper.
INSTANTIATE_TEST_SUITE_P(Dream, WakingOnABench,
                         ::testing::Values(WakeCase{"StandUpTileFree", false, true, 0},
                                           WakeCase{"BallThereAndABenchAboveMovesUp", true, true, -1},
                                           WakeCase{"BallThereAndNoBenchAboveMovesDown", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DreamWaking, SnoozingMarksTheSleepingPlaceForTheGarden) {
    dreamstay::Stay stay;
    stay.enter();
    stay.dream->onSnooze();
    EXPECT_TRUE(stay.dream->keepPosition);
    EXPECT_EQ(Main::activeWorld, Main::overworld);
}

TEST(DreamWaking, ResetRebuildsBehindTheDarkAndHidesTheHud) {
    dreamstay::Stay stay;
    stay.enter();
    DreamWorld& dream = *stay.dream;
    testsupport::RecordingHud hud;
    std::vector<double>& hidden = hud.hides;
    // The stray is put both in the grid and in tempEntities, as a ball of the stay would be, so
    // its null parent afterwards shows that the reset took it out of the grid.
    auto stray = stay.add(EntityType::small, 3, 2);
    dream.tempEntities.push_back(stray);
    dream.state = PlayerState::Moving;
    stay.garden.sounds.clear();
    dream.reset();
    EXPECT_EQ(stay.garden.sounds, std::vector<std::string>{"reset"});
    EXPECT_EQ(stay.screen.darkFades.size(), 1u);
    EXPECT_EQ(dream.state, PlayerState::Still);
    EXPECT_EQ(stray->parent, nullptr) << "what the stay added is gone";
    EXPECT_EQ(hidden, std::vector<double>{0});
    // No frame runs after the reset, so the camera must already be on its target and not still
    // gliding there.
    EXPECT_DOUBLE_EQ(dream.camera->x, dream.cameraTargetX);
}

// The ending on an emptied dream: the player at (0, 2), a ball and a snow floor 8 tiles right.
class DreamEnding : public ::testing::Test {
  protected:
    void SetUp() override {
        stay.enter();
        Strings::load(platform::Assets::getText("strings"));
        // A copy of the array, because removing entities changes the grid's own array during the
        // loop.
        const auto all = dream().entities->array;
        for (const auto& e : all)
            if (e != dream().player && e->parent) e->parent->remove(e);
        stay.putPlayer(0, 2);
        ball = stay.add(EntityType::large, 8, 2);
        floor = stay.add(EntityType::snow, 8, 2);
    }

    DreamWorld& dream() { return *stay.dream; }
    // Adding 0.5 rounds to the nearest frame at 60 a second, so a product just under a whole
    // number does not lose one: 0.25 s is 15 frames.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        stay.garden.frames(frames);
    }

    dreamstay::Stay stay;
    std::shared_ptr<Entity> ball, floor;
    // A reference into stay, so stay has to be declared before it.
    std::shared_ptr<platform::DisplayObject>& shown = stay.dreamScreen.endingText;
};

// The wave moves a tile each quarter second: the ball at distance 8 starts at 2 s and the floor
// there at 2.25 s. The runs add up to 2, 2.25, 3.35, 6.35 and 8.45 s.
TEST_F(DreamEnding, AWaveOfFadesFromThePlayerThenTheDarkAndTheText) {
    dream().doEnding();
    EXPECT_TRUE(dream().ending);
    run(2.0);
    EXPECT_DOUBLE_EQ(ball->view->alpha, 1) << "8 tiles away: 2 seconds before it starts";
    run(0.25);
    EXPECT_LT(ball->view->alpha, 1);
    EXPECT_DOUBLE_EQ(floor->view->alpha, 1) << "a floor starts a quarter second later";
    // Either state passes at 2.25 s; the check after the next run requires exactly one dark fade.
    EXPECT_TRUE(stay.darkShown.empty() || stay.darkShown == std::vector<double>{2.0});
    run(1.1);
    EXPECT_FALSE(ball->view->visible);
    EXPECT_FALSE(dream().player->view->visible) << "the player fades first";
    EXPECT_EQ(stay.darkShown, std::vector<double>{2.0})
        << "the longest wait is 2.25 s: the dark starts at 0.25 s";
    EXPECT_EQ(shown, nullptr);
    run(3.0); // the pull-back lasts 2.25 + 4 seconds
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, dream().endingText);
    run(2.1);
    EXPECT_DOUBLE_EQ(shown->alpha(), 1);
}

// With just the player left, the longest wait is 0, so a single frame is enough to see the dark
// asked for.
TEST_F(DreamEnding, AWaveShorterThanTheDarkFadeDarkensAtOnce) {
    ball->parent->remove(ball);
    floor->parent->remove(floor);
    dream().doEnding();
    run(1.0 / 60);
    EXPECT_EQ(stay.darkShown, std::vector<double>{2.0}) << "the wait of 0 - 2 seconds counts as none";
}

TEST_F(DreamEnding, StoppedEarlyNeitherDarkensNorShowsTheText) {
    dream().doEnding();
    dream().ended = true;
    // Seven seconds run past the 6.25 s at which an unstopped ending shows its text, so its
    // absence means something.
    run(7.0);
    EXPECT_TRUE(stay.darkShown.empty());
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(dream().endingText, nullptr);
}

TEST_F(DreamEnding, MusicAtVolumeZeroLeavesTheEndingSilentNotBroken) {
    Audio::load(
        R"({"version": 2, "music": [{"id": "background_ending_dreamworld", "file": "none", "volume": 0},
        {"id": "overlay_stacked_dreamworld", "file": "none", "volume": 0}], "sounds": []})");
    ASSERT_EQ(Audio::music.aliases.at("background_ending_dreamworld")->volume, 0);
    // A large and a medium ball on one tile count as stacked, so the overlay update has a stack to
    // react to and the empty music list is not just a matter of nothing being asked for.
    dream().tempEntities = {ball, stay.add(EntityType::medium, 8, 2)};
    EXPECT_TRUE(dream().snowballsAreStacked());
    dream().updateOverlayMusic();
    dream().doEnding();
    EXPECT_TRUE(Audio::music.get().empty());
}

} // namespace
