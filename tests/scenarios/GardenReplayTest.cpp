// Every shipped level played in the shipped garden itself, where the garden's own ground overrides
// cells at the room's edge: the solver's solution from the room's spawn completes the room and opens
// every entrance the layout gives it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GardenRig.h"
#include "support/ShippedSolutions.h"

namespace {

using testsupport::shippedSolutions;

class InTheGarden : public ::testing::TestWithParam<Solution> {};

TEST(InTheGardenSolutions, SolverWroteSolutions) {
    ASSERT_FALSE(shippedSolutions().empty())
        << "no solutions in " << TARNWICK_BINARY_DIR << "/solutions/levels.txt (build the solutions target)";
}

TEST_P(InTheGarden, SolutionCompletesTheRoomAndOpensItsEntrances) {
    const Solution& s = GetParam();
    gardenrig::Garden garden;
    // Started as a saved game that was left in this room: the garden puts the player on the room's
    // spawn cell and in the room's grid alone.
    garden.saveProgress("{\"level\": " + std::to_string(s.index) + "}");
    Overworld& world = garden.build();
    ASSERT_LT(static_cast<size_t>(s.index), world.levels.size()) << "the layout does not place this level";
    ASSERT_TRUE(world.levels[static_cast<size_t>(s.index)]) << "the layout does not place this level";
    Level& level = *world.levels[static_cast<size_t>(s.index)];
    ASSERT_EQ(world.activeLevel, &level);
    ASSERT_EQ(world.player->parent, level.entities.get());
    ASSERT_EQ(std::make_pair(world.player->x, world.player->y), std::make_pair(level.spawnX, level.spawnY));
    // The layout places rooms as written, so the solver's moves need no turning.
    ASSERT_EQ(level.tilesWide, LevelData::getLevelWidth(s.index));
    ASSERT_EQ(level.tilesHigh, LevelData::getLevelHeight(s.index));
    ASSERT_FALSE(level.get_completed());

    std::vector<std::shared_ptr<Entity>> closed;
    for (const auto& e : world.entities->array)
        if (level.contains(e->x, e->y) && (e->type & EntityType::entrance_closed)) closed.push_back(e);
    ASSERT_FALSE(closed.empty()) << "the layout gives this room no closed entrance";

    for (size_t i = 0; i < s.moves.size(); ++i) {
        garden.press(SolutionFile::keyCode(s.moves[i]));
        ASSERT_TRUE(garden.settle()) << "input " << i + 1 << " (" << s.moves[i] << ")";
        ASSERT_EQ(world.activeLevel, &level)
            << "left the room at input " << i + 1 << ", at " << garden.tile();
        if (i + 1 < s.moves.size()) {
            ASSERT_FALSE(level.get_completed())
                << "completed early, at input " << i + 1 << " of " << s.moves.size();
        }
    }
    EXPECT_TRUE(level.get_completed())
        << gardenrig::looseBalls(level) << " loose balls left, player at " << garden.tile();
    for (const auto& door : closed)
        EXPECT_TRUE(door->type & EntityType::entrance_open)
            << "entrance at (" << door->x << ", " << door->y << ") still closed";
}

INSTANTIATE_TEST_SUITE_P(Solver, InTheGarden, ::testing::ValuesIn(shippedSolutions()),
                         testsupport::solutionName);

} // namespace
