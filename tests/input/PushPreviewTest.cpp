// The push preview on small headless gardens: what one push of a ball would do, the chain a drag
// previews, the pushes a gesture queues when the finger lifts, and the pictures it lays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "devices/Touch.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingWalk.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "support/GardenRig.h"

namespace {

using input::PreviewingPush;
using input::PushStep;
using input::SnowballPathState;
using platform::TouchEvent;
using PathState = SnowballPathState;

// Open grass with the player at (2, 2) and a small ball beside it at (3, 2).
const char* kLane = "Ash\nbald buttons\n1\n#########\n#'''''''#\n#'Q1''''#\n#'''''''#\n#########\n";

// A ball of each size and a two-ball stack on grass, and snow along the right and the bottom.
//   x: 0123456789A
const char* kYard = "Ash\nbald buttons\n1\n"
                    "###########\n"
                    "#''''''''.#\n"
                    "#'Q'1'2'4.#\n"
                    "#'''''6''.#\n"
                    "#.........#\n"
                    "###########\n";

// The ball at (2, 2) has the player on its left and a hedge on its right.
const char* kWall = "Ash\nbald buttons\n1\n#####\n#'''#\n#Q1##\n#'''#\n#####\n";

// Fixture that plays gestures on a garden built from a text map. A test calls start() first, sends
// touches through the stage with touch(), then reads the push preview's fields and, after
// garden->settle(), where the player and the ball ended up. Map columns and rows count from 0 with
// the hedge border included, so the Q in kLane is at (2, 2).
class PushPlay : public ::testing::Test {
  protected:
    // Must run before any other helper, because world and push are null until then. It also checks
    // that the world starts in awaitingInput, the mode from which a TOUCH_BEGIN picks its preview.
    void start(const char* room) {
        // The garden starts every service afresh, so the real modes go in after it.
        garden = std::make_unique<gardenrig::Garden>(gardenrig::oneRoom(room));
        world = &garden->buildOnStage();
        ASSERT_EQ(world->inputMode, world->awaitingInput);
        push = world->previewingPush.get();
        ASSERT_NE(push, nullptr);
    }
    // GoogleTest runs this before the fixture's members are destroyed, so the static touch state
    // is reset while the garden still exists and does not carry over into the next test.
    void TearDown() override { Touch::reset(); }

    // The half tile added to each coordinate aims at the middle of the tile: (3, 2) becomes (3.5,
    // 2.5) before the camera matrix maps it to the stage. Aiming at the corner would leave the
    // touch on the border between tiles. The matrix is read on each call, so the result follows
    // the camera's current position.
    platform::Point screenOf(double x, double y) {
        return world->camera->get_matrix().transformPoint({x + 0.5, y + 0.5});
    }
    void touch(const char* type, double x, double y) {
        auto p = screenOf(x, y);
        garden->app().stage().touch(type, 0, p.x, p.y);
    }
    // Ages the gesture by moving the clock without asking for frames, so a drag can pass the
    // quick-swipe time between two touches.
    void wait(double seconds) { garden->clock().advance(seconds); }
    std::pair<int32_t, int32_t> player() const { return {world->player->x, world->player->y}; }
    // Looks for a small ball only. A ball that has grown or been stacked gives false, which is why
    // the tests using this stay on maps whose open ground is all grass.
    bool ballAt(int32_t x, int32_t y) const {
        return world->entities->at(x, y, EntityType::small) != nullptr;
    }
    // (x, y, animation) of every shown preview picture, in the order laid.
    std::vector<std::tuple<int32_t, int32_t, std::string>> pictures() const {
        // The order is kept because the tests compare it: several pictures can share a tile, and
        // the expected list tells them apart by their place and animation.
        std::vector<std::tuple<int32_t, int32_t, std::string>> out;
        for (auto& e : push->activePaths)
            out.emplace_back(e->x, e->y, e->get_animation());
        return out;
    }

    std::unique_ptr<gardenrig::Garden> garden;
    // Both raw pointers borrow from the garden above and are valid only as long as it lives; a
    // second start() would replace all three.
    Overworld* world = nullptr;
    PreviewingPush* push = nullptr;
};

// The pushed ball comes from the argument and not from the map: many cases start at (1, 1), which
// is bare grass. Only the tile being pushed into has to be read from the world, so each row
// chooses its target tile for its ground or its ball.
TEST_F(PushPlay, OnePushFollowsTheBallRules) {
    start(kYard);
    struct Case {
        const char* name;
        PathState from;
        int32_t x, y;
        Direction d;
        std::optional<PushStep> want;
    };
    // A step's x and y say where its picture is drawn, which is not always where the ball lands. A
    // rolling ball is drawn on its target, but a top ball pushed sideways off a stack is drawn on
    // the stack's own tile: the medium leaving (8, 3) lands on the snow at (9, 3) and becomes
    // large, while its step stays at (8, 3).
    const std::vector<Case> cases = {
        {"KeepOnGrass", PathState::Small, 1, 1, Direction::Right,
         PushStep{2, 1, "small_to_small_right", PathState::Small}},
        {"GrowOnSnow", PathState::Medium, 8, 1, Direction::Right,
         PushStep{9, 1, "medium_to_large_right", PathState::Large}},
        {"LargeStaysLarge", PathState::Large, 8, 1, Direction::Right,
         PushStep{9, 1, "large_to_large_right", PathState::Large}},
        {"SmallGrowsToMedium", PathState::Small, 1, 3, Direction::Down,
         PushStep{1, 4, "small_to_medium_down", PathState::Medium}},
        {"TopOffAStackLeft", PathState::SmallOnLarge, 2, 1, Direction::Left,
         PushStep{2, 1, "small_on_large_to_small_left", PathState::Small}},
        {"TopOffAStackDownIsDrawnOnTheTarget", PathState::SmallOnMedium, 3, 1, Direction::Down,
         PushStep{3, 2, "small_on_medium_to_small_down", PathState::Small}},
        {"TopOffAStackOntoSnow", PathState::MediumOnLarge, 8, 3, Direction::Right,
         PushStep{8, 3, "medium_on_large_to_large_right", PathState::Large}},
        {"NothingOntoASmall", PathState::Small, 3, 2, Direction::Right, std::nullopt},
        {"SmallOntoMedium", PathState::Small, 5, 2, Direction::Right,
         PushStep{6, 2, "small_to_small_on_medium_right", PathState::SmallOnMedium}},
        {"MediumNotOntoMedium", PathState::Medium, 5, 2, Direction::Right, std::nullopt},
        {"SmallOntoLarge", PathState::Small, 7, 2, Direction::Right,
         PushStep{8, 2, "small_to_small_on_large_right", PathState::SmallOnLarge}},
        {"MediumOntoLarge", PathState::Medium, 7, 2, Direction::Right,
         PushStep{8, 2, "medium_to_medium_on_large_right", PathState::MediumOnLarge}},
        {"LargeNotOntoLarge", PathState::Large, 7, 2, Direction::Right, std::nullopt},
        {"SmallOntoAStackBuildsASnowman", PathState::Small, 5, 3, Direction::Right,
         PushStep{6, 3, "small_to_small_dizedur_right", PathState::SmallOnMediumOnLarge}},
        {"StackNotOntoAStack", PathState::SmallOnMedium, 5, 3, Direction::Right, std::nullopt},
        {"NotIntoAHedge", PathState::Small, 1, 1, Direction::Up, std::nullopt},
        {"ASnowmanDoesNotMove", PathState::SmallOnMediumOnLarge, 1, 1, Direction::Right, std::nullopt},
        {"NothingToPush", PathState::Empty, 1, 1, Direction::Right, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(push->previewPush(c.from, c.x, c.y, c.d), c.want) << c.name;
}

TEST_F(PushPlay, StatesAndChainsReadTheWorld) {
    start(kYard);
    // The map digits add up the sizes in a stack: 1 is small, 2 medium and 4 large, so the 6 at
    // (6, 3) reads as a medium on a large.
    const std::vector<std::tuple<int32_t, int32_t, PathState>> states = {{4, 2, PathState::Small},
                                                                         {6, 2, PathState::Medium},
                                                                         {8, 2, PathState::Large},
                                                                         {6, 3, PathState::MediumOnLarge},
                                                                         {3, 3, PathState::Empty}};
    for (const auto& [x, y, want] : states)
        EXPECT_EQ(push->getState(x, y), want) << x << "," << y;

    using Steps = std::vector<PushStep>;
    struct Case {
        const char* name;
        int32_t x, y;
        Direction d;
        int32_t count;
        Steps want;
    };
    // The count is an upper limit. Each step starts from the tile and state the step before it
    // produced, though the world still has the ball at (4, 2). Going down, it stays small on the
    // grass at (4, 3), grows to medium on the snow at (4, 4) and meets the hedge at (4, 5), so two
    // of the nine pushes remain. Going right, the chain ends as soon as the ball is stacked.
    const std::vector<Case> chains = {
        {"RollsUntilItStacks",
         4,
         2,
         Direction::Right,
         5,
         {{5, 2, "small_to_small_right", PathState::Small},
          {6, 2, "small_to_small_on_medium_right", PathState::SmallOnMedium}}},
        {"StopsAtTheCount", 4, 2, Direction::Right, 1, {{5, 2, "small_to_small_right", PathState::Small}}},
        {"GrowsOnSnowAndStopsAtTheHedge",
         4,
         2,
         Direction::Down,
         9,
         {{4, 3, "small_to_small_down", PathState::Small},
          {4, 4, "small_to_medium_down", PathState::Medium}}},
        {"NoCountNoPush", 4, 2, Direction::Right, 0, {}},
    };
    for (const auto& c : chains)
        EXPECT_EQ(push->getValidPath(c.x, c.y, c.d, c.count), c.want) << c.name;
}

// Needs no garden, since getSwipeVector is static and depends only on the direction and the two
// states.
TEST(PushSwipeVectors, TheBallsScreenMotionPerTransition) {
    const double w = 48;
    struct Case {
        Direction d;
        PathState from, to;
        double x, y;
    };
    // Screen y grows downwards, so climbing a stack has a negative y and falling off one a
    // positive y. The climbs add up: 24 onto a medium and 30 onto a medium's place on a large give
    // the 54 of a small going on top of both. The vertical case from a stack stays a plain unit
    // vector with no height added.
    const std::vector<Case> cases = {
        {Direction::Up, PathState::SmallOnMedium, PathState::Small, 0, -1},
        {Direction::Down, PathState::Small, PathState::Medium, 0, 1},
        {Direction::Left, PathState::Small, PathState::Small, -1, 0},
        {Direction::Left, PathState::Small, PathState::SmallOnMedium, -w, -24},
        {Direction::Left, PathState::Small, PathState::SmallOnMediumOnLarge, -w, -54},
        {Direction::Left, PathState::Medium, PathState::MediumOnLarge, -w, -30},
        {Direction::Left, PathState::Large, PathState::Large, -1, 0},
        {Direction::Right, PathState::Small, PathState::SmallOnLarge, w, -32},
        {Direction::Right, PathState::SmallOnLarge, PathState::Small, w, 32},
        {Direction::Right, PathState::MediumOnLarge, PathState::Large, w, 30},
    };
    for (const auto& c : cases) {
        // Only the direction of the motion is compared, so the expected vector is scaled to length
        // 1. For (-48, -24) the length is about 53.67, which gives roughly (-0.894, -0.447).
        const double len = std::sqrt(c.x * c.x + c.y * c.y);
        platform::Point v = PreviewingPush::getSwipeVector(c.d, c.from, c.to);
        EXPECT_NEAR(v.x, c.x / len, 1e-12) << static_cast<int>(c.from) << "->" << static_cast<int>(c.to);
        EXPECT_NEAR(v.y, c.y / len, 1e-12) << static_cast<int>(c.from) << "->" << static_cast<int>(c.to);
    }
}

TEST_F(PushPlay, ADragPushesAsManyTimesAsItShowsOnceTheGestureIsOld) {
    start(kLane);
    touch(TouchEvent::TOUCH_BEGIN, 3, 2);
    ASSERT_EQ(world->inputMode, world->previewingPush);
    EXPECT_EQ(push->mode, input::PreviewingPushMode::AnyDirection);
    touch(TouchEvent::TOUCH_MOVE, 6, 2);
    EXPECT_EQ(push->length, 1) << "younger than the quick-swipe time: one push";
    EXPECT_TRUE(push->suspiciouslyQuickSwipe);
    wait(0.2);
    // A move has to arrive for the preview to be worked out again, as waiting alone sends no
    // event. From (3, 2) to the finger at (6, 2) is three pushes.
    touch(TouchEvent::TOUCH_MOVE, 6, 2);
    EXPECT_EQ(push->length, 3) << "the same tile again, now old enough";
    // A line for each push but the last; the last is the ball with its arrow.
    const std::vector<std::tuple<int32_t, int32_t, std::string>> want = {
        {4, 2, "small_to_small_right"},
        {5, 2, "small_to_small_right"},
        {6, 2, "small_to_small_right_snowball"},
        {6, 2, "small_to_small_right_with_arrow"}};
    EXPECT_EQ(pictures(), want);
    touch(TouchEvent::TOUCH_END, 6, 2);
    // The mode returns as soon as the finger lifts, before the queued pushes have played out;
    // settle() below lets them finish. The player then stands one tile behind the ball, at (5, 2).
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    EXPECT_TRUE(Progress::hasBeenPromptedToSwipeMultiple()) << "a multi-push to the right is noted";
    ASSERT_TRUE(garden->settle());
    EXPECT_TRUE(ballAt(6, 2));
    EXPECT_EQ(player(), std::make_pair(5, 2));
    garden->frames(60);
    EXPECT_TRUE(push->activePaths.empty()) << "the preview faded and went back to the pool";
}

// No time passes between the touches, so the gesture counts as quick and the ball moves one tile
// to (4, 2), although the finger reached (6, 2). A single push must not set the multi-swipe flag
// either.
TEST_F(PushPlay, AFlickThatLiftsAtOncePushesOnce) {
    start(kLane);
    touch(TouchEvent::TOUCH_BEGIN, 3, 2);
    touch(TouchEvent::TOUCH_MOVE, 6, 2);
    touch(TouchEvent::TOUCH_END, 6, 2);
    ASSERT_TRUE(garden->settle());
    EXPECT_TRUE(ballAt(4, 2));
    EXPECT_FALSE(Progress::hasBeenPromptedToSwipeMultiple());
}

TEST_F(PushPlay, APushFromAfarWalksRoundFirst) {
    start(kLane);
    // Pushing the ball up needs the player below it: a walk of two steps, then the push.
    touch(TouchEvent::TOUCH_BEGIN, 3, 2);
    wait(0.2);
    touch(TouchEvent::TOUCH_MOVE, 3, 1);
    EXPECT_EQ(push->direction, Direction::Up);
    EXPECT_EQ(push->length, 1);
    EXPECT_FALSE(world->previewingWalk->activePaths.empty()) << "the walk to the pushing tile is drawn";
    touch(TouchEvent::TOUCH_END, 3, 1);
    // What the world has not yet taken of the walk's steps, then the marker and the push.
    const std::vector<int32_t> queued = world->inputQueue;
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.back(), 38);
    EXPECT_EQ(queued[queued.size() - 2], 1);
    ASSERT_TRUE(garden->settle());
    // The player walks from (2, 2) round to (3, 3), then follows the ball up by one tile and ends
    // where the ball had been.
    EXPECT_EQ(player(), std::make_pair(3, 2));
    EXPECT_TRUE(ballAt(3, 1));
}

TEST_F(PushPlay, ASwipeOnTheBallChoosesTheDirectionItMatches) {
    start(kLane);
    auto p = screenOf(3, 2);
    auto& stage = garden->app().stage();
    // Distances here are in inches times the preview's own DPI, so the thresholds hold whatever
    // that value is. The finger starts 10 units left of the tile's centre, still meant to be on
    // the ball.
    const double inch = PreviewingPush::screenDPI;
    stage.touch(TouchEvent::TOUCH_BEGIN, 0, p.x - 10, p.y);
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x - 10, p.y + 0.04 * inch);
    EXPECT_FALSE(push->direction) << "below the threshold nothing is chosen yet";
    // This move adds only 0.04 inch to the earlier 0.04. Neither would be enough alone, but the
    // sum of 0.08 passes the threshold.
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x - 10, p.y + 0.08 * inch);
    EXPECT_EQ(push->direction, Direction::Down) << "small moves add up";
    EXPECT_TRUE(push->swiped);
    // Moving 0.1 inch back up cancels Down instead of choosing Up. The next move covers the same
    // 0.1 inch downwards and chooses nothing, though 0.08 was enough at first; the 0.16 inch to
    // the right is long enough again.
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x - 10, p.y + 0.08 * inch - 0.1 * inch);
    EXPECT_FALSE(push->direction) << "a swipe back takes the choice back";
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x - 10, p.y + 0.08 * inch);
    EXPECT_FALSE(push->direction) << "after a take-back a swipe must be longer";
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x - 10 + 0.16 * inch, p.y + 0.08 * inch);
    EXPECT_EQ(push->direction, Direction::Right);
    stage.touch(TouchEvent::TOUCH_END, 0, p.x - 10 + 0.16 * inch, p.y + 0.08 * inch);
    ASSERT_TRUE(garden->settle());
    EXPECT_TRUE(ballAt(4, 2));
}

TEST_F(PushPlay, ATapBesideTheBallShowsOnePushAndQueuesNothing) {
    start(kLane);
    touch(TouchEvent::TOUCH_BEGIN, 3, 2);
    // The player stands on the left: the faded preview of a push to the right, its arrow drawn from
    // the row below so it sorts in front.
    ASSERT_EQ(push->activePaths.size(), 2u);
    auto arrow = push->activePaths[1];
    // The push would land the ball on (4, 2), so the arrow's entity sits one row lower, at (4, 3).
    EXPECT_EQ(std::make_pair(arrow->x, arrow->y), std::make_pair(4, 3));
    ASSERT_TRUE(arrow->view);
    EXPECT_EQ(arrow->view->type, EntityType::snowball_path_important);
    EXPECT_DOUBLE_EQ(arrow->view->alpha, push->alpha * 0.5);
    touch(TouchEvent::TOUCH_END, 3, 2);
    EXPECT_TRUE(world->inputQueue.empty());
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    // The two frame counts bracket the fade: the preview is still there after 20 frames and gone
    // after 80 in all.
    garden->frames(20);
    EXPECT_FALSE(push->activePaths.empty()) << "a tap leaves its preview up for a moment";
    garden->frames(60);
    EXPECT_TRUE(push->activePaths.empty());
    EXPECT_EQ(player(), std::make_pair(2, 2));
}

TEST_F(PushPlay, GesturesThatPushNothingStumbleOrShrug) {
    start(kWall);
    // A shrug is the player's gesture with its sound.
    int shrugs = 0;
    // The stumble is the world's own: the player starts the step towards the ball and takes it back.
    auto stumbled = [&] {
        // The pose and the sound are sampled before any stepping, because the loop below runs
        // until the pose is over. Clearing the sounds afterwards lets the next call expect exactly
        // one footstep of its own.
        const bool right = world->player->get_animation() == "walk_cancel_right";
        const bool heard = std::count(garden->sounds.begin(), garden->sounds.end(), "walk_onto_grass") == 1;
        shrugs += static_cast<int>(std::count(garden->sounds.begin(), garden->sounds.end(), "shrug"));
        garden->sounds.clear();
        // rfind with position 0 tests for a prefix, so the wait lasts through any walk_cancel
        // pose, whichever way it faces.
        const bool ended = garden->stepUntil(
            "the stumble ends", [&] { return world->player->get_animation().rfind("walk_cancel", 0) != 0; });
        return right && heard && ended && player() == std::make_pair(1, 2);
    };
    garden->sounds.clear();
    // A tap on a ball that cannot go anywhere the player could push it from.
    touch(TouchEvent::TOUCH_BEGIN, 2, 2);
    touch(TouchEvent::TOUCH_END, 2, 2);
    EXPECT_TRUE(stumbled()) << "a tap";
    // A drag into the hedge.
    touch(TouchEvent::TOUCH_BEGIN, 2, 2);
    wait(0.2);
    touch(TouchEvent::TOUCH_MOVE, 3, 2);
    EXPECT_EQ(push->length, 0);
    touch(TouchEvent::TOUCH_END, 3, 2);
    EXPECT_TRUE(stumbled()) << "a drag into the hedge";
    // Catches shrugs played while the second stumble ran, after the helper had already counted and
    // cleared the list.
    shrugs += static_cast<int>(std::count(garden->sounds.begin(), garden->sounds.end(), "shrug"));
    EXPECT_EQ(shrugs, 0);
    EXPECT_TRUE(world->inputQueue.empty());
    // Pushing the ball left needs the player at (3, 2), which is hedge, so the chain is empty even
    // though the ball's target tile is not a hedge.
    EXPECT_TRUE(push->getValidPath(2, 2, Direction::Left, 3).empty()) << "nobody can stand in the hedge";
}

TEST_F(PushPlay, ADragFromThePlayerOntoTheBallPushesAlongItsLine) {
    start(kLane);
    // Starting on the player the swipe preview takes the finger; reaching the ball, the push preview.
    touch(TouchEvent::TOUCH_BEGIN, 2, 2);
    ASSERT_EQ(world->inputMode, world->previewingSwipeFromPlayer);
    touch(TouchEvent::TOUCH_MOVE, 3, 2);
    ASSERT_EQ(world->inputMode, world->previewingPush);
    EXPECT_EQ(push->mode, input::PreviewingPushMode::SingleDirection);
    EXPECT_EQ(push->direction, Direction::Right);
    EXPECT_EQ(push->length, 1) << "the finger on the ball previews one push";
    wait(0.2);
    touch(TouchEvent::TOUCH_MOVE, 5, 2);
    // Counted from the ball and not from the player: (3, 2) to (5, 2) is two pushes.
    EXPECT_EQ(push->length, 2);
    // Off the push line the finger goes back to choosing a walk.
    touch(TouchEvent::TOUCH_MOVE, 5, 1);
    EXPECT_EQ(world->inputMode, world->previewingWalk);
    touch(TouchEvent::TOUCH_END, 5, 1);
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    ASSERT_TRUE(garden->settle());
    EXPECT_EQ(player(), std::make_pair(5, 1));
    EXPECT_TRUE(ballAt(3, 2)) << "the walk leaves the ball alone";
}

TEST_F(PushPlay, LiftingRightAfterAHandBackStillEndsTheGesture) {
    start(kLane);
    touch(TouchEvent::TOUCH_BEGIN, 2, 2);
    touch(TouchEvent::TOUCH_MOVE, 3, 2);
    ASSERT_EQ(world->inputMode, world->previewingPush);
    // The end itself lands off the line: the walk preview must still hear it.
    touch(TouchEvent::TOUCH_END, 3, 3);
    // If the end event were lost in the hand-over, the mode would stay on a preview with no finger
    // down. The player's arrival at (3, 3) shows that the walk was also carried out.
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    ASSERT_TRUE(garden->settle());
    EXPECT_EQ(player(), std::make_pair(3, 3));
}

} // namespace
