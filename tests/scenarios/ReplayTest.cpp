// Every shipped level, alone in a garden of its own, replayed from the independent solver's solution
// through the garden's input queue: a loose ball stays after every input but the last, none after it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GardenRig.h"
#include "support/ShippedSolutions.h"

namespace {

using testsupport::shippedSolutions;

class ShippedLevel : public ::testing::TestWithParam<Solution> {};

TEST(ShippedLevels, SolverWroteSolutions) {
    ASSERT_FALSE(shippedSolutions().empty())
        << "no solutions in " << TARNWICK_BINARY_DIR << "/solutions/levels.txt (build the solutions target)";
}

TEST_P(ShippedLevel, SolutionCompletesExactlyAtItsLastInput) {
    const Solution& s = GetParam();
    gardenrig::Options options;
    options.layout = "LAYOUT VERSION 1\n\n0,0\n\n";
    options.onlyLevel = s.index;
    gardenrig::Garden garden(options);
    Overworld& world = garden.build();
    Level& level = *world.levels[0];
    ASSERT_EQ(world.activeLevel, &level);
    for (size_t i = 0; i < s.moves.size(); ++i) {
        garden.press(SolutionFile::keyCode(s.moves[i]));
        ASSERT_TRUE(garden.settle()) << "input " << i + 1 << " (" << s.moves[i] << ")";
        const int loose = gardenrig::looseBalls(level);
        if (i + 1 < s.moves.size())
            ASSERT_GT(loose, 0) << "no loose ball left after input " << i + 1 << " of " << s.moves.size();
        else
            EXPECT_EQ(loose, 0) << "loose balls left after the last input at " << garden.tile();
    }
}

INSTANTIATE_TEST_SUITE_P(Solver, ShippedLevel, ::testing::ValuesIn(shippedSolutions()),
                         testsupport::solutionName);

} // namespace
