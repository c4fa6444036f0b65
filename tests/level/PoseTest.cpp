// Leaving a pose (asleep, seated, at the telescope, inspecting, leaning) and the step's frame: a
// pose is left before anything at the target tile is touched; a walk continued from the last step
// flows on; a refused step while walking on just stops.
#include <gtest/gtest.h>

#include <cctype>

#include "level/LevelRig.h"

namespace {

using levelrig::chain;
using levelrig::joined;
using levelrig::Room;

// Puts the player in a named pose inside a tiny room, asks the level for one step, and compares
// the outcome with expectations. Each PoseCase feeds LeavingAndWalkingOn, which reads the result,
// sounds, animation chain, tile and input queue straight after the call, without letting the room
// settle. The single tests that follow cover what a table row cannot: the undo entries once a move
// has ended, the hedge's own animation, and letting go of a hug. In all of them the pose must be
// set before the call, since the pose picks the way out.
struct PoseCase {
    const char* what;
    const char* grid;
    const char* pose;
    Direction d;
    PlayerState state;
    bool longWalk;
    bool stopEveryTile;
    PlayerState result;
    const char* sounds;
    const char* player;
    // The player's tile right after the call, and the input queue.
    int32_t x;
    std::vector<int32_t> queue;
    // The frame the first snoozing loop starts from (none: -1), and whether the player has slept
    // before.
    int firstSnooze = -1;
    bool hasSlept = false;
};

// The start frame of the first "snoozing_" action waiting on the player's queue; -1 without one.
int firstSnoozeOffset(const Entity& player) {
    auto q = player.view->animator->queue;
    // Having no queue is a normal answer, not a failure, and gives the same -1 as a queue without
    // a snoozing loop.
    if (!q) return -1;
    std::vector<std::shared_ptr<AnimatorAction>> actions;
    // The action held apart from the queue goes in first, so the search meets it before the
    // waiting ones. For "sitting_to_snoozing_left, call, snoozing_left" the first name fails the
    // prefix test and the third supplies the offset; "snoozing_to_sitting_left" passes the prefix
    // test but is dropped for its "_to_".
    if (q->action) actions.push_back(q->action);
    actions.insert(actions.end(), q->queue.begin(), q->queue.end());
    for (const auto& a : actions)
        if (auto s = std::dynamic_pointer_cast<SteppingAnimator>(a);
            s && s->animation->name.rfind("snoozing_", 0) == 0 &&
            s->animation->name.find("_to_") == std::string::npos)
            return s->offset;
    return -1;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in PoseCase's namespace;
// without it a failing case prints as raw bytes.
void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.what;
}

// Rows are filled by position, so a new field belongs at the end with a default. Several rows are
// pairs differing in one input: pressing up while seated on "Q''" stands up onto tile 1, but on
// "Q1'" the player falls asleep at tile 0 instead. Likewise a walk into the hedge of "Q#'" returns
// Still, while the same walk with longWalk set leans and returns Moving.
const PoseCase poseCases[] = {
    {"asleep, pressed away from the seat",
     "Q''",
     "snoozing_left",
     Direction::Right,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "wake_up",
     "snoozing_to_sitting_left, call",
     0,
     {}},
    {"asleep, pressed another way",
     "Q''",
     "snoozing_left",
     Direction::Up,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "wake_up",
     "snoozing_to_sitting_left, call, sitting_left",
     0,
     {}},
    {"asleep, the way off the seat taken",
     "Q1'",
     "snoozing_left",
     Direction::Right,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "wake_up",
     "snoozing_to_sitting_left, call, sitting_left",
     0,
     {}},
    {"seated, pressed up",
     "Q''",
     "sitting_left",
     Direction::Up,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "stand_up",
     "stand_up_right, call, walk_right_to_stand_right, call",
     1,
     {}},
    {"seated, the way off the seat taken",
     "Q1'",
     "sitting_left",
     Direction::Up,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "sitting_to_snoozing_left, call, snoozing_left, call, snoozing_left",
     0,
     {},
     50},
    {"seated, pressed toward the seat's back",
     "Q''",
     "sitting_left",
     Direction::Left,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "sitting_to_snoozing_left, call, snoozing_left, call, snoozing_left",
     0,
     {},
     0},
    {"seated, pressed toward the seat's back, having slept before",
     "Q''",
     "sitting_left",
     Direction::Left,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "sitting_to_snoozing_left, call, snoozing_left, call, snoozing_left",
     0,
     {},
     50,
     true},
    {"at the telescope",
     "Q''",
     "viewing_telescope_up",
     Direction::Down,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "unview_telescope_up, call, call",
     0,
     {}},
    {"inspecting, pressed up again",
     "Q''",
     "inspecting_up",
     Direction::Up,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "uninspect_up, call, call",
     0,
     {}},
    {"inspecting, pressed left",
     "Q''",
     "inspecting_up",
     Direction::Left,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "uninspect_up, call, call",
     0,
     {37}},
    {"leaning",
     "Q#'",
     "leaning_right",
     Direction::Left,
     PlayerState::Still,
     false,
     false,
     PlayerState::Moving,
     "",
     "unlean_right, call, call",
     0,
     {}},
    {"a pose while moving",
     "Q1'",
     "sitting_left",
     Direction::Right,
     PlayerState::Moving,
     false,
     false,
     PlayerState::Still,
     "",
     "sitting_left",
     0,
     {}},
    {"walking on",
     "Q''",
     "walk_right",
     Direction::Right,
     PlayerState::Moving,
     false,
     false,
     PlayerState::Moving,
     "",
     "walk_right_to_walk_right, walk_right, call, walk_right_to_stand_right, call",
     1,
     {}},
    {"stopping on every tile",
     "Q''",
     "walk_right",
     Direction::Right,
     PlayerState::Moving,
     false,
     true,
     PlayerState::Moving,
     "",
     "stand_right_to_walk_right, walk_right, walk_right_to_stand_right, stand_right, call, call",
     1,
     {}},
    {"walking on into a hedge",
     "Q#'",
     "walk_right",
     Direction::Right,
     PlayerState::Moving,
     false,
     false,
     PlayerState::Still,
     "",
     "walk_right",
     0,
     {}},
    {"a long walk leans into a hedge",
     "Q#'",
     "walk_right",
     Direction::Right,
     PlayerState::Moving,
     true,
     false,
     PlayerState::Moving,
     "",
     "lean_right, call, leaning_right",
     0,
     {}},
    {"a long walk into a ball that cannot move",
     "Q1",
     "walk_right",
     Direction::Right,
     PlayerState::Moving,
     true,
     false,
     PlayerState::Moving,
     "walk_onto_grass",
     "walk_cancel_right, call, call",
     0,
     {}},
};

// The table runs under the suite name Cases/Poses. The plain TEST(Poses, ...) tests below do not
// use this fixture and have no GetParam.
class Poses : public ::testing::TestWithParam<PoseCase> {};

TEST_P(Poses, LeavingAndWalkingOn) {
    const PoseCase& c = GetParam();
    Room room(c.grid);
    room.player().idle(c.pose);
    room.world().longWalk = c.longWalk;
    Config::stopEveryTile = c.stopEveryTile;
    // Cleared after the room and pose are set up, so the list compared below holds only what the
    // step itself plays.
    room.garden.sounds.clear();
    room.world().state = c.state;
    if (c.hasSlept) Progress::didSleep();
    const PlayerState result = room.level().walk(c.d);
    // The flag is static and outlives the room, so it is put back before the checks and no later
    // test inherits it.
    Config::stopEveryTile = false;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(joined(room.garden.sounds), c.sounds);
    EXPECT_EQ(chain(room.player()), c.player);
    // The tile changes at the call, not when the animation ends: "seated, pressed up" already
    // expects 1 while stand_up_right is still in the chain.
    EXPECT_EQ(room.player().x, c.x);
    EXPECT_EQ(room.world().inputQueue, c.queue);
    EXPECT_EQ(firstSnoozeOffset(room.player()), c.firstSnooze);
    // A refused step records nothing; anything else marks the player for the next undo step.
    const bool refused = std::string(c.player).find("walk_cancel") == 0 ||
                         (c.result == PlayerState::Still && std::string(c.pose).find("walk") == 0);
    // The ball that cannot move counts as refused through its walk_cancel_right chain although the
    // result is Moving. The walk into a hedge counts through Still plus a walk pose. "a pose while
    // moving" also returns Still, but from sitting_left, so there the player is expected to be
    // marked.
    EXPECT_EQ(room.player().changed, !refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, Poses, ::testing::ValuesIn(poseCases), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in these names and needs them
    // unique, so "seated, pressed up" becomes seated__pressed_up. Two descriptions differing only
    // in punctuation would collide.
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(Poses, WakingAndStandingUpIsOneUndoWithTheStepAfter) {
    Room room("Q''");
    room.player().idle("snoozing_left");
    // The returned state is stored by hand, so the room settles from the state this step led to.
    room.world().state = room.level().walk(Direction::Right);
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.player().x, 1);
    EXPECT_EQ(joined(room.garden.sounds), "wake_up stand_up");
    // The stand-up is recorded as it starts, without a stop, so one undo takes it back with the
    // end of the move.
    ASSERT_EQ(room.level().history->length(), 3);
    // Entry 0 is the room's start, 1 the stand-up and 2 the end of the move, so waking adds no
    // entry of its own.
    EXPECT_FALSE(room.level().history->states[1]->stop);
    EXPECT_TRUE(room.level().history->states[2]->stop);
}

TEST(Poses, TheLeanedOnHedgeStraightensUp) {
    Room room("Q#'");
    room.player().idle("leaning_right");
    room.world().state = room.level().walk(Direction::Left);
    // The step goes left, yet the hedge to check is at tile 1 on the right, the one the player was
    // leaning on.
    auto hedge = room.world().entities->at(1, 0, EntityType::obstacle);
    ASSERT_TRUE(hedge);
    EXPECT_EQ(chain(*hedge), "from_squeezed_horizontal, still still");
}

} // namespace

namespace {

TEST(Hug, LettingGoStepsBackAndGivesInputBack) {
    Room room("'Q'");
    room.player().idle("hugging_right");
    room.level().unhug();
    EXPECT_EQ(room.world().state, PlayerState::Moving);
    // Checked before settling, while the step back is still queued; the move from tile 1 to tile 0
    // is checked once it has finished.
    EXPECT_EQ(chain(room.player()), "unhug_right, call, call, call");
    EXPECT_EQ(joined(room.garden.sounds), "unhug");
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.player().x, 0);
}

TEST(Hug, LettingGoWithoutAHugStillGivesInputBack) {
    Room room("'Q'");
    room.player().idle("stand_left");
    // The state says Hugging but the pose is stand_left, so there is no hug animation to undo.
    // Still must come back from the call itself, with no settling, and the player stays on tile 1.
    room.world().state = PlayerState::Hugging;
    room.level().unhug();
    EXPECT_EQ(room.world().state, PlayerState::Still);
    EXPECT_EQ(room.player().x, 1);
}

} // namespace
