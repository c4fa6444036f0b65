// The cloud copy's merge reaching the live garden through the game's hooks: whether the garden is
// there and shown, a level's place and whether the player's tile is taken, a level rebuilt from
// its record with the player kept in its grid, and the player moved to a saved tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "level/LevelProgress.h"
#include "platform/Error.h"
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
    g.movePlayer(solution.index, balls.front().first, balls.front().second);
    EXPECT_EQ(std::make_pair(world->player->x, world->player->y), balls.front());
    EXPECT_EQ(level->entities->at(balls.front().first, balls.front().second, EntityType::player),
              world->player);
    EXPECT_TRUE(g.level(solution.index)->playerTileFilled);
    // Another level asked about the same tile counts only what its own grid holds there.
    for (size_t other = 0; other < world->levels.size(); ++other) {
        if (static_cast<int32_t>(other) == solution.index || !world->levels[other]) continue;
        const auto found = g.level(static_cast<int32_t>(other));
        ASSERT_TRUE(found) << other;
        EXPECT_FALSE(found->playerTileFilled) << "level " << other << " has no ball on that tile";
    }
}

// The player goes to the tile in the level the record names, out of that level's grid and back in;
// a player held by another grid is handed to that level first, never listed in two grids.
TEST_F(CloudCopyGarden, MovesThePlayerInTheLevelTheRecordNames) {
    ASSERT_NE(CloudSave::garden(), nullptr);
    auto& g = *CloudSave::garden();
    // A free floor tile of another level.
    Level* other = nullptr;
    int32_t otherNumber = -1;
    std::pair<int32_t, int32_t> tile;
    for (size_t i = 0; i < world->levels.size() && !other; ++i) {
        Level* candidate = world->levels[i].get();
        if (!candidate || candidate == level) continue;
        for (const auto& e : candidate->entities->array) {
            if (!(e->type & EntityType::floor)) continue;
            if (candidate->entities->at(e->x, e->y, EntityType::obstacle | EntityType::snowball)) continue;
            if (level->entities->at(e->x, e->y, EntityType::all)) continue;
            other = candidate;
            otherNumber = static_cast<int32_t>(i);
            tile = {e->x, e->y};
            break;
        }
    }
    ASSERT_NE(other, nullptr);
    g.movePlayer(otherNumber, tile.first, tile.second);
    EXPECT_EQ(std::make_pair(world->player->x, world->player->y), tile);
    EXPECT_EQ(world->player->parent, other->entities.get());
    EXPECT_EQ(world->activeLevel, other);
    EXPECT_EQ(other->entities->at(tile.first, tile.second, EntityType::player), world->player);
    EXPECT_EQ(std::count(level->entities->array.begin(), level->entities->array.end(), world->player), 0);
    EXPECT_EQ(std::count(other->entities->array.begin(), other->entities->array.end(), world->player), 1);
    EXPECT_EQ(std::count(world->entities->array.begin(), world->entities->array.end(), world->player), 1);
    EXPECT_THROW(g.movePlayer(-1, 0, 0), platform::Error) << "a level the garden lacks";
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
