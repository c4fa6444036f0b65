// Entities: the view the type asks for, change marks, moving and re-filing in a grid, the animation
// operations handed to the view, the rim test, the sheet choice and the resting animations.
#include <gtest/gtest.h>

#include <map>

#include "AnimationRig.h"
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "support/ErrorOf.h"
#include "support/FreshStart.h"
#include "support/RecordingRoom.h"
#include "support/StubSheets.h"

namespace {

// The entities are given the address of update, so they must not outlive the rig; the tests
// declare the rig first, and their locals are destroyed before it. fresh is the first member, so
// its setup is done before the stub sheets are installed.
struct EntityRig {
    testsupport::FreshStart fresh;
    SignalThing update;
    EntityRig() { stubsheets::install(); }
    std::shared_ptr<Entity> make(int32_t type, int32_t x = 0, int32_t y = 0) {
        return std::make_shared<Entity>(type, &update, x, y);
    }
    // Stands in for one display frame of 1/30 s: one step at 30 a second, two at 60. The counters
    // are set before dispatch because the animators read them while it runs.
    void frame() {
        Frames::set_count(Frames::count + 1);
        Frames::framesAt30 = 1;
        Frames::framesAt60 = 2;
        update.dispatch();
    }
};

using testsupport::errorOf;

// Reads the last animation queued, not the one on show, so doIdle can be checked without running a
// frame. The placeholder covers types that queue none.
std::string rested(const Entity& e) {
    return e.view->animator->lastQueuedAnimation.value_or("(nothing)");
}

} // namespace

TEST(Entity, ConstructionGivesTheViewOfTheType) {
    EntityRig rig;
    auto grass = rig.make(EntityType::grass);
    EXPECT_EQ(grass->x, 0);
    EXPECT_EQ(grass->y, 0);
    EXPECT_TRUE(grass->changed);
    ASSERT_NE(grass->view, nullptr);
    EXPECT_EQ(grass->view->spritesheet, Spritesheets::get("Floor"));
    EXPECT_EQ(grass->view->type, EntityType::grass);
    EXPECT_EQ(grass->view->animator->update, &rig.update);
    EXPECT_EQ(grass->width, 1);
    EXPECT_EQ(grass->bounds, Entity::DEFAULT_BOUNDS);
    EXPECT_EQ(rig.make(EntityType::snow)->bounds, grass->bounds); // one shared rectangle

    auto ball = rig.make(EntityType::small, 4, -2);
    EXPECT_EQ(ball->view->x, 4);
    EXPECT_EQ(ball->view->y, -2);
    // z is built from the row and the type: row -2 gives -200, and this type adds 106.
    EXPECT_EQ(ball->view->z, -200 + 106);

    // A type drawn by no sheet gets a view without one and no size entry.
    auto path = rig.make(EntityType::path);
    EXPECT_EQ(path->view->spritesheet, nullptr);
    EXPECT_EQ(path->view->frame, nullptr);
    auto spawn = rig.make(EntityType::playerspawn);
    EXPECT_EQ(spawn->createAsset(), nullptr);
}

TEST(Entity, SizeTablesAndMissingSheets) {
    EntityRig rig;
    auto tall = std::make_shared<const Bounds>(0, -1, 1, 2);
    // The size tables are keyed by sheet name, not by type, and are filled before the hedge is
    // made because its size is settled during construction.
    EntityType::widths["HedgeC"] = 2;
    EntityType::heights["HedgeC"] = 3;
    EntityType::bounds["HedgeC"] = tall;
    auto hedge = rig.make(EntityType::hedge, 0, 0); // the cell (0, 0) draws "HedgeC"
    EXPECT_EQ(hedge->width, 2);
    EXPECT_EQ(hedge->height, 3);
    EXPECT_EQ(hedge->bounds, tall);
    EXPECT_EQ(hedge->view->boundsReference, tall);

    Spritesheets::delete_("Floor");
    EXPECT_EQ(errorOf([&] { rig.make(EntityType::snow); }), "Spritesheet does not exist: Floor");

    // A registered name without a sheet behind it: made all the same, with a log line.
    Spritesheets::spritesheets["Floor"] = nullptr;
    std::vector<std::string> lines;
    // setLogSink hands back the sink it replaces. The old one is put back before the assertions,
    // since a failing ASSERT_EQ leaves the test at once and the lambda refers to the local lines.
    auto previous = platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto blank = rig.make(EntityType::snow);
    platform::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("No spritesheet for Floor", 0), 0u);
    EXPECT_EQ(blank->view->spritesheet, nullptr);
}

TEST(Entity, SettersMarkChangesAndMoveTheView) {
    EntityRig rig;
    auto e = rig.make(EntityType::snow, 2, 3);
    // A new entity starts out changed, so the mark is cleared first. Writing the values it already
    // has must leave it clear.
    e->changed = false;
    e->set_x(2);
    e->set_y(3);
    e->set_type(EntityType::snow);
    EXPECT_FALSE(e->changed);
    e->set_x(5);
    EXPECT_TRUE(e->changed);
    EXPECT_EQ(e->view->x, 5);

    e->changed = false;
    e->play("snow");
    EXPECT_FALSE(e->changed); // animations are not changes

    // The replacement view is made without being given a position or an update signal; set_view
    // passes both on from the entity, which by now stands at 5, 3.
    auto other = std::make_shared<SpritesheetView>(Spritesheets::get("Floor"), EntityType::snow);
    e->set_view(other);
    EXPECT_TRUE(e->changed);
    EXPECT_EQ(other->x, 5);
    EXPECT_EQ(other->y, 3);
    EXPECT_EQ(other->animator->update, &rig.update);
}

TEST(Entity, MoveAndSyncRefileTheEntityInItsGrid) {
    EntityRig rig;
    Entities grid;
    std::vector<std::string> events;
    // The events name the view's type, not the entity's, which lets the test see on which side of
    // the view's change each call falls.
    grid.onAdded = [&](const std::shared_ptr<Entity>& e) {
        events.push_back("add " + std::to_string(e->view->type));
    };
    grid.onRemove = [&](const std::shared_ptr<Entity>& e) {
        events.push_back("remove " + std::to_string(e->view->type));
    };
    auto e = rig.make(EntityType::snow, 1, 1);
    grid.add(e);
    // move takes an offset, not a target: 1, 1 plus 1, 0 gives 2, 1. The grid files entities by
    // cell, so the old cell must be empty afterwards.
    e->move(1, 0);
    EXPECT_EQ(e->parent, &grid);
    EXPECT_EQ(grid.at(2, 1), e);
    EXPECT_EQ(grid.at(1, 1), nullptr);
    EXPECT_EQ(e->view->x, 2);

    events.clear();
    e->toGrass();
    EXPECT_EQ(e->type, EntityType::grass);
    EXPECT_EQ(e->view->type, EntityType::snow); // the view waits for sync
    EXPECT_EQ(e->view->zType, 101);
    // sync takes the entity out of the grid while the view is still snow, brings the view up to
    // date and files it again as grass, so the grid's listeners see the old type leave and the new
    // one arrive.
    e->sync();
    EXPECT_EQ(e->view->type, EntityType::grass);
    EXPECT_EQ(e->view->zType, 202);
    EXPECT_EQ(events, (std::vector<std::string>{"remove " + std::to_string(EntityType::snow),
                                                "add " + std::to_string(EntityType::grass)}));

    auto loose = rig.make(EntityType::snow, 0, 0);
    loose->move(0, 3);
    EXPECT_EQ(loose->y, 3);
    EXPECT_EQ(loose->parent, nullptr);
}

TEST(Entity, BordersLevelReadsTheCellsInsideMarks) {
    EntityRig rig;
    Entities grid;
    auto e = rig.make(EntityType::grass, 0, 0);
    grid.add(e);
    // So far the grid has been given one entity at 0, 0, so it is grown before the marks are set.
    // The inside cells form a 3 by 3 square from 1, 1 to 3, 3.
    grid.grow(0, 0, 5, 5);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            grid.allAt(x, y).inside = true;
    // A cell borders the level when it is inside and touches one that is not. 1, 2 has 0, 2 on its
    // left and counts; 2, 2 is ringed by inside cells; 0, 0 is itself outside; 40, 40 lies beyond
    // the grid and must give false rather than fail.
    struct Case {
        int x, y;
        bool borders;
    } cases[] = {{0, 0, false}, {1, 2, true}, {2, 2, false}, {3, 3, true}, {2, 1, true}, {40, 40, false}};
    for (const Case& c : cases)
        EXPECT_EQ(e->bordersLevel(c.x, c.y), c.borders) << c.x << "," << c.y;
    EXPECT_FALSE(rig.make(EntityType::grass)->bordersLevel(2, 2)); // no grid to read
}

TEST(Entity, AnimationOperationsGoToTheView) {
    EntityRig rig;
    auto player = rig.make(EntityType::player);
    EXPECT_EQ(player->get_animation(), "");
    EXPECT_EQ(player->get_lastMovementAnimation(), "");
    // idle and still do not count as movement, so the last movement animation stays empty until
    // play is called.
    player->idle("still");
    player->still("grass");
    EXPECT_EQ(player->get_lastMovementAnimation(), "");
    EXPECT_EQ(player->get_animation(), "grass");

    int calls = 0;
    // play returns the entity's queue, so call adds a callback to the chain just started. It waits
    // for the animation to end and runs during the next frame.
    auto queue = player->play("small")->call([&] { ++calls; });
    EXPECT_EQ(player->queue(), queue);
    EXPECT_EQ(player->get_lastMovementAnimation(), "small");
    EXPECT_EQ(player->viewLastMovementAnimation(), "small");
    rig.frame();
    EXPECT_EQ(calls, 1);

    player->play("medium")->call([&] { ++calls; });
    player->play("large"); // replaces the chain before its callback ran
    for (int i = 0; i < 4; ++i)
        rig.frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player->get_animation(), "large");
    player->stop();
    EXPECT_EQ(player->queue()->action, nullptr);
}

TEST(Entity, HedgeVariantsAreFixedByTheCell) {
    EntityRig rig;
    // The sheet depends on the cell's coordinates, negative ones included, so a hedge gets the
    // same look whenever it is made again on that cell.
    struct Case {
        int x, y;
        const char* sheet;
    } cases[] = {{0, 0, "HedgeC"}, {1, 0, "HedgeB"}, {0, 1, "HedgeC"}, {-5, -3, "HedgeA"}};
    for (const Case& c : cases) {
        auto hedge = rig.make(EntityType::hedge, c.x, c.y);
        EXPECT_EQ(hedge->getAssetName(), c.sheet) << c.x << "," << c.y;
        EXPECT_EQ(hedge->view->spritesheet->name, c.sheet);
    }
    std::map<std::string, int> counts;
    Entity probe(EntityType::hedge, nullptr);
    for (int y = -50; y < 50; ++y) {
        for (int x = -50; x < 50; ++x) {
            probe.x = x;
            probe.y = y;
            counts[*probe.getAssetName()]++;
        }
    }
    // The loop covers 100 by 100 = 10,000 cells, so the expected shares are about 10, 50 and 40
    // percent. The cells are fixed, so the counts do not vary from run to run.
    EXPECT_NEAR(counts["HedgeA"], 1000, 150);
    EXPECT_NEAR(counts["HedgeB"], 5000, 300);
    EXPECT_NEAR(counts["HedgeC"], 4000, 300);
}

TEST(Entity, SheetNamesByType) {
    EntityRig rig;
    // An id given as a plain number gets its sheet from the assetNames table, so the entry must be
    // there before the lookup below.
    EntityType::assetNames[0x40000002] = "Fir";
    struct Case {
        int32_t type;
        std::optional<std::string> sheet;
    } cases[] = {
        {EntityType::player, "Player"},
        {EntityType::dizedur_middle, "Snowball"},
        {EntityType::void_, "Void"},
        {EntityType::background, "Floor"},
        {EntityType::sludge, "Floor"},
        {EntityType::entrance_horizontal_open, "HedgeGapHorizontal"},
        {EntityType::entrance_vertical_closed, "HedgeGapVertical"},
        {EntityType::exit, "IronGateVertical"},
        {EntityType::snowball_path_important, "SnowballPathAsset"},
        {EntityType::player_path, "PlayerPathAsset"},
        {EntityType::butterfly, "Butterfly"},
        {EntityType::grid, "Grid"},
        {0x40000002, "Fir"},
        {EntityType::path, std::nullopt},
        {EntityType::playerspawn, std::nullopt},
        {EntityType::none, std::nullopt},
    };
    Entity probe(EntityType::none, nullptr);
    for (const Case& c : cases) {
        probe.type = c.type;
        EXPECT_EQ(probe.getAssetName(), c.sheet) << EntityType::toString(c.type);
    }
}

TEST(Entity, RestingFramesFollowWhatSharesTheCell) {
    EntityRig rig;
    EntityType::animations[0x40000002] = "sway";
    EntityType::assetNames[0x40000002] = "Fir";
    EntityType::animations[0x40000003] = "";
    EntityType::assetNames[0x40000003] = "Rock";
    EntityType::assetNames[EntityType::flowers_b] = "Flowers";
    // The rig installed its sheets before the table entries above existed, so the stubs are
    // installed again after them.
    stubsheets::install();
    // alsoInCell lists what is filed in the same cell. The largest ball decides the grass: with a
    // small and a large there, it rests on large. A snowman base counts as a large ball for the
    // medium above it, hence medium_on_large.
    struct Case {
        const char* what;
        int32_t type;
        std::vector<int32_t> alsoInCell;
        std::string rest;
    } cases[] = {
        {"lone grass", EntityType::grass, {}, "grass"},
        {"grass under a small on a large",
         EntityType::grass,
         {EntityType::small, EntityType::large},
         "large"},
        {"grass under a medium", EntityType::grass, {EntityType::medium}, "medium"},
        {"grass under a small", EntityType::grass, {EntityType::small}, "small"},
        {"small on large", EntityType::small, {EntityType::large}, "small_on_large"},
        {"small on medium", EntityType::small, {EntityType::medium}, "small_on_medium"},
        {"lone small", EntityType::small, {EntityType::grass}, "small"},
        {"medium on a snowman base", EntityType::medium, {EntityType::dizedur}, "medium_on_large"},
        {"medium on large", EntityType::medium, {EntityType::large}, "medium_on_large"},
        {"lone medium", EntityType::medium, {}, "medium"},
        {"large", EntityType::large, {}, "large"},
        {"snow", EntityType::snow, {}, "snow"},
        {"dirt", EntityType::dirt, {}, "dirt"},
        {"empty floor looks like grass", EntityType::empty, {}, "grass"},
        {"blobs", EntityType::blobs, {}, "blobs"},
        {"sludge", EntityType::sludge, {}, "sludge"},
        {"ice", EntityType::ice, {}, "ice"},
        {"background", EntityType::background, {}, "green"},
        {"open entrance", EntityType::entrance_vertical_open, {}, "open"},
        {"closed entrance", EntityType::entrance_horizontal_closed, {}, "closed"},
        {"exit gate", EntityType::exit, {}, "closed"},
        {"hedge", EntityType::hedge, {}, "still"},
        {"snowman base", EntityType::dizedur, {}, "large_dizedur_a"},
        {"flowers", EntityType::flowers_b, {}, "shown"},
        {"listed obstacle", 0x40000002, {}, "sway"},
        {"listed obstacle without an animation", 0x40000003, {}, "(nothing)"},
        {"path", EntityType::path, {}, "(nothing)"},
        {"void", EntityType::void_, {}, "(nothing)"},
        {"route marker", EntityType::snowball_path_small, {}, "(nothing)"},
    };
    for (const Case& c : cases) {
        Entities grid;
        auto e = rig.make(c.type, 3, 4);
        grid.add(e);
        for (int32_t other : c.alsoInCell)
            grid.add(rig.make(other, 3, 4));
        e->doIdle();
        EXPECT_EQ(rested(*e), c.rest) << c.what;
    }
    // Without a grid a ball or grass takes its plain picture.
    auto lone = rig.make(EntityType::small);
    lone->doIdle();
    EXPECT_EQ(rested(*lone), "small");
}

namespace {

// A floor sheet whose named pictures hold `frames` frames each.
void floorWithFrames(const std::vector<std::string>& names, int frames) {
    auto sheet = std::make_shared<Spritesheet>("Floor");
    for (const auto& name : names) {
        // The pictures lie one after another in the sheet: with four frames each, the first takes
        // 0 to 3 and the second 4 to 7. The last index belongs to the range, hence the minus 1
        // below.
        const int first = static_cast<int>(sheet->frames.size());
        auto animation = std::make_shared<SpritesheetAnimation>(name, frames);
        for (int i = 0; i < frames; ++i) {
            animation->frames[static_cast<size_t>(i)] = std::make_shared<SpritesheetFrame>(i, 0);
            sheet->frames.push_back(animation->frames[static_cast<size_t>(i)]);
        }
        sheet->animations[name] = animation;
        sheet->animationMap[name] = std::make_shared<Animation>(name, first, first + frames - 1);
    }
    // Takes the place of the stub sheet, so this must run after the rig is built and before the
    // floors are made.
    Spritesheets::spritesheets["Floor"] = sheet;
}

// The frame of its picture a resting floor holds.
int frameShown(EntityRig& rig, const std::shared_ptr<Entity>& e) {
    // The frame runs after doIdle so that a floor that moved on from its first frame would be
    // caught. offset counts within the picture: it is 0 for small even though that picture starts
    // at 4 in the sheet.
    e->doIdle();
    rig.frame();
    return e->view->animator->offset;
}

} // namespace

// A resting floor holds the first frame of its picture on every cell, whatever else the picture
// holds: the lawn, the snow and the dream's floors look the same wherever they lie, alone or under a
// ball.
TEST(Entity, FloorsRestOnTheFirstFrameOfTheirPicture) {
    EntityRig rig;
    floorWithFrames({"grass", "small", "medium", "large", "snow", "dirt", "blobs", "sludge", "ice"}, 4);
    struct Case {
        int32_t type;
        int32_t ball; // 0: alone on its cell
        const char* rest;
    };
    const Case cases[] = {
        {EntityType::grass, 0, "grass"},
        {EntityType::grass, EntityType::small, "small"},
        {EntityType::grass, EntityType::medium, "medium"},
        {EntityType::grass, EntityType::large, "large"},
        {EntityType::snow, 0, "snow"},
        {EntityType::dirt, 0, "dirt"},
        {EntityType::empty, 0, "grass"},
        {EntityType::blobs, 0, "blobs"},
        {EntityType::sludge, 0, "sludge"},
        {EntityType::ice, 0, "ice"},
    };
    // Each case is laid on 7 rows by 9 columns, 63 cells, with negative coordinates among them, so
    // a frame picked by cell, as the hedge's sheet is, would show up.
    for (const Case& c : cases)
        for (int32_t y = -3; y < 4; ++y)
            for (int32_t x = -4; x < 5; ++x) {
                Entities grid;
                auto floor = rig.make(c.type, x, y);
                grid.add(floor);
                if (c.ball) grid.add(rig.make(c.ball, x, y));
                // frameShown runs doIdle, so it must come before rested, which reads what was
                // queued.
                ASSERT_EQ(frameShown(rig, floor), 0) << c.rest << " at " << x << "," << y;
                ASSERT_EQ(rested(*floor), c.rest) << x << "," << y;
            }
}

TEST(Entity, PlayerSnowmanPartsAndButterfliesRestThroughTheirLevel) {
    EntityRig rig;
    Level level(-1, 0, nullptr, nullptr, 0, 0);
    // The level's answers, noted: the level hands itself to its grid, a test its stand-in.
    EXPECT_EQ(level.entities->room, &level);
    testsupport::RecordingRoom room;
    // Resting entities reach their level through this pointer, so swapping it sends their calls to
    // the recording room.
    level.entities->room = &room;
    const std::vector<std::string>& idles = room.idles;
    auto record = std::make_shared<Dizedur>("tophat", "scarf");
    room.record = record;
    stubsheets::add("Butterfly", {"circle", "figure_of_eight"});
    Random::setGenerator([] { return 0.9; }); // one circle, then a figure of eight
    stubsheets::add("Player", {"walk_up", "sit", "stand_down"});
    stubsheets::add("Snowball", {"small_dizedur_tophat", "medium_dizedur_scarf"});

    auto player = rig.make(EntityType::player, 1, 1);
    level.entities->add(player);
    player->doIdle(); // never animated: rests facing left
    player->play("walk_up");
    player->doIdle();
    // After sit the player rests facing left again, although it walked up just before: the facing
    // follows the animation on show.
    player->still("sit");
    player->doIdle();
    EXPECT_EQ(idles, (std::vector<std::string>{"left", "up", "left"}));

    auto head = rig.make(EntityType::dizedur_head, 2, 5);
    auto middle = rig.make(EntityType::dizedur_middle, 2, 5);
    level.entities->add(head);
    level.entities->add(middle);
    head->doIdle();
    middle->doIdle();
    EXPECT_EQ(rested(*head), "small_dizedur_tophat");
    EXPECT_EQ(rested(*middle), "medium_dizedur_scarf");
    // The record ends up with the parts' column, so resting a part also updates where the record
    // stands.
    EXPECT_EQ(record->x, 2);

    auto butterfly = rig.make(EntityType::butterfly);
    butterfly->doIdle();
    // The picks were made in doIdle, so the generator can go. The circle is then on show while the
    // figure of eight is the last one queued, which is why the two checks read different values.
    Random::setGenerator(nullptr);
    EXPECT_EQ(butterfly->get_animation(), "circle");
    EXPECT_EQ(rested(*butterfly), "figure_of_eight");

    // Outside a level the player and the snowman parts have nothing to rest through.
    auto stray = rig.make(EntityType::player);
    stray->doIdle();
    EXPECT_EQ(idles.size(), 3u);
}
