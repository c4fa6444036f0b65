// The dream's music: the background id its poses choose, and the stacked-balls overlay that sounds
// only while a dream ball stands on another.
#include <gtest/gtest.h>

#include "dream/DreamStayRig.h"
#include "platform/Tween.h"

namespace {

struct PoseCase {
    const char* name;
    const char* animation;
    PlayerState state;
    bool hugTimer;
    const char* music;
};

class DreamBackground : public ::testing::TestWithParam<PoseCase> {};

// The pose comes before the timer: the Asleep row has the hug timer set and still expects the
// snoozing music. For a standing player a pending timer keeps the hugging music on, as JustLetGo
// shows.
TEST_P(DreamBackground, ChosenFromThePose) {
    const PoseCase& c = GetParam();
    dreamstay::Stay stay;
    DreamWorld& dream = *stay.dream;
    dream.player->idle(c.animation);
    dream.state = c.state;
    // An id other than the plain hugging one tells two sources apart: Hugging and JustLetGo expect
    // what is stored here, while Inspecting expects background_hugging_dreamworld even with this
    // set.
    dream.hugMusic = "background_hugging_dreamworld_deep";
    if (c.hugTimer) dream.huggingMusicTimer = platform::Tween::timer(1);
    EXPECT_EQ(dream.getBackgroundMusicIdFromState(), c.music);
}

INSTANTIATE_TEST_SUITE_P(
    Dream, DreamBackground,
    ::testing::Values(
        PoseCase{"Standing", "stand_down", PlayerState::Still, false, "background_dreamworld"},
        PoseCase{"Sitting", "sitting_left", PlayerState::Still, false, "background_snoozing"},
        PoseCase{"SittingDown", "sit_right", PlayerState::Moving, false, "background_snoozing"},
        PoseCase{"Asleep", "snoozing_right", PlayerState::Still, true, "background_snoozing"},
        PoseCase{"Hugging", "hugging_left", PlayerState::Hugging, false,
                 "background_hugging_dreamworld_deep"},
        PoseCase{"JustLetGo", "stand_left", PlayerState::Still, true, "background_hugging_dreamworld_deep"},
        PoseCase{"Inspecting", "inspecting_up", PlayerState::Still, false, "background_hugging_dreamworld"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DreamOverlay, StackedOnlyWhileACopyBallSharesItsTileWithABall) {
    dreamstay::Stay stay;
    DreamWorld& dream = *stay.dream;
    auto large = stay.add(EntityType::large, 3, 1);
    auto medium = stay.add(EntityType::medium, 4, 1);
    dream.tempEntities = {large, medium};
    EXPECT_FALSE(dream.snowballsAreStacked());
    // The medium ball goes from column 4 to column 3, the large ball's tile; nothing else changes
    // between the two answers.
    medium->move(-1, 0);
    EXPECT_TRUE(dream.snowballsAreStacked());
    // A snowman's parts are not loose balls: a snowman alone is no stack.
    large->set_type(EntityType::dizedur);
    // Both entities stay on the tile they share, so it is the change of type alone that turns the
    // answer back to false.
    medium->set_type(EntityType::dizedur_middle);
    EXPECT_FALSE(dream.snowballsAreStacked());
}

} // namespace
