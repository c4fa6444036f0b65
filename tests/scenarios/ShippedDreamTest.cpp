// The first dream of the shipped garden, played through: every room solved from the solver's
// solutions, out through level 0's gate into the night garden, asleep on the bench by the gate, one
// snowman built in the dream of the copies of three garden snowmen, the dream opening up, and Escape
// waking the player on the bench, in view, with the dream saved.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "dream/DreamWorld.h"
#include "input/Node.h"
#include "input/PathFinding.h"
#include "model/DirectionTools.h"
#include "model/SolutionFile.h"
#include "render/camera/Camera.h"
#include "shell/GameHooks.h"
#include "support/GardenRig.h"
#include "support/ReadFile.h"
#include "support/ShippedSolutions.h"

namespace {

constexpr int LEFT = 37, RIGHT = 39, DOWN = 40, ESCAPE = 27;
// The bench by level 0's gate in the night layout, sat on from its left.
constexpr int32_t BENCH_X = 5, BENCH_Y = 5;

class ShippedDream : public ::testing::Test {
  protected:
    void SetUp() override {
        garden.build();
        Main::overworld = garden.world;
        Main::dreamWorld = DreamWorld::create();
        Main::activeWorld = garden.world;
        garden.app().stage().addChildAt(garden.world, 0);
    }

    // A key as the idle input mode hands it to the world in play, and the step it starts played out.
    ::testing::AssertionResult key(int code) {
        garden.world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
        garden.press(code);
        return garden.settle();
    }

    ::testing::AssertionResult keys(const std::string& moves) {
        for (char c : moves) {
            auto r = key(SolutionFile::keyCode(c));
            if (!r) return r << " at move " << c;
        }
        return ::testing::AssertionSuccess();
    }

    // Walks the route the garden's own route search finds.
    ::testing::AssertionResult walkTo(int32_t x, int32_t y) {
        Overworld& world = *garden.world;
        auto route = PathFinding::findRoute(x, y, world, nullptr);
        if (!route) return ::testing::AssertionFailure() << "no route to (" << x << ", " << y << ")";
        for (const auto& node : *route) {
            const int32_t px = world.player->x, py = world.player->y;
            if (node->x == px && node->y == py) continue;
            const auto d = DirectionTools::fromXY(node->x - px, node->y - py);
            if (!d)
                return ::testing::AssertionFailure()
                       << "the route jumps to (" << node->x << ", " << node->y << ")";
            garden.press(DirectionTools::toKey(*d));
            if (auto r = garden.settle(); !r) return r;
        }
        if (world.player->x != x || world.player->y != y)
            return ::testing::AssertionFailure() << "stopped at " << garden.tile();
        return ::testing::AssertionSuccess();
    }

    nlohmann::json saved() {
        Files::flush();
        return nlohmann::json::parse(testsupport::readFile(garden.progressFile()));
    }

    gardenrig::Garden garden;
};

TEST_F(ShippedDream, TheFirstSnowmanOfCopiesOpensTheDreamAndEscapeWakesOnTheBenchWithItSaved) {
    // The day garden, every room solved as the solver solved it, each entered on its spawn as
    // stepping in would put the player there.
    Overworld& day = *garden.world;
    auto enter = [&](Level& level) {
        day.movePlayerTo(&level);
        day.player->move(level.spawnX - day.player->x, level.spawnY - day.player->y);
        day.player->changed = false;
        level.checkIfReentering();
        level.saveReset();
    };
    for (const Solution& s : testsupport::shippedSolutions()) {
        Level& level = *day.levels.at(static_cast<size_t>(s.index));
        enter(level);
        for (size_t i = 0; i < s.moves.size(); ++i) {
            garden.press(SolutionFile::keyCode(s.moves[i]));
            ASSERT_TRUE(garden.settle()) << "room " << s.index << ", input " << i + 1;
        }
        ASSERT_TRUE(level.get_completed()) << "room " << s.index;
        ASSERT_TRUE(garden.stepUntil("the camera back from what opened", [&] { return !day.lookingAtExit; }));
    }
    ASSERT_TRUE(day.get_allCompleted());

    // Out through level 0's gate, right below its spawn: the night garden takes the day's place.
    enter(*day.levels.at(0));
    const std::shared_ptr<Overworld> old = garden.world;
    garden.press(DOWN);
    ASSERT_TRUE(garden.stepUntil("the night garden", [&] { return Main::overworld != old; }));
    garden.world = Main::overworld;
    ASSERT_TRUE(Progress::canDream());
    // From here on with the game's own hooks: falling asleep, the dream's dark fades, waking.
    GameHooks::install();
    ASSERT_TRUE(garden.settle()) << "the night garden's opening";

    // To the bench and asleep on it: sitting down, then pressing on the way the sitter faces.
    ASSERT_TRUE(walkTo(BENCH_X - 1, BENCH_Y));
    garden.press(RIGHT);
    ASSERT_TRUE(garden.settle());
    ASSERT_EQ(garden.world->player->x, BENCH_X) << "sat on the bench";
    const std::shared_ptr<Overworld> night = garden.world;
    garden.press(RIGHT);
    ASSERT_TRUE(garden.stepUntil(
        "asleep in the dream", [&] { return Main::activeWorld == Main::dreamWorld; }, 900));
    const auto dream = Main::dreamWorld;
    garden.world = dream;
    ASSERT_TRUE(garden.settle());

    // The four rooms of the first night meet at one corner, where their snowmen stand: their
    // copies wait there as large balls.
    Entities& grid = *dream->fakeLevel->entities;
    for (auto [x, y] : {std::pair{-13, 0}, {-10, 0}, {-13, 3}, {-10, 3}})
        EXPECT_TRUE(grid.at(x, y, EntityType::large)) << "no copy at " << x << "," << y;

    // Off the bench and over to the copies; then the moves the solver found for the composed dream.
    for (int i = 0; i < 20 && dream->player->x > -7; ++i)
        ASSERT_TRUE(key(LEFT)) << "step " << i;
    ASSERT_EQ(std::make_pair(dream->player->x, dream->player->y), std::make_pair(-7, 5));
    const std::string moves = "ULLLUUURULLLLDDDDLUUU";
    ASSERT_TRUE(keys(moves.substr(0, moves.size() - 1)));
    garden.press(SolutionFile::keyCode(moves.back()));
    ASSERT_TRUE(garden.stepUntil("the snowman stands", [&] {
        return grid.at(dream->player->x, dream->player->y - 1, EntityType::dizedur) &&
               dream->state == PlayerState::Still;
    }));
    int inDream = 0;
    const nlohmann::json afterSnowman = saved();
    for (const auto& [id, level] : afterSnowman["levels"].items())
        for (const auto& s : level.value("snowmen", nlohmann::json::array()))
            inDream += s.value("inDream", false) ? 1 : 0;
    EXPECT_EQ(inDream, 3) << "three garden snowmen are in the dream now";

    // After a pause the whole dream opens around the player.
    ASSERT_TRUE(garden.stepUntil(
        "the dream opens", [&] { return Main::dreamWorld != dream; }, 240));
    EXPECT_EQ(Progress::dreamLevel(), 2);
    const auto open = Main::dreamWorld;
    EXPECT_EQ(Main::activeWorld, open);
    garden.world = open;
    garden.frames(2);
    EXPECT_EQ(open->player->x, dream->player->x);
    EXPECT_TRUE(open->fakeLevel->entities->at(dream->player->x, dream->player->y - 1, EntityType::dizedur))
        << "the snowman stands in the open dream";

    // Escape wakes the player on the bench, where the camera looks, with the dream saved.
    garden.keyDown(ESCAPE);
    garden.frame();
    garden.keyUp(ESCAPE);
    ASSERT_TRUE(garden.stepUntil(
        "awake", [&] { return Main::activeWorld == Main::overworld; }, 120));
    Overworld& awake = *Main::overworld;
    garden.world = Main::overworld;
    garden.frames(2);
    EXPECT_EQ(std::make_pair(awake.player->x, awake.player->y), std::make_pair(BENCH_X, BENCH_Y));
    // The camera wakes framing the player, not the room the night began in.
    EXPECT_LE(std::abs(awake.camera->x - (awake.player->x + 0.5)), awake.camera->width / 2 - 0.5);
    EXPECT_LE(std::abs(awake.camera->y - (awake.player->y + 0.5)), awake.camera->height / 2 - 0.5);
    const nlohmann::json file = saved();
    EXPECT_EQ(file["moreDream"], true);
    EXPECT_EQ(file["canDream"], true);
}

} // namespace
