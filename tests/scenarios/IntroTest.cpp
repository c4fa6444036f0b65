// The opening of the shipped garden: a new game walks the player in through level 0's gate, which
// closes behind with its sound, and then shows the title once; a game already played only shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "entities/Entity.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenHooks.h"
#include "platform/Error.h"
#include "support/GardenRig.h"
#include "support/StubSheets.h"

namespace {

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

struct TitleCount {
    TitleCount() {
        stubsheets::add("Title", {"title"});
        GardenHooks::fixBubbleOpen = [this] { ++shown; };
    }
    ~TitleCount() { GardenHooks::fixBubbleOpen = nullptr; }
    int shown = 0;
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
    Progress::clear();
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
