// The game started headless as the program starts it: the thought bubble between the garden and
// the dream, and every hook the game declares filled unless it is marked optional where declared.
#include <gtest/gtest.h>

#include <memory>

#include "ShellRig.h"
#include "dream/DreamWorld.h"
#include "level/LevelHooks.h"
#include "menus/Bubble.h"
#include "menus/BubbleServices.h"
#include "model/Entities.h"
#include "overworld/Overworld.h"

namespace {

class StartedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.startGame()) << "the game never reached the garden";
        garden = Main::overworld;
        bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
        ASSERT_TRUE(bubble);
    }
    // Falls asleep into the dream, as a bench does once the fade is dark.
    void enterDream() {
        LevelHooks::enterDream(*garden);
        rig.frame();
        ASSERT_EQ(Main::activeWorld, std::static_pointer_cast<World>(Main::dreamWorld));
    }

    shelltest::ShellRig rig;
    std::shared_ptr<Overworld> garden;
    std::shared_ptr<Bubble> bubble;
};

TEST_F(StartedGame, LeavingTheStageHidesTheThoughtBubbleAtOnce) {
    garden->showThoughtBubble("Alder");
    for (int i = 0; i < 30; ++i)
        rig.frame();
    ASSERT_EQ(bubble->state, BubbleState::Open);
    int closings = 0;
    bubble->onClosing = [&] { ++closings; };
    enterDream();
    EXPECT_FALSE(bubble->visible());
    EXPECT_EQ(bubble->state, BubbleState::Closed);
    EXPECT_EQ(closings, 0) << "the closing animation and its sound went on into the dream";
}

TEST_F(StartedGame, TheThoughtBubbleKeepsClearOfTheSnowmenOfTheWorldItIsShownIn) {
    BubbleServices::World seen = BubbleServices::world();
    EXPECT_EQ(seen.camera, garden->camera.get());
    enterDream();
    const auto& dream = Main::dreamWorld;
    seen = BubbleServices::world();
    EXPECT_EQ(seen.level, dream->fakeLevel->entities.get());
    EXPECT_EQ(seen.camera, dream->camera.get());
}

} // namespace
