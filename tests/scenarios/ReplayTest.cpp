// Every shipped level, alone in a garden of its own, replayed from the independent solver's solution
// through the garden's input queue: a loose ball stays after every input but the last, none after it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/SolutionFile.h"
#include "support/GardenRig.h"

namespace {

std::vector<Solution> shippedSolutions() {
    std::ifstream in(std::string(TARNWICK_BINARY_DIR) + "/solutions/levels.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return SolutionFile::read(text.str());
}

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

std::string nameOf(const ::testing::TestParamInfo<Solution>& info) {
    std::string name = "L" + std::to_string(info.param.index) + "_";
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Solver, ShippedLevel, ::testing::ValuesIn(shippedSolutions()), nameOf);

} // namespace
