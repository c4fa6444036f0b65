// A night in the dream, headless, with the game's own hooks: the player falls asleep in a garden of
// three small rooms whose snowmen are built, finds their copies in the dream as large balls, builds
// one snowman of them, sees the whole dream open up, and wakes with Escape with the progress saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "dream/DreamWorld.h"
#include "render/SpritesheetView.h"
#include "shell/GameHooks.h"
#include "storage/Progress.h"
#include "support/FixtureWorlds.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/ReadFile.h"

namespace {

// Three rooms of the first group side by side, one snowman named in each.
const char* kLevels = "Ash\nbald buttons\n1\n###\n#Q#\n###\n\n"
                      "Birch\ntwig scarf\n1\n###\n#'#\n###\n\n"
                      "Cedar\nacorn pebbles\n1\n###\n#'#\n###\n";
const char* kLayout = "LAYOUT VERSION 1\n\n0,0\n3,0\n6,0\n\n";
// The snowmen built at (2, 1), (4, 1) and (7, 1), tiles given within their rooms.
const char* kNight = R"({"canDream": true, "hasPlayed": true, "levels": {
    "0": {"snowmen": [{"index": 0, "x": 2, "y": 1}]},
    "1": {"snowmen": [{"index": 0, "x": 1, "y": 1}]},
    "2": {"snowmen": [{"index": 0, "x": 1, "y": 1}]}}})";

class FixtureDream : public DreamWorld {
  public:
    void load() override { loadLayout(kLayout); }
};

std::shared_ptr<DreamWorld> makeDream() {
    auto dream = std::make_shared<FixtureDream>();
    dream->init();
    return dream;
}

class DreamNight : public ::testing::Test {
  protected:
    void SetUp() override {
        garden.saveProgress(kNight);
        garden.build();
        GameHooks::install();
        // The game builds new worlds from the pack's layouts; here from the fixture's.
        worlds.emplace([] {
            Main::overworld = std::make_shared<gardenrig::FixtureGarden>(kLayout);
            Main::overworld->init();
            Main::dreamWorld = makeDream();
        });
        Main::overworld = garden.world;
        Main::dreamWorld = makeDream();
        Main::activeWorld = garden.world;
        garden.app().stage().addChild(garden.world);
    }

    // A key pressed as a player presses it, and the step it starts played out.
    ::testing::AssertionResult key(int code) {
        garden.keyDown(code);
        garden.frame();
        garden.keyUp(code);
        garden.world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
        return garden.stepUntil("the step ends", [this] {
            return garden.world->state == PlayerState::Still && garden.world->inputQueue.empty();
        });
    }

    ::testing::AssertionResult keys(const std::string& moves) {
        for (char c : moves) {
            auto r = key(c == 'L' ? LEFT : c == 'U' ? UP : c == 'R' ? RIGHT : DOWN);
            if (!r) return r << " at move " << c;
        }
        return ::testing::AssertionSuccess();
    }

    std::string saved() {
        Files::flush();
        return testsupport::readFile(garden.progressFile());
    }

    gardenrig::Garden garden{[] {
        gardenrig::Options o;
        o.layout = kLayout;
        o.levels = kLevels;
        return o;
    }()};
    std::optional<testsupport::FixtureWorlds> worlds;
};

TEST_F(DreamNight, ASnowmanOfThreeCopiesOpensTheDreamAndEscapeWakesWithItSaved) {
    // Asleep in the first room: the dream takes the garden's place.
    garden.world->levels[0]->onSnooze();
    const std::shared_ptr<DreamWorld> first = Main::dreamWorld;
    ASSERT_EQ(Main::activeWorld, first);
    ASSERT_EQ(first->parent(), &garden.app().stage());
    garden.world = first;
    for (int x : {2, 4, 7})
        EXPECT_TRUE(first->fakeLevel->entities->at(x, 1, EntityType::large)) << "no copy at " << x;
    EXPECT_EQ(first->player->x, 1);

    // The first copy shrinks to a medium ball and rolls onto the second; the third shrinks twice
    // on its way and tops them.
    ASSERT_TRUE(keys("RR"));
    ASSERT_TRUE(first->fakeLevel->entities->at(4, 1, EntityType::medium));
    ASSERT_TRUE(keys("URRRRRDLL"));
    ASSERT_TRUE(first->fakeLevel->entities->at(5, 1, EntityType::small));
    garden.keyDown(LEFT);
    garden.frame();
    garden.keyUp(LEFT);
    ASSERT_TRUE(garden.stepUntil("the snowman stands", [&] {
        return first->fakeLevel->entities->at(4, 1, EntityType::dizedur) &&
               first->state == PlayerState::Still;
    }));
    EXPECT_NE(saved().find("\"inDream\": true"), std::string::npos) << saved();
    EXPECT_FALSE(Progress::dreamLevel() == 2) << "the dream opens only after a pause";

    // Two seconds later the whole dream opens: both worlds are new, the player on the same tile.
    ASSERT_TRUE(garden.stepUntil(
        "the dream opens", [&] { return Main::dreamWorld != first; }, 180));
    EXPECT_EQ(Progress::dreamLevel(), 2);
    const std::shared_ptr<DreamWorld> open = Main::dreamWorld;
    EXPECT_EQ(Main::activeWorld, open);
    EXPECT_EQ(open->parent(), &garden.app().stage());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(open->player->x, 5);
    EXPECT_EQ(open->player->y, 1);
    garden.world = open;
    garden.frames(2);
    EXPECT_TRUE(open->fakeLevel->entities->at(4, 1, EntityType::dizedur))
        << "the snowman stands in the new dream";

    // Escape wakes the player in the garden; what the dream changed is in the saved progress.
    garden.keyDown(ESCAPE);
    garden.frame();
    garden.keyUp(ESCAPE);
    ASSERT_TRUE(garden.stepUntil(
        "awake", [&] { return Main::activeWorld == Main::overworld; }, 60));
    EXPECT_EQ(Main::overworld->parent(), &garden.app().stage());
    const std::string file = saved();
    EXPECT_NE(file.find("\"moreDream\": true"), std::string::npos) << file;
    EXPECT_NE(file.find("\"dreamX\": 4"), std::string::npos) << file;
}

TEST_F(DreamNight, WakingBeforeTheDreamOpensKeepsTheGardenAndSavesTheOpening) {
    garden.world->levels[0]->onSnooze();
    const std::shared_ptr<DreamWorld> first = Main::dreamWorld;
    garden.world = first;
    ASSERT_TRUE(keys("RRURRRRRDLLL"));
    ASSERT_TRUE(first->fakeLevel->entities->at(4, 1, EntityType::dizedur));
    // Escape as soon as the snowman stands, before the pause that opens the dream is over.
    garden.keyDown(ESCAPE);
    garden.frame();
    garden.keyUp(ESCAPE);
    ASSERT_TRUE(garden.stepUntil(
        "awake", [&] { return Main::activeWorld == Main::overworld; }, 60));
    const std::shared_ptr<Overworld> awake = Main::overworld;
    garden.world = awake;
    garden.frames(180);
    EXPECT_EQ(Progress::dreamLevel(), 2) << "the opening is saved all the same";
    EXPECT_EQ(Main::activeWorld, awake) << "the garden the player woke in stays";
    EXPECT_EQ(awake->parent(), &garden.app().stage());
    ASSERT_EQ(garden.app().stage().numChildren(), 1);
}

TEST_F(DreamNight, NeitherWorldKeepsInputQueuedForItAfterItLeaves) {
    // A step queued as the player nods off stays behind with the garden...
    const std::shared_ptr<Overworld> day = garden.world;
    day->inputQueue = {1, RIGHT};
    day->levels[0]->onSnooze();
    ASSERT_TRUE(garden.stepUntil(
        "asleep", [&] { return Main::activeWorld == std::static_pointer_cast<World>(Main::dreamWorld); },
        60));
    EXPECT_TRUE(day->inputQueue.empty()) << "it would play when the garden comes back";
    // ... and steps queued in the dream as the player wakes stay behind with the dream.
    const std::shared_ptr<DreamWorld> dream = Main::dreamWorld;
    dream->inputQueue = {1, RIGHT, RIGHT};
    dream->gotoOverworld();
    EXPECT_TRUE(dream->inputQueue.empty())
        << "the dream would walk them under the fade, or on the next night";
    dream->inputQueue = {1, 82};
    dream->reset();
    ASSERT_TRUE(garden.stepUntil(
        "awake", [&] { return Main::activeWorld == Main::overworld; }, 60));
    EXPECT_EQ(dream->parent(), nullptr) << "a reset under the waking fade kept the dream on the stage";
}

// Eleven snowmen to build: 33 one-tile rooms in a row, each with one snowman built, and the dream
// already open. Every group of three rooms holds the copies of one dream snowman, laid out as in the
// first room's group above; the arch stands over the last group.
class ElevenSnowmen : public ::testing::Test {
  protected:
    static constexpr int ROOMS = 33;

    static std::string levels() {
        std::string text;
        for (int i = 0; i < ROOMS; ++i)
            text += "Room" + std::to_string(i) + "\nbald buttons\n1\n###\n" + (i == 0 ? "#Q#" : "#'#") +
                    "\n###\n\n";
        return text;
    }
    static std::string layout() {
        std::string text = "LAYOUT VERSION 1\n\n";
        for (int i = 0; i < ROOMS; ++i)
            text += std::to_string(3 * i) + ",0\n";
        return text + "\nobstacle-24,94,-2\nobstacle-25,96,-2\n";
    }
    static std::string night() {
        std::string text = R"({"canDream": true, "moreDream": true, "hasPlayed": true, "levels": {)";
        for (int i = 0; i < ROOMS; ++i)
            text += (i ? ", " : "") + std::string("\"") + std::to_string(i) +
                    R"(": {"snowmen": [{"index": 0, "x": )" + (i % 3 == 0 ? "2" : "1") + R"(, "y": 1}]})";
        return text + "}}";
    }

    class Dream : public DreamWorld {
      public:
        void load() override { loadLayout(layout()); }
    };

    void SetUp() override {
        garden.saveProgress(night());
        garden.build();
        GameHooks::install();
        Main::overworld = garden.world;
        Main::dreamWorld = std::make_shared<Dream>();
        Main::dreamWorld->init();
        Main::activeWorld = garden.world;
        garden.app().stage().addChild(garden.world);
    }

    ::testing::AssertionResult keys(const std::string& moves) {
        for (char c : moves) {
            const int code = c == 'L' ? LEFT : c == 'U' ? UP : c == 'R' ? RIGHT : DOWN;
            garden.keyDown(code);
            garden.frame();
            garden.keyUp(code);
            auto r = garden.stepUntil("the step ends", [this] {
                return garden.world->state == PlayerState::Still && garden.world->inputQueue.empty();
            });
            if (!r) return r << " at move " << c;
        }
        return ::testing::AssertionSuccess();
    }

    gardenrig::Garden garden{[] {
        gardenrig::Options o;
        o.layout = layout();
        o.levels = levels();
        return o;
    }()};
};

TEST_F(ElevenSnowmen, TheEleventhRevealsTheArchAndWalkingThroughItEndsTheDream) {
    garden.world->levels[0]->onSnooze();
    const std::shared_ptr<DreamWorld> dream = Main::dreamWorld;
    ASSERT_EQ(Main::activeWorld, dream);
    garden.world = dream;
    for (int k = 0; k < 11; ++k) {
        ASSERT_TRUE(keys("RRURRRRRDLLL")) << "snowman " << k;
        ASSERT_TRUE(dream->fakeLevel->entities->at(9 * k + 4, 1, EntityType::dizedur)) << "snowman " << k;
        if (k < 10) {
            EXPECT_FALSE(dream->get_allCompleted());
            ASSERT_TRUE(keys("RRRRR"));
        }
    }
    EXPECT_TRUE(dream->get_allCompleted());
    EXPECT_TRUE(dream->lookingAtExit) << "the camera goes to show the way out";
    const auto achieved = Progress::getAchievements();
    EXPECT_NE(std::find(achieved.begin(), achieved.end(), "dream"), achieved.end());
    ASSERT_TRUE(garden.stepUntil(
        "the camera is back", [&] { return !dream->lookingAtExit; }, 600));
    ASSERT_TRUE(dream->fakeLevel->entities->at(94, -2, EntityType::topiary)) << "the arch stands";

    // Up through the arch: two more steps on their own, then the ending.
    ASSERT_TRUE(keys("UU"));
    garden.keyDown(UP);
    garden.frame();
    garden.keyUp(UP);
    ASSERT_TRUE(garden.stepUntil(
        "the ending starts", [&] { return dream->ending; }, 240));
    EXPECT_EQ(dream->player->x, 95);
    EXPECT_EQ(dream->player->y, -4);
    EXPECT_EQ(dream->inputMode, nullptr);
    ASSERT_TRUE(garden.stepUntil(
        "the ending text", [&] { return dream->endingText != nullptr; }, 60 * 60));
    EXPECT_FALSE(dream->player->view->visible) << "everything has faded away";
}

} // namespace
