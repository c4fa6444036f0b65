// Undo and reset of a room: every family of the move rule made and taken back, a held undo key, the
// reset behind its fade and its own undo, and the ends of a move that must always give input back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "level/LevelRig.h"
#include "model/HistoryState.h"
#include "support/GardenFakes.h"
#include "support/RecordingLevelScreen.h"

namespace {

using levelrig::Room;

constexpr int Z = 90;

// The grid's listing with each tile's entities in name order: re-filing an entity lists it last on
// its tile, and no rule depends on the order within a tile. Tiles holding nothing are left out, and
// so are butterflies: the one a first-visit snowman brings stays when the snowman is taken back.
std::string gridOf(Room& room) {
    std::ostringstream text;
    const Bounds b = room.level().entities->getBounds();
    for (int32_t y = b.y; y < b.y + b.height; ++y) {
        for (int32_t x = b.x; x < b.x + b.width; ++x) {
            std::vector<std::string> names;
            for (const auto& e : room.level().entities->allAt(x, y).physical)
                if (e->type != EntityType::butterfly) names.push_back(EntityType::toString(e->type));
            if (names.empty()) continue;
            std::sort(names.begin(), names.end());
            text << "(" << x << "," << y << ")";
            for (const auto& n : names)
                text << " " << n;
            text << "\n";
        }
    }
    return text.str();
}

// What a room looks like to undo: the whole grid, the player's tile and each entity's pictures.
struct Look {
    std::string grid;
    int32_t x = 0, y = 0;
    std::map<const Entity*,
             std::pair<std::shared_ptr<SpritesheetView>, std::vector<std::shared_ptr<SpritesheetView>>>>
        views;

    static Look of(Room& room) {
        Look look;
        look.grid = gridOf(room);
        look.x = room.player().x;
        look.y = room.player().y;
        for (const auto& e : room.level().entities->array)
            if (e->type != EntityType::butterfly) look.views[e.get()] = {e->view, e->views};
        return look;
    }
};

struct UndoCase {
    const char* what;
    const char* grid;
    const char* moved;
    // Several steps right given as one input, as the input modes queue them: a route walked (the
    // new-input marker first) or pushes made from where the player stands (bare codes). Empty: one
    // step.
    std::vector<int32_t> input = {};
};

void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.what;
}

// One room per family; `moved` is the room after the step, to be sure the step did happen.
const UndoCase undoCases[] = {
    {"plain step", "Q''", "'P'"},
    {"small onto grass", "Q1''", "'P1'"},
    {"small onto snow", "Q1.'", "'P2'"},
    {"small onto medium", "Q12'", "'P3'"},
    {"small onto large", "Q14'", "'P5'"},
    {"snowman", "Q16'", "'PD'"},
    {"small off medium onto snow", "Q3.'", "P22'"},
    {"small off large onto grass", "Q5''", "P41'"},
    {"medium onto snow", "Q2.'", "'P4'"},
    {"medium onto large", "Q24'", "'P6'"},
    {"medium off large onto snow", "Q6.'", "P44'"},
    {"large onto snow", "Q4.'", "'P4'"},
    {"a walked route", "Q'''", "'''P", {1, 39, 39, 39}},
    {"a series of pushes", "Q1..'", "''P4'", {39, 39}},
};

class UndoRoundTrip : public ::testing::TestWithParam<UndoCase> {};

// Undo restores every entity's tile, type, picture and earlier pictures, the player's tile, and frees
// the snowman record of a snowman it takes apart. It deliberately keeps: `completed` (once complete,
// a room stays complete; its opened entrances stay open), `hasCompletedWithoutReentering` and the
// entry flags, the progress flags the move set, and which way the player faces.
TEST_P(UndoRoundTrip, TakesTheStepBack) {
    const UndoCase& c = GetParam();
    Room room(c.grid);
    const Look before = Look::of(room);
    if (c.input.empty()) {
        room.walk(Direction::Right);
    } else {
        room.world().inputQueue = c.input;
        room.world().firstMove = true;
        room.world().longWalk = true;
        room.world().checkInput();
    }
    ASSERT_TRUE(room.settle());
    ASSERT_EQ(room.map(), c.moved);
    const bool completed = room.level().get_completed();
    const bool withoutReentering = room.level().hasCompletedWithoutReentering;

    room.garden.sounds.clear();
    room.world().undo();
    ASSERT_TRUE(room.settle());
    const Look after = Look::of(room);
    EXPECT_EQ(after.grid, before.grid);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(after.views == before.views) << "every entity shows its earlier picture again";
    EXPECT_EQ(room.level().history->length(), 1);
    EXPECT_EQ(room.garden.sounds.front(), "undo");
    for (const auto& record : room.level().snowmen)
        EXPECT_FALSE(record->assigned);
    EXPECT_EQ(room.level().get_completed(), completed);
    EXPECT_EQ(room.level().hasCompletedWithoutReentering, withoutReentering);
    for (const auto& e : room.level().entities->array)
        if (e->id != 0) {
            EXPECT_FALSE(e->changed) << EntityType::toString(e->type) << " at " << e->x << "," << e->y;
        }
}

INSTANTIATE_TEST_SUITE_P(Families, UndoRoundTrip, ::testing::ValuesIn(undoCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(Undo, ASnowmanIsTakenBackWithItsPushInOneUndo) {
    Room room("Q16'");
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    ASSERT_EQ(room.level().history->length(), 3) << "the push, then the building";
    EXPECT_TRUE(room.level().snowmen[0]->assigned);
    room.garden.sounds.clear();
    room.world().undo();
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), "P16'");
    EXPECT_EQ(levelrig::joined(room.garden.sounds), "undo undo");
}

TEST(Undo, NothingToTakeBackDoesNothing) {
    Room room("Q1");
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.level().history->length(), 1) << "a refused step records nothing";
    room.garden.sounds.clear();
    room.world().undo();
    EXPECT_EQ(room.world().state, PlayerState::Still);
    EXPECT_TRUE(room.garden.sounds.empty());
    room.level().reset();
    EXPECT_EQ(room.world().state, PlayerState::Still);
    EXPECT_TRUE(room.garden.sounds.empty());
}

TEST(Undo, AHeldKeyUndoesStepAfterStepWithAFirstPause) {
    Room room("Q2''''");
    for (int i = 0; i < 3; ++i) {
        room.walk(Direction::Right);
        ASSERT_TRUE(room.settle());
    }
    ASSERT_EQ(room.level().history->length(), 4);
    room.garden.keyDown(Z);
    room.world().undo();
    // Frames from the end of one undone step to the start of the next.
    std::vector<int> pauses;
    while (room.level().history->length() > 1) {
        ASSERT_TRUE(room.garden.stepUntil("an undone step ends",
                                          [&] { return room.world().state == PlayerState::Still; }));
        const int length = room.level().history->length();
        if (length == 1) break;
        int frames = 0;
        ASSERT_TRUE(room.garden.stepUntil("the next undo starts", [&] {
            ++frames;
            return room.level().history->length() < length;
        }));
        pauses.push_back(frames - 1);
    }
    ASSERT_TRUE(room.garden.stepUntil("the last undo ends",
                                      [&] { return room.world().state == PlayerState::Still; }));
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_GE(pauses[0], 29) << "half a second after the first";
    EXPECT_LE(pauses[0], 31);
    EXPECT_LE(pauses[1], 1) << "no pause after that";
    EXPECT_EQ(room.map(), "P2''''");
    // Held on at the start of the room, it stops there.
    room.garden.frames(40);
    EXPECT_EQ(room.level().history->length(), 1);
    room.garden.keyUp(Z);
}

TEST(Reset, PutsTheRoomBackAndIsItselfUndone) {
    Room room("Q2.''");
    const std::string start = gridOf(room);
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    const std::string played = gridOf(room);
    ASSERT_EQ(room.map(), "''P4'");

    room.garden.sounds.clear();
    room.world().reset();
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(gridOf(room), start);
    EXPECT_EQ(room.map(), "P2.''");
    EXPECT_TRUE(room.level().history->tail()->reset);
    EXPECT_EQ(levelrig::joined(room.garden.sounds), "reset");

    // A room at its start is not reset again, and a held undo stops at a reset.
    room.garden.sounds.clear();
    room.world().reset();
    EXPECT_TRUE(room.garden.sounds.empty());

    room.world().undo();
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(gridOf(room), played);
    EXPECT_EQ(room.map(), "''P4'");
    EXPECT_FALSE(room.level().history->tail()->reset);
}

TEST(Reset, WaitsForTheFadeBeforeChangingAnything) {
    Room room("Q1''");
    testsupport::RecordingLevelScreen screen;
    screen.holdLightFades = true;
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    room.world().reset();
    ASSERT_EQ(screen.lightFades.size(), 1u);
    EXPECT_DOUBLE_EQ(screen.lightFades[0], 1.0 / 3.0);
    EXPECT_EQ(room.world().state, PlayerState::Moving);
    EXPECT_EQ(room.map(), "'P1'");
    ASSERT_TRUE(screen.heldFade);
    screen.heldFade();
    EXPECT_EQ(room.world().state, PlayerState::Still);
    EXPECT_EQ(room.map(), "P1''");
}

// The room comes back behind the fade with the bubble (a room's name, a hint) simply gone: hidden at
// once, never closed, since closing shrinks it with its animation and sound after the fade.
TEST(Reset, AndItsUndoHideTheBubbleAtOnce) {
    Room room("Q1''");
    testsupport::RecordingBubble bubble;
    bubble.visibleNow = true;
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    bubble.closes.clear();

    room.world().reset();
    ASSERT_TRUE(room.settle());
    ASSERT_TRUE(room.level().history->tail()->reset);
    EXPECT_EQ(bubble.hides, 1);
    EXPECT_TRUE(bubble.closes.empty()) << "closed " << bubble.closes.size() << " times";

    room.world().undo();
    ASSERT_TRUE(room.settle());
    ASSERT_FALSE(room.level().history->tail()->reset);
    EXPECT_EQ(bubble.hides, 2);
    EXPECT_TRUE(bubble.closes.empty()) << "closed " << bubble.closes.size() << " times";
}

// Every way a move can end gives input back: an undone step whose entities have no earlier snapshot,
// and pushes over a floor that is neither grass nor snow.
TEST(MoveEnds, AnUndoneStepWithNoEarlierSnapshotGivesInputBack) {
    Room room("Q1''");
    auto step = std::make_shared<HistoryState>();
    auto snapshot = EntityState::fromEntity(room.ballAt(1, 0));
    snapshot->animation.reset();
    step->entities[room.ballAt(1, 0)->id] = snapshot;
    room.level().history->states.push_back(step);
    room.world().undo();
    ASSERT_TRUE(room.settle(/*limit*/));
    EXPECT_EQ(room.world().state, PlayerState::Still);
    EXPECT_EQ(room.level().history->length(), 1);
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), "'P1'");
}

TEST(MoveEnds, PushesOverAnotherFloorEndTheirMove) {
    struct Case {
        const char* grid;
        const char* after;
    };
    for (const auto& c : {Case{"Q1''", "'P1'"}, Case{"Q2''", "'P2'"}, Case{"Q3''", "P21'"},
                          Case{"Q5''", "P41'"}, Case{"Q6''", "P42'"}, Case{"Q4''", "'P4'"}}) {
        Room room(c.grid);
        room.floorAt(2, 0)->set_type(EntityType::dirt);
        room.level().history->push();
        EXPECT_EQ(room.walk(Direction::Right), PlayerState::Moving) << c.grid;
        ASSERT_TRUE(room.settle()) << c.grid;
        EXPECT_EQ(room.map(), c.after) << c.grid;
        EXPECT_EQ(room.level().history->length(), 3) << c.grid << ": the move was recorded";
        EXPECT_EQ(room.floorAt(2, 0)->type, EntityType::dirt) << c.grid << ": only snow turns to grass";
    }
}

} // namespace
