// The dream world as a whole: what its layout pass makes of a layout and the level texts, the copies
// of the garden's snowmen it brings in on each entry, the undo ids of what it makes, and a snowman
// built in the dream (its records, its undo, the rebuild of both worlds after the first one).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dream/DreamRig.h"
#include "dream/DreamWorld.h"
#include "entities/Dizedur.h"
#include "input/InputModes.h"
#include "input/PreviewingPush.h"
#include "level/LevelProgress.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"
#include "support/ErrorOf.h"
#include "support/FixtureDream.h"
#include "support/FixtureWorlds.h"
#include "support/RecordingDreamScreen.h"
#include "support/RecordingLevelScreen.h"

namespace {

using testsupport::FixtureDream;

// Level 0 spans x -3..10, y 2..9 when placed at (-3, 2); its snowmen are named twice over.
std::string levelTexts() {
    std::string alder = "Alder\nbald buttons, bobble scarf, twig bowtie\n1\n##############\n";
    for (int row = 0; row < 6; ++row)
        alder += row == 2 ? "#Q'''''''''''#\n" : "#''''''''''''#\n";
    alder += "##############";
    return alder + "\n\nBirch\ncrown sash\n2\n####\n#''#\n####\n";
}

const char* const LEVELS = "LAYOUT VERSION 1\n\n-3,2\nx\n30,2\n\n";

struct Dream {
    explicit Dream(std::string entities = "", std::string levels = LEVELS) : layout(levels + entities) {
        gardenrig::Options options;
        options.levels = levelTexts();
        options.layout = layout;
        garden = std::make_unique<gardenrig::Garden>(options);
        garden->build();
    }

    FixtureDream& make() {
        world = std::make_shared<FixtureDream>(layout);
        world->init();
        Main::dreamWorld = world;
        return *world;
    }

    Entities& grid() { return *world->fakeLevel->entities; }
    Level& gardenLevel() { return *Main::overworld->levels.at(0); }

    int count(int32_t type) {
        return static_cast<int>(std::count_if(grid().array.begin(), grid().array.end(),
                                              [type](const auto& e) { return e->type == type; }));
    }
    int countAt(int32_t x, int32_t y, int32_t type) {
        int n = 0;
        for (const auto& e : grid().allAt(x, y).physical)
            n += e->type == type ? 1 : 0;
        return n;
    }

    std::string layout;
    std::unique_ptr<gardenrig::Garden> garden;
    std::shared_ptr<FixtureDream> world;
};

int32_t named(const char* name) {
    return EntityType::types.at(name);
}

TEST(DreamWorldLayout, PlacesTheWorldAroundItsLevels) {
    Dream d;
    DreamWorld& w = d.make();
    EXPECT_TRUE(w.dream);
    EXPECT_EQ(w.camera->scaleMode, ::camera::CameraScaleMode::Maximum);
    EXPECT_EQ(w.menuCameraWidth, 30);
    EXPECT_EQ(w.menuCameraHeight, 20);
    EXPECT_EQ(d.count(EntityType::background), 0);
    for (const auto& e : w.entities->array) {
        EXPECT_NE(e->type, EntityType::background);
    }
    // The day layout includes every placed level; only "x" lines leave a null level.
    ASSERT_EQ(w.levels.size(), 1u);
    EXPECT_FALSE(w.levels[0]);
    ASSERT_EQ(w.levelPositions.size(), 3u);
    EXPECT_EQ(w.levelPositions[0], platform::Point(-3, 2));
    EXPECT_FALSE(w.levelPositions[1]);
    EXPECT_EQ(w.levelPositions[2], platform::Point(30, 2));
    EXPECT_EQ(w.minWorldX, -3);
    EXPECT_EQ(w.maxWorldX, 43) << "a third level line takes the first text again";
    EXPECT_EQ(w.minWorldY, 2);
    EXPECT_EQ(w.maxWorldY, 9);
    EXPECT_EQ(w.offsetX, -33);
    EXPECT_EQ(w.offsetY, -18);
    EXPECT_EQ(w.tilesWide, 106);
    EXPECT_EQ(w.tilesHigh, 47);
    // Hedges of the level texts are blobs.
    EXPECT_EQ(d.countAt(-3, 2, EntityType::blobs), 1);
    EXPECT_EQ(d.countAt(0, 5, EntityType::blobs), 0);
    EXPECT_EQ(d.countAt(31, 3, EntityType::blobs), 0);
}

TEST(DreamWorldLayout, TheFirstDreamHoldsOnlyTheFirstGroup) {
    // Entities inside the group-1 level and beyond it.
    Dream d("obstacle-16,4,5\nobstacle-16,31,3\n");
    Progress::data["canDream"] = true;
    DreamWorld& w = d.make();
    EXPECT_EQ(w.copyIdBase(), 140) << "bounds x -3..10, y 2..9";
    EXPECT_EQ(w.offsetX, -33);
    EXPECT_EQ(w.tilesWide, 73);
    EXPECT_EQ(w.tilesHigh, 47);
    ASSERT_GE(w.levelPositions.size(), 1u);
    EXPECT_TRUE(w.levelPositions[0]);
    EXPECT_TRUE(w.levelPositions.size() < 3 || !w.levelPositions[2]);
    EXPECT_EQ(d.countAt(4, 5, EntityType::sludge), 1);
    EXPECT_EQ(d.countAt(31, 3, EntityType::sludge), 0);
    EXPECT_EQ(d.countAt(30, 2, EntityType::blobs), 0);

    // Once the whole dream is open, everything is.
    Progress::dreamMore();
    DreamWorld& open = d.make();
    EXPECT_EQ(open.maxWorldX, 43);
    EXPECT_EQ(d.countAt(31, 3, EntityType::sludge), 1);
}

// The garden and the dream read the record alike: any value of "moreDream" but null or false opens
// the whole dream, so the garden never builds the rooms of a dream that keeps them out, or the reverse.
TEST(DreamWorldLayout, BothWorldsOpenTheWholeDreamOnAnyValueButNullOrFalse) {
    struct Case {
        const char* value; // JSON; null: no such key
        bool open;
    };
    for (const Case& c :
         {Case{nullptr, false}, Case{"null", false}, Case{"false", false}, Case{"true", true},
          Case{"1", true}, Case{"0", true}, Case{"0.5", true}, Case{"\"yes\"", true}, Case{"{}", true}}) {
        const std::string what = c.value ? c.value : "(none)";
        Dream d;
        Progress::data["canDream"] = true;
        if (c.value) Progress::data["moreDream"] = Progress::Record::parse(c.value);
        Files::saveProgress(Progress::data);
        Files::flush();
        d.garden->build();
        const auto& rooms = Main::overworld->levels;
        EXPECT_EQ(rooms.size() > 2 && rooms[2] != nullptr, c.open) << what << ": the garden's group-2 room";
        DreamWorld& w = d.make();
        EXPECT_EQ(w.levelPositions.size() > 2 && w.levelPositions[2], c.open) << what << ": the dream's";
    }
}

TEST(DreamWorldLayout, TheGardensEntitiesBecomeDreamFloorsAndKeepers) {
    Dream d(
        "hedge,-3,2\nobstacle-16,4,5\nobstacle-17,1,4\nobstacle-28,6,3\nobstacle-34,8,8\nobstacle-24,0,3\n"
        "grass,2,7\nnothing,3,3\n");
    DreamWorld& w = d.make();
    // A layout hedge on a level's hedge leaves one blobs floor, the hedge's.
    EXPECT_EQ(d.countAt(-3, 2, EntityType::blobs), 1);
    // A 2 by 2 table lays sludge on its footprint and is not made.
    for (auto [x, y] : {std::pair{4, 5}, {4, 6}, {5, 5}, {5, 6}})
        EXPECT_EQ(d.countAt(x, y, EntityType::sludge), 1) << x << "," << y;
    EXPECT_FALSE(d.grid().at(4, 5, EntityType::blocking));
    // A bench: sludge under it, listed, in no grid.
    ASSERT_EQ(w.benches.size(), 1u);
    EXPECT_EQ(w.benches[0]->parent, nullptr);
    EXPECT_EQ(d.countAt(1, 4, EntityType::sludge), 1);
    EXPECT_EQ(d.countAt(2, 4, EntityType::sludge), 1);
    // A sign: in the grid, no longer an obstacle, unchanged.
    ASSERT_EQ(w.signs.size(), 1u);
    EXPECT_EQ(w.signs[0]->type, named("obstacle-28") & ~EntityType::obstacle);
    EXPECT_FALSE(w.signs[0]->changed);
    EXPECT_EQ(w.signs[0]->parent, &d.grid());
    // The statue stands on its plinth.
    auto statue = d.grid().at(8, 8, EntityType::statue);
    ASSERT_TRUE(statue);
    EXPECT_EQ(statue->type, named("obstacle-33"));
    EXPECT_EQ(statue->get_animation(), "dream_still");
    // A topiary waits outside the grid for the dream's end.
    ASSERT_EQ(w.topiaries.size(), 1u);
    EXPECT_EQ(w.topiaries[0]->parent, nullptr);
    EXPECT_EQ(w.topiaries[0]->get_animation(), "dream");
    // A floor line makes nothing.
    EXPECT_EQ(d.countAt(2, 7, EntityType::grass), 0);
    // The day layout's two decorations.
    auto left = d.grid().at(-15, 27, named("obstacle-24"));
    auto right = d.grid().at(-13, 27, named("obstacle-25"));
    ASSERT_TRUE(left);
    ASSERT_TRUE(right);
    EXPECT_EQ(left->get_animation(), "daydream");
    EXPECT_EQ(d.countAt(-15, 27, EntityType::sludge), 1);
    EXPECT_EQ(d.countAt(-13, 27, EntityType::sludge), 1);
    EXPECT_TRUE(d.grid().allAt(-14, 27).physical.empty());
}

TEST(DreamWorldLayout, ALayoutWithoutALevelIsRefused) {
    Dream d;
    auto world = std::make_shared<FixtureDream>("LAYOUT VERSION 1\n\nx\n\n");
    EXPECT_EQ(testsupport::errorOf([&] { world->init(); }), "Layout places no level");
    auto broken = std::make_shared<FixtureDream>("LAYOUT VERSION 2\n\n-3,2\n\n");
    EXPECT_EQ(testsupport::errorOf([&] { broken->init(); }), "Incorrect layout file format");
}

TEST(DreamWorldCopies, EachEntryBringsOneCopyOfEveryGardenSnowman) {
    Dream d;
    Progress::data["canDream"] = true;
    DreamWorld& w = d.make();
    auto& records = d.gardenLevel().snowmen;
    ASSERT_EQ(records.size(), 3u);
    records[0]->assigned = true, records[0]->x = 1, records[0]->y = 4;
    records[1]->assigned = true, records[1]->x = 3, records[1]->y = 6;

    for (int entry = 0; entry < 2; ++entry) {
        w.checkDreamChanges();
        EXPECT_EQ(d.count(EntityType::large), 2) << "entry " << entry;
        auto first = d.grid().at(1, 4, EntityType::large);
        auto second = d.grid().at(3, 6, EntityType::large);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->id, 140);
        EXPECT_EQ(second->id, 141);
        EXPECT_EQ(first->data.at("origX"), 1);
        EXPECT_EQ(first->data.at("origY"), 4);
        EXPECT_EQ(w.fakeLevel->history->length(), 1);
        // The player wakes where the garden's player is.
        EXPECT_EQ(w.player->x, Main::overworld->player->x);
        EXPECT_EQ(w.player->y, Main::overworld->player->y);
    }
    // Rebuilt in the dream, two records on one tile make one snowman there.
    records[0]->inDream = true, records[0]->dreamX = 5, records[0]->dreamY = 5;
    records[1]->inDream = true, records[1]->dreamX = 5, records[1]->dreamY = 5;
    w.checkDreamChanges();
    EXPECT_EQ(d.count(EntityType::large), 0);
    EXPECT_EQ(d.countAt(5, 5, EntityType::dizedur), 1);
    EXPECT_EQ(d.countAt(5, 5, EntityType::dizedur_middle), 1);
    EXPECT_EQ(d.countAt(5, 5, EntityType::dizedur_head), 1);
}

TEST(DreamWorldIds, FloorsNeverShareAnIdWithAnotherEntity) {
    Dream d;
    Progress::data["canDream"] = true;
    DreamWorld& w = d.make();
    auto& records = d.gardenLevel().snowmen;
    records[0]->assigned = true, records[0]->x = 1, records[0]->y = 4;
    w.checkDreamChanges();
    std::set<int32_t> ids;
    for (const auto& e : d.grid().array) {
        if (e->id != 0) {
            EXPECT_TRUE(ids.insert(e->id).second) << e->id;
        }
    }
    // Inside the bounds, just outside them on every side and far away; a tile twice.
    const std::pair<int32_t, int32_t> tiles[] = {{0, 3},  {-4, 2},  {-5, 2}, {11, 9},   {-3, 10},
                                                 {10, 1}, {50, 50}, {0, 3},  {-40, -40}};
    for (const auto& [x, y] : tiles) {
        auto floor = w.makeFloorAt(x, y, EntityType::empty);
        EXPECT_NE(floor->id, 0);
        EXPECT_TRUE(ids.insert(floor->id).second) << "floor at " << x << "," << y << " took id " << floor->id;
    }
    // A snow floor is found again rather than made.
    auto snow = w.makeFloorAt(2, 3, EntityType::snow);
    EXPECT_EQ(w.makeFloorAt(2, 3, EntityType::empty), snow);
}

TEST(DreamWorldRecords, ABallWithoutARecordIsSkipped) {
    Dream d;
    DreamWorld& w = d.make();
    auto ball = std::make_shared<Entity>(EntityType::large, w.update.get(), 2, 4);
    EXPECT_EQ(w.findDizedur(ball), nullptr);
    ball->data = {{"origX", 40}, {"origY", 40}};
    EXPECT_EQ(w.findDizedur(ball), nullptr);
    w.rememberDizedur({ball});
    for (const auto& s : d.gardenLevel().snowmen) {
        EXPECT_FALSE(s->inDream);
    }
}

// The three copies made into a stack, the player to the left of it, all on one row of level 0.
struct Stack {
    explicit Stack(Dream& d) : d(d) {
        auto& records = d.gardenLevel().snowmen;
        const int32_t tiles[3][2] = {{4, 4}, {6, 6}, {8, 6}};
        for (int i = 0; i < 3; ++i)
            records[i]->assigned = true, records[i]->x = tiles[i][0], records[i]->y = tiles[i][1];
        DreamWorld& w = *d.world;
        w.checkDreamChanges();
        large = d.grid().at(4, 4, EntityType::large);
        medium = d.grid().at(6, 6, EntityType::large);
        small = d.grid().at(8, 6, EntityType::large);
        if (!large || !medium || !small) return;
        resize(medium, EntityType::medium, 4, 4);
        resize(small, EntityType::small, 3, 4);
        place(w.player, 2, 4);
        // This layout is where the dream's history starts.
        for (const auto& e : {large, medium, small, w.player})
            e->changed = true;
        w.fakeLevel->history->push();
        w.fakeLevel->history->clear();
    }
    void resize(const std::shared_ptr<Entity>& e, int32_t type, int32_t x, int32_t y) {
        d.grid().remove(e);
        e->view->set_type(type);
        e->set_type(type);
        e->set_x(x);
        e->set_y(y);
        d.grid().add(e);
    }
    void place(const std::shared_ptr<Entity>& e, int32_t x, int32_t y) {
        d.grid().remove(e);
        e->set_x(x);
        e->set_y(y);
        d.grid().add(e);
    }
    Dream& d;
    std::shared_ptr<Entity> large, medium, small;
};

TEST(DreamSnowman, TheFirstOneRecordsItsSnowmenAndRebuildsBothWorlds) {
    Dream d;
    Progress::data["canDream"] = true;
    DreamWorld& w = d.make();
    d.garden->app().stage().addChild(d.world);
    Main::activeWorld = d.world;
    Stack s(d);
    ASSERT_TRUE(s.large && s.medium && s.small);
    std::shared_ptr<FixtureDream> fresh;
    testsupport::FixtureWorlds worlds([&] {
        fresh = std::make_shared<FixtureDream>(d.layout);
        fresh->init();
        Main::dreamWorld = fresh;
    });
    d.garden->world = d.world;

    EXPECT_EQ(d.garden->world->walk(Direction::Right), PlayerState::Moving);
    w.state = PlayerState::Moving;
    // The records are marked at once, on the snowman's dream tile, and saved.
    for (const auto& r : d.gardenLevel().snowmen) {
        EXPECT_TRUE(r->inDream);
        EXPECT_EQ(r->dreamX, 4);
        EXPECT_EQ(r->dreamY, 4);
    }
    ASSERT_TRUE(d.garden->settle());
    EXPECT_EQ(s.small->type, EntityType::dizedur_head);
    EXPECT_EQ(s.medium->type, EntityType::dizedur_middle);
    EXPECT_EQ(s.large->type, EntityType::dizedur);
    EXPECT_NE(std::find(d.garden->sounds.begin(), d.garden->sounds.end(), "dizedur_complete_dream"),
              d.garden->sounds.end());
    // Sludge spreads over the level whose snowmen are all in the dream, never over its hedges.
    EXPECT_EQ(d.countAt(0, 5, EntityType::sludge), 1);
    EXPECT_EQ(d.countAt(-3, 2, EntityType::sludge), 0);
    EXPECT_FALSE(fresh);

    ASSERT_TRUE(d.garden->stepUntil(
        "the worlds rebuilt", [&] { return fresh != nullptr; }, 200));
    EXPECT_EQ(Progress::dreamLevel(), 2);
    EXPECT_EQ(Main::activeWorld, fresh);
    EXPECT_EQ(fresh->parent(), &d.garden->app().stage());
    EXPECT_EQ(d.world->parent(), nullptr);
    EXPECT_EQ(fresh->player->x, 3);
    EXPECT_EQ(fresh->player->y, 4);
    EXPECT_EQ(fresh->camera->width, 42);
    EXPECT_EQ(fresh->camera->height, 28);
    EXPECT_EQ(fresh->cameraTargetY, (2 + 9) * 0.5 + 15);
}

// One undo takes the snowman and its push back, but not the garden's records: they stay in the dream
// on the snowman's tile, saved, so the next stay (a reset of the dream here) shows it built there again.
TEST(DreamSnowman, OneUndoTakesBackTheSnowmanAndItsPushButNotItsRecords) {
    Dream d;
    Progress::data["canDream"] = true;
    Progress::dreamMore();
    DreamWorld& w = d.make();
    Stack s(d);
    ASSERT_TRUE(s.large && s.medium && s.small);
    LevelProgress::save(d.gardenLevel()); // the garden room has a saved record to keep its snowmen in
    d.garden->world = d.world;
    w.state = w.walk(Direction::Right);
    ASSERT_TRUE(d.garden->settle());
    ASSERT_EQ(s.small->type, EntityType::dizedur_head);
    w.undo();
    ASSERT_TRUE(d.garden->settle());
    EXPECT_EQ(s.small->type, EntityType::small);
    EXPECT_EQ(s.small->x, 3);
    EXPECT_EQ(s.medium->type, EntityType::medium);
    EXPECT_EQ(s.large->type, EntityType::large);
    EXPECT_EQ(w.player->x, 2);
    for (const auto& r : d.gardenLevel().snowmen) {
        EXPECT_TRUE(r->inDream) << r->name;
        EXPECT_EQ(r->dreamX, 4) << r->name;
        EXPECT_EQ(r->dreamY, 4) << r->name;
    }
    const auto& saved = Progress::data.at("levels").at("0").at("snowmen");
    ASSERT_EQ(saved.size(), 3u);
    for (const auto& r : saved)
        EXPECT_EQ(r["inDream"], true) << r.dump();
    w.checkDreamChanges();
    EXPECT_EQ(d.countAt(4, 4, EntityType::dizedur), 1);
    EXPECT_EQ(d.count(EntityType::large), 0) << "no copy of those snowmen comes back as a ball";
}

// A garden of 33 snowmen, eleven to build in the dream: 27 are rebuilt there already, as nine
// snowmen along the room's bottom row, and six come in as loose balls on the room's top row. The
// dream is on the stage, entered as falling asleep enters it, and a screen answers its fades.
struct ElevenToBuild {
    explicit ElevenToBuild(Dream& d) : d(d) {
        auto& list = d.gardenLevel().snowmen;
        while (list.size() < 33)
            list.push_back(std::make_shared<Dizedur>("bald", "buttons", "Extra"));
        for (int i = 0; i < 33; ++i) {
            list[i]->assigned = true, list[i]->x = -2 + i % 12, list[i]->y = 3 + i / 12;
            if (i >= 6) list[i]->inDream = true, list[i]->dreamX = -2 + (i - 6) / 3, list[i]->dreamY = 8;
        }
        records = list;
        LevelProgress::save(d.gardenLevel());
        d.make();
        d.garden->world = d.world;
        enter();
    }

    DreamWorld& w() { return *d.world; }

    void enter() {
        platform::Stage& stage = d.garden->app().stage();
        if (Main::overworld->parent()) stage.removeChild(Main::overworld);
        stage.addChild(d.world);
        Main::activeWorld = d.world;
    }
    void leave() {
        w().gotoOverworld();
        EXPECT_EQ(d.world->parent(), nullptr) << "the garden took the dream's place";
    }

    // The loose ball that stands for a record.
    std::shared_ptr<Entity> ball(int record) {
        for (const auto& e : d.grid().array)
            if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle) &&
                e->data.count("origX") && e->data.at("origX") == records[record]->x &&
                e->data.at("origY") == records[record]->y)
                return e;
        return nullptr;
    }

    // The balls of three records rolled into a stack on (x, y), the small one to its left and the
    // player left of that, as the dream's history starts from it; then the push that builds it.
    ::testing::AssertionResult build(int large, int medium, int small, int32_t x, int32_t y) {
        const std::pair<int, int32_t> parts[] = {
            {large, EntityType::large}, {medium, EntityType::medium}, {small, EntityType::small}};
        for (const auto& [record, type] : parts) {
            auto e = ball(record);
            if (!e) return ::testing::AssertionFailure() << "no loose ball for record " << record;
            put(e, type, type == EntityType::small ? x - 1 : x, y);
        }
        put(w().player, w().player->type, x - 2, y);
        w().fakeLevel->history->push();
        return walk({Direction::Right});
    }
    void put(const std::shared_ptr<Entity>& e, int32_t type, int32_t x, int32_t y) {
        Entities* grid = e->parent;
        grid->remove(e);
        if (e->view) e->view->set_type(type);
        e->set_type(type);
        e->set_x(x);
        e->set_y(y);
        grid->add(e);
        e->changed = true;
    }
    ::testing::AssertionResult walk(const std::vector<Direction>& steps) {
        for (Direction step : steps) {
            w().state = w().walk(step);
            if (auto settled = d.garden->settle(); !settled) return settled;
        }
        return ::testing::AssertionSuccess();
    }

    Dream& d;
    std::vector<std::shared_ptr<Dizedur>> records;
    testsupport::RecordingLevelScreen screen;
    testsupport::RecordingDreamScreen dreamScreen;
};

// A snowman built in the dream and undone keeps its garden records on its tile, so the next stay
// shows it again. Once one of its balls is built into another snowman, or another snowman is built
// on its tile, that snowman is gone for good: its records leave the dream and their balls come back
// on the next entry. Otherwise six records share one snowman, or one record makes a snowman alone,
// and the count of snowmen that finishes the dream is never reached, or reached with balls left.
TEST(DreamSnowman, AnUndoneSnowmanBuiltOverLeavesEveryRecordToBuildOnce) {
    struct Case {
        const char* name;
        // After the undo: the steps that take the undone snowman's balls away.
        std::vector<Direction> away;
        // The second snowman: its records (large, medium, small) and its tile.
        int large, medium, small;
        int32_t x, y;
        // The records whose balls are loose on the next entry.
        std::vector<int> loose;
    };
    const Direction Left = Direction::Left, Right = Direction::Right, Up = Direction::Up,
                    Down = Direction::Down;
    // Its small ball rolled off the tile left of it (and gone: there is no snow), its top ball pushed
    // up off the base, its base pushed right.
    const std::vector<Direction> allAway = {Down, Right, Up, Down, Right, Up, Left, Up, Right};
    const std::vector<Direction> smallAway = {Down, Right, Up};
    const Case cases[] = {
        {"another snowman on its tile", allAway, 3, 4, 5, 4, 5, {0, 1, 2}},
        {"two of its balls with another on its tile", smallAway, 0, 1, 3, 4, 5, {2, 4, 5}},
        {"two of its balls with another elsewhere", smallAway, 0, 1, 3, 7, 6, {2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dream d;
        Progress::data["canDream"] = true;
        Progress::dreamMore();
        ElevenToBuild g(d);
        ASSERT_EQ(d.count(EntityType::dizedur), 9);
        ASSERT_EQ(d.count(EntityType::large), 6);

        // The first snowman from records 0 to 2 on (4, 5), undone: its records stay on its tile.
        ASSERT_TRUE(g.build(0, 1, 2, 4, 5));
        ASSERT_EQ(d.count(EntityType::dizedur), 10);
        g.w().undo();
        ASSERT_TRUE(d.garden->settle());
        ASSERT_EQ(d.count(EntityType::dizedur), 9);
        for (int r : {0, 1, 2})
            ASSERT_TRUE(g.records[r]->inDream && g.records[r]->dreamX == 4 && g.records[r]->dreamY == 5) << r;

        ASSERT_TRUE(g.walk(c.away));
        EXPECT_EQ(d.grid().at(4, 5, EntityType::snowball) != nullptr, c.large == 0)
            << "only its base, built on again, is left on its tile";
        ASSERT_TRUE(g.build(c.large, c.medium, c.small, c.x, c.y));
        EXPECT_EQ(d.count(EntityType::dizedur), 10);
        for (int r : {c.large, c.medium, c.small}) {
            EXPECT_TRUE(g.records[r]->inDream) << r;
            EXPECT_EQ(g.records[r]->dreamX, c.x) << r;
            EXPECT_EQ(g.records[r]->dreamY, c.y) << r;
        }
        for (int r : c.loose)
            EXPECT_FALSE(g.records[r]->inDream) << r;
        const auto& saved = Progress::data.at("levels").at("0").at("snowmen");
        for (int r : c.loose)
            EXPECT_EQ(saved[static_cast<size_t>(r)]["inDream"], false) << r;

        // Asleep again and back: ten snowmen, and the balls of the records that left the dream.
        g.leave();
        g.enter();
        EXPECT_EQ(d.count(EntityType::dizedur), 10);
        EXPECT_EQ(d.count(EntityType::large), static_cast<int>(c.loose.size()));
        for (int r : c.loose)
            EXPECT_TRUE(d.grid().at(g.records[r]->x, g.records[r]->y, EntityType::large)) << r;
        EXPECT_FALSE(g.w().get_allCompleted()) << "the dream is finished early";

        // They make the eleventh snowman, which finishes the dream.
        const auto eleventh = g.build(c.loose[0], c.loose[1], c.loose[2], 2, 6);
        EXPECT_TRUE(eleventh);
        if (!eleventh) continue;
        EXPECT_EQ(d.count(EntityType::dizedur), 11);
        EXPECT_TRUE(g.w().get_allCompleted());
        const auto got = Progress::getAchievements();
        EXPECT_NE(std::find(got.begin(), got.end(), "dream"), got.end());
    }
}

TEST(DreamSnowman, TheEleventhOpensTheWayOutEvenWithoutAnArch) {
    for (bool arch : {false, true}) {
        Dream d(arch ? "obstacle-24,0,3\n" : "");
        Progress::data["canDream"] = true;
        Progress::dreamMore();
        DreamWorld& w = d.make();
        Stack s(d);
        ASSERT_TRUE(s.large && s.medium && s.small);
        for (int i = 0; i < 10; ++i)
            d.grid().add(std::make_shared<Entity>(EntityType::dizedur, w.update.get(), -2 + i, 8));
        d.garden->world = d.world;
        w.state = w.walk(Direction::Right);
        ASSERT_TRUE(d.garden->settle()) << arch;
        EXPECT_TRUE(w.get_allCompleted());
        const auto got = Progress::getAchievements();
        EXPECT_NE(std::find(got.begin(), got.end(), "dream"), got.end()) << arch;
        EXPECT_EQ(w.lookingAtExit, arch);
        if (arch) {
            ASSERT_TRUE(d.garden->stepUntil(
                "the camera back from the arch", [&] { return !w.lookingAtExit; }, 600));
            EXPECT_EQ(w.topiaries[0]->parent, &d.grid());
        }
    }
}

} // namespace

namespace {

// The pack's own layouts, by day, in the first dream and in the whole dream, build a dream world
// that takes in a garden with built snowmen.
TEST(DreamWorldPack, BuildsFromEveryLayoutOfThePack) {
    for (const char* stage : {"day", "first dream", "whole dream"}) {
        gardenrig::Garden garden;
        garden.build();
        if (std::string(stage) != "day") Progress::data["canDream"] = true;
        if (std::string(stage) == "whole dream") Progress::dreamMore();
        auto& records = Main::overworld->levels.at(0)->snowmen;
        ASSERT_FALSE(records.empty());
        records[0]->assigned = true;
        records[0]->x = Main::overworld->levels[0]->offsetX + 1;
        records[0]->y = Main::overworld->levels[0]->offsetY + 1;
        std::shared_ptr<DreamWorld> dream;
        ASSERT_NO_THROW(dream = DreamWorld::create()) << stage;
        EXPECT_LE(dream->minWorldX, dream->maxWorldX) << stage;
        EXPECT_FALSE(dream->benches.empty()) << stage;
        ASSERT_NO_THROW(dream->checkDreamChanges()) << stage;
        const bool night = std::string(stage) != "day";
        EXPECT_EQ(dream->fakeLevel->entities->at(records[0]->x, records[0]->y, EntityType::large) != nullptr,
                  night)
            << stage;
        garden.world = dream;
        dream->state = dream->walk(Direction::Left);
        EXPECT_TRUE(garden.settle()) << stage;
    }
}

// The touch grid marks the garden's occupied tiles away from its blobs.
TEST(DreamWorldStage, TouchGridKeepsAwayFromBlobs) {
    Dream d("obstacle-28,6,3\n");
    DreamWorld& w = d.make();
    auto marks = [&] {
        return std::count_if(w.entities->array.begin(), w.entities->array.end(),
                             [](const auto& e) { return e->type == EntityType::grid; });
    };
    EXPECT_EQ(marks(), 0) << "no touch screen, no grid";
    Main::overworld->fakeLevel->entities->add(
        std::make_shared<Entity>(EntityType::blobs, Main::overworld->update.get(), 2, 3));
    w.createGrid();
    EXPECT_GT(marks(), 0);
    for (const auto& e : w.entities->array) {
        if (e->type != EntityType::grid) continue;
        EXPECT_FALSE((e->x == 2 || e->x == 3) && (e->y == 3 || e->y == 4)) << e->x << "," << e->y;
    }
}

// At night the garden counts as complete exactly when its dream is, with eleven snowmen rebuilt
// there; asked before the dream was ever entered, it brings the garden's snowmen in first. The
// dream's signs show only then, and joining the stage then grants "dream".
TEST(DreamWorldStage, SignsAndTheAchievementOnceTheDreamIsComplete) {
    for (const int rebuilt : {10, 11}) {
        SCOPED_TRACE(rebuilt);
        Dream d("obstacle-28,6,3\n");
        Progress::data["canDream"] = true;
        auto& records = d.gardenLevel().snowmen;
        while (records.size() < 11)
            records.push_back(std::make_shared<Dizedur>("bald", "buttons", "Extra"));
        for (int i = 0; i < rebuilt; ++i) {
            records[i]->assigned = true, records[i]->x = i - 2, records[i]->y = 4;
            records[i]->inDream = true, records[i]->dreamX = i - 2, records[i]->dreamY = 5;
        }
        DreamWorld& w = d.make();
        ASSERT_TRUE(w.tempEntities.empty());
        EXPECT_EQ(Main::overworld->allCompleted(), rebuilt == 11);
        EXPECT_EQ(d.count(EntityType::dizedur), rebuilt);
        ASSERT_EQ(w.signs.size(), 1u);
        d.garden->app().stage().addChild(d.world);
        EXPECT_EQ(w.signs[0]->view->visible, rebuilt == 11);
        const auto achieved = Progress::getAchievements();
        EXPECT_EQ(std::count(achieved.begin(), achieved.end(), "dream"), rebuilt == 11 ? 1 : 0);
    }
}

} // namespace

namespace {

// An asset list without the two decorations' names still gives a day dream, with their sludge.
TEST(DreamWorldLayout, MissingDecorationNamesAreSkipped) {
    Dream d;
    EntityType::types.erase("obstacle-24");
    EntityType::types.erase("obstacle-25");
    DreamWorld& w = d.make();
    EXPECT_TRUE(d.grid().at(-15, 27, EntityType::sludge));
    EXPECT_TRUE(d.grid().at(-13, 27, EntityType::sludge));
    EXPECT_FALSE(d.grid().at(-15, 27, EntityType::topiary));
    EXPECT_TRUE(w.topiaries.empty());
}

} // namespace

// The push preview in the dream draws its pictures from the dream's own animations, darker and
// stronger than in the garden; the garden keeps its plain ones.
TEST(DreamWorldPreviews, PushPicturesUseTheDreamsAnimationsAndTint) {
    Dream d;
    InputModes::install();
    DreamWorld& w = d.make();
    ASSERT_TRUE(w.previewingPush);
    // A garden's push preview, as the garden makes it, beside the dream's.
    input::PreviewingPush garden(*Main::overworld);
    const input::PushStep step{1, 4, "small_to_medium_down", input::SnowballPathState::Medium};
    struct Case {
        const char* name;
        input::PreviewingPush& push;
        const char* suffix;
        double alpha;
    };
    for (const Case& c :
         {Case{"dream", *w.previewingPush, "_dream", 0.75}, Case{"garden", garden, "", 0.5}}) {
        SCOPED_TRACE(c.name);
        auto line = c.push.createLine(step);
        auto arrow = c.push.createArrow(step);
        auto ball = c.push.createSnowball(step);
        ASSERT_TRUE(line && line->view && arrow && arrow->view && ball && ball->view);
        EXPECT_EQ(line->get_animation(), std::string("small_to_medium_down") + c.suffix);
        EXPECT_EQ(arrow->get_animation(), std::string("small_to_medium_down_with_arrow") + c.suffix);
        EXPECT_EQ(ball->get_animation(), std::string("small_to_medium_down_snowball") + c.suffix);
        EXPECT_DOUBLE_EQ(line->view->alpha, c.alpha);
        EXPECT_DOUBLE_EQ(ball->view->alpha, c.alpha);
    }
    // The dream's lines and arrows take its dark tint.
    auto line = w.previewingPush->createLine(step);
    EXPECT_NEAR(line->view->red, 0x24 / 255.0, 1e-6);
    EXPECT_NEAR(line->view->green, 0x26 / 255.0, 1e-6);
    EXPECT_NEAR(line->view->blue, 0x20 / 255.0, 1e-6);
}
