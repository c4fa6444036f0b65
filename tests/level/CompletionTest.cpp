// A room's questions and its effect on the garden: completion opening and closing its entrances
// (and the HUD leaving once both hints have been learnt), flower beds, re-entry, the stuck test,
// and the reset point of a room entered by pushing a ball in from its entrance.
#include <gtest/gtest.h>

#include <sstream>

#include "level/LevelRig.h"
#include "support/GardenFakes.h"
#include "support/RecordingLevelScreen.h"
#include "support/StubSheets.h"

namespace {

using levelrig::chain;
using levelrig::Room;

// A room whose right wall has an entrance at (4, 1).
const char* const GATED = "#####\n#Q1'#\n#####";

// The steps share one level and one door, so each starts from what the last one left. The third
// finds the door closed again and has an opening to play; the fourth completes a level that
// already is complete and must leave the same chain.
TEST(Completion, OpensAndClosesTheEntrancesOnItsEdge) {
    gardenrig::Garden garden([] {
        // The entrance belongs to the garden's layout and not to the room's grid, so its line has
        // to be in the layout text before build() makes the entities.
        auto o = levelrig::room(GATED);
        *o.layout += "entrance_horizontal_closed,4,1\n";
        return o;
    }());
    Overworld& world = garden.build();
    Level& level = *world.levels.at(0);
    // One pointer is kept for all the steps: opening changes the type of this same entity in
    // place, so a search for a closed entrance would no longer describe it.
    auto door = world.entities->at(4, 1, EntityType::entrance_closed);
    ASSERT_TRUE(door);
    ASSERT_FALSE(level.get_unlocked());
    ASSERT_FALSE(level.checkCompleted()) << "a loose ball is left";

    struct Step {
        bool loaded;
        bool complete;
        int32_t type;
        const char* chain;
    };
    // While the saved state is restored the door shows its end at once; in play it opens first.
    // Closing is always at once.
    for (const auto& s : {Step{false, true, EntityType::entrance_horizontal_open, "still open"},
                          Step{false, false, EntityType::entrance_horizontal_closed, "still closed"},
                          Step{true, true, EntityType::entrance_horizontal_open, "opening, still open"},
                          Step{true, true, EntityType::entrance_horizontal_open, "opening, still open"},
                          Step{true, false, EntityType::entrance_horizontal_closed, "still closed"}}) {
        // Set before set_completed(), which chooses by it between showing the end picture and
        // playing the opening.
        level.loaded = s.loaded;
        EXPECT_EQ(level.set_completed(s.complete), s.complete);
        EXPECT_EQ(door->type, s.type) << s.chain;
        EXPECT_EQ(chain(*door), s.chain);
        EXPECT_EQ(level.get_unlocked(), s.complete);
    }
}

TEST(Completion, TheFinalSnowmanCompletesAndIsStickyAndTheHudLeavesOnce) {
    // Digits add up the balls on a tile: small 1, medium 2, large 4. The 6 is a medium on a large,
    // and the one step right pushes the small ball onto it, which makes 7, a whole snowman.
    gardenrig::Garden garden(levelrig::room("Q16'"));
    Overworld& world = garden.build();
    Level& level = *world.levels.at(0);
    // Both hints must count as learnt before the walk, since the HUD leaves at the moment of
    // completion.
    Progress::data["hasBeenPromptedToUndo"] = true;
    Progress::data["hasBeenPromptedToReset"] = true;
    testsupport::RecordingHud hud;
    std::vector<double>& hides = hud.hides;
    world.state = level.walk(Direction::Right);
    ASSERT_TRUE(garden.settle());
    EXPECT_TRUE(level.isCurrentlyCompleted()) << "a built snowman is no loose ball";
    EXPECT_TRUE(level.checkCompleted());
    EXPECT_TRUE(level.hasCompletedWithoutReentering);
    EXPECT_TRUE(CloudSave::saveRequested);
    EXPECT_TRUE(Progress::hasDisplayedCompetence());
    EXPECT_EQ(hides, std::vector<double>{0.5});
    // Undone, the room is still complete; completing it again changes nothing.
    world.undo();
    // From here the two questions part: isCurrentlyCompleted() judges the balls as they lie now,
    // while checkCompleted() keeps the answer once won.
    ASSERT_TRUE(garden.settle());
    EXPECT_FALSE(level.isCurrentlyCompleted());
    EXPECT_TRUE(level.checkCompleted());
    // Going to false and back to true makes a second change into completion, which must not hide
    // the HUD again.
    level.set_completed(false);
    level.set_completed(true);
    EXPECT_EQ(hides.size(), 1u);
}

// A flower bed of the room's own grid, drawn by a stand-in sheet with its pictures.
std::shared_ptr<Entity> flowerBed(Room& room, int32_t x, int32_t y) {
    // Registered first, because the view made below takes the sheet by its name.
    stubsheets::add("FlowerBed", {"hidden", "shown", "crushed", "show", "crush", "uncrush", "crush_delay",
                                  "uncrush_delay"});
    auto bed = std::make_shared<Entity>(EntityType::grass, room.world().update.get(), x, y);
    bed->set_type(EntityType::flowers_a);
    bed->set_view(
        std::make_shared<SpritesheetView>(Spritesheets::spritesheets["FlowerBed"], EntityType::flowers_a));
    room.level().entities->add(bed);
    return bed;
}

TEST(Flowers, FollowTheRoomAndWhatStandsOnThem) {
    struct Case {
        bool complete;
        bool covered;
        bool instant;
        // In these rows a delay picture comes only before a bed standing shown or crushed changes.
        // A hidden bed under the player plays show and then crush, with no crush_delay even though
        // delay is true.
        bool delay;
        const char* now;
        const char* chain;
    };
    // The row starting from uncrush expects a bare bed already on its way back to be left alone,
    // with nothing started anew.
    const Case cases[] = {
        {false, true, false, true, "shown", "still hidden"},
        {true, false, true, true, "hidden", "still shown"},
        {true, false, false, true, "crushed", "uncrush_delay, uncrush, still shown"},
        {true, false, false, false, "crush", "uncrush, still shown"},
        {true, false, false, true, "hidden", "show, still shown"},
        {true, false, false, true, "shown", "still shown"},
        {true, false, false, true, "uncrush", "uncrush"},
        {true, true, true, true, "shown", "still crushed"},
        {true, true, false, true, "shown", "crush_delay, crush, still crushed"},
        {true, true, false, false, "show", "crush, still crushed"},
        {true, true, false, true, "hidden", "show, crush, still crushed"},
        {true, true, false, true, "crushed", "still crushed"},
    };
    // Three tiles, with the player at x = 0 and the bare bed at x = 2, so the walk at the end can
    // leave the first bed without reaching the second.
    Room room("Q''");
    // One bed under the player, one beside it.
    auto under = flowerBed(room, 0, 0);
    auto beside = flowerBed(room, 2, 0);
    for (const auto& c : cases) {
        auto bed = c.covered ? under : beside;
        auto other = c.covered ? beside : under;
        // Written to the field directly, so that the flowers change through the updateFlowers()
        // call below and not through set_completed().
        room.level()._completed = c.complete;
        // A bed in the middle of a change has to be running its picture and not resting on it, as
        // the chain tells the two apart by the word "still".
        if (std::string(c.now) == "crush" || std::string(c.now) == "show" || std::string(c.now) == "uncrush")
            bed->idle(c.now);
        else
            bed->still(c.now);
        // Both beds are set in each round, so no case inherits a picture from the one before.
        other->still("hidden");
        room.level().updateFlowers(c.instant, c.delay);
        EXPECT_EQ(chain(*bed), c.chain) << c.now << (c.covered ? " covered" : " bare");
    }
    // A ball of the room covers a bed too.
    room.level()._completed = true;
    // The player stops at x = 1, beside this bed, so the ball added at x = 2 is what covers it.
    // Without the delay the chain starts at crush.
    beside->still("shown");
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    auto ball = std::make_shared<Entity>(EntityType::small, room.world().update.get(), 2, 0);
    room.level().entities->add(ball);
    room.level().updateFlowers(false, false);
    EXPECT_EQ(chain(*beside), "crush, still crushed");
}

TEST(Stuck, JudgesRoomsOfAtMostThreeBalls) {
    // A 7 by 7 room: its inner edges are x = 1, x = 5, y = 1 and y = 5.
    struct Case {
        // The digit is the grid's own character, so 3 and 6 each put two stacked balls on one
        // tile.
        const char* balls; // "x y digit" triples
        bool stuck;
    };
    // Place matters as well as size: small balls at (2, 2) and (4, 4) may still meet, but at (1,
    // 3) and (5, 3) each can only slide along its own wall. Large, large and small are stuck, yet
    // a third large makes four balls, which gives false.
    const Case cases[] = {
        {"2 2 1 3 3 2 4 4 4", false},
        {"2 2 4 3 3 4 4 4 1", true},
        {"2 2 4 3 3 2 4 4 2", true},
        {"2 2 1 4 4 1", false},
        {"2 2 1 4 4 4", true},
        {"3 3 2", true},
        {"3 3 1", false},
        {"1 3 1 5 3 1", true},
        {"3 1 1 3 5 1", true},
        {"3 1 3", true},
        {"1 1 1", true},
        {"2 2 4 2 3 4 2 4 4 3 3 1", false},
        {"2 2 1 3 3 2 4 4 4 3 2 1", false},
        {"3 3 6 2 2 1", false},
    };
    for (const auto& c : cases) {
        // The player takes the corner (5, 5), so no case may put a ball there: the digit would
        // overwrite the Q.
        std::vector<std::string> rows = {"#######", "#'''''#", "#'''''#", "#'''''#",
                                         "#'''''#", "#''''Q#", "#######"};
        std::istringstream in(c.balls);
        int x, y;
        char digit;
        // Reading stops at the first incomplete triple, which here is the end of the text. Rows
        // are picked by y first, then x.
        while (in >> x >> y >> digit)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = digit;
        std::string grid;
        for (const auto& r : rows)
            grid += (grid.empty() ? "" : "\n") + r;
        Room room(grid);
        EXPECT_EQ(room.level().isStuck(), c.stuck) << c.balls;
    }
}

TEST(Stuck, HighlightsTheResetControlOnlyOutsideTheDream) {
    Room room("Q4'\n''4");
    testsupport::RecordingLevelScreen screen;
    std::vector<std::string>& calls = screen.highlights;
    // Two large balls are stuck by their sizes. This is checked first, as the calls below would
    // otherwise prove nothing about the highlights.
    ASSERT_TRUE(room.level().isStuck());
    room.level().checkStuck();
    EXPECT_EQ(levelrig::joined(calls), "reset on");
    calls.clear();
    // The balls stay as they are, so the dream alone accounts for the different highlights.
    room.world().dream = true;
    room.level().checkStuck();
    EXPECT_EQ(levelrig::joined(calls), "undo off reset off");
}

TEST(Entering, ByPushingABallInFromTheEntranceKeepsTheResetPointOffTheBall) {
    gardenrig::Garden garden([] {
        auto o = levelrig::room("#####\n#1''#\n#Q''#\n#####");
        *o.layout += "entrance_horizontal_open,0,1\n";
        return o;
    }());
    Overworld& world = garden.build();
    Level& level = *world.levels.at(0);
    // The player waits outside on the open entrance, the ball just inside.
    auto player = world.player;
    // The player is taken out of the room, given its new tile and then added to the garden's own
    // level. With no active level, the next step counts as an entry.
    level.entities->remove(player);
    player->set_x(0);
    player->set_y(1);
    world.fakeLevel->entities->add(player);
    world.activeLevel = nullptr;
    // This key moves the player right, from x = 0 to x = 1, and the ball ahead of it from x = 1 to
    // x = 2.
    garden.press(39);
    ASSERT_TRUE(garden.settle());
    ASSERT_EQ(world.activeLevel, &level);
    ASSERT_EQ(player->x, 1);
    // The entry tile (1, 1) is also where the ball started, and a reset puts the ball back there.
    // A reset point on that tile would set both on it, so the tile before it is kept.
    EXPECT_EQ(level.resetX, 0) << "the tile the player pushed from";
    EXPECT_EQ(level.resetY, 1);
    world.reset();
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(player->x, 0);
    EXPECT_TRUE(level.entities->at(1, 1, EntityType::small));
    EXPECT_FALSE(level.entities->at(player->x, player->y, EntityType::snowball))
        << "never on one tile with a ball";
}

TEST(Entering, AgainOnTheSameTileIsNoReentry) {
    Room room("Q1'");
    Level& level = room.level();
    // Cleared so that the next call is treated as the room's first entry.
    level.hasEntered = false;
    level.checkIfReentering();
    EXPECT_TRUE(level.hasEntered);
    EXPECT_FALSE(level.hasReentered) << "the first entry";
    // Records the present tile as the last entry tile, which the next call compares with the
    // player's.
    level.saveReset();
    level.checkIfReentering();
    EXPECT_FALSE(level.hasReentered) << "the same tile as last time";
    // Elsewhere, with no way back to the last entry tile but through this room's open doors.
    room.player().set_x(2);
    // The cast holds only because the rig's world is a FixtureGarden; its answer stands in for a
    // real search for a path.
    static_cast<gardenrig::FixtureGarden&>(room.world()).reachAnswer = false;
    room.player().idle("stand_left");
    level.checkIfReentering();
    EXPECT_TRUE(level.hasReentered);
}

} // namespace
