// The garden taking over from the dream: the player wakes where it fell asleep in the dream (still
// asleep when it slept there), the request is used up, and at night the ground's entrances stand open.
#include <gtest/gtest.h>

#include <memory>

#include "entities/Entity.h"
#include "entities/History.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"

namespace {

// Two rooms side by side: A (0..4 by 0..3, the player's room) and B (10..14 by 0..3).
const char* kWakingLevels = "Ash\nbald buttons\n1\n#####\n#'''#\n#'Q'#\n#####\n\n"
                            "Birch\nbald buttons\n1\n#####\n#'''#\n#'''#\n#####\n";
// After the two room corners come ground cells in garden tiles. (7, 1) lies between the rooms,
// past A's last column 4 and before B's first column 10, so waking there belongs to neither room.
// The vertical entrance at (4, 2) sits in A's right wall column.
const char* kLayout = "LAYOUT VERSION 1\n\n0,0\n10,0\n\n"
                      "grass,7,1\nentrance_vertical_closed,4,2\nentrance_horizontal_closed,7,3\n";

// build() has to run before dreamAt(), which needs both the built world and the recorder. The
// recorder is declared after the garden, so it is destroyed first, while the world its dreamer
// points into still exists.
class Waking : public ::testing::Test {
  protected:
    void build(const char* progress = nullptr) {
        if (progress) garden.saveProgress(progress);
        world = &garden.build();
        worlds = std::make_unique<testsupport::RecordingOtherWorlds>();
    }

    // The dream's player on a tile, in a pose.
    void dreamAt(int32_t x, int32_t y, const std::string& pose) {
        // The dreamer borrows the garden's own update object through a raw pointer; its tile is
        // given in garden coordinates.
        worlds->dreamer = std::make_shared<Entity>(EntityType::player, world->update.get(), x, y);
        worlds->dreamer->idle(pose);
    }

    gardenrig::Garden garden{[] {
        gardenrig::Options o;
        o.layout = kLayout;
        o.levels = kWakingLevels;
        return o;
    }()};
    Overworld* world = nullptr;
    // The dream beside the garden: the player whose tile the garden wakes on.
    std::unique_ptr<testsupport::RecordingOtherWorlds> worlds;
};

TEST_F(Waking, AsleepOnADreamBenchWakesInTheRoomOfThatTileStillAsleep) {
    build();
    Level& birch = *world->levels[1];
    // With a state already recorded, the count of one checked below can only come from a restart;
    // merely adding a state would leave at least two.
    birch.history->push();
    dreamAt(12, 1, "sitting_right");
    // Starting from Moving makes the later Still something the waking itself has to set.
    world->state = PlayerState::Moving;
    world->checkDreamChanges();
    EXPECT_EQ(world->state, PlayerState::Still);
    EXPECT_EQ(world->player->x, 12);
    EXPECT_EQ(world->player->y, 1);
    EXPECT_EQ(world->activeLevel, &birch);
    EXPECT_EQ(world->player->parent, birch.entities.get());
    EXPECT_EQ(world->player->get_animation(), "snoozing_right");
    EXPECT_EQ(birch.history->states.size(), 1u) << "the room's history starts again here";
    // The reset position is kept in garden tiles: 12, not column 2 of the room.
    EXPECT_EQ(birch.resetX, std::optional<int32_t>(12));
    EXPECT_EQ(worlds->positionRequests, 1);
    world->checkDreamChanges();
    // The counter counts how often the garden asks, not how often the player is moved, so it rises
    // on the second check too.
    EXPECT_EQ(worlds->positionRequests, 2);
    EXPECT_EQ(world->player->x, 12) << "a used request moves nobody";
}

TEST_F(Waking, WakingOnTheGroundLeavesNoActiveRoomAndAStandingPoseAlone) {
    build();
    dreamAt(7, 1, "stand_down");
    // Read after the dreamer is posed but before the check, so only a change made by the waking
    // could show.
    const std::string before = world->player->get_animation();
    world->checkDreamChanges();
    EXPECT_EQ(world->activeLevel, nullptr);
    EXPECT_EQ(world->player->parent, world->fakeLevel->entities.get());
    EXPECT_EQ(world->player->x, 7);
    EXPECT_EQ(world->player->get_animation(), before);
}

TEST_F(Waking, AtNightTheGroundsClosedEntrancesOpenKeepingTheirKind) {
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        // Each pass builds its own garden, so nothing opened in one can leak into the other;
        // progress is saved before the build.
        gardenrig::Garden g{[] {
            gardenrig::Options o;
            o.layout = kLayout;
            o.levels = kWakingLevels;
            return o;
        }()};
        if (night) g.saveProgress(R"({"canDream": true})");
        Overworld& w = g.build();
        w.checkDreamChanges();
        Entities& ground = *w.fakeLevel->entities;
        if (night) {
            // Asking for entrance_open finds either kind, so the exact type is compared separately
            // below.
            auto vertical = ground.at(4, 2, EntityType::entrance_open);
            auto horizontal = ground.at(7, 3, EntityType::entrance_open);
            ASSERT_TRUE(vertical && horizontal);
            EXPECT_EQ(vertical->type, EntityType::entrance_vertical_open);
            EXPECT_EQ(horizontal->type, EntityType::entrance_horizontal_open);
            EXPECT_EQ(vertical->get_animation(), "open");
            // The open entrance has to replace the closed one, not stand on the same tile with it.
            EXPECT_FALSE(ground.at(4, 2, EntityType::entrance_closed));
        } else {
            EXPECT_TRUE(ground.at(4, 2, EntityType::entrance_vertical_closed));
            EXPECT_TRUE(ground.at(7, 3, EntityType::entrance_horizontal_closed));
        }
    }
}

} // namespace
