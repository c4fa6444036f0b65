// A saved room whose record puts something outside the room (far away, negative, past 32 bits, not
// a whole number), gives a ball a type its pictures cannot show, no type or one that is no ball, or holds
// a list where the game writes a record, is set aside whole: the room starts from its level text, one line
// says so, the room's grid does not grow, and every other room keeps what its record holds. A reset place
// off the world's grid is left out alone. What the game itself writes, played and as records, comes back
// whole: a reset place and the player on the ground in front of a ball on the room's edge, a dream place
// beyond the dream's measure.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dream/DreamWorld.h"
#include "level/LevelProgress.h"
#include "platform/Log.h"
#include "storage/Progress.h"
#include "support/FixtureDream.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/ReadFile.h"
#include "support/RouteWalk.h"

namespace {

using Json = Progress::Record;

// Two rooms of the same text, 6 by 3: room 0 at (5, 3), room 1 at (20, 3). The player starts in
// room 0; each room has one small ball right of the spawn.
gardenrig::Options twoRooms() {
    gardenrig::Options options;
    options.levels =
        "Room\nbald buttons\n......\n.P1...\n......\n\nOther\nbald buttons\n......\n.P1...\n......\n";
    options.layout = "LAYOUT VERSION 1\n\n5,3\n20,3\n\n";
    return options;
}

std::shared_ptr<Entity> ballOf(Level& level) {
    for (const auto& e : level.entities->array)
        if (e->type == EntityType::small) return e;
    return nullptr;
}

// Where each entity of the room stands and what it is, in grid order.
std::string layoutOf(Level& level) {
    std::string text;
    for (const auto& e : level.entities->array)
        text += std::to_string(e->id) + ":" + std::to_string(e->type) + "@" + std::to_string(e->x) + "," +
                std::to_string(e->y) + " ";
    return text;
}

struct Built {
    std::string room0;
    Bounds cells0;
    std::string room1;
};

class DamagedRoom : public ::testing::Test {
  protected:
    // What each room looks like when built with no record.
    void SetUp() override {
        gardenrig::Garden garden{twoRooms()};
        garden.build();
        fresh.room0 = layoutOf(*garden.world->levels.at(0));
        fresh.cells0 = garden.world->levels.at(0)->entities->getBounds();
        fresh.room1 = layoutOf(*garden.world->levels.at(1));
        ballId = ballOf(*garden.world->levels.at(0))->id;
    }

    // Room 1's record moves its ball one tile right and completes the room: what must be kept.
    static Json keptRecord(int32_t id) {
        return {{"completed", true},
                {"entities", {{std::to_string(id), {{"type", "medium"}, {"x", 3}, {"y", 1}}}}},
                {"resetX", 1},
                {"resetY", 1},
                {"hasReentered", true}};
    }

    Built fresh;
    int32_t ballId = 0;
};

// What the log said about a garden built from the record.
class LogLines {
  public:
    LogLines() {
        platform::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogLines() { platform::setLogSink(nullptr); }
    std::vector<std::string> containing(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> found;
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Room 0's record with BALL standing for its small ball's id.
Json recordOf(std::string text, int32_t ballId) {
    if (auto at = text.find("BALL"); at != std::string::npos) text.replace(at, 4, std::to_string(ballId));
    return Json::parse(text);
}

TEST_F(DamagedRoom, DamageSetsTheRecordAsideAndKeepsTheOthers) {
    struct Case {
        const char* what;
        const char* record;
        const char* logged;
    };
    const Case cases[] = {
        {"a ball far right", R"({"entities": {"BALL": {"type": "small", "x": 1000, "y": 1}}})", "entity"},
        {"a ball far down", R"({"entities": {"BALL": {"type": "small", "x": 2, "y": 1000}}})", "entity"},
        {"a ball one tile left of the room", R"({"entities": {"BALL": {"type": "small", "x": -1, "y": 1}}})",
         "entity"},
        {"a ball just past the room's right edge",
         R"({"entities": {"BALL": {"type": "small", "x": 6, "y": 1}}})", "entity"},
        {"a ball at 2^31", R"({"entities": {"BALL": {"type": "small", "x": 2147483648, "y": 1}}})", "entity"},
        {"a ball at 2^31 - 1, which overflows once the room's place is added",
         R"({"entities": {"BALL": {"type": "small", "x": 2147483647, "y": 1}}})", "entity"},
        {"a ball at -2^31 - 1", R"({"entities": {"BALL": {"type": "small", "x": -2147483649, "y": 1}}})",
         "entity"},
        {"a ball at 2^64", R"({"entities": {"BALL": {"type": "small", "x": 18446744073709551616, "y": 1}}})",
         "entity"},
        {"a ball at 1e300", R"({"entities": {"BALL": {"type": "small", "x": 1e300, "y": 1}}})", "entity"},
        {"a ball between tiles", R"({"entities": {"BALL": {"type": "small", "x": 2.5, "y": 1}}})", "entity"},
        {"a ball placed by text", R"({"entities": {"BALL": {"type": "small", "x": "3", "y": 1}}})", "entity"},
        {"a ball with no place", R"({"entities": {"BALL": {"type": "small"}}})", "entity"},
        {"a ball saved as a floor, which its pictures cannot show",
         R"({"entities": {"BALL": {"type": "grass", "x": 2, "y": 1}}})", "cannot show"},
        // Flags of no saved kind on a number no sheet draws: flowers rest on "shown", which the ball's
        // sheet lacks; a door's flag would have the room's doors play "closed" on it.
        {"a ball saved as a number with the flowers flag",
         R"({"entities": {"BALL": {"type": "67174398", "x": 2, "y": 1}}})", "flags but no pictures"},
        {"a ball saved as an open door of no kind",
         R"({"entities": {"BALL": {"type": "0x2000FFFE", "x": 2, "y": 1}}})", "flags but no pictures"},
        {"a snowman far right", R"({"snowmen": [{"index": 0, "x": 10000000, "y": 1, "hugged": false}]})",
         "snowman"},
        {"a snowman at -2^31", R"({"snowmen": [{"index": 0, "x": -2147483648, "y": 0}]})", "snowman"},
        // Types no run of the game saves, under which the ball would vanish from its room.
        {"a ball under a name the game does not know",
         R"({"entities": {"BALL": {"type": "smal", "x": 2, "y": 1}}})", "\"smal\", which names no type"},
        {"a ball under a number past 32 bits",
         R"({"entities": {"BALL": {"type": 4294967296, "x": 2, "y": 1}}})",
         "4294967296, which names no type"},
        {"a ball under a number past 32 bits written as text",
         R"({"entities": {"BALL": {"type": "4294967296", "x": 2, "y": 1}}})", "which names no type"},
        {"a ball under a type of another kind", R"({"entities": {"BALL": {"type": true, "x": 2, "y": 1}}})",
         "true, which names no type"},
        {"a ball with no type", R"({"entities": {"BALL": {"x": 2, "y": 1}}})",
         "no type, which names no type"},
        {"a ball saved as none", R"({"entities": {"BALL": {"type": "none", "x": 2, "y": 1}}})",
         "saved as none, no ball"},
        {"a ball saved as a plain number", R"({"entities": {"BALL": {"type": "12", "x": 2, "y": 1}}})",
         "saved as 12, no ball"},
        // Structure of another kind where the game writes a record or a list.
        {"entities that are a list", R"({"entities": [{"type": "small", "x": 2, "y": 1}]})",
         "its entities are an array, not a record"},
        {"an entry that is a list", R"({"entities": {"BALL": ["small", 2, 1]}})",
         "is an array, not a record"},
        {"an entry that is a number", R"({"entities": {"BALL": 5}})", "is the number 5, not a record"},
        {"snowmen that are a record", R"({"snowmen": {"index": 0, "x": 1, "y": 1}})",
         "its snowmen are a record, not a list"},
        {"a snowman that is a number", R"({"snowmen": [3]})", "a snowman is the number 3, not a record"},
        {"a snowman whose position is text", R"({"snowmen": [{"index": "0", "x": 1, "y": 1}]})",
         "position is the text \"0\", no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gardenrig::Garden garden{twoRooms()};
        LogLines log;
        Json record = recordOf(c.record, ballId);
        record["completed"] = true;
        record["hasReentered"] = true;
        const Json file = {{"version", 6},
                           {"hasPlayed", true},
                           {"level", 0},
                           {"levels", {{"0", record}, {"1", keptRecord(ballId)}}}};
        garden.saveProgress(file.dump());
        garden.build();

        Level& damaged = *garden.world->levels.at(0);
        EXPECT_EQ(layoutOf(damaged), fresh.room0) << "the room stands as its level text built it";
        EXPECT_FALSE(damaged.get_completed());
        EXPECT_FALSE(damaged.hasReentered);
        EXPECT_FALSE(damaged.snowmen.at(0)->assigned);
        EXPECT_EQ(damaged.entities->getBounds().width, fresh.cells0.width) << "the grid grew";
        EXPECT_EQ(damaged.entities->getBounds().height, fresh.cells0.height) << "the grid grew";
        EXPECT_EQ(garden.world->player->x, damaged.spawnX);
        EXPECT_EQ(garden.world->player->y, damaged.spawnY);

        const auto lines = log.containing("saved record of level 0 is damaged");
        EXPECT_EQ(lines.size(), 1u);
        for (const auto& line : lines) {
            EXPECT_NE(line.find(c.logged), std::string::npos) << line;
            EXPECT_NE(line.find("starts from its level text"), std::string::npos) << line;
        }

        // The other room keeps its record, and the damaged one is left in the record as it was.
        Level& kept = *garden.world->levels.at(1);
        EXPECT_FALSE(ballOf(kept)) << "room 1's small ball became the saved medium ball";
        auto medium = kept.entities->at(kept.offsetX + 3, kept.offsetY + 1, EntityType::medium);
        ASSERT_TRUE(medium);
        EXPECT_EQ(medium->id, ballId);
        EXPECT_TRUE(kept.get_completed());
        EXPECT_TRUE(kept.hasReentered);
        EXPECT_EQ(Progress::data["levels"]["0"], record);
        EXPECT_EQ(Progress::data["levels"]["1"], keptRecord(ballId));
    }
}

// A reset place off the world's grid (damage, or a tile the player walked to off the garden's floor)
// is left out with a word: the room keeps the place the garden gave it, and all else its record holds.
TEST_F(DamagedRoom, AResetPlaceOffTheWorldIsLeftOutAndTheRestKept) {
    struct Case {
        const char* what;
        const char* resetX;
        const char* resetY;
    };
    const Case cases[] = {
        {"far down", "1", "10000000"},
        {"past 32 bits", "4294967296", "1"},
        {"one tile left of the rooms, where the world has no tile", "-1", "1"},
        {"between tiles", "1.5", "1"},
        {"written as text", "\"1\"", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gardenrig::Garden garden{twoRooms()};
        LogLines log;
        Json record = keptRecord(ballId);
        record["resetX"] = Json::parse(c.resetX);
        record["resetY"] = Json::parse(c.resetY);
        garden.saveProgress(
            Json{{"version", 6}, {"hasPlayed", true}, {"level", 0}, {"levels", {{"0", record}}}}.dump());
        garden.build();
        Level& room = *garden.world->levels.at(0);
        EXPECT_TRUE(room.get_completed());
        EXPECT_TRUE(room.entities->at(room.offsetX + 3, room.offsetY + 1, EntityType::medium))
            << "the moved ball";
        EXPECT_EQ(room.resetX, std::optional<int32_t>(room.spawnX));
        EXPECT_EQ(room.resetY, std::optional<int32_t>(room.spawnY));
        EXPECT_EQ(garden.world->player->x, room.spawnX);
        EXPECT_EQ(room.entities->getBounds().width, fresh.cells0.width) << "the grid grew";
        EXPECT_EQ(room.entities->getBounds().height, fresh.cells0.height) << "the grid grew";
        EXPECT_TRUE(log.containing("damaged").empty());
        EXPECT_EQ(log.containing("the saved reset place of level 0").size(), 1u);
    }
}

// A room's record of another kind than a record (a list, text, a number) is set aside with a word, as
// damage inside a record is; null is the file's own word for no record, and the room starts from its
// level text without one. Rooms of another kind than a record of rooms are told once.
TEST_F(DamagedRoom, ARecordOfAnotherKindIsToldAndTheOthersKept) {
    struct Case {
        const char* what;
        const char* levels;
        const char* logged;
    };
    const Case cases[] = {
        {"a room's record that is a list", R"({"0": [true, {}], "1": KEPT})",
         "record of level 0 is damaged (it is an array, not a record)"},
        {"a room's record that is text", R"({"0": "level", "1": KEPT})",
         "record of level 0 is damaged (it is the text \"level\", not a record)"},
        {"a room's record that is a number", R"({"0": 7, "1": KEPT})",
         "record of level 0 is damaged (it is the number 7, not a record)"},
        {"a room's record that is null", R"({"0": null, "1": KEPT})", ""},
        {"rooms that are a list", R"([{"completed": true}])", "the saved rooms are an array, not a record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gardenrig::Garden garden{twoRooms()};
        LogLines log;
        std::string levels = c.levels;
        if (auto at = levels.find("KEPT"); at != std::string::npos)
            levels.replace(at, 4, keptRecord(ballId).dump());
        garden.saveProgress(R"({"version": 6, "hasPlayed": true, "level": 0, "levels": )" + levels + "}");
        garden.build();
        EXPECT_EQ(layoutOf(*garden.world->levels.at(0)), fresh.room0);
        EXPECT_FALSE(garden.world->levels.at(0)->get_completed());
        const bool roomKept = levels.find("\"1\"") != std::string::npos;
        EXPECT_EQ(garden.world->levels.at(1)->get_completed(), roomKept) << "room 1's record was lost";
        if (*c.logged) {
            EXPECT_EQ(log.containing(c.logged).size(), 1u);
        } else {
            EXPECT_TRUE(log.containing("damaged").empty());
        }
    }
}

// A saved view the room's sheet has no animation for (a record from another pack) keeps the view as it
// was; however many there are, the record says so in one line, and the rest of it is put back.
TEST_F(DamagedRoom, ManyUnknownViewsAreToldInOneLine) {
    gardenrig::Garden garden{twoRooms()};
    LogLines log;
    Json views = Json::array();
    for (int i = 0; i < 10000; ++i)
        views.push_back("no_such_view");
    // The snow tile right of the ball, as a pushed ball leaves it: grass with its track.
    Json record = keptRecord(ballId);
    record["entities"]["11"] = {{"type", "grass"}, {"x", 3}, {"y", 1}, {"views", views}};
    garden.saveProgress(Json{{"version", 6}, {"level", 0}, {"levels", {{"1", record}}}}.dump());
    garden.build();
    EXPECT_TRUE(garden.world->levels.at(1)->get_completed());
    EXPECT_EQ(log.containing("no_such_view").size(), 1u);
    EXPECT_EQ(log.containing("10000 saved views").size(), 1u);
}

// What is not damage: a whole number written as a real, a plain type number no sheet draws (the tile
// keeps its picture), a snowman the room lacks (its index skipped, however large), an entry for an id
// the room lacks; and the player, whose place outside every tile
// leaves it at the reset place, as a player whose floor has gone.
TEST_F(DamagedRoom, WhatTheRoomCanTakeIsPutBack) {
    gardenrig::Garden garden{twoRooms()};
    LogLines log;
    const Json record = recordOf(R"({"completed": false,
        "entities": {"BALL": {"type": "small", "x": 4.0, "y": 2},
                     "1": {"type": "player", "x": 10000000, "y": -10000000},
                     "11": {"type": "12", "x": 3, "y": 1},
                     "99999999999": {"type": "small", "x": 10000000, "y": 1}},
        "snowmen": [{"index": 2147483648, "x": 10000000, "y": 0},
                    {"index": 7, "x": -5, "y": 0},
                    {"index": 0, "x": 5, "y": 2, "hugged": true}],
        "resetX": 0, "resetY": 2})",
                                 ballId);
    garden.saveProgress(Json{{"version", 6}, {"level", 0}, {"levels", {{"0", record}}}}.dump());
    garden.build();

    Level& level = *garden.world->levels.at(0);
    auto ball = ballOf(level);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->x, 5 + 4);
    EXPECT_EQ(ball->y, 3 + 2);
    EXPECT_TRUE(level.snowmen.at(0)->assigned);
    EXPECT_TRUE(level.snowmen[0]->hugged);
    EXPECT_EQ(level.snowmen[0]->x, 5 + 5);
    auto numbered = level.entities->at(5 + 3, 3 + 1, 12);
    ASSERT_TRUE(numbered) << "the snow tile saved as type 12";
    EXPECT_EQ(numbered->id, 11);
    EXPECT_EQ(garden.world->player->x, 5 + 0) << "the player stands at the reset place";
    EXPECT_EQ(garden.world->player->y, 3 + 2);
    EXPECT_EQ(level.entities->getBounds().width, fresh.cells0.width) << "the grid grew";
    EXPECT_EQ(level.entities->getBounds().height, fresh.cells0.height) << "the grid grew";
    EXPECT_TRUE(log.containing("is damaged").empty());
    EXPECT_EQ(log.containing("saved player of level 0").size(), 1u);
}

// A snowman's dream place comes from the record as it stands (the dream's own tiles, not the room's):
// one outside the dream is left out when the dream is entered, instead of growing its grid out there.
TEST(DamagedDreamPlace, ASnowmanSavedOutsideTheDreamIsLeftOut) {
    const gardenrig::Options options = twoRooms();
    gardenrig::Garden garden{options};
    garden.build();
    Progress::data["canDream"] = true;
    Progress::data["moreDream"] = true;
    auto dream = std::make_shared<testsupport::FixtureDream>(*options.layout);
    dream->init();
    Main::dreamWorld = dream;
    auto& records = garden.world->levels.at(0)->snowmen;
    ASSERT_FALSE(records.empty());
    records[0]->assigned = true;
    records[0]->x = 6;
    records[0]->y = 4;
    records[0]->inDream = true;
    records[0]->dreamX = 10000000;
    records[0]->dreamY = 4;
    LogLines log;
    dream->checkDreamChanges();
    const Bounds cells = dream->fakeLevel->entities->getBounds();
    EXPECT_LE(cells.x + cells.width, dream->offsetX + dream->tilesWide) << "the dream's grid grew out";
    EXPECT_EQ(log.containing("lies outside the dream").size(), 1u);
    EXPECT_FALSE(dream->fakeLevel->entities->at(10000000, 4));
    Main::dreamWorld.reset();
}

// The dream's ground reaches as far as the garden's obstacles, which may lie beyond the stretch the
// dream measures around its levels: a snowman the game built there comes back there.
TEST(DamagedDreamPlace, ASnowmanBuiltOnTheDreamsFarGroundComesBack) {
    const gardenrig::Options options = twoRooms();
    gardenrig::Garden garden{options};
    garden.build();
    Progress::data["canDream"] = true;
    Progress::data["moreDream"] = true;
    // Eight rooms in a row (the two texts taken in turn), from x 0 to 47, and a hedge (dream ground)
    // at x 80: beyond the 30 tiles the dream measures around its levels.
    auto dream = std::make_shared<testsupport::FixtureDream>(
        "LAYOUT VERSION 1\n\n0,3\n6,3\n12,3\n18,3\n24,3\n30,3\n36,3\n42,3\n\nhedge,80,4\n");
    dream->init();
    Main::dreamWorld = dream;
    ASSERT_LT(dream->offsetX + dream->tilesWide, 80);
    ASSERT_TRUE(dream->fakeLevel->entities->at(80, 4, EntityType::floor));
    auto& record = *garden.world->levels.at(0)->snowmen.at(0);
    record.assigned = true;
    record.x = 6;
    record.y = 4;
    record.inDream = true;
    record.dreamX = 80;
    record.dreamY = 4;
    LogLines log;
    dream->checkDreamChanges();
    EXPECT_TRUE(log.containing("lies outside the dream").empty());
    EXPECT_TRUE(dream->fakeLevel->entities->at(80, 4, EntityType::dizedur));
    Main::dreamWorld.reset();
}

// A room with a large ball on its left edge: room 0 at (2, 1), 4 by 4, its entrance at its top-left
// tile (2, 1), with (when `ground`) the garden's ground a column of grass beside it at x 1. The medium
// ball right of the edge ball stops the edge ball when it is pushed from outside; "LLRUULDRDL" builds
// the snowman on the edge ball. Room 1 stands apart, so one completed room is not the whole garden.
gardenrig::Options edgeRoomGarden(bool ground = true) {
    gardenrig::Options options;
    options.levels = "Edge\nbald buttons\n''''\n'1''\n42'Q\n''''\n\nApart\ntwig scarf\n'1'\n'Q'\n";
    options.layout = std::string("LAYOUT VERSION 1\n\n2,1\n8,1\n\n") +
                     (ground ? "grass,1,1\ngrass,1,2\ngrass,1,3\ngrass,1,4\n" : "") +
                     "grass,2,1\nentrance_vertical_closed,2,1\n";
    return options;
}

// Played as a player would: the room completed, reset, left through its entrance, and its edge ball
// pushed from outside the room, where it does not move: the room becomes the player's own again with
// its reset place where the player stands, one tile left of the room. The next start puts the room
// back as it was saved. Without ground there the player walked off the garden's floor, onto a tile
// the next start's world has no cell for: that reset place (and the player's place) is left out with
// a word, and the rest of the room kept.
TEST(EdgeBallRoom, AResetPlaceInFrontOfTheRoomsEdgeBallComesBackWithTheRestOfTheRoom) {
    for (const bool ground : {true, false}) {
        SCOPED_TRACE(ground ? "on the garden's ground" : "off the garden's floor");
        gardenrig::Garden garden{edgeRoomGarden(ground)};
        garden.build();
        Overworld& world = *garden.world;
        Level& room = *world.levels.at(0);
        ASSERT_TRUE(gardenrig::playMoves(garden, "LLRUULDRDL"));
        ASSERT_TRUE(room.get_completed());
        garden.press(RESET);
        ASSERT_TRUE(garden.settle());
        ASSERT_TRUE(gardenrig::playMoves(garden, "UULLL"));
        ASSERT_EQ(world.activeLevel, nullptr) << "out through the entrance";
        ASSERT_TRUE(gardenrig::playMoves(garden, "LDDR"));
        ASSERT_EQ(world.activeLevel, &room) << "standing in front of the room's ball";
        ASSERT_EQ(room.resetX, std::optional<int32_t>(1));
        ASSERT_EQ(room.resetY, std::optional<int32_t>(3));
        Files::flush();
        const Json saved = Json::parse(testsupport::readFile(garden.progressFile()));
        ASSERT_EQ(saved["levels"]["0"]["resetX"], -1) << saved.dump();
        ASSERT_EQ(saved["levels"]["0"]["entities"]["1"]["x"], -1) << saved.dump();
        garden.quit();

        LogLines log;
        garden.build();
        Level& again = *garden.world->levels.at(0);
        EXPECT_TRUE(again.get_completed());
        EXPECT_TRUE(log.containing("is damaged").empty()) << log.containing("is damaged").front();
        const int32_t x = ground ? 1 : again.spawnX, y = ground ? 3 : again.spawnY;
        EXPECT_EQ(again.resetX, std::optional<int32_t>(x));
        EXPECT_EQ(again.resetY, std::optional<int32_t>(y));
        EXPECT_EQ(garden.world->player->x, x);
        EXPECT_EQ(garden.world->player->y, y);
        EXPECT_EQ(
            log.containing("the saved reset place of level 0 at x -1, y 2 lies off the world's grid").size(),
            ground ? 0u : 1u);
    }
}

// Records as the game itself writes them for the edge room (its balls: small 23 at (1, 1), medium 43
// at (1, 2), large 58 at (0, 2); the room at (2, 1)): each comes back whole, without a word of damage.
TEST(EdgeBallRoom, EveryRecordTheGameWritesLoads) {
    struct Case {
        const char* what;
        const char* record;
        std::function<void(Overworld&, Level&)> check;
    };
    const Case cases[] = {
        {"the player and its reset place on the ground in front of the edge ball",
         R"({"completed": true, "entities": {"1": {"type": "player", "x": -1, "y": 2}}, "resetX": -1, "resetY": 2})",
         [](Overworld& world, Level& room) {
             EXPECT_EQ(room.resetX, std::optional<int32_t>(1));
             EXPECT_EQ(room.resetY, std::optional<int32_t>(3));
             EXPECT_EQ(world.player->x, 1);
             EXPECT_EQ(world.player->y, 3);
         }},
        {"the player stepped along the ground, away from its reset place in front of the edge ball",
         R"({"completed": true, "entities": {"1": {"type": "player", "x": -1, "y": 0}}, "resetX": -1, "resetY": 2})",
         [](Overworld& world, Level& room) {
             EXPECT_EQ(room.resetX, std::optional<int32_t>(1));
             EXPECT_EQ(room.resetY, std::optional<int32_t>(3));
             EXPECT_EQ(world.player->x, 1);
             EXPECT_EQ(world.player->y, 1);
         }},
        {"a reset place on the ground beside the room's top corner",
         R"({"completed": true, "resetX": -1, "resetY": 0})",
         [](Overworld&, Level& room) {
             EXPECT_EQ(room.resetX, std::optional<int32_t>(1));
             EXPECT_EQ(room.resetY, std::optional<int32_t>(1));
         }},
        {"a reset place at the far corner of the world's grid",
         R"({"completed": true, "resetX": 8, "resetY": 1})",
         [](Overworld&, Level& room) {
             EXPECT_EQ(room.resetX, std::optional<int32_t>(10));
             EXPECT_EQ(room.resetY, std::optional<int32_t>(2));
         }},
        {"the player on a tile of the world with no floor, which starts at the reset place",
         R"({"completed": true, "entities": {"1": {"type": "player", "x": 4, "y": 0}}, "resetX": 2, "resetY": 3})",
         [](Overworld& world, Level&) {
             EXPECT_EQ(world.player->x, 4);
             EXPECT_EQ(world.player->y, 4);
         }},
        {"a snowman built on the edge ball, hugged and built again in the dream",
         R"({"completed": true, "entities": {
                "23": {"type": "dizedur_head", "x": 0, "y": 2},
                "43": {"type": "dizedur_middle", "x": 0, "y": 2},
                "58": {"type": "dizedur", "x": 0, "y": 2}},
             "snowmen": [{"index": 0, "x": 0, "y": 2, "hugged": true, "inDream": true,
                          "dreamX": 10000000, "dreamY": -5}],
             "resetX": 1, "resetY": 2})",
         [](Overworld&, Level& room) {
             const auto& snowman = *room.snowmen.at(0);
             EXPECT_TRUE(snowman.assigned);
             EXPECT_EQ(snowman.x, 2);
             EXPECT_EQ(snowman.y, 3);
             EXPECT_TRUE(snowman.hugged);
             EXPECT_TRUE(snowman.inDream);
             EXPECT_EQ(snowman.dreamX, 10000000) << "the dream's own tile, checked when the dream is built";
             EXPECT_TRUE(room.entities->at(2, 3, EntityType::dizedur));
         }},
        {"a ball grown on snow and the floor it was pushed over, with its track",
         R"({"completed": true, "entities": {
                "23": {"type": "medium", "x": 2, "y": 1},
                "9": {"type": "grass", "x": 2, "y": 1, "views": ["small_to_medium_done_right"]}},
             "resetX": 1, "resetY": 1})",
         [](Overworld&, Level& room) {
             auto ball = room.entities->at(4, 2, EntityType::medium);
             ASSERT_TRUE(ball);
             EXPECT_EQ(ball->id, 23);
         }},
        {"a record converted from an older version, without a reset place",
         R"({"completed": true, "entities": {"23": {"type": "small", "x": 2, "y": 0}}, "resetX": null, "resetY": null})",
         [](Overworld&, Level& room) {
             EXPECT_EQ(room.resetX, std::optional<int32_t>(room.spawnX));
             EXPECT_TRUE(room.entities->at(4, 1, EntityType::small));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gardenrig::Garden garden{edgeRoomGarden()};
        LogLines log;
        garden.saveProgress(R"({"version": 6, "hasPlayed": true, "level": 0, "levels": {"0": )" +
                            std::string(c.record) + "}}");
        garden.build();
        Level& room = *garden.world->levels.at(0);
        EXPECT_TRUE(log.containing("damaged").empty()) << log.containing("damaged").front();
        EXPECT_TRUE(room.get_completed());
        c.check(*garden.world, room);
    }
}

} // namespace
