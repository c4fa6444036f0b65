// The garden world on small fixture gardens: reading the layout, the background, which level a tile
// belongs to, the colour jitter, the input queue, the HUD's controls and the camera's framings.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "overworld/GardenMusicWorld.h"
#include "overworld/MusicChoice.h"
#include "platform/Error.h"
#include "render/FPSCounter.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"

namespace {

// Three rooms: A (5 by 4, player spawn), B (5 by 4, snow inside, a ball), C (4 by 4), groups 1, 2, 1.
const char* kLevels = "Ash\nbald buttons\n1\n#####\n#'''#\n#'Q'#\n#####\n\n"
                      "Birch\nbald buttons\n2\n#####\n#...#\n#.1'#\n#####\n\n"
                      "Cedar\nbald buttons\n1\n####\n#''#\n#''#\n####\n";

// The layout places the three rooms of kLevels by index: its first placement line is for A, the
// second for B, the third for C. A layout may list fewer lines than there are rooms.
gardenrig::Options fixture(const std::string& layout) {
    gardenrig::Options o;
    o.layout = layout;
    o.levels = kLevels;
    return o;
}

// The layout is the whole text handed to the reader and the error is the complete message
// expected. The name becomes part of the test's name, so it has to be a plain identifier.
struct LayoutCase {
    const char* name;
    const char* layout;
    const char* error;
};

class LayoutErrors : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutErrors, RefuseWithTheirMessage) {
    gardenrig::Garden garden(fixture(GetParam().layout));
    try {
        // Reading happens in build, not in the garden's constructor, so this is the call that has
        // to throw. Coming back from it is reported as a failure, and an exception of another type
        // is not caught here and fails the test too.
        garden.build();
        ADD_FAILURE() << "read without complaint";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), GetParam().error);
    }
}

// Blank lines divide a layout into three sections: version, placements and garden entities. The
// blank line at the end counts, since it leaves an empty third section. Four sections get the same
// message as two. In the last case the sections are right, but x skips the first level.
INSTANTIATE_TEST_SUITE_P(Garden, LayoutErrors,
                         ::testing::Values(LayoutCase{"WrongHeader", "LAYOUT VERSION 2\n\n0,0\n\n",
                                                      "Incorrect layout file format"},
                                           LayoutCase{"NoSections", "", "Incorrect layout file format"},
                                           LayoutCase{"FourSections",
                                                      "LAYOUT VERSION 1\n\n0,0\n\ngrass,1,1\n\ngrass,2,2",
                                                      "Incorrect layout file format: not enough sections"},
                                           LayoutCase{"TwoSections", "LAYOUT VERSION 1\n\n0,0",
                                                      "Incorrect layout file format: not enough sections"},
                                           LayoutCase{"LevelZeroUnplaced", "LAYOUT VERSION 1\n\nx\n10,0\n\n",
                                                      "Incorrect layout file format: no level 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GardenLayout, PlacesLevelsByIndexAndSpansTheirUnion) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\nx\n-3,6\n\ngrass,13,17\n"));
    Overworld& world = garden.build();
    // A skipped level keeps its place as a null entry, so an index still means the same level.
    // Code that walks the list has to test each entry.
    ASSERT_EQ(world.levels.size(), 3u);
    ASSERT_TRUE(world.levels[0]);
    EXPECT_FALSE(world.levels[1]);
    ASSERT_TRUE(world.levels[2]);
    EXPECT_EQ(world.levels[2]->offsetX, -3);
    EXPECT_EQ(world.levels[2]->offsetY, 6);
    // A (0,0)-(5,4) and C (-3,6)-(1,10); the lone grass at (13, 17), as far out as the two measure (9
    // across, 8 down), does not widen it.
    EXPECT_EQ(world.offsetX, -3);
    EXPECT_EQ(world.offsetY, 0);
    EXPECT_EQ(world.tilesWide, 8);
    EXPECT_EQ(world.tilesHigh, 10);
    // The player starts in the room whose map holds the Q, here column 2 of row 2 in A. As A
    // stands at (0, 0), its room and world coordinates are the same.
    EXPECT_EQ(world.activeLevel, world.levels[0].get());
    EXPECT_EQ(world.player->x, 2);
    EXPECT_EQ(world.player->y, 2);
}

TEST(GardenLayout, GardenEntitiesOneEachAndBeforeTheLevels) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\n"
                                     "grass,8,1\ngrass,8,1\nsnow,8,1\ngrass,3\nunknown-thing,9,9\n"
                                     "entrance_vertical_closed,4,2\n"));
    // The build goes through although one line names an unknown thing, so such a line is passed
    // over without an error.
    Overworld& world = garden.build();
    // Counts in the raw array, because a lookup by cell and type would answer the same for one
    // entity as for two identical ones.
    auto count = [&](int x, int y, int32_t type) {
        int n = 0;
        for (const auto& e : world.fakeLevel->entities->array)
            if (e->x == x && e->y == y && e->type == type) ++n;
        return n;
    };
    EXPECT_EQ(count(8, 1, EntityType::grass), 1) << "identical lines place one entity";
    EXPECT_EQ(count(8, 1, EntityType::snow), 1) << "another type on the same cell is placed too";
    EXPECT_EQ(count(3, 0, EntityType::grass), 1) << "a missing y reads as 0";
    // The layout's entrance wins over the level's hedge on its cell.
    EXPECT_FALSE(world.levels[0]->entities->at(4, 2, EntityType::hedge));
    EXPECT_TRUE(world.entities->at(4, 2, EntityType::entrance_closed));
}

TEST(GardenLayout, TheTrailerTurnsOneObstacleIntoThreeBalls) {
    for (bool trailer : {false, true}) {
        gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\nobstacle-27,8,4\n"));
        // Set before build, which is when the layout's lines are turned into entities.
        Main::trailer = trailer;
        Overworld& world = garden.build();
        Entities& ground = *world.fakeLevel->entities;
        EXPECT_EQ(ground.at(8, 4, EntityType::obstacle) != nullptr, !trailer) << "trailer " << trailer;
        EXPECT_EQ(ground.at(8, 4, EntityType::large) != nullptr, trailer);
        EXPECT_EQ(ground.at(8, 4, EntityType::medium) != nullptr, trailer);
        // The large and medium balls share the obstacle's own cell, while the small one goes one
        // column to the left.
        EXPECT_EQ(ground.at(7, 4, EntityType::small) != nullptr, trailer);
    }
}

TEST(GardenLayout, BackgroundUnderEveryFloorButSnowAndDirtOncePerCell) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\ngrass,8,1\nsnow,8,1\nsnow,9,1\n"));
    Overworld& world = garden.build();
    // Looks through the world's combined entities, so the same helper covers cells of the open
    // ground and cells inside a level.
    auto backgrounds = [&](int x, int y) {
        int n = 0;
        for (const auto& e : world.entities->allAt(x, y).physical)
            if (e->type == EntityType::background) ++n;
        return n;
    };
    EXPECT_EQ(backgrounds(8, 1), 1) << "grass and snow share the cell: one background";
    EXPECT_EQ(backgrounds(9, 1), 0) << "snow alone";
    EXPECT_EQ(backgrounds(2, 1), 1) << "the level's grass";
    EXPECT_EQ(backgrounds(0, 0), 0) << "the level's hedge stands on dirt";
}

TEST(GardenLayout, DreamingKeepsOnlyTheFirstGroupAndTheNearGround) {
    gardenrig::Garden garden(
        fixture("LAYOUT VERSION 1\n\n0,0\n10,0\n0,12\n\ngrass,28,3\ngrass,28,12\ngrass,1,14\n"));
    // Progress has to be saved before build, since it decides which levels and which ground
    // entities are created at all.
    garden.saveProgress(R"({"canDream": true})");
    Overworld& world = garden.build();
    EXPECT_TRUE(world.levels[0]);
    EXPECT_FALSE(world.levels[1]) << "group 2 is left out of the dream";
    EXPECT_TRUE(world.levels[2]);
    EXPECT_TRUE(world.fakeLevel->entities->at(28, 3, EntityType::grass));
    EXPECT_FALSE(world.fakeLevel->entities->at(28, 12, EntityType::grass)) << "below row 8, outside rooms";
    // The third level stands at (0, 12) and is 4 by 4, so it spans rows 12 to 15 and takes in (1,
    // 14). Row 14 is as far down as the ground that was dropped, so the room's rectangle is what
    // saves this grass.
    EXPECT_TRUE(world.fakeLevel->entities->at(1, 14, EntityType::grass)) << "inside a room's rectangle";
}

TEST(GardenLayout, SavedStandingOnAnOpenEntranceStartsOnTheGround) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\nentrance_vertical_open,4,2\n"));
    // The saved room puts the player on its open entrance.
    testsupport::StandInRecords records([](Level& level) { level.overworld->playerEntity()->set_x(4); });
    Overworld& world = garden.build();
    // Column 4 is within A's rectangle, but an open entrance counts as outside. The active level
    // and the player's parent have to agree on that: no level, and the ground's own entities.
    EXPECT_EQ(world.activeLevel, nullptr);
    EXPECT_EQ(world.player->parent, world.fakeLevel->entities.get());
}

TEST(GardenGrid, WhichLevelATileBelongsTo) {
    // A at (0,0) 5x4; B at (3,0) overlapping A's two right columns; C at (0,10).
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n3,0\n0,10\n\n"));
    Overworld& world = garden.build();
    Level* a = world.levels[0].get();
    Level* b = world.levels[1].get();
    Level* fake = world.fakeLevel.get();
    struct Case {
        int x, y;
        Level* byFloor;
        Level* byBounds;
        bool overlapping;
    };
    for (const Case& c : {Case{1, 1, a, a, false}, Case{4, 1, a, a, true}, Case{6, 1, b, b, false},
                          Case{7, 1, b, b, false}, Case{8, 1, fake, fake, false}, Case{5, 3, b, b, false},
                          Case{-1, 0, fake, fake, false}, Case{20, 20, fake, fake, false}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        // Addresses are compared, so it must be the very same level object and not an equal one.
        EXPECT_EQ(&world.getLevelAt(c.x, c.y), c.byFloor);
        EXPECT_EQ(&world.getLevelByBounds(c.x, c.y), c.byBounds);
        EXPECT_EQ(world.areLevelsOverlappingHere(c.x, c.y), c.overlapping);
    }
}

// The listed obstacle kind of that name without a seat's flags.
int32_t obstacleNamed(const std::string& name) {
    // Several types can carry one asset name and differ in their flags, so a match by name alone
    // could return a seat. The hedge at the end only gives the function a value once the failure
    // is recorded.
    for (const auto& [type, asset] : EntityType::assetNames)
        if (asset == name && !(type & EntityType::sittable)) return type;
    ADD_FAILURE() << name;
    return EntityType::hedge;
}

// The reverse of obstacleNamed: here the sittable flag is required, because the tap case is about
// a bench one can sit on.
int32_t benchType() {
    for (const auto& [type, asset] : EntityType::assetNames)
        if (asset == "GardenBenchHorizontal" && (type & EntityType::sittable)) return type;
    ADD_FAILURE() << "no bench";
    return EntityType::hedge;
}

struct TapCase {
    const char* what;
    // What stands where, in one 5 by 6 room of grass at (0, 0), and the player's tile.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> things;
    int32_t playerX, playerY;
    // The share of the tapped tile (2, 1), from its bottom edge, whose taps pick the tile `picked`
    // lower down (2, picked); the rest of the tile picks itself.
    double covered;
    int32_t picked;
};

// A tall thing on a tile covers the lower part of the tile above it; a tap there picks the thing's
// tile. How much it covers depends on the thing, the tapped tile and where the player stands.
TEST(GardenGrid, ATapAboveATallThingPicksItsTile) {
    // The room is bare grass with the player's start at (0, 5), away from column 2, so what is
    // added later is the only tall thing near the tapped tile.
    gardenrig::Options options;
    options.layout = "LAYOUT VERSION 1\n\n0,0\n\n";
    options.levels = "Room\nbald buttons\n1\n'''''\n'''''\n'''''\n'''''\n'''''\nQ''''\n";
    const int32_t snowman = EntityType::dizedur, large = EntityType::large, small = EntityType::small;
    const int32_t hedge = EntityType::hedge;
    // Filled inside a block of its own, so that the garden used to read the obstacle kinds is gone
    // before the loop builds the gardens under test.
    std::vector<TapCase> cases;
    {
        // The obstacle kinds come from the pack's lists, which a garden reads.
        gardenrig::Garden garden(options);
        garden.build();
        const int32_t bench = benchType(), tree = obstacleNamed("Tree"), fir = obstacleNamed("Fir");
        // The rows vary one thing at a time. A snowman covers 0.5 of the tile above it, 0.8 with
        // the player beside it and 0.9 when the tapped tile is a hedge. A tree reaches two rows up
        // and takes the whole tile when the player is on its row, but nothing when the player
        // stands one row higher.
        cases = {
            {"above a snowman", {{snowman, 2, 2}}, 4, 5, 0.5, 2},
            {"above a snowman, the player beside it", {{snowman, 2, 2}}, 1, 2, 0.8, 2},
            {"above a snowman, the tapped tile a hedge", {{snowman, 2, 2}, {hedge, 2, 1}}, 4, 5, 0.9, 2},
            {"above a large ball carrying a small one", {{large, 2, 2}, {small, 2, 2}}, 4, 5, 0.5, 2},
            {"a ball above a large ball, the player beside it", {{small, 2, 1}, {large, 2, 2}}, 1, 2, 0.2, 2},
            {"above a bench", {{bench, 2, 2}}, 4, 5, 0.3, 2},
            {"the player's own tile, a hedge below", {{hedge, 2, 2}}, 2, 1, 0.6, 2},
            {"a tree two rows down, the player on its row", {{tree, 2, 3}}, 4, 3, 1, 3},
            {"a tree two rows down, the player above it", {{tree, 2, 3}}, 4, 2, 0, 1},
            {"a fir below a hedge, the player lower down", {{fir, 2, 2}, {hedge, 2, 1}}, 4, 5, 1, 2},
        };
    }
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.what);
        gardenrig::Garden garden(options);
        // A new garden for each row, since the things added below would otherwise pile up in the
        // room.
        Overworld& world = garden.build();
        Level& room = *world.levels[0];
        for (const auto& [type, x, y] : c.things)
            room.entities->add(std::make_shared<Entity>(type, world.update.get(), x, y));
        world.player->set_x(c.playerX);
        world.player->set_y(c.playerY);
        // Takes the distance below the top edge of tile (2, 1), because y grows downwards. The
        // point is turned into stage coordinates with the camera's matrix, as getTileAt expects a
        // tap on the stage and not a tile.
        auto pickedAt = [&](double down) {
            const platform::Point tap = world.camera->get_matrix().transformPoint({2.5, 1 + down});
            const platform::Point picked = world.getTileAt(tap.x, tap.y);
            EXPECT_EQ(picked.x, 2);
            return static_cast<int32_t>(picked.y);
        };
        // The covered share counts from the bottom edge and the helper from the top, hence 1 -
        // covered. With 0.8 the border lies at 0.2: a tap at 0.25 picks the lower tile and one at
        // 0.15 the tapped tile. A share of 0 has no inside to test, and a share of 1 has nothing
        // above it.
        if (c.covered > 0) {
            EXPECT_EQ(pickedAt(1 - c.covered + 0.05), c.picked) << "just inside the covered share";
        }
        if (c.covered < 1) {
            EXPECT_EQ(pickedAt(1 - c.covered - 0.05), 1) << "just above the covered share";
        }
    }
}

TEST(GardenGrid, TintIsAFixedJitterPerTileOfTintedViewsOnly) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\n"));
    Overworld& world = garden.build();
    auto sheet = std::make_shared<Spritesheet>("Test");
    struct Case {
        int x, y;
        int32_t type;
        double r, g, b;
    };
    // The exact numbers show that the jitter is computed from the tile's coordinates and is not
    // random, so a tile looks the same each time it is drawn. The last two rows use the same tile
    // with different types: without the tinted flag the view keeps plain white, 1, 1, 1.
    for (const Case& c :
         {Case{0, 0, EntityType::tinted, 0.91, 0.91, 0.91}, Case{1, 0, EntityType::tinted, 0.98, 0.94, 0.98},
          Case{1, 0, EntityType::hedge, 1, 1, 1}}) {
        auto view = std::make_shared<SpritesheetView>(sheet, c.type);
        view->x = c.x;
        view->y = c.y;
        world.tint(view);
        EXPECT_NEAR(view->red, c.r, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(view->green, c.g, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(view->blue, c.b, 1e-12) << c.x << "," << c.y;
    }
}

TEST(GardenWorld, TheFirstFourWorldsTakeTheFourColoursThenMagenta) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\n"));
    std::vector<uint32_t> got;
    // Each world lives only for its own statement, so the colour depends on how many have been
    // made, not on how many exist. The sequence is magenta, red, green, blue, then magenta for the
    // fifth and sixth.
    for (int i = 0; i < 6; ++i)
        got.push_back(Overworld(false).col);
    EXPECT_EQ(
        got, (std::vector<uint32_t>{0xFFFF00FF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF, 0xFFFF00FF}));
}

// The garden's frame feeds the frame-rate display, when there is one, in the world's own colour.
TEST(GardenWorld, EachFrameUpdatesTheFrameRateDisplay) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\n"));
    Overworld& world = garden.build();
    // Created after the build, so the display gets its first sample from the tick below.
    Main::fps = std::make_shared<FPSCounter>();
    // The first sample comes at a clock reading of 0: nothing is summed yet, and nothing divides by it.
    world.tick();
    EXPECT_EQ(Main::fps->fps, 0);
    garden.frames(40);
    EXPECT_EQ(Main::fps->fps, 60);
    const auto& bars = *Main::fps->bitmapData();
    // frameIndex is the slot to be written next, so the newest bar is one before it. Adding FRAMES
    // before the modulo keeps the value from going negative when the index has just wrapped to 0.
    const int newest = (Main::fps->frameIndex + FPSCounter::FRAMES - 1) % FPSCounter::FRAMES;
    // Bars are two pixels apart, so bar n begins at x = 2n. Finding the world's colour there shows
    // which world fed the display.
    EXPECT_EQ(bars.getPixel32(2 * newest, 24), world.col);
}

class GardenInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pointer refers to a world that the garden owns, so it is valid as long as the
        // fixture is.
        world = &garden.build();
        // The HUD is never handed to the world. Creating it is enough for updateHUD to reach it,
        // and it has to exist before the tests that read its records call that.
        hud = std::make_unique<testsupport::RecordingHud>();
    }
    gardenrig::Garden garden{fixture("LAYOUT VERSION 1\n\n0,0\n\ngrass,5,2\ngrass,6,2\n")};
    Overworld* world = nullptr;
    std::unique_ptr<testsupport::RecordingHud> hud;
};

TEST_F(GardenInput, ANewInputWhileMovingReplacesWhatWaits) {
    // This starts a walk. No frames run afterwards, so the player is still moving for all the
    // inputs that follow.
    world->takeInput(39);
    ASSERT_EQ(world->state, PlayerState::Moving);
    world->takeInput(90);
    // Pressing the same key again does not lengthen the queue: the leading 1 stays and only the
    // entry behind it is replaced. At most one input waits, so held or hammered keys do not keep
    // the player walking later.
    world->takeInput(90);
    EXPECT_EQ(world->inputQueue, (std::vector<int32_t>{1, 90}));
    world->takeInput(40);
    EXPECT_EQ(world->inputQueue, (std::vector<int32_t>{1, 40}));
    // Set by hand to show that an input of 0 still has an effect: it ends the long walk while what
    // already waits is left alone.
    world->longWalk = true;
    world->takeInput(0);
    EXPECT_EQ(world->inputQueue, (std::vector<int32_t>{1, 40})) << "0 queues nothing";
    EXPECT_FALSE(world->longWalk);
}

TEST_F(GardenInput, HudControlsFollowTheActiveLevelsHistory) {
    world->updateHUD();
    EXPECT_EQ(hud->undoEnabled, false) << "one step of history";
    EXPECT_EQ(hud->resetEnabled, false) << "the level is as it was reset";
    world->takeInput(37);
    // The move has to come to rest before the history holds its second step, so the controls are
    // read only after settling.
    ASSERT_TRUE(garden.settle());
    world->updateHUD();
    EXPECT_EQ(hud->undoEnabled, true);
    EXPECT_EQ(hud->resetEnabled, true);
    // The level's history still has two steps. The controls go off because there is no active
    // level to undo or reset.
    world->activeLevel = nullptr;
    world->updateHUD();
    EXPECT_EQ(hud->undoEnabled, false);
    EXPECT_EQ(hud->resetEnabled, false);
}

TEST_F(GardenInput, UndoOnTheGroundOnlyStopsThePlayer) {
    // The player is moved to the ground by hand, and that takes all these steps: the entity
    // changes its owner, its position goes to the grass at (6, 2), and the active level is cleared
    // separately because it does not follow from the owner.
    world->levels[0]->entities->remove(world->player);
    world->fakeLevel->entities->add(world->player);
    world->player->set_x(6);
    world->activeLevel = nullptr;
    // The count is taken before the input, so a step added to or removed from the level's history
    // would both show.
    const size_t states = world->levels[0]->history->states.size();
    world->takeInput(90);
    EXPECT_EQ(world->state, PlayerState::Still);
    EXPECT_EQ(world->levels[0]->history->states.size(), states);
    EXPECT_EQ(world->player->x, 6);
}

// Camera framings on a 756 by 504 stage.
class GardenCamera : public ::testing::Test {
  protected:
    camera::Camera& cam() { return *garden.world->camera; }
    // The grass lies below what the dirt's window (15 by 10 around it) shows, as far right and down as
    // the levels measure (10 across, 8 down).
    gardenrig::Garden garden{fixture("LAYOUT VERSION 1\n\n0,0\n10,0\n\ndirt,20,1\ngrass,24,11\n")};
};

TEST_F(GardenCamera, TheFirstLevelIsFramedWithAnExtraColumnOnItsLeft) {
    Overworld& world = garden.build();
    // Level 0 at (0,0), 5 by 4: x - 1 and w + 1, then one tile of border.
    EXPECT_DOUBLE_EQ(world.cameraTargetX, -1 + 6 / 2.0);
    EXPECT_DOUBLE_EQ(world.cameraTargetY, 4 / 2.0 - 0.25);
    // The level's 5 columns and the extra one make 6, and one tile of border makes 7. The height
    // gets the border only, 4 + 1 = 5.
    EXPECT_DOUBLE_EQ(world.cameraTargetWidth, 7);
    EXPECT_DOUBLE_EQ(world.cameraTargetHeight, 5);
    EXPECT_DOUBLE_EQ(cam().x, world.cameraTargetX) << "the first framing is set at once";
    EXPECT_DOUBLE_EQ(cam().width, 7);
}

// On touch screens each new framing of a level fades the undo control: out over half a second in
// a level with no loose ball left, in again in one that has some.
TEST_F(GardenCamera, OnTouchScreensTheUndoControlFadesWithTheLevelsCompletion) {
    Overworld& world = garden.build();
    // The touch flag and the recording HUD are set up after the build, so the framing done while
    // building is not in the record and the list below holds just the two framings made here.
    Main::touchscreen = true;
    testsupport::RecordingHud hud;
    const auto& undo = hud.undoShown;
    world.movePlayerTo(world.levels[1].get());
    world.player->set_x(12);
    world.player->set_y(2);
    world.updateCameraTarget();
    world.movePlayerTo(world.levels[0].get());
    world.player->set_x(2);
    world.updateCameraTarget();
    using Call = std::pair<bool, std::optional<double>>;
    // B still has a ball lying loose, so the control fades in first. A has none, so it then fades
    // out. Both take 0.5 s.
    EXPECT_EQ(undo, (std::vector<Call>{{true, 0.5}, {false, 0.5}}));
}

TEST_F(GardenCamera, AnotherLevelIsFramedWithItsBorderAndEasedTo) {
    Overworld& world = garden.build();
    world.movePlayerTo(world.levels[1].get());
    world.player->set_x(12);
    world.player->set_y(2);
    world.updateCameraTarget();
    EXPECT_DOUBLE_EQ(world.cameraTargetX, 10 + 5 / 2.0);
    // 5 + 1 = 6: the extra column on the left belongs to the first level's framing alone.
    EXPECT_DOUBLE_EQ(world.cameraTargetWidth, 6);
    EXPECT_DOUBLE_EQ(world.cameraTargetHeight, 5);
    EXPECT_DOUBLE_EQ(cam().width, 7) << "eased, not jumped";
    // 90 frames are 1.5 s, enough for the easing to end exactly on the target.
    garden.frames(90);
    EXPECT_NEAR(cam().x, 12.5, 1e-9);
    EXPECT_NEAR(cam().width, 6, 1e-9);
}

TEST_F(GardenCamera, OnDirtASmallWindowAroundThePlayersCorner) {
    Overworld& world = garden.build();
    // Without a level the framing follows the ground under the player, so the position set next
    // has to be the cell of the layout's dirt.
    world.movePlayerTo(nullptr);
    world.player->set_x(20);
    world.player->set_y(1);
    world.updateCameraTarget(true);
    EXPECT_DOUBLE_EQ(world.cameraTargetWidth, 15);
    EXPECT_DOUBLE_EQ(world.cameraTargetHeight, 10);
    // Nothing is drawn right of x = 21: the window slides left until 12.5 % of it shows empty
    // ground there (15.375 = 20 - 0.3083 * 6.5 / 0.4333); above and below both gaps are too wide
    // for any slide to help, so y stays.
    EXPECT_NEAR(world.cameraTargetX, 15.375, 1e-9);
    EXPECT_DOUBLE_EQ(world.cameraTargetY, 1);
}

TEST_F(GardenCamera, OnOpenGroundTheWindowStaysWithinTheGardenGrownByOne) {
    Overworld& world = garden.build();
    world.movePlayerTo(nullptr);
    // The grass far outside the levels. It does not count towards the garden's size, which stays
    // 15 by 4, so the player stands well beyond the limits the camera is held to.
    world.player->set_x(24);
    world.player->set_y(11);
    world.updateCameraTarget(true);
    EXPECT_DOUBLE_EQ(world.cameraTargetWidth, 21);
    EXPECT_DOUBLE_EQ(world.cameraTargetHeight, 14);
    // World (0,0) 15 by 4: x = min(0 + 15 - 10.5 + 1, max(0 + 10.5 - 1, 24.5)) = 5.5.
    EXPECT_DOUBLE_EQ(world.cameraTargetX, 5.5);
    // This comes to min(-2, max(6, 11)) = -2. The window of 14 rows is taller than the garden
    // grown by one on each side, 6 rows, so both limits cannot hold and the outer min decides: the
    // lower edge lies at -2 + 7 = 5, one row below the garden.
    EXPECT_DOUBLE_EQ(world.cameraTargetY, std::min(0 + 4 - 7 + 1.0, std::max(0 + 7 - 1.0, 11.5 - 0.5)));
}

TEST_F(GardenCamera, PosesWidenOrZoomAfterADelay) {
    Overworld& world = garden.build();
    struct Case {
        const char* animation;
        double width, height;
    };
    // Both start from the first level's framing of 7 by 5. Leaning adds 5 columns and 3 rows,
    // giving 12 by 8, while hugging narrows the view to 5 by 5.
    for (const Case& c : {Case{"lean_left", 7 + 5, 5 + 3}, Case{"hug_left", 5, 5}}) {
        SCOPED_TRACE(c.animation);
        // No framing has a width of 0, so the values checked below must have been written by this
        // call and not left over from the previous pose.
        world.cameraTargetWidth = 0;
        world.player->play(c.animation);
        world.updateCameraTarget();
        EXPECT_DOUBLE_EQ(world.cameraTargetWidth, c.width);
        EXPECT_DOUBLE_EQ(world.cameraTargetHeight, c.height);
        const double before = cam().width;
        // 60 frames are one second, well inside the delay, so the camera's width must be exactly
        // what it was even though the target has changed.
        garden.frames(60);
        EXPECT_DOUBLE_EQ(cam().width, before) << "moved before the 3 s delay";
        // Ends the tween that is still waiting, so it cannot start moving the camera during the
        // next pose.
        platform::Tween::stop(world.camera, {}, false, false);
    }
}

TEST_F(GardenCamera, TheBubblePointFollowsThePlayersDrawnPosition) {
    Overworld& world = garden.build();
    testsupport::RecordingBubble bubble;
    // A reference, bound before the first placement, so it shows each later one.
    const std::vector<platform::Point>& placed = bubble.places;
    world.updateBubblePosition();
    world.player->view->offsetX = 0.5;
    world.updateBubblePosition();
    // The offset is taken back before y changes, so the third placement differs from the first in
    // height only.
    world.player->view->offsetX = 0;
    world.player->view->y += 1;
    world.updateBubblePosition();
    ASSERT_EQ(placed.size(), 3u);
    // The scale turns tiles into stage distance: half a tile of offset moves the bubble by 0.5 *
    // scale, and a whole tile down by scale.
    const double scale = cam().get_scale();
    EXPECT_NEAR(placed[1].x - placed[0].x, 0.5 * scale, 1e-9);
    EXPECT_NEAR(placed[1].y, placed[0].y, 1e-9);
    EXPECT_NEAR(placed[2].y - placed[0].y, scale, 1e-9);
    // The point is worked out from the frame being drawn, so a view without one is an error and
    // not a placement at some default spot.
    world.player->view->frame = nullptr;
    EXPECT_THROW(world.updateBubblePosition(), platform::Error);
}

TEST(GardenMusic, TheChoiceReadsTheGardensState) {
    gardenrig::Garden garden(fixture("LAYOUT VERSION 1\n\n0,0\n\ngrass,5,2\n"));
    Overworld& world = garden.build();
    GardenMusicWorld view(world);
    // One choice and one view serve all the checks. Nothing is rebuilt between them, so each
    // answer has to come from the world as it is at the moment of asking.
    MusicChoice choice(view);
    EXPECT_EQ(choice.getBackgroundMusicIdFromState(), "background_in_level");
    // By day the stored completion is what counts, so setting it is enough to change the track.
    world.levels[0]->set_completed(true);
    EXPECT_EQ(choice.getBackgroundMusicIdFromState(), "background_completed_level");
    world.movePlayerTo(nullptr);
    // (5, 2) is the layout's grass just outside the room, so the position and the missing active
    // level agree.
    world.player->set_x(5);
    EXPECT_EQ(choice.getBackgroundMusicIdFromState(), "background_out_of_level");
    world.ending = true;
    EXPECT_EQ(choice.getBackgroundMusicIdFromState(), "background_ending");
}

} // namespace
