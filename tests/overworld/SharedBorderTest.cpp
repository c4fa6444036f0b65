// Two rooms of the garden that share a border: the hedge column between them lies in both. The
// garden lays one hedge there, the lower room's, and the shared cells answer that room; they stop
// the player from either side, and each room still frames, completes and opens the way on like a
// room on its own. In the dream each room draws its own wall of blobs there, and only inside cells
// take sludge.
#include <gtest/gtest.h>

#include "dream/DreamWorld.h"
#include "model/DirectionTools.h"
#include "overworld/PathFinding.h"
#include "support/FixtureDream.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/RouteWalk.h"

namespace {

// Two copies of one 7 by 7 room (spawn at (3, 5) of the room; "LLURUUURDD" builds its snowman), the
// second placed on the first's right hedge column, x = 6. Each opens downwards onto one path; a
// small room below keeps the path inside the garden's rectangle.
const char* kBorderRoom =
    "Pell\nbald buttons\n1\n#######\n#'''''#\n#''1''#\n#'''''#\n#'24''#\n#''Q''#\n#######\n";
const char* kSolution = "LLURUUURDD";
const char* kSmall = "Ash\nbald buttons\n#####\n#'''#\n#'''#\n#####\n";

using testsupport::FixtureDream;

gardenrig::Options sharedColumn() {
    gardenrig::Options o;
    o.levels = std::string(kBorderRoom) + "\n" + kBorderRoom + "\n" + kSmall;
    std::string layout = "LAYOUT VERSION 1\n\n0,0\n6,0\n4,9\n\n";
    for (int x = 3; x <= 9; ++x)
        layout += "grass," + std::to_string(x) + ",7\n";
    layout += "grass,3,6\ngrass,9,6\nentrance_horizontal_closed,3,6\nentrance_horizontal_closed,9,6\n";
    o.layout = layout;
    return o;
}

class SharedBorder : public ::testing::Test {
  protected:
    void SetUp() override {
        garden.build();
        garden.app().stage().addChild(garden.world);
        garden.world->initCamera();
    }

    ::testing::AssertionResult play(const std::string& moves) { return gardenrig::playMoves(garden, moves); }

    ::testing::AssertionResult walkTo(int32_t x, int32_t y) { return gardenrig::walkRoute(garden, x, y); }

    int hedgesAt(int32_t x, int32_t y) {
        int n = 0;
        for (const auto& e : garden.world->entities->allAt(x, y).physical)
            n += e->type == EntityType::hedge ? 1 : 0;
        return n;
    }

    gardenrig::Garden garden{sharedColumn()};
};

TEST_F(SharedBorder, TheSharedColumnIsTheLowerRoomsHedge) {
    Overworld& world = *garden.world;
    Level* first = world.levels[0].get();
    Level* second = world.levels[1].get();
    struct Case {
        int32_t x, y;
        Level* level;
        bool overlapping;
        int hedges;
    };
    for (const Case& c :
         {Case{6, 0, first, true, 1}, Case{6, 3, first, true, 1}, Case{6, 6, first, true, 1},
          Case{5, 3, first, false, 0}, Case{7, 3, second, false, 0}, Case{12, 3, second, false, 1},
          Case{3, 6, first, false, 0}, Case{9, 6, second, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(&world.getLevelByBounds(c.x, c.y), c.level);
        EXPECT_EQ(world.areLevelsOverlappingHere(c.x, c.y), c.overlapping);
        EXPECT_EQ(hedgesAt(c.x, c.y), c.hedges);
        if (c.hedges) {
            EXPECT_EQ(&world.getLevelAt(c.x, c.y), c.level);
        }
    }
    // The hedge is the lower room's; the other room leaves the cell to it.
    EXPECT_TRUE(first->entities->at(6, 3, EntityType::hedge));
    EXPECT_FALSE(second->entities->at(6, 3));
    // The shared column stops the player from the first room's side.
    ASSERT_TRUE(play("RRR"));
    EXPECT_EQ(world.player->x, 5);
}

TEST_F(SharedBorder, EachRoomCompletesOpensTheWayAndIsFramedOnItsOwn) {
    Overworld& world = *garden.world;
    ASSERT_TRUE(play(kSolution));
    ASSERT_TRUE(world.levels[0]->get_completed());
    ASSERT_TRUE(garden.stepUntil("the camera back from what opened", [&] { return !world.lookingAtExit; }));
    EXPECT_TRUE(world.entities->at(3, 6, EntityType::entrance_open));
    EXPECT_TRUE(world.entities->at(9, 6, EntityType::entrance_open)) << "the path joins both entrances";

    // Round by the path into the neighbour, by the garden's own route search.
    ASSERT_TRUE(walkTo(9, 5));
    EXPECT_EQ(world.activeLevel, world.levels[1].get());
    world.updateCameraTarget();
    EXPECT_DOUBLE_EQ(world.cameraTargetX, 6 + 7 / 2.0);
    EXPECT_DOUBLE_EQ(world.cameraTargetWidth, 8);
    ASSERT_TRUE(play(kSolution));
    EXPECT_TRUE(world.levels[1]->get_completed());
    // From this side too the shared column stops the player.
    ASSERT_TRUE(play("LLL"));
    EXPECT_EQ(world.player->x, 7);
}

TEST_F(SharedBorder, InTheDreamTheSharedColumnIsBlobsAndSludgeStaysInside) {
    // Both rooms solved in the garden and every snowman already rebuilt in the dream: their inside
    // cells turn to sludge, the walls stay blobs.
    Overworld& world = *garden.world;
    for (int i = 0; i < 2; ++i)
        for (const auto& s : world.levels[static_cast<size_t>(i)]->snowmen) {
            s->assigned = true;
            s->inDream = true;
            s->dreamX = 20 + i;
            s->dreamY = 3;
        }
    Progress::data["canDream"] = true;
    Progress::data["moreDream"] = true;
    auto dream = std::make_shared<FixtureDream>(*sharedColumn().layout);
    dream->init();
    Main::dreamWorld = dream;
    dream->checkDreamChanges();
    Entities& grid = *dream->fakeLevel->entities;
    auto count = [&](int32_t x, int32_t y, int32_t type) {
        int n = 0;
        for (const auto& e : grid.allAt(x, y).physical)
            n += e->type == type ? 1 : 0;
        return n;
    };
    for (int32_t y = 0; y < 7; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(count(6, y, EntityType::blobs), 2);
        EXPECT_EQ(count(6, y, EntityType::sludge), 0);
    }
    EXPECT_EQ(count(5, 3, EntityType::sludge), 1);
    EXPECT_EQ(count(7, 3, EntityType::sludge), 1);
    EXPECT_EQ(count(5, 3, EntityType::blobs), 0);
}

} // namespace
