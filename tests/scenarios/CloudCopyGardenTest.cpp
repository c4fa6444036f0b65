// The cloud copy's merge reaching the live garden through the game's hooks: whether the garden is
// there and shown, a level's place and whether the player's tile is taken, a level rebuilt from
// its record with the player kept in its grid, and the player moved to a saved tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "level/LevelProgress.h"
#include "shell/GameHooks.h"
#include "support/GardenRig.h"
#include "support/ShippedSolutions.h"

namespace {

std::vector<std::pair<int32_t, int32_t>> ballTiles(const Level& level) {
    std::vector<std::pair<int32_t, int32_t>> tiles;
    for (const auto& e : level.entities->array)
        if (e->type & EntityType::snowball) tiles.emplace_back(e->x, e->y);
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

class CloudCopyGarden : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto solutions = testsupport::shippedSolutions();
        ASSERT_FALSE(solutions.empty()) << "build the solutions target";
        solution = solutions.front();
        garden.saveProgress(R"({"version": 6, "hasPlayed": true, "level": )" +
                            std::to_string(solution.index) + "}");
        world = &garden.build();
        Main::activeWorld = garden.world;
        GameHooks::installCloudSave();
        level = world->levels.at(static_cast<size_t>(solution.index)).get();
        ASSERT_EQ(world->activeLevel, level);
    }
    void TearDown() override { Main::activeWorld.reset(); }

    gardenrig::Garden garden;
    Solution solution;
    Overworld* world = nullptr;
    Level* level = nullptr;
};

TEST_F(CloudCopyGarden, SaysWhetherTheGardenIsThereAndShown) {
    ASSERT_NE(CloudSave::garden(), nullptr);
    const auto& g = *CloudSave::garden();
    EXPECT_TRUE(g.exists());
    EXPECT_TRUE(g.active());
    Main::activeWorld.reset();
    EXPECT_TRUE(g.exists());
    EXPECT_FALSE(g.active()) << "another world (the dream, the preloader) is shown";
    auto kept = std::move(Main::overworld);
    EXPECT_FALSE(g.exists());
    EXPECT_FALSE(g.active());
    Main::overworld = std::move(kept);
}

TEST_F(CloudCopyGarden, NamesALevelsPlaceAndWhetherThePlayersTileIsTaken) {
    ASSERT_NE(CloudSave::garden(), nullptr);
    auto& g = *CloudSave::garden();
    const auto found = g.level(solution.index);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offsetX, level->offsetX);
    EXPECT_EQ(found->offsetY, level->offsetY);
    EXPECT_FALSE(found->playerTileFilled) << "the player stands on its spawn cell";
    for (int32_t number : {-1, static_cast<int32_t>(world->levels.size()), 1 << 30})
        EXPECT_FALSE(g.level(number)) << number;

    // Onto a snowball's tile: taken, and the grid files the player under its new tile.
    const auto balls = ballTiles(*level);
    ASSERT_FALSE(balls.empty());
    g.movePlayer(balls.front().first, balls.front().second);
    EXPECT_EQ(std::make_pair(world->player->x, world->player->y), balls.front());
    EXPECT_EQ(level->entities->at(balls.front().first, balls.front().second, EntityType::player),
              world->player);
    EXPECT_TRUE(g.level(solution.index)->playerTileFilled);
}

TEST_F(CloudCopyGarden, ALevelRebuiltFromItsRecordKeepsThePlayerInItsGrid) {
    const auto start = ballTiles(*level);
    // Play the solution until a snowball has moved; that level's record stands in for the cloud's.
    for (size_t i = 0; i < solution.moves.size() && ballTiles(*level) == start; ++i) {
        garden.press(SolutionFile::keyCode(solution.moves[i]));
        ASSERT_TRUE(garden.settle());
    }
    const auto moved = ballTiles(*level);
    ASSERT_NE(moved, start) << "the solution never moved a snowball";
    LevelProgress::save(*level);
    const std::string key = std::to_string(solution.index);
    const auto cloudRecord = Progress::data["levels"][key];

    // The level reset here (R), then the merge installs the cloud's record and has the garden
    // rebuild the level from it.
    garden.press('R');
    ASSERT_TRUE(garden.settle());
    ASSERT_EQ(ballTiles(*level), start);
    Progress::data["levels"][key] = cloudRecord;
    CloudSave::garden()->reloadLevel(solution.index);
    EXPECT_EQ(ballTiles(*level), moved);
    EXPECT_EQ(world->activeLevel, level);
    EXPECT_EQ(world->player->parent, level->entities.get());
    EXPECT_EQ(std::count(level->entities->array.begin(), level->entities->array.end(), world->player), 1);
    // A level the garden lacks is left alone.
    CloudSave::garden()->reloadLevel(-1);
}

} // namespace
