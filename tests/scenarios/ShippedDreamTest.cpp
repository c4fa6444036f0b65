// The shipped game's dreams, played through. The first night: every room solved with the solver's
// shortest solutions (the rooms let their snowmen end only where the night layout gathers them), out through
// level 0's gate into the night garden, asleep on the bench by the gate, one snowman built in the dream of
// the copies of three garden snowmen, the dream opening up, Escape waking the player on the bench, in
// view, with the dream saved, and the snowman still there on sleeping again and after a restart. The whole
// dream: every snowman's copy waiting, the eleven dream snowmen built cluster by cluster with the solver's
// composed moves, the arch revealed, and the walk up through it to the dream's ending.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "dream/DreamWorld.h"
#include "model/DirectionTools.h"
#include "model/SolutionFile.h"
#include "overworld/Node.h"
#include "overworld/PathFinding.h"
#include "render/camera/Camera.h"
#include "shell/GameHooks.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/ReadFile.h"
#include "support/RouteWalk.h"
#include "support/ShippedSolutions.h"

namespace {

// The bench by level 0's gate in the night layout, sat on from its left.
constexpr int32_t BENCH_X = 5, BENCH_Y = 6;

// A dream snowman built from three copies: the tile the moves start from and the moves, as the
// solver's compose mode found them for the night layout in a window around the copies.
struct Cluster {
    const char* rooms;
    int32_t x, y;
    const char* moves;
};
// The first dream's: level 0's snowman and 14's two, from the bench (the bench and the statue stop
// the search).
constexpr Cluster FIRST{"0, 14", 5, 1, "ULURRUUUURDDD"};
// The other ten, each from the top-left tile of its window.
constexpr Cluster OTHERS[] = {
    {"15, 17, 26", -11, -2, "DRRRRDDLDLDLLURRR"}, {"19, 24", 20, 3, "DRRRRDRRDLLDLLURLUURDDDRRULULDD"},
    {"24, 20, 21", 27, 7, "RDRDLRRDLLUULD"},      {"9, 7, 16", -4, 19, "DDRRRDLDRDRUU"},
    {"23, 6, 13", 16, 21, "DRRRRDDLDLDLLURRR"},   {"11, 4, 18", 34, 22, "DRRRRDDLDLDLLURRR"},
    {"3, 12, 22", 54, 20, "DRRRRDDLDLDLLURRR"},   {"10, 25", -6, 34, "DRRDDRDDLDRDDLUUU"},
    {"27, 5, 1", 17, 37, "DDRRRDLDRDRUU"},        {"27, 8, 2", 14, 44, "DDDDRRRULURURDD"},
};
// The night garden as real play leaves it at its start, saved; the end-to-end tests start there.
constexpr const char* FIRST_NIGHT = TARNWICK_FIXTURES "/saves/first-night.json";
// The topiary arch's left post; the dream ends walking up through the tile beside it.
constexpr int32_t ARCH_X = 50, ARCH_Y = 53;

class ShippedDream : public ::testing::Test {
  protected:
    // A saved game to start from; none starts the day garden afresh.
    virtual std::string savedGame() { return ""; }

    void SetUp() override {
        if (const std::string saved = savedGame(); !saved.empty()) garden.saveProgress(saved);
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

    ::testing::AssertionResult walkTo(int32_t x, int32_t y) {
        return gardenrig::walkRoute(garden, x, y, [this](int code) { tap(code); });
    }

    // Walks the dream by a search of the tiles nothing stands on, around balls and snowmen, and
    // never down into the arch (the dream refuses that step).
    ::testing::AssertionResult dreamWalkTo(int32_t x, int32_t y) {
        DreamWorld& dream = *std::dynamic_pointer_cast<DreamWorld>(garden.world);
        Entities& grid = *dream.fakeLevel->entities;
        const int32_t stop = EntityType::obstacle | EntityType::entrance_closed | EntityType::snowball;
        auto free = [&](int32_t cx, int32_t cy) {
            return cx >= dream.minWorldX - 4 && cx <= dream.maxWorldX + 4 && cy >= dream.minWorldY - 4 &&
                   cy <= dream.maxWorldY + 4 && !grid.at(cx, cy, stop) && (cx != ARCH_X + 1 || cy != ARCH_Y);
        };
        const std::pair<int32_t, int32_t> start{dream.player->x, dream.player->y}, goal{x, y};
        std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> from{{start, start}};
        std::deque<std::pair<int32_t, int32_t>> work{start};
        while (!work.empty() && !from.contains(goal)) {
            const auto c = work.front();
            work.pop_front();
            for (const auto& n : {std::pair{c.first - 1, c.second}, std::pair{c.first + 1, c.second},
                                  std::pair{c.first, c.second - 1}, std::pair{c.first, c.second + 1}})
                if (!from.contains(n) && free(n.first, n.second)) {
                    from[n] = c;
                    work.push_back(n);
                }
        }
        if (!from.contains(goal))
            return ::testing::AssertionFailure() << "no way to (" << x << ", " << y << ")";
        std::string moves;
        for (auto c = goal; c != start; c = from[c]) {
            const auto p = from[c];
            moves += c.first < p.first ? 'L' : c.first > p.first ? 'R' : c.second < p.second ? 'U' : 'D';
        }
        return keys(std::string(moves.rbegin(), moves.rend()));
    }

    int snowmenInDream() {
        int n = 0;
        for (const auto& e : Main::dreamWorld->fakeLevel->entities->array)
            n += e->type == EntityType::dizedur ? 1 : 0;
        return n;
    }

    // Plays a cluster's moves from its tile; the last one builds the snowman.
    ::testing::AssertionResult build(const Cluster& c) {
        const int before = snowmenInDream();
        if (auto r = dreamWalkTo(c.x, c.y); !r) return r << " (rooms " << c.rooms << ")";
        const std::string moves = c.moves;
        if (auto r = keys(moves.substr(0, moves.size() - 1)); !r) return r << " (rooms " << c.rooms << ")";
        garden.press(SolutionFile::keyCode(moves.back()));
        if (auto r = garden.stepUntil(
                "the snowman stands",
                [&] { return snowmenInDream() == before + 1 && garden.world->state == PlayerState::Still; });
            !r)
            return r << " (rooms " << c.rooms << ")";
        return ::testing::AssertionSuccess();
    }

    nlohmann::json saved() {
        Files::flush();
        return nlohmann::json::parse(testsupport::readFile(garden.progressFile()));
    }

    // The saved snowman records of the garden that stand in the dream.
    int savedInDream() {
        int n = 0;
        const nlohmann::json file = saved();
        for (const auto& [id, level] : file["levels"].items())
            for (const auto& s : level.value("snowmen", nlohmann::json::array()))
                n += s.value("inDream", false) ? 1 : 0;
        return n;
    }

    // Quits wherever the player is and starts the game again from what is on disk.
    void restart() {
        if (auto* holder = garden.world->parent()) holder->removeChild(garden.world.get());
        Main::activeWorld.reset();
        Main::dreamWorld.reset();
        garden.quit();
        garden.build();
        Main::dreamWorld = DreamWorld::create();
        Main::activeWorld = garden.world;
        garden.app().stage().addChildAt(garden.world, 0);
    }

    // A key pressed and let go, as the player's keyboard sends it to the world's input mode; a
    // world made before the game's hooks were in has none, and gets the key as that mode hands it on.
    void tap(int code) {
        if (!garden.world->inputMode) {
            garden.press(code);
            return;
        }
        garden.keyDown(code);
        garden.frame();
        garden.keyUp(code);
    }

    // Over to the bench by the gate, sat down on it and asleep: into the dream.
    ::testing::AssertionResult sleepOnTheBench() {
        if (auto r = walkTo(BENCH_X - 1, BENCH_Y); !r) return r;
        tap(RIGHT);
        if (auto r = garden.settle(); !r) return r;
        if (garden.world->player->x != BENCH_X)
            return ::testing::AssertionFailure() << "not on the bench but on " << garden.tile();
        return nodOff();
    }

    // From a seat on the bench, a press the way the sitter faces: asleep, and into the dream.
    ::testing::AssertionResult nodOff() {
        tap(RIGHT);
        auto r = garden.stepUntil(
            "asleep in the dream", [&] { return Main::activeWorld == Main::dreamWorld; }, 900);
        if (!r) return r;
        garden.world = Main::dreamWorld;
        return garden.settle();
    }

    gardenrig::Garden garden;
};

TEST_F(ShippedDream, TheFirstSnowmanOfCopiesOpensTheDreamAndStandsThroughWakingSleepingAgainAndARestart) {
    // The day garden as a player goes through it: into each room in turn by the way the last one
    // opened, over to its spawn without pushing anything, and its shortest solution played; then back
    // through every room to level 0, past the snowmen where they were built, and out of its gate.
    // The game's route hooks open the way on: a finished room's entrance and the next room's facing one.
    Overworld& day = *garden.world;
    const std::vector<Solution> solutions = testsupport::shippedSolutions();
    ASSERT_EQ(solutions.size(), day.levels.size());
    for (const Solution& s : solutions) {
        Level& level = *day.levels.at(static_cast<size_t>(s.index));
        ASSERT_TRUE(walkTo(level.spawnX, level.spawnY)) << "into room " << s.index;
        ASSERT_TRUE(gardenrig::playMoves(garden, s.moves)) << "room " << s.index;
        ASSERT_TRUE(level.get_completed()) << "room " << s.index;
        ASSERT_TRUE(garden.stepUntil("the camera back from what opened", [&] { return !day.lookingAtExit; }));
    }
    ASSERT_TRUE(day.get_allCompleted());

    // Back to level 0's spawn, right above its gate: the night garden takes the day's place.
    ASSERT_TRUE(walkTo(day.levels.at(0)->spawnX, day.levels.at(0)->spawnY)) << "back to level 0";
    const std::shared_ptr<Overworld> old = garden.world;
    garden.press(DOWN);
    ASSERT_TRUE(garden.stepUntil("the night garden", [&] { return Main::overworld != old; }));
    garden.world = Main::overworld;
    ASSERT_TRUE(Progress::canDream());
    // From here on with the game's own hooks: falling asleep, the dream's dark fades, waking.
    GameHooks::install();
    ASSERT_TRUE(garden.settle()) << "the night garden's opening";
    // The end-to-end tests start the night from this save: one that real play writes, so that
    // every snowman its records name stands in its room.
    {
        nlohmann::json night = saved(), kept = nlohmann::json::parse(testsupport::readFile(FIRST_NIGHT));
        night.erase("timestamp");
        kept.erase("timestamp");
        if (night != kept) {
            const std::string fresh = std::string(TARNWICK_BINARY_DIR) + "/first-night.json";
            std::ofstream(fresh) << saved().dump(4) << "\n";
            ADD_FAILURE() << "The first night's save for the end-to-end tests is not what playing the "
                             "garden writes; copy "
                          << fresh << " over " << FIRST_NIGHT;
        }
    }

    // To the bench and asleep on it: sitting down, then pressing on the way the sitter faces.
    ASSERT_TRUE(sleepOnTheBench());
    const auto dream = Main::dreamWorld;

    // The rooms of the first night meet in two clusters, where their snowmen stand: their copies
    // wait there as large balls.
    Entities& grid = *dream->fakeLevel->entities;
    for (auto [x, y] : {std::pair{5, -1}, {7, -4}, {7, -1}, {-7, 0}, {-9, 2}, {-7, 2}})
        EXPECT_TRUE(grid.at(x, y, EntityType::large)) << "no copy at " << x << "," << y;

    // Off the bench and over to the copies by level 0 and 14; then the moves the solver found for
    // the composed dream.
    for (int i = 0; i < 20 && dream->player->y > FIRST.y; ++i)
        ASSERT_TRUE(key(UP)) << "step " << i;
    ASSERT_TRUE(build(FIRST));
    EXPECT_EQ(savedInDream(), 3) << "three garden snowmen are in the dream now";

    // After a pause the whole dream opens around the player.
    ASSERT_TRUE(garden.stepUntil(
        "the dream opens", [&] { return Main::dreamWorld != dream; }, 240));
    EXPECT_EQ(Progress::dreamLevel(), 2);
    const auto open = Main::dreamWorld;
    EXPECT_EQ(Main::activeWorld, open);
    garden.world = open;
    garden.frames(2);
    EXPECT_EQ(open->player->x, dream->player->x);
    EXPECT_EQ(snowmenInDream(), 1) << "the snowman stands in the open dream";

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
    EXPECT_EQ(savedInDream(), 3) << "waking keeps the dream's snowman";

    // Still asleep on the bench: a press wakes the player up to sitting, and the next nods off
    // again, into the dream, where the snowman stands where it was built.
    EXPECT_EQ(awake.player->get_animation(), "snoozing_right");
    tap(RIGHT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(awake.player->get_animation(), "sitting_right");
    ASSERT_TRUE(nodOff());
    EXPECT_EQ(snowmenInDream(), 1) << "the snowman stands in the dream slept in again";
    EXPECT_EQ(savedInDream(), 3);

    // Quitting in the dream and starting again: the night begins with its walk in through the gate,
    // and the bench leads into the dream with the snowman still there.
    restart();
    garden.world->intro();
    ASSERT_TRUE(garden.settle());
    ASSERT_TRUE(sleepOnTheBench());
    EXPECT_EQ(snowmenInDream(), 1) << "the snowman stands in the dream after a restart";
    EXPECT_EQ(savedInDream(), 3);
}

// The night after the first dream, every room solved: each snowman on the one tile its room allows
// it, given within its room (room, x, y).
constexpr int NIGHT_SNOWMEN[][3] = {
    {0, 5, 1},  {1, 1, 5},  {2, 1, 1},  {3, 6, 4},  {4, 5, 1},  {5, 5, 4},  {6, 6, 1},
    {7, 1, 4},  {8, 5, 1},  {9, 7, 4},  {10, 1, 1}, {10, 1, 3}, {11, 1, 6}, {12, 1, 5},
    {13, 1, 1}, {14, 1, 3}, {14, 1, 6}, {15, 1, 1}, {16, 4, 1}, {17, 1, 6}, {18, 1, 1},
    {19, 7, 3}, {19, 7, 6}, {20, 7, 1}, {21, 1, 1}, {22, 1, 1}, {23, 1, 5}, {24, 1, 4},
    {24, 4, 6}, {25, 4, 4}, {26, 5, 1}, {27, 6, 1}, {27, 3, 6},
};

// Those tiles are the only ones the rooms let their snowmen end on, as the solver's exhaustive
// search lists them: however a player solves the rooms, the dream can be finished.
TEST(ShippedDreamTiles, AreTheOnlyOnesTheRoomsAllow) {
    std::map<int, std::string> table;
    for (const auto& [room, x, y] : NIGHT_SNOWMEN) {
        std::string& tiles = table[room];
        if (!tiles.empty()) tiles += ';';
        tiles += std::to_string(x);
        tiles += ',';
        tiles += std::to_string(y);
    }
    // A room listed with more than one set shows them all, " | " apart, and so differs from the table.
    std::map<int, std::string> listed;
    std::istringstream lines(
        testsupport::readFile(TARNWICK_SOURCE_DIR "/tools/gardenplan/snowman-cells.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::string& sets = listed[std::stoi(line)];
        if (!sets.empty()) sets += " | ";
        sets += line.substr(line.rfind('\t') + 1);
    }
    EXPECT_EQ(listed, table);
}

class ShippedNight : public ShippedDream {
  protected:
    std::string savedGame() override {
        nlohmann::json levels = nlohmann::json::object();
        for (const auto& [room, x, y] : NIGHT_SNOWMEN) {
            nlohmann::json& level = levels[std::to_string(room)];
            level["completed"] = true;
            nlohmann::json& snowmen = level["snowmen"];
            snowmen.push_back({{"index", snowmen.size()}, {"x", x}, {"y", y}});
        }
        return nlohmann::json{
            {"canDream", true}, {"moreDream", true}, {"hasPlayed", true}, {"levels", levels}}
            .dump();
    }
};

TEST_F(ShippedNight, ElevenSnowmenOfTheWholeDreamLeadThroughTheArchToTheEnding) {
    GameHooks::install();
    garden.world->levels.at(0)->onSnooze();
    ASSERT_TRUE(garden.stepUntil(
        "asleep", [&] { return Main::activeWorld == Main::dreamWorld; }, 900));
    const auto whole = Main::dreamWorld;
    garden.world = whole;
    ASSERT_TRUE(garden.settle());
    int copies = 0;
    for (const auto& e : whole->fakeLevel->entities->array)
        copies += e->type == EntityType::large ? 1 : 0;
    EXPECT_EQ(copies, 33) << "every garden snowman is a copy";

    // The first dream's cluster, this time in the whole dream from the top-left of its window, then
    // the other ten.
    ASSERT_TRUE(build(Cluster{"0, 14", 3, -6, "DDDDDRRRUUUURDDD"}));
    for (const Cluster& c : OTHERS) {
        EXPECT_FALSE(whole->get_allCompleted());
        ASSERT_TRUE(build(c));
    }
    EXPECT_EQ(snowmenInDream(), 11);
    EXPECT_TRUE(whole->get_allCompleted());
    ASSERT_TRUE(garden.stepUntil(
        "the camera is back from the way out", [&] { return !whole->lookingAtExit; }, 900));
    ASSERT_TRUE(whole->fakeLevel->entities->at(ARCH_X, ARCH_Y, EntityType::topiary)) << "the arch stands";

    // Up through the arch from behind it: two more steps on their own, then the ending.
    ASSERT_TRUE(dreamWalkTo(ARCH_X + 1, ARCH_Y + 1));
    garden.press(UP);
    ASSERT_TRUE(garden.stepUntil(
        "the ending starts", [&] { return whole->ending; }, 240));
    ASSERT_TRUE(garden.stepUntil(
        "the ending text", [&] { return whole->endingText != nullptr; }, 60 * 60));
}

} // namespace
