// The dream's rule for one step, row by row: what the step returns, the sounds, the queues of the
// player, the moved ball and the marked floor, the room once the move has ended, and the room after
// one undo (the room the step started from, but for the snow a pushed ball left behind: that floor
// counts as part of the dream from its start, so it stays under the ball put back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "dream/DreamRig.h"

namespace {

using dreamrig::chain;
using dreamrig::joined;
using dreamrig::Room;

struct DreamCase {
    const char* what;
    // The room (level-text legend; Q the player on grass), stepped right.
    const char* grid;
    PlayerState result;
    const char* sounds;
    const char* player;
    // The ball at the target tile (the top one of a stack) and the floor marked on the tile beyond.
    const char* ball;
    const char* floor;
    // The room and its snow once the move has ended.
    const char* after;
    const char* snow;
    // The snow once the move is undone; null: as before the move.
    const char* undoneSnow = nullptr;
};

void PrintTo(const DreamCase& c, std::ostream* os) {
    *os << c.what;
}

const char* const WALK = "stand_right_to_walk_right, walk_right, call, walk_right_to_stand_right, call";
const char* const CANCEL = "walk_cancel_right, call, call";
// A refused step from rest bumps, and the step's footstep follows the bump's own.
const char* const BUMP = "walk_normal_dream walk_normal_dream";

const DreamCase cases[] = {
    {"plain step", "Q''", PlayerState::Moving, "walk_normal_dream", WALK, "", "", "'Q'", "'''"},
    {"plain step onto snow", "Q.'", PlayerState::Moving, "walk_onto_snow_dream", WALK, "", "", "'P'", "'.'"},
    {"into a hedge", "Q#", PlayerState::Moving, BUMP, CANCEL, "", "", "Q#", "'#"},
    // A small ball.
    {"small onto snow keeps its size", "Q1.", PlayerState::Moving,
     "push_small_ball_onto_snow_dream walk_onto_snow_dream", "small_to_small_right, call, call",
     "small_to_small_right, still small", "small_to_nothing_right, still small_to_nothing_done_right", "'P1",
     "'..", "'.."},
    {"small off snow vanishes", "Q1'", PlayerState::Moving,
     "push_small_ball_and_shrink_dream walk_onto_snow_dream", "small_to_nothing_right, call, call",
     "small_to_nothing_right, call", "small_to_nothing_right, still small_to_nothing_done_right", "'P'",
     "'.'", "'.'"},
    {"small against a small", "Q11'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q11'", "''''"},
    {"small against small on medium", "Q13'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q13'", "''''"},
    {"small against a hedge", "Q1#", PlayerState::Moving, BUMP, CANCEL, "", "", "Q1#", "''#"},
    {"small onto medium", "Q12'", PlayerState::Moving, "small_ball_onto_medium_ball_dream walk_normal_dream",
     "small_to_small_on_medium_right, call, call", "small_to_small_on_medium_right, still small_on_medium",
     "", "'Q3'", "''''"},
    {"small onto large", "Q14'", PlayerState::Moving, "small_ball_onto_large_ball_dream walk_normal_dream",
     "small_to_small_on_large_right, call, call", "small_to_small_on_large_right, still small_on_large", "",
     "'Q5'", "''''"},
    {"small onto medium on large builds a snowman", "Q16'", PlayerState::Moving,
     "small_ball_onto_medium_ball_on_large_ball_dream walk_normal_dream",
     "small_to_small_dizedur_right, call", "small_to_small_dizedur_right, call", "", "'QD'", "''''"},
    // A medium ball.
    {"medium onto snow keeps its size", "Q2.", PlayerState::Moving,
     "push_medium_ball_onto_snow_dream walk_onto_snow_dream", "medium_to_medium_right, call, call",
     "medium_to_medium_right, still medium", "medium_to_small_right, still medium_to_small_done_right", "'P2",
     "'..", "'.."},
    {"medium off snow shrinks", "Q2'", PlayerState::Moving,
     "push_medium_ball_and_shrink_dream walk_onto_snow_dream", "medium_to_small_right, call, call",
     "medium_to_small_right, still small", "medium_to_small_right, still medium_to_small_done_right", "'P1",
     "'..", "'.'"},
    {"medium onto large", "Q24'", PlayerState::Moving, "medium_ball_onto_large_ball_dream walk_normal_dream",
     "medium_to_medium_on_large_right, call, call", "medium_to_medium_on_large_right, still medium_on_large",
     "", "'Q6'", "''''"},
    {"medium against a medium", "Q22'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q22'", "''''"},
    {"medium against a small", "Q21'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q21'", "''''"},
    {"medium against small on large", "Q25'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q25'", "''''"},
    {"medium against a hedge", "Q2#", PlayerState::Moving, BUMP, CANCEL, "", "", "Q2#", "''#"},
    // A large ball.
    {"large onto snow keeps its size", "Q4.", PlayerState::Moving,
     "push_large_ball_onto_snow_dream walk_onto_snow_dream", "large_to_large_right, call, call",
     "large_to_large_right, still large", "large_to_medium_right, still large_to_medium_done_right", "'P4",
     "'..", "'.."},
    {"large off snow shrinks", "Q4'", PlayerState::Moving,
     "push_large_ball_and_shrink_dream walk_onto_snow_dream", "large_to_medium_right, call, call",
     "large_to_medium_right, still medium", "large_to_medium_right, still large_to_medium_done_right", "'P2",
     "'..", "'.'"},
    {"large never stacks", "Q44'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q44'", "''''"},
    {"large against a small", "Q41'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q41'", "''''"},
    // Stacks: the top ball rolls off, the player and the bottom ball stay.
    {"small off medium onto snow", "Q3.", PlayerState::Moving,
     "small_ball_on_medium_ball_to_floor_dream walk_normal_dream", "small_on_medium_to_small_right, call",
     "small_on_medium_to_small_right, call, call, still small",
     "small_on_medium_to_nothing_right, still small_on_medium_to_nothing_done_right", "Q21", "''."},
    {"small off medium vanishes", "Q3'", PlayerState::Moving,
     "small_ball_on_medium_ball_to_floor_dream walk_normal_dream", "small_on_medium_to_small_right, call",
     "small_on_medium_to_nothing_right, call, call",
     "small_on_medium_to_nothing_right, still small_on_medium_to_nothing_done_right", "Q2.", "''."},
    {"small off large onto snow", "Q5.", PlayerState::Moving,
     "small_ball_on_large_ball_to_floor_dream walk_normal_dream", "small_on_large_to_small_right, call",
     "small_on_large_to_small_right, call, call, still small",
     "small_on_large_to_nothing_right, still small_on_large_to_nothing_done_right", "Q41", "''."},
    {"small off large vanishes", "Q5'", PlayerState::Moving,
     "small_ball_on_large_ball_to_floor_dream walk_normal_dream", "small_on_large_to_small_right, call",
     "small_on_large_to_nothing_right, call, call",
     "small_on_large_to_nothing_right, still small_on_large_to_nothing_done_right", "Q4.", "''."},
    {"medium off large onto snow", "Q6.", PlayerState::Moving,
     "medium_ball_on_large_ball_to_floor_dream walk_normal_dream", "medium_on_large_to_medium_right, call",
     "medium_on_large_to_medium_right, call, call, still medium",
     "medium_on_large_to_small_right, still medium_on_large_to_small_done_right", "Q42", "''."},
    {"medium off large shrinks", "Q6'", PlayerState::Moving,
     "medium_ball_on_large_ball_to_floor_dream walk_normal_dream", "medium_on_large_to_medium_right, call",
     "medium_on_large_to_small_right, call, call, call, still small",
     "medium_on_large_to_small_right, still medium_on_large_to_small_done_right", "Q41", "''."},
    {"stack against a ball", "Q31'", PlayerState::Moving, BUMP, CANCEL, "", "", "Q31'", "''''"},
    {"stack against a hedge", "Q6#", PlayerState::Moving, BUMP, CANCEL, "", "", "Q6#", "''#"},
};

class DreamMoveRule : public ::testing::TestWithParam<DreamCase> {};

TEST_P(DreamMoveRule, OneStepRightAndItsUndo) {
    const DreamCase& c = GetParam();
    Room room(c.grid);
    const std::string before = room.map();
    const std::string snowBefore = room.floors();
    ASSERT_EQ(before, c.grid) << "the room reads back as its text";
    const int32_t px = room.player().x, py = room.player().y;
    auto ball = room.grid().at(px + 1, py, EntityType::small);
    if (!ball) ball = room.grid().at(px + 1, py, EntityType::medium);
    if (!ball) ball = room.grid().at(px + 1, py, EntityType::large);
    const size_t entitiesBefore = room.grid().array.size();

    EXPECT_EQ(room.walk(Direction::Right), c.result);
    EXPECT_EQ(joined(room.garden.sounds), c.sounds);
    EXPECT_EQ(chain(room.player()), c.player);
    if (*c.ball) {
        EXPECT_EQ(chain(*ball), c.ball);
    }
    if (*c.floor) {
        // The newest floor on the tile beyond carries the mark.
        std::shared_ptr<Entity> marked;
        for (const auto& e : room.grid().allAt(px + 2, py).physical)
            if (EntityType::is(e->type, EntityType::floor)) marked = e;
        ASSERT_TRUE(marked);
        EXPECT_EQ(chain(*marked), c.floor);
        EXPECT_FALSE(marked->views.empty()) << "the old picture stays beneath the mark";
    }
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), c.after);
    EXPECT_EQ(room.floors(), c.snow);
    for (const auto& e : room.grid().array) {
        if (e->type & EntityType::snowball) {
            EXPECT_EQ(e->view->type, e->type)
                << EntityType::toString(e->type) << " at " << e->x << "," << e->y;
        }
    }

    room.world().undo();
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), before) << "undo";
    EXPECT_EQ(room.floors(), c.undoneSnow ? c.undoneSnow : snowBefore) << "undo";
    // Floors made by the step stay.
    EXPECT_GE(room.grid().array.size(), entitiesBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, DreamMoveRule, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// On a touch screen a push that would make a small ball vanish is refused; onto snow it is not.
TEST(DreamMoveRuleTouch, VanishingIsRefused) {
    struct TouchCase {
        const char* grid;
        const char* after;
    };
    for (const TouchCase& c : {TouchCase{"Q1'", "Q1'"}, TouchCase{"Q3'", "Q3'"}, TouchCase{"Q5'", "Q5'"},
                               TouchCase{"Q1.", "'P1"}, TouchCase{"Q3.", "Q21"}}) {
        Room room(c.grid);
        Main::touchscreen = true;
        room.walk(Direction::Right);
        ASSERT_TRUE(room.settle()) << c.grid;
        EXPECT_EQ(room.map(), c.after) << c.grid;
        Main::touchscreen = false;
    }
}

// An undone push puts the floors it made back as they were made and leaves them where they are: in
// the dream's grid and among what the next stay drops. The tile the ball left was made snow and stays
// snow under the ball put back; the tile it rolled onto was made plain and is plain again, its mark
// gone. Pushed again, the ball does what it did the first time.
TEST(DreamMoveRuleUndo, AnUndonePushLeavesItsFloorsAsTheyWereMade) {
    Room room("Q2''");
    const int32_t x = room.player().x, y = room.player().y;
    const size_t made = room.world().tempEntities.size();
    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    ASSERT_EQ(room.map(), "'P1'") << "the medium ball shrank off snow";
    const std::vector<std::shared_ptr<Entity>> floors(room.world().tempEntities.begin() + made,
                                                      room.world().tempEntities.end());
    std::shared_ptr<Entity> left, reached;
    for (const auto& f : floors) {
        if (f->x == x + 1 && f->y == y) left = f;
        if (f->x == x + 2 && f->y == y) reached = f;
    }
    ASSERT_TRUE(left && reached);
    ASSERT_EQ(reached->type, EntityType::snow) << "the shrunk ball's tile is marked snow";

    room.world().undo();
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), "Q2''");
    for (const auto& f : floors) {
        EXPECT_EQ(f->parent, room.world().fakeLevel->entities.get()) << f->x << "," << f->y;
        EXPECT_NE(std::find(room.world().tempEntities.begin(), room.world().tempEntities.end(), f),
                  room.world().tempEntities.end());
    }
    EXPECT_EQ(left->type, EntityType::snow);
    EXPECT_EQ(reached->type, EntityType::empty);
    EXPECT_TRUE(reached->views.empty()) << "the mark is gone";
    EXPECT_EQ(room.floors(), "'.''");

    room.walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), "'P1'");
}

// A held key walking on into a ball stack or hedge stops without a bump and records nothing.
TEST(DreamMoveRuleHeld, WalkingOnIntoAnObstacleJustStops) {
    Room room("Q'#");
    room.walk(Direction::Right);
    room.world().state = PlayerState::Moving;
    ASSERT_EQ(room.player().x, 1);
    room.player().play("walk_right");
    const auto steps = room.world().fakeLevel->history->length();
    EXPECT_EQ(room.walk(Direction::Right), PlayerState::Still);
    EXPECT_FALSE(room.player().changed);
    EXPECT_EQ(room.world().fakeLevel->history->length(), steps);
}

} // namespace
