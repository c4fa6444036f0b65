// Playing the shipped garden headless: keys held and pressed, a room completed and left through its
// opened entrance and entered again, undo, a step whose end was lost, and the start-up errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Error.h"
#include "platform/Log.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/OpenRooms.h"
#include "support/RouteWalk.h"

namespace {

// The first room of the open rooms: the player starts at (3, 3); a large ball at (3, 2) and a medium
// at (2, 2), a small one at (3, 0); its right entrance is (6, 2).
class FirstRoom : public ::testing::Test {
  protected:
    void SetUp() override { garden.build(); }

    void play(const std::string& moves) { ASSERT_TRUE(gardenrig::playMoves(garden, moves)); }

    Overworld& world() { return *garden.world; }
    std::pair<int, int> at() const { return {garden.world->player->x, garden.world->player->y}; }

    gardenrig::Garden garden{testsupport::openRooms()};
};

TEST_F(FirstRoom, StartsStillInTheFirstRoomAtItsSpawn) {
    EXPECT_EQ(world().activeLevel, world().levels[0].get());
    EXPECT_EQ(at(), std::make_pair(3, 3));
    EXPECT_EQ(world().state, PlayerState::Still);
    EXPECT_EQ(world().player->parent, world().levels[0]->entities.get());
}

TEST_F(FirstRoom, AHeldKeyKeepsThePlayerWalkingUntilReleased) {
    garden.keyDown(LEFT);
    world().takeInput(LEFT);
    ASSERT_TRUE(garden.stepUntil(
        "two steps left while held", [&] { return at().first == 1; }, 120));
    garden.keyUp(LEFT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(1, 3));
    garden.frames(60);
    EXPECT_EQ(at(), std::make_pair(1, 3)) << "walked on after the key was released";
}

TEST_F(FirstRoom, AKeyPressedWhileMovingIsTakenWhenTheMoveEnds) {
    garden.press(RIGHT);
    ASSERT_EQ(world().state, PlayerState::Moving);
    garden.press(UP);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(4, 2));
}

TEST_F(FirstRoom, UndoTakesBackAPushAndInputCarriesOn) {
    play("U");
    ASSERT_TRUE(world().levels[0]->entities->at(3, 1, EntityType::large)) << "the push did not move the ball";
    garden.press(UNDO);
    ASSERT_TRUE(garden.settle());
    EXPECT_TRUE(world().levels[0]->entities->at(3, 2, EntityType::large));
    EXPECT_EQ(at(), std::make_pair(3, 3));
    play("R");
    EXPECT_EQ(at(), std::make_pair(4, 3));
}

TEST_F(FirstRoom, UndoWithNothingToTakeBackLeavesInputAlive) {
    garden.press(UNDO);
    ASSERT_TRUE(garden.settle());
    play("R");
    EXPECT_EQ(at(), std::make_pair(4, 3));
}

TEST_F(FirstRoom, AStepWhoseEndWasLostStillGivesInputBack) {
    garden.press(RIGHT);
    ASSERT_EQ(world().state, PlayerState::Moving);
    // Whatever replaced the chain, the call that ends the step is gone.
    world().player->stop();
    ASSERT_TRUE(garden.settle(120));
    play("U");
    EXPECT_EQ(at().second, 2);
}

TEST_F(FirstRoom, CompletingOpensTheEntranceToLeaveByAndComeBackThrough) {
    play("LLURUUURDD");
    ASSERT_TRUE(world().levels[0]->get_completed());
    ASSERT_TRUE(world().entities->at(6, 2, EntityType::entrance_open));
    play("RRDR");
    EXPECT_EQ(at(), std::make_pair(6, 2));
    EXPECT_EQ(world().activeLevel, nullptr);
    EXPECT_EQ(world().player->parent, world().fakeLevel->entities.get());
    EXPECT_EQ(world().levels[0]->resetX, std::optional<int32_t>(5)) << "reset point is the tile inside";
    EXPECT_FALSE(Progress::hasDisplayedCompetence());
    play("R");
    EXPECT_EQ(at(), std::make_pair(7, 2));
    // The first step on the garden's own ground is written down at once.
    EXPECT_TRUE(Progress::hasDisplayedCompetence());
    Files::flush();
    const std::string saved = testsupport::readFile(garden.progressFile());
    EXPECT_NE(saved.find("\"reachedTelescope\": true"), std::string::npos) << saved;
    garden.sounds.clear();
    play("LL");
    EXPECT_EQ(world().activeLevel, world().levels[0].get());
    EXPECT_EQ(world().player->parent, world().levels[0]->entities.get());
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "thought_bubble_open"), 1);
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "walk_onto_grass"), 2);
}

TEST_F(FirstRoom, LeavingTheGameAndComingBackRestoresTheRoomFromTheSavedFile) {
    play("LLURUUURDD");
    play("RRDR");
    ASSERT_EQ(world().activeLevel, nullptr);
    garden.quit();
    Overworld& again = garden.build();
    ASSERT_TRUE(again.levels[0]->get_completed()) << "completion came back from the file";
    EXPECT_TRUE(again.entities->at(6, 2, EntityType::entrance_open));
    EXPECT_TRUE(again.levels[0]->entities->at(3, 2, EntityType::dizedur))
        << "the snowman stands where it was built";
    EXPECT_EQ(gardenrig::looseBalls(*again.levels[0]), 0);
    EXPECT_EQ(at(), std::make_pair(6, 2)) << "saved as the room was left";
    EXPECT_EQ(again.activeLevel, nullptr) << "standing in the open entrance is standing outside";
    EXPECT_EQ(again.player->parent, again.fakeLevel->entities.get());
}

// A saved level that the layout does not place (a layout changed since, or a damaged index) starts
// the game in level 0, says so in the log and is corrected in the saved file.
TEST(GardenStart, ASavedActiveLevelThatDoesNotExistFallsBackToLevelZero) {
    for (const char* saved : {R"({"level": 400})", R"({"level": -3})"}) {
        SCOPED_TRACE(saved);
        gardenrig::Garden garden;
        garden.saveProgress(saved);
        std::vector<std::string> logged;
        platform::setLogSink([&](const std::string& line) { logged.push_back(line); });
        Overworld& world = garden.build();
        platform::setLogSink(nullptr);
        EXPECT_EQ(world.activeLevel, world.levels[0].get());
        EXPECT_EQ(world.player->parent, world.levels[0]->entities.get());
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [](const std::string& l) { return l.find("Saved active level") == 0; }),
                  1);
        Files::flush();
        EXPECT_EQ(nlohmann::json::parse(testsupport::readFile(garden.progressFile()))["level"], 0);
    }
}

TEST(GardenStart, ALayoutWithoutLevelZeroIsAClearError) {
    // Garden ground with no level at all is read like any ground; the garden then wants its level 0.
    const struct {
        const char* layout;
        const char* error;
    } cases[] = {
        {"LAYOUT VERSION 1\n\nx\n0,0\n\n", "Incorrect layout file format: no level 0"},
        {"LAYOUT VERSION 1\n\nx\n\ngrass,1,1", "Incorrect layout file format: no level 0"},
    };
    for (const auto& c : cases) {
        gardenrig::Options options;
        options.layout = c.layout;
        gardenrig::Garden garden(options);
        try {
            garden.build();
            ADD_FAILURE() << "built a garden from " << c.layout;
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

} // namespace
