// Saving a level into the progress record and restoring it: a round trip through the record and the
// file on a fixture room, and the cases the record must get right on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level/LevelProgress.h"
#include "overworld/WorldChanges.h"
#include "platform/Clock.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "support/GardenRig.h"

namespace {

using Json = Progress::Record;

// A room at (5, 3): the player, a small ball to its right, snow around, one snowman record.
gardenrig::Options room() {
    // Positions in the tests are the grid column and row plus the layout's 5 and 3. The player at
    // column 1, row 1 stands on (6, 4), and the ball in column 2 starts on (7, 4), so one step
    // right rolls it to (8, 4).
    gardenrig::Options options;
    options.levels = "Room\nbald buttons\n......\n.P1...\n......\n";
    options.layout = "LAYOUT VERSION 1\n\n5,3\n\n";
    return options;
}

// Types are bit sets, so a ball is found by its snowball bit and the obstacle bit must be clear.
// Gives null when there is none, which callers assert on before using it.
std::shared_ptr<Entity> firstBall(Level& level) {
    for (const auto& e : level.entities->array)
        if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) return e;
    return nullptr;
}

std::shared_ptr<Entity> withId(Level& level, int32_t id) {
    for (const auto& e : level.entities->array)
        if (e->id == id) return e;
    return nullptr;
}

// Flushes first because saves are queued and written on another thread. The progress file is then
// parsed directly instead of through Files::load, which could quietly answer from the backup.
Json fileRecord(gardenrig::Garden& garden) {
    Files::flush();
    std::ifstream in(garden.progressFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

class LevelSave : public ::testing::Test {
  protected:
    gardenrig::Garden garden{room()};

    void SetUp() override {
        // Fixed before the garden is built, so each timestamp in these tests is the same known
        // number. The source is global, so TearDown has to take it away again.
        platform::Clock::setWallSource([] { return 1.5e12; });
        garden.build();
    }
    void TearDown() override { platform::Clock::setWallSource(nullptr); }

    // The reference belongs to the world the garden holds now. After quit() and build() it must be
    // fetched again.
    Level& level() { return *garden.world->levels.at(0); }
};

TEST_F(LevelSave, RoundTripThroughTheFile) {
    Level& l = level();
    ASSERT_EQ(l.offsetX, 5);
    auto ball = firstBall(l);
    ASSERT_TRUE(ball);
    const int32_t ballId = ball->id;
    garden.world->state = l.walk(Direction::Right);
    ASSERT_TRUE(garden.settle());
    ASSERT_EQ(ball->x, 8);
    // Build a snowman of the ball by hand, with its record, and set the flags.
    l.entities->remove(ball);
    // The type changes while the ball is out of the entities, so it goes back in under the type
    // that at() will look for.
    ball->set_type(EntityType::dizedur);
    l.entities->add(ball);
    // Only an assigned snowman is put in the record; without this the saved array would be empty.
    l.snowmen.at(0)->assigned = true;
    l.snowmen[0]->x = ball->x;
    l.snowmen[0]->y = ball->y;
    l.snowmen[0]->hugged = true;
    l.hasReentered = true;
    l.hasCompletedWithoutReentering = true;
    // Kept as plain numbers because the world they come from is gone by the time the restored
    // player is compared.
    const int32_t px = garden.world->player->x, py = garden.world->player->y;

    LevelProgress::save(l);
    const Json& saved = Progress::data["levels"]["0"];
    // Saved positions are relative to the room: the ball on (8, 4) less the offset (5, 3) gives 3
    // and 1.
    EXPECT_EQ(saved["entities"][std::to_string(ballId)], (Json{{"type", "dizedur"}, {"x", 3}, {"y", 1}}));
    EXPECT_EQ(saved["entities"]["1"], (Json{{"type", "player"}, {"x", px - 5}, {"y", py - 3}}));
    // The snow the ball rolled over is grass now, drawn with the track the ball left.
    ASSERT_TRUE(l.entities->at(8, 4, EntityType::floor));
    const Json& floor = saved["entities"][std::to_string(l.entities->at(8, 4, EntityType::floor)->id)];
    EXPECT_EQ(floor["type"], "grass");
    EXPECT_EQ(floor["views"].size(), 1u);
    EXPECT_EQ(saved["entities"].size(), 3u) << "only what differs from the level text, and the player";
    EXPECT_EQ(saved["snowmen"], (Json::array({Json{{"index", 0},
                                                   {"x", 3},
                                                   {"y", 1},
                                                   {"hugged", true},
                                                   {"inDream", false},
                                                   {"dreamX", 0},
                                                   {"dreamY", 0}}})));
    EXPECT_EQ(saved["hasReentered"], true);
    EXPECT_EQ(saved["hasCompletedWithoutReentering"], true);
    // The reset tile is stored relative to the room too, like the entities and snowmen.
    EXPECT_EQ(saved["resetX"], *l.resetX - 5);
    EXPECT_EQ(Progress::data["hasPlayed"], true);
    EXPECT_EQ(Progress::data["level"], 0);
    EXPECT_EQ(Progress::data["timestamp"], 1500000000000);
    // The whole record is compared, so a field that reached memory but not the file, or the
    // reverse, fails here.
    EXPECT_EQ(fileRecord(garden), Progress::data);

    // Leave and start again: the garden is built from the file. Nothing of the old garden is held.
    ball.reset();
    garden.quit();
    garden.build();
    Level& again = level();
    auto restored = withId(again, ballId);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->type, EntityType::dizedur);
    EXPECT_EQ(restored->x, 8);
    EXPECT_EQ(restored->y, 4);
    // Finding the same object by position and type as by id shows that the lookup by tile agrees
    // with the entity list after loading.
    EXPECT_EQ(again.entities->at(3 + 5, 1 + 3, EntityType::dizedur), restored);
    EXPECT_EQ(garden.world->player->x, px);
    EXPECT_EQ(garden.world->player->y, py);
    EXPECT_TRUE(again.hasEntered);
    EXPECT_TRUE(again.hasReentered);
    EXPECT_TRUE(again.hasCompletedWithoutReentering);
    EXPECT_TRUE(again.snowmen[0]->assigned);
    EXPECT_TRUE(again.snowmen[0]->hugged);
    EXPECT_EQ(again.snowmen[0]->x, 8);
    const auto floorAgain = again.entities->at(8, 4, EntityType::floor);
    ASSERT_TRUE(floorAgain);
    EXPECT_EQ(floorAgain->type, EntityType::grass);
    EXPECT_EQ(floorAgain->views.size(), 1u);
    EXPECT_EQ(again.history->states.size(), 1u) << "the restored layout cannot be undone";
}

TEST_F(LevelSave, SaveWritesOnlyWhatItShould) {
    Level& l = level();
    auto ball = firstBall(l);
    ASSERT_TRUE(ball);

    // The garden's own ground is never saved.
    const Json before = Progress::data;
    // Empties the queue first, so that the zero pending jobs below prove that saving this level
    // queued nothing.
    Files::flush();
    LevelProgress::save(*garden.world->fakeLevel);
    EXPECT_EQ(Progress::data, before);
    EXPECT_EQ(Files::pending(), 0u);

    // A ball moved away and back with its starting type has no entry.
    ball->set_x(ball->x + 1);
    ball->set_x(ball->x - 1);
    LevelProgress::save(l);
    EXPECT_FALSE(Progress::data["levels"]["0"]["entities"].contains(std::to_string(ball->id)));

    // Views A, B, C and the main view D: the record keeps B, C, D.
    auto sheet = ball->createAsset();
    std::vector<std::shared_ptr<SpritesheetView>> views;
    for (const char* name : {"a", "b", "c", "d"}) {
        views.push_back(std::make_shared<SpritesheetView>(sheet, EntityType::path));
        views.back()->animator->lastQueuedAnimation = name;
    }
    ball->views = {views[0], views[1], views[2]};
    // The main view is saved last, after the extra ones. With four in all and room for three, the
    // oldest, A, is dropped.
    ball->set_view(views[3]);
    LevelProgress::save(l);
    EXPECT_EQ(Progress::data["levels"]["0"]["entities"][std::to_string(ball->id)]["views"],
              (Json{"b", "c", "d"}));

    // A second save replaces the record whole, snowmen included.
    l.snowmen.at(0)->assigned = true;
    LevelProgress::save(l);
    // The save before this one put a snowman in the record. An empty array after the next save
    // shows that old entries are not merged in.
    l.snowmen[0]->assigned = false;
    LevelProgress::save(l);
    EXPECT_EQ(Progress::data["levels"]["0"]["snowmen"], Json::array());
}

TEST_F(LevelSave, LoadCopesWithWhatTheRecordHolds) {
    Level& l = level();
    auto ball = firstBall(l);
    ASSERT_TRUE(ball);
    const std::string id = std::to_string(ball->id);
    const auto sheet = ball->createAsset();
    ASSERT_TRUE(sheet && !sheet->animations.empty());
    // Taken from the sheet itself, so the case holds whatever the animations are called.
    const std::string known = sheet->animations.begin()->first;
    struct Case {
        const char* what;
        Json entry;
        int32_t type;
        // How many views the ball should hold after loading: of the two names in the second case,
        // only the known one makes a view.
        size_t extraViews;
    } cases[] = {
        // A ball's size as the code older versions wrote, in text (a name the game does not know is
        // damage: see DamagedRoomTest).
        {"a number written as text", {{"type", "134217730"}, {"x", 1}, {"y", 1}}, EntityType::medium, 0},
        {"a view name the sheet lacks",
         {{"type", "small"}, {"x", 1}, {"y", 1}, {"views", {"no such", known}}},
         EntityType::small,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Views left by the previous case would otherwise be counted with the ones this load adds.
        ball->views.clear();
        Progress::data["levels"]["0"] = {{"entities", {{id, c.entry}}},
                                         {"snowmen", {{{"index", 7}, {"x", 0}, {"y", 0}}}},
                                         {"resetX", 0},
                                         {"resetY", 1}};
        LevelProgress::load(l);
        EXPECT_EQ(ball->type, c.type);
        // The saved x of 1 plus the room's offset of 5.
        EXPECT_EQ(ball->x, 6);
        EXPECT_EQ(ball->views.size(), c.extraViews);
        EXPECT_FALSE(l.snowmen.at(0)->assigned) << "a snowman the level lacks is skipped";
    }

    // A player saved on a tile without floor stands on the restored reset tile.
    Progress::data["levels"]["0"] = {
        {"entities", {{"1", {{"type", "player"}, {"x", 40}, {"y", 40}}}}}, {"resetX", 0}, {"resetY", 2}};
    // The saved (40, 40) becomes (45, 43), far outside the six by three room. The reset tile (0,
    // 2) becomes (5, 5), where the player ends up.
    LevelProgress::load(l);
    EXPECT_EQ(garden.world->player->x, 5);
    EXPECT_EQ(garden.world->player->y, 5);
}

TEST(LevelLoad, NoRecordChangesNothing) {
    gardenrig::Garden garden{room()};
    garden.build();
    Level& l = *garden.world->levels.at(0);
    // Lowered by hand because loading a record raises it; if it stays down, the load stopped
    // without touching the level.
    l.hasEntered = false;
    Progress::data = Json::object();
    LevelProgress::load(l);
    EXPECT_FALSE(l.hasEntered);
}

} // namespace

namespace {

TEST_F(LevelSave, ClearPutsTheDayGardenBackInPlace) {
    Level& l = level();
    auto ball = firstBall(l);
    ASSERT_TRUE(ball);
    // Noted before the walk, since the same ball object is checked again after the reset.
    const int32_t bx = ball->x, by = ball->y, btype = ball->type;
    garden.world->state = l.walk(Direction::Right);
    ASSERT_TRUE(garden.settle());
    ASSERT_NE(ball->x, bx);
    l.hasReentered = true;
    l.snowmen.at(0)->assigned = true;
    LevelProgress::save(l);
    Progress::achieved("completed");
    // Switched on so that the check below sees clear() switch it off.
    CloudSave::enabled = true;
    // Compared by address: an equal but newly built garden would fail.
    Overworld* before = garden.world.get();

    WorldChanges::clear();

    EXPECT_EQ(Main::overworld.get(), before) << "the day garden is reset in place";
    EXPECT_FALSE(CloudSave::enabled);
    EXPECT_EQ(Progress::data["levels"], Json::object());
    EXPECT_EQ(Progress::data["achieved"], Json::array());
    EXPECT_TRUE(Progress::isNewGame());
    EXPECT_EQ(fileRecord(garden), Progress::data);
    EXPECT_EQ(ball->x, bx);
    EXPECT_EQ(ball->y, by);
    EXPECT_EQ(ball->type, btype);
    EXPECT_EQ(l.entities->at(bx, by, EntityType::snowball), ball);
    // The walk turned this tile to grass, so the reset has to restore the floor as well as the
    // ball.
    EXPECT_EQ(l.entities->at(8, 4, EntityType::floor)->type, EntityType::snow) << "the track is gone";
    EXPECT_FALSE(l.hasReentered);
    EXPECT_TRUE(l.hasEntered) << "the player stands in it again";
    EXPECT_FALSE(l.snowmen[0]->assigned);
    // As after loading, one state is left, so undo cannot bring back the cleared progress.
    EXPECT_EQ(l.history->states.size(), 1u);
    EXPECT_EQ(garden.world->activeLevel, &l);
    EXPECT_EQ(garden.world->player->x, l.spawnX);
    EXPECT_EQ(garden.world->player->y, l.spawnY);
    EXPECT_EQ(garden.world->player->parent, l.entities.get());
}

TEST(LevelClear, NightGardenIsReplacedByANewDayGarden) {
    gardenrig::Garden garden;
    garden.build();
    Main::activeWorld = garden.world;
    // Both keys must be gone afterwards, not merely false, so they are set here first.
    Progress::data["canDream"] = true;
    Progress::data["moreDream"] = true;
    WorldChanges::clear();
    ASSERT_TRUE(Main::overworld);
    // The rig still holds the old garden, so two living objects are compared and a reused address
    // cannot mislead.
    EXPECT_NE(Main::overworld, garden.world);
    EXPECT_EQ(Main::activeWorld, std::static_pointer_cast<World>(Main::overworld));
    EXPECT_TRUE(Main::overworld->doIntroWhenAdded);
    EXPECT_FALSE(Progress::data.contains("canDream"));
    EXPECT_FALSE(Progress::data.contains("moreDream"));
    // Main's pointers are global and would carry the new garden into later tests.
    Main::activeWorld.reset();
    Main::overworld.reset();
}

} // namespace
