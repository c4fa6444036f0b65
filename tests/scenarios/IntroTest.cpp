// The opening of the shipped garden: a new game walks the player in through level 0's gate, which
// closes behind with its sound, and then shows the title once; a game already played only shows it.
// No key reaches the garden during the walk in. At night the walk goes down through the gate onto
// the ground below it, where the camera follows the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/WorldChanges.h"
#include "platform/Error.h"
#include "render/Atlases.h"
#include "render/camera/Camera.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/RouteWalk.h"
#include "support/StubSheets.h"

namespace {

// The bench below the first room's gate in the night garden, sat on from its left.
constexpr int32_t NIGHT_BENCH_X = 5, NIGHT_BENCH_Y = 6;

// The gate of level 0, as the intro finds it.
std::shared_ptr<Entity> gateOf(Overworld& world) {
    const Level& first = *world.levels[0];
    std::shared_ptr<Entity> gate;
    for (int32_t x = first.offsetX; x < first.offsetX + first.tilesWide; ++x)
        for (int32_t y = first.offsetY; y < first.offsetY + first.tilesHigh; ++y)
            if (auto found = world.fakeLevel->entities->at(x, y, EntityType::exit)) {
                gate = found;
                break;
            }
    return gate;
}

// The title's sheet, and the bubble that counts how often the title was fixed open in it.
struct TitleCount {
    TitleCount() { stubsheets::add("Title", {"title"}); }
    testsupport::RecordingBubble bubble;
    const int& shown = bubble.fixedOpen;
};

} // namespace

TEST(Intro, NewGameWalksInThroughTheGateWhichClosesThenTheTitleShowsOnce) {
    gardenrig::Garden garden;
    TitleCount title;
    Overworld& world = garden.build();
    const auto gate = gateOf(world);
    ASSERT_TRUE(gate) << "no gate in level 0";
    world.intro();
    EXPECT_EQ(world.state, PlayerState::Moving);
    EXPECT_EQ(world.player->x, gate->x);
    EXPECT_EQ(world.player->y, gate->y + 1);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(world.player->y, gate->y - 1);
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "gate_close"), 1);
    EXPECT_TRUE(garden.stepUntil("gate closed", [&] { return gate->get_animation() == "closed"; }));
    EXPECT_TRUE(world.titleScreen);
    EXPECT_EQ(title.shown, 1);
    // Shown already: a second call changes nothing.
    world.showTitleScreen();
    EXPECT_EQ(title.shown, 1);
}

TEST(Intro, NoKeyActsDuringTheWalkInAndEscapeThenOnlySendsTheTitleAway) {
    gardenrig::Garden garden;
    TitleCount title;
    Atlases::load(std::vector<std::string>{"Bubble", "HUD"});
    Spritesheets::load("Arrows");
    auto& pictures = title.bubble.images;
    Overworld& world = garden.buildOnStage(0);
    world.intro();
    garden.frames(10);
    ASSERT_EQ(world.inputMode, nullptr) << "the walk in takes no input";
    for (int key : {27, 37, 90}) {
        garden.keyDown(key);
        garden.frame();
        garden.keyUp(key);
    }
    EXPECT_EQ(world.menu, nullptr) << "Escape opened the settings during the walk in";
    EXPECT_TRUE(world.inputQueue.empty());
    ASSERT_TRUE(garden.settle());
    ASSERT_TRUE(world.titleScreen);
    ASSERT_EQ(world.inputMode, world.awaitingInput);
    // On the title of a new game Escape sends the title away and shows the arrow keys, nothing more.
    pictures.clear();
    garden.keyDown(27);
    garden.keyUp(27);
    EXPECT_FALSE(world.titleScreen);
    EXPECT_EQ(world.menu, nullptr);
    EXPECT_EQ(pictures.size(), 1u) << "the arrow keys' picture";
}

TEST(Intro, GameAlreadyPlayedOnlyShowsTheTitle) {
    gardenrig::Garden garden;
    garden.saveProgress(R"({"version": 6, "hugged": [], "hasPlayed": true, "level": 0})");
    TitleCount title;
    Overworld& world = garden.build();
    const int32_t x = world.player->x, y = world.player->y;
    world.intro();
    EXPECT_EQ(world.state, PlayerState::Still);
    EXPECT_EQ(world.player->x, x);
    EXPECT_EQ(world.player->y, y);
    EXPECT_TRUE(world.titleScreen);
    EXPECT_EQ(title.shown, 1);
}

TEST(Intro, ClearingProgressInTheDayGardenWalksInAgain) {
    gardenrig::Garden garden;
    garden.saveProgress(R"({"version": 6, "hugged": [], "hasPlayed": true, "level": 0})");
    TitleCount title;
    Overworld& world = garden.build();
    const auto gate = gateOf(world);
    ASSERT_TRUE(gate);
    WorldChanges::clear();
    EXPECT_EQ(world.state, PlayerState::Moving) << "no intro after the clear";
    EXPECT_EQ(world.player->x, gate->x);
    EXPECT_EQ(world.player->y, gate->y + 1);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(world.player->y, gate->y - 1);
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "gate_close"), 1);
    EXPECT_TRUE(world.titleScreen);
    EXPECT_EQ(title.shown, 1);
}

TEST(Intro, TitleWithoutItsSheetFailsWithItsMessage) {
    gardenrig::Garden garden;
    Overworld& world = garden.build();
    Spritesheets::spritesheets.erase("Title");
    try {
        world.showTitleScreen();
        ADD_FAILURE() << "no failure";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Spritesheet does not exist: Title");
    }
}

// Whether the camera shows the player's tile with a tile to spare on every side.
::testing::AssertionResult framesPlayer(const Overworld& world) {
    const camera::Camera& c = *world.camera;
    const double px = world.player->x + 0.5, py = world.player->y + 0.5;
    if (std::abs(c.x - px) <= c.width / 2 - 1 && std::abs(c.y - py) <= c.height / 2 - 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the camera shows " << c.width << " by " << c.height << " tiles around (" << c.x << ", " << c.y
           << "), the player stands on (" << world.player->x << ", " << world.player->y << ")";
}

TEST(Intro, AtNightTheWalkEndsOnTheGroundBelowTheGateAndTheCameraFollowsThePlayerToTheBench) {
    gardenrig::Garden garden;
    garden.saveProgress(R"({"canDream": true})");
    Overworld& world = garden.build();
    garden.app().stage().addChildAt(garden.world, 0);
    const auto gate = gateOf(world);
    ASSERT_TRUE(gate) << "no gate in level 0";
    world.intro();
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(std::make_pair(world.player->x, world.player->y), std::make_pair(gate->x, gate->y + 1));
    EXPECT_EQ(world.activeLevel, nullptr) << "below the gate the player is out of the first room";
    EXPECT_EQ(world.player->parent, world.fakeLevel->entities.get());
    garden.frames(180);
    EXPECT_TRUE(framesPlayer(world)) << "after the walk in";

    // Over to the bench by the gate and sat on it: the camera goes along.
    ASSERT_TRUE(gardenrig::walkRoute(garden, NIGHT_BENCH_X - 1, NIGHT_BENCH_Y));
    garden.frames(180);
    EXPECT_TRUE(framesPlayer(world)) << "beside the bench";
    garden.press(RIGHT);
    ASSERT_TRUE(garden.settle());
    ASSERT_EQ(world.player->x, NIGHT_BENCH_X) << "sat on the bench";
    garden.frames(180);
    EXPECT_TRUE(framesPlayer(world)) << "on the bench";
}
