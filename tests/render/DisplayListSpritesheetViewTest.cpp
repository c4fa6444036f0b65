// A sprite view in the display list: its animation advances only while it is on the stage, each
// object on its own, and its bounds come from the current frame's elements.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Frames.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace {

// A sheet with "count" (frames 0..3, frame i one element from (i, -i) to (i + 10, 20)) and "blank"
// (one frame whose only element was skipped).
std::shared_ptr<Spritesheet> makeSheet() {
    auto sheet = std::make_shared<Spritesheet>("Counter");
    auto count = std::make_shared<SpritesheetAnimation>("count", 4);
    for (int i = 0; i < 4; ++i) {
        auto frame = std::make_shared<SpritesheetFrame>(i, 1);
        const double l = i, t = -i, r = i + 10, b = 20;
        frame->elements[0] =
            std::make_unique<SpritesheetElement>(std::array<double, 8>{r, b, l, b, r, t, l, t}, nullptr, 1.0);
        count->frames[static_cast<size_t>(i)] = frame;
        sheet->frames.push_back(frame);
    }
    sheet->animations["count"] = count;
    sheet->animationMap["count"] = std::make_shared<Animation>("count", 0, 3);
    auto blank = std::make_shared<SpritesheetAnimation>("blank", 1);
    blank->frames[0] = std::make_shared<SpritesheetFrame>(0, 1);
    sheet->frames.push_back(blank->frames[0]);
    sheet->animations["blank"] = blank;
    sheet->animationMap["blank"] = std::make_shared<Animation>("blank", 0, 0);
    return sheet;
}

class DisplayListSpritesheetViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Frames::reset();
        Frames::framesAt30 = 1;
        Frames::framesAt60 = 2;
    }
    int frameOf(const DisplayListSpritesheetView& v) { return v.view->frame ? v.view->frame->index : -1; }
    // One display frame: the frame clock counts a step, then enter-frame goes round the stage.
    void frame() {
        Frames::set_count(Frames::count + 1);
        stage->enterFrame();
    }

    std::shared_ptr<Spritesheet> sheet = makeSheet();
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(756, 504);
};

TEST_F(DisplayListSpritesheetViewTest, AnimatesOnlyWhileOnTheStage) {
    auto a = std::make_shared<DisplayListSpritesheetView>(sheet);
    EXPECT_EQ(frameOf(*a), 0); // the sheet's first frame
    a->view->play("count");
    EXPECT_EQ(frameOf(*a), 0); // the first frame of a play shows at once
    frame();
    frame();
    EXPECT_EQ(frameOf(*a), 0); // never added: never advances

    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(a);
    stage->addChild(holder); // added through a parent
    frame();
    EXPECT_EQ(frameOf(*a), 1);
    stage->removeChild(holder);
    frame();
    frame();
    EXPECT_EQ(frameOf(*a), 1); // frozen off the stage
    stage->addChild(holder);
    frame();
    EXPECT_EQ(frameOf(*a), 2); // resumes where it was
}

TEST_F(DisplayListSpritesheetViewTest, ObjectsOfOneSheetAnimateApart) {
    auto a = std::make_shared<DisplayListSpritesheetView>(sheet);
    auto b = std::make_shared<DisplayListSpritesheetView>(sheet);
    stage->addChild(a);
    stage->addChild(b);
    a->view->play("count");
    frame();
    b->view->play("count");
    frame();
    EXPECT_EQ(frameOf(*a), 2);
    EXPECT_EQ(frameOf(*b), 1);
    EXPECT_NE(a->view, b->view);
}

TEST_F(DisplayListSpritesheetViewTest, StepsBeforeTheStagesLaterFrameListeners) {
    auto a = std::make_shared<DisplayListSpritesheetView>(sheet);
    stage->addChild(a);
    a->view->play("count");
    int seenAtMinus2 = -1, seenAt0 = -1;
    stage->addEventListener(
        platform::Event::ENTER_FRAME, [&](platform::Event&) { seenAtMinus2 = frameOf(*a); }, false, -2);
    stage->addEventListener(
        platform::Event::ENTER_FRAME, [&](platform::Event&) { seenAt0 = frameOf(*a); }, false, 0);
    frame();
    EXPECT_EQ(seenAt0, 0);
    EXPECT_EQ(seenAtMinus2, 1);
}

TEST_F(DisplayListSpritesheetViewTest, BoundsAreTheCurrentFramesExtent) {
    auto a = std::make_shared<DisplayListSpritesheetView>(sheet);
    a->view->still("count", 2);
    auto own = a->getBounds(a.get());
    EXPECT_EQ(own, platform::Rectangle(2, -2, 10, 22));

    auto parent = std::make_shared<platform::Sprite>();
    parent->setX(100);
    parent->addChild(a);
    a->setX(5);
    a->setY(7);
    a->setScaleX(2);
    a->setScaleY(2);
    EXPECT_EQ(a->getBounds(parent.get()), platform::Rectangle(5 + 4, 7 - 4, 20, 44));
    EXPECT_EQ(a->getBounds(nullptr), platform::Rectangle(105 + 4, 7 - 4, 20, 44));

    // A frame whose elements were all skipped, and a view without any frame.
    a->view->still("blank");
    EXPECT_EQ(a->getBounds(parent.get()), platform::Rectangle(0, 0, 0, 0));
    auto none = std::make_shared<DisplayListSpritesheetView>(nullptr);
    EXPECT_EQ(none->view->frame, nullptr);
    EXPECT_EQ(none->getBounds(none.get()), platform::Rectangle(0, 0, 0, 0));
}

TEST_F(DisplayListSpritesheetViewTest, GoingAwayOnTheStageLeavesNoListenerBehind) {
    auto a = std::make_shared<DisplayListSpritesheetView>(sheet);
    stage->addChild(a);
    a->view->play("count");
    stage->removeChild(a);
    stage->addChild(a);
    std::weak_ptr<DisplayListSpritesheetView> gone = a;
    a.reset();
    stage->removeChildren();
    EXPECT_TRUE(gone.expired());
    frame(); // its tick must not run on a destroyed object
}

} // namespace
