// The dream's camera: what it frames (the player, stacks of balls close by, a statue being looked
// at), how it follows, when it holds still, and the wrap at the dream's edges.
#include <gtest/gtest.h>

#include "dream/DreamStayRig.h"
#include "platform/Tween.h"
#include "render/Frames.h"
#include "render/camera/Camera.h"

namespace {

// Each pair in stacks is the column and row of a tile that gets a large and a medium ball; x, y,
// width and height are the camera target expected, in tiles.
struct FramingCase {
    const char* name;
    std::vector<std::pair<int, int>> stacks;
    const char* pose;
    double x, y, width, height;
};

class DreamFraming : public ::testing::TestWithParam<FramingCase> {};

// The player stands at (10, 5), which alone puts the target at 10.5 by 5: half a tile is added
// across but not down. A stack at column 13 has its middle at 13.5, and the expected 12.75 lies
// three quarters of the way there from 10.5. Stacks at (12, 4) and (14, 6) average to the same
// tile and expect the same framing. The inspecting row keeps the near stack to show that the pose
// overrides it.
TEST_P(DreamFraming, FramesThePlayerAndStacksNearby) {
    const FramingCase& c = GetParam();
    dreamstay::Stay stay;
    DreamWorld& dream = *stay.dream;
    stay.putPlayer(10, 5);
    dream.player->idle(c.pose);
    for (auto [x, y] : c.stacks) {
        stay.add(EntityType::large, x, y);
        stay.add(EntityType::medium, x, y);
    }
    dream.updateCameraTarget(true);
    EXPECT_DOUBLE_EQ(dream.cameraTargetX, c.x);
    EXPECT_DOUBLE_EQ(dream.cameraTargetY, c.y);
    EXPECT_EQ(dream.cameraTargetWidth, c.width);
    EXPECT_EQ(dream.cameraTargetHeight, c.height);
    EXPECT_DOUBLE_EQ(dream.camera->x, c.x) << "immediately puts the camera on the target";
    EXPECT_EQ(dream.camera->width, c.width);
    EXPECT_FALSE(platform::Tween::isTweening(dream.camera));
}

INSTANTIATE_TEST_SUITE_P(
    Dream, DreamFraming,
    ::testing::Values(FramingCase{"PlayerAlone", {}, "stand_down", 10.5, 5, 30, 20},
                      FramingCase{"StackThreeColumnsAway", {{13, 5}}, "stand_down", 12.75, 5, 12, 10},
                      FramingCase{
                          "StackSixColumnsAwayIsOutOfReach", {{16, 5}}, "stand_down", 10.5, 5, 30, 20},
                      FramingCase{"TwoStacksTheirMean", {{12, 4}, {14, 6}}, "stand_down", 12.75, 5, 12, 10},
                      FramingCase{"InspectingWhateverIsNear", {{13, 5}}, "inspect_up", 10.5, 5, 12, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// Both tiles are as near as the stack at column 13 that does count in the framing table, so the
// width of 30 comes from what stands there and not from distance.
TEST(DreamCamera, ALooseBallAloneOrASnowmanIsNoStack) {
    dreamstay::Stay stay;
    DreamWorld& dream = *stay.dream;
    stay.putPlayer(10, 5);
    stay.add(EntityType::large, 12, 5);
    stay.add(EntityType::dizedur, 13, 5);
    stay.add(EntityType::dizedur_middle, 13, 5);
    dream.updateCameraTarget(true);
    EXPECT_EQ(dream.cameraTargetWidth, 30);
}

TEST(DreamCamera, HoldsStillDuringTheEndingAndWhileShowingTheExit) {
    for (int held = 0; held < 2; ++held) {
        dreamstay::Stay stay;
        DreamWorld& dream = *stay.dream;
        stay.putPlayer(10, 5);
        dream.updateCameraTarget(true);
        if (held == 0) dream.ending = true;
        if (held == 1) dream.lookingAtExit = true;
        // With neither flag set, this move would take the target to 20.5 and ease the camera from
        // 10.5 to 10.6.
        stay.putPlayer(20, 9);
        Frames::framesAt60 = 1;
        dream.updateCameraTarget();
        EXPECT_DOUBLE_EQ(dream.cameraTargetX, 10.5) << held;
        EXPECT_DOUBLE_EQ(dream.camera->x, 10.5) << held;
    }
}

TEST(DreamCamera, FollowsOnePercentPerSixtiethAndTweensANewFramingOverFourSeconds) {
    dreamstay::Stay stay;
    DreamWorld& dream = *stay.dream;
    stay.putPlayer(10, 5);
    dream.updateCameraTarget(true);
    stay.putPlayer(20, 5);
    Frames::framesAt60 = 1;
    dream.updateCameraTarget();
    EXPECT_NEAR(dream.camera->x, 10.5 + 0.1, 1e-9);
    Frames::framesAt60 = 2; // a frame at 30 per second
    dream.updateCameraTarget();
    // Two sixtieths compound: of the 9.9 tiles left the first takes 0.099, and of the 9.801 left
    // after it the second takes 0.09801.
    EXPECT_NEAR(dream.camera->x, 10.6 + 0.099 + 0.09801, 1e-9);
    EXPECT_FALSE(platform::Tween::isTweening(dream.camera)) << "the framing did not change";

    stay.add(EntityType::large, 22, 5);
    stay.add(EntityType::medium, 22, 5);
    // Zero sixtieths take the easing out of this call, so the start of the tween is seen alone:
    // the width stays 30 until the clock moves.
    Frames::framesAt60 = 0;
    dream.updateCameraTarget();
    EXPECT_TRUE(platform::Tween::isTweening(dream.camera));
    EXPECT_EQ(dream.camera->width, 30);
    stay.garden.clock().advance(4.01);
    platform::Tween::update(platform::Clock::now());
    EXPECT_DOUBLE_EQ(dream.camera->width, 12);
    EXPECT_DOUBLE_EQ(dream.camera->height, 10);
}

// Whether the screen shows the player's tile and two tiles on every side of it.
::testing::AssertionResult showsSurroundings(DreamWorld& dream) {
    const platform::Rectangle view = dream.camera->toTileRectangle(
        platform::Rectangle(0, 0, dream.camera->screenWidth, dream.camera->screenHeight));
    // The player's tile ends at px + 1, so two more tiles end at px + 3: for a player at (10, 5)
    // the view must span at least columns 8 to 13 and rows 3 to 8.
    const double px = dream.player->x, py = dream.player->y;
    if (view.left() <= px - 2 && view.right() >= px + 3 && view.top() <= py - 2 && view.bottom() >= py + 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen shows tiles " << view.left() << " to " << view.right()
                                         << " across and " << view.top() << " to " << view.bottom()
                                         << " down; the player stands on (" << px << ", " << py << ")";
}

TEST(DreamCamera, KeepsTheTilesAroundThePlayerOnScreen) {
    {
        SCOPED_TRACE("a close framing that leans towards a stack four rows below");
        dreamstay::Stay stay;
        DreamWorld& dream = *stay.dream;
        stay.putPlayer(10, 5);
        stay.add(EntityType::large, 10, 9);
        stay.add(EntityType::medium, 10, 9);
        dream.updateCameraTarget(true);
        EXPECT_EQ(dream.camera->width, 12) << "the framing is the stack's";
        EXPECT_TRUE(showsSurroundings(dream));
    }
    {
        SCOPED_TRACE("a player quicker than the camera's easing");
        dreamstay::Stay stay;
        DreamWorld& dream = *stay.dream;
        stay.putPlayer(10, 5);
        dream.updateCameraTarget(true);
        Frames::framesAt60 = 1;
        // The player gains a whole tile per sixtieth while easing closes a hundredth of the gap.
        // By column 30 easing alone would trail by about 18 tiles, more than the 15 on either side
        // of a framing 30 wide.
        for (int x = 11; x <= 30; ++x) {
            stay.putPlayer(x, 5);
            dream.updateCameraTarget();
            ASSERT_TRUE(showsSurroundings(dream)) << "at column " << x;
        }
    }
}

TEST(DreamCamera, AViewWhollyPastAnEdgeWrapsThePlayerRound) {
    dreamstay::Stay stay;
    DreamWorld& dream = *stay.dream;
    dream.minWorldX = -3;
    dream.maxWorldX = 10;
    dream.minWorldY = 2;
    dream.maxWorldY = 9;
    stay.putPlayer(-40, 5);
    dream.updateCameraTarget(true);
    const Bounds view = dream.camera->get_bounds();
    ASSERT_LT(view.get_right(), -4);
    const double cameraX = dream.camera->x;
    // The immediate call left the view out past the edge; the wrap comes with the next plain call.
    // Zero sixtieths keep easing from adding to the shift, so the positions can be compared
    // exactly.
    Frames::framesAt60 = 0;
    dream.updateCameraTarget();
    // The 16 is the 14 columns from -3 to 10 and one more tile at either side. Player, camera and
    // target all move by the same amount, so the player keeps its place on the screen.
    const int32_t shift = 16 + view.width;
    EXPECT_EQ(dream.player->x, -40 + shift);
    EXPECT_DOUBLE_EQ(dream.camera->x, cameraX + shift);
    EXPECT_DOUBLE_EQ(dream.cameraTargetX, -40 + 0.5 + shift);
    EXPECT_EQ(dream.player->y, 5) << "inside the rows, no vertical wrap";
    EXPECT_EQ(dream.player->parent->at(dream.player->x, 5, EntityType::player), dream.player)
        << "the grid lists the player on its new tile";
}

} // namespace
