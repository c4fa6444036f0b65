// The touch side of the thought bubble and the title: the swipe hint views made once, a touch that
// only takes the title away, and which bubbles a touch closes.
#include <gtest/gtest.h>

#include "devices/Touch.h"
#include "input/AwaitingInput.h"
#include "input/Tutorial.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "render/camera/Camera.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"
#include "support/StubSheets.h"

namespace {

using platform::TouchEvent;

TEST(TutorialHints, MadeOnceAndAMissingSheetIsNamed) {
    testsupport::FreshStart fresh;
    stubsheets::add("SwipeOffStack", {""});
    EXPECT_THROW(Tutorial::init(), platform::Error);
    EXPECT_TRUE(Tutorial::initialised) << "a failed start is not tried again";
    EXPECT_FALSE(Tutorial::swipeMultiple);
    Tutorial::reset();
    stubsheets::add("SwipeMultiple", {""});
    Tutorial::init();
    auto stack = Tutorial::swipeStack;
    ASSERT_TRUE(stack);
    Tutorial::init();
    EXPECT_EQ(Tutorial::swipeStack, stack);
}

const char* kHintsRoom = "Ash\nbald buttons\n1\n#######\n#'''''#\n#'Q1''#\n#'''''#\n#######\n";

class TouchBubble : public ::testing::Test {
  protected:
    void SetUp() override {
        world = &garden.buildOnStage();
        // A touch closes what the bubble shows, as it would a visible bubble; the closes counted from here.
        bubble.visibleNow = true;
        closed.clear();
    }
    void TearDown() override { Touch::reset(); }
    void tap(double x, double y) {
        auto p = world->camera->get_matrix().transformPoint({x + 0.5, y + 0.5});
        garden.app().stage().touch(TouchEvent::TOUCH_BEGIN, 0, p.x, p.y);
        garden.app().stage().touch(TouchEvent::TOUCH_END, 0, p.x, p.y);
    }

    gardenrig::Garden garden{gardenrig::oneRoom(kHintsRoom)};
    Overworld* world = nullptr;
    testsupport::RecordingBubble bubble;
    std::vector<bool>& closed = bubble.closes;
    std::shared_ptr<platform::DisplayObject>& image = bubble.imageNow;
};

TEST_F(TouchBubble, TheFirstTouchOnlyTakesTheTitleAway) {
    world->titleScreen = true;
    tap(5, 1);
    EXPECT_FALSE(world->titleScreen);
    EXPECT_FALSE(closed.empty());
    EXPECT_TRUE(closed.front()) << "at once";
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(world->player->x, 2) << "the tap walks nowhere";
}

TEST_F(TouchBubble, ATapClosesTextButNotAPictureAndTheLiftAlsoClosesTheSwipeHints) {
    stubsheets::add("SwipeOffStack", {""});
    stubsheets::add("SwipeMultiple", {""});
    Tutorial::init();
    image = std::make_shared<platform::Sprite>();
    tap(5, 1);
    EXPECT_TRUE(closed.empty()) << "a hint picture stays";
    image = nullptr;
    tap(5, 1);
    EXPECT_EQ(closed, std::vector<bool>{true}) << "text closes at once at the touch";
    ASSERT_TRUE(garden.settle());
    // A touch that only takes the title away leaves the idle mode current, so the lift is its own.
    const std::vector<std::pair<std::shared_ptr<platform::DisplayObject>, size_t>> cases = {
        {nullptr, 2},
        {Tutorial::swipeStack, 2},
        {Tutorial::swipeMultiple, 2},
        {std::make_shared<platform::Sprite>(), 1},
    };
    for (const auto& [shown, closes] : cases) {
        image = shown;
        closed.clear();
        world->titleScreen = true;
        tap(5, 1);
        EXPECT_EQ(closed.size(), closes) << (shown ? "a picture" : "text");
    }
}

} // namespace
