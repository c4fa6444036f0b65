// The route search behind the level's re-entry check, on a garden built from a fixture room.
#include <gtest/gtest.h>

#include "overworld/PathFinding.h"
#include "support/GardenRig.h"

namespace {

TEST(RouteHooks, ReentryCheckSearchesTheGardenWithTheGivenTilesBlocked) {
    gardenrig::Options options;
    options.levels = "Room\nbald buttons\n.....\n.P1..\n.....\n";
    options.layout = "LAYOUT VERSION 1\n\n0,0\n\n";
    gardenrig::Garden garden(options);
    Overworld& world = garden.build();
    // The cases below are laid around this cell, so a start anywhere else would make their blocked
    // tiles meaningless, and the test stops here.
    ASSERT_EQ(world.player->x, 1);
    ASSERT_EQ(world.player->y, 1);
    using Tiles = std::vector<std::pair<int32_t, int32_t>>;
    // Of the four tiles beside the player at (1, 1), the ball already takes (2, 1). Blocking (0,
    // 1), (1, 0) and (1, 2) closes the rest, while leaving out (1, 2) opens a way down and along
    // the bottom row to (4, 2).
    struct Case {
        const char* what;
        int32_t x, y;
        Tiles blocked;
        bool reachable;
    } cases[] = {
        {"open snow", 4, 2, {}, true},
        {"the ball's tile", 2, 1, {}, false},
        {"boxed in by the blocked tiles", 4, 2, {{0, 1}, {1, 0}, {1, 2}}, false},
        {"one way left open", 4, 2, {{0, 1}, {1, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(world.canReach(c.x, c.y, c.blocked), c.reachable);
    }
    EXPECT_EQ(world.player->x, 1) << "the search never moves the player";
    EXPECT_FALSE(world.nodeCache.empty()) << "the world keeps its own cache";
}

} // namespace
