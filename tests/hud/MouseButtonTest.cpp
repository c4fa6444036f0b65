// The palette's mouse button: press and hover looks through real mouse events on a headless stage,
// the release anywhere, the disabled look, and the hand cursor settings its owner relies on.
#include <gtest/gtest.h>

#include <memory>

#include "HUDRig.h"
#include "hud/buttons/MouseButton.h"
#include "platform/Graphics.h"
#include "platform/MouseEvent.h"

namespace {

// Holds one button on the stage, with helpers that read its tint and let its fades finish.
class MouseButtonTest : public HUDRig {
  protected:
    void SetUp() override {
        button = std::make_shared<MouseButton>();
        // The owner draws the button: a 40 x 40 square at (100, 100).
        button->graphics().beginFill(0x336699);
        // The button brings no picture of its own, and without a drawn shape the pointer would
        // have nothing to hit.
        button->graphics().drawRect(0, 0, 40, 40);
        button->setX(100);
        button->setY(100);
        stage().addChild(button);
        step(0);
    }
    // The tint strength towards the background, read back from the colour transform.
    double tint() const { return 1 - button->colorTransform().redMultiplier; }
    // Thirty frames of a thirtieth each make one second, enough for the looks to reach their final
    // values.
    void settle() {
        for (int i = 0; i < 30; ++i)
            step(1.0 / 30);
    }

    std::shared_ptr<MouseButton> button;
};

TEST_F(MouseButtonTest, PressAndHoverLooks) {
    EXPECT_TRUE(button->buttonMode);
    EXPECT_TRUE(button->useHandCursor);
    EXPECT_FALSE(button->mouseChildren());
    struct Step {
        const char* what;
        std::function<void()> act;
        double tint;
        bool down, over;
    };
    // The steps share one button, and each starts from the pointer and press state the one before
    // left, so their order matters. Hover tints by 0.075 and a press by 0.15; the press counts for
    // more and lasts while the pointer is dragged away, until the release.
    const std::vector<Step> steps = {
        {"pointed at", [&] { stage().mouseMove(120, 120); }, 0.075, false, true},
        {"pressed", [&] { stage().mouseDown(120, 120); }, 0.15, true, true},
        {"dragged off, still pressed", [&] { stage().mouseMove(300, 300, true); }, 0.15, true, false},
        {"released elsewhere", [&] { stage().mouseUp(300, 300); }, 0, false, false},
        {"pressed elsewhere, released over it",
         [&] {
             // The press began outside, so the release over the button leaves just the hover tint
             // of 0.075.
             stage().mouseDown(300, 300);
             stage().mouseMove(120, 120, true);
             stage().mouseUp(120, 120);
         },
         0.075, false, true},
    };
    for (const auto& s : steps) {
        s.act();
        settle();
        EXPECT_NEAR(tint(), s.tint, 1e-6) << s.what;
        EXPECT_EQ(button->down, s.down) << s.what;
        EXPECT_EQ(button->over, s.over) << s.what;
        EXPECT_DOUBLE_EQ(button->alpha(), 1) << s.what;
    }
}

TEST_F(MouseButtonTest, OwnersClickListenersRunAfterThePress) {
    bool downWhenOwnerHeard = false;
    button->addEventListener(platform::MouseEvent::MOUSE_DOWN,
                             [&](platform::Event&) { downWhenOwnerHeard = button->down; });
    // The button's own handler was added when it was built, ahead of the owner's, so down is
    // already true when the owner hears the event.
    stage().mouseDown(110, 110);
    EXPECT_TRUE(downWhenOwnerHeard);
}

TEST_F(MouseButtonTest, ADisabledButtonIsFadedAndDeaf) {
    stage().mouseDown(110, 110);
    EXPECT_TRUE(button->down);
    EXPECT_FALSE(button->set_enabled(false));
    EXPECT_FALSE(button->down) << "disabling ends the press";
    settle();
    // A tint of 1 means a red multiplier of 0: the button's own colour is gone entirely.
    EXPECT_NEAR(tint(), 1, 1e-6);
    EXPECT_NEAR(button->alpha(), 0.5, 1e-6);
    stage().mouseUp(110, 110);
    stage().mouseDown(110, 110);
    EXPECT_FALSE(button->down) << "no mouse input while disabled";
    button->set_enabled(true);
    settle();
    EXPECT_NEAR(button->alpha(), 1, 1e-6);
    // The pointer still rests over the button, so the bound leaves room for the hover tint of
    // 0.075 but not for the pressed 0.15.
    EXPECT_LT(tint(), 0.1);
}

TEST_F(MouseButtonTest, ArrivingOnTheStageSetsTheLookAtOnce) {
    auto fresh = std::make_shared<MouseButton>();
    fresh->set_enabled(false);
    stage().addChild(fresh);
    // Read before any frame has run, so a fade could not have got this far.
    EXPECT_NEAR(1 - fresh->colorTransform().redMultiplier, 1, 1e-6) << "no fade on arrival";
    EXPECT_NEAR(fresh->alpha(), 0.5, 1e-6);
    stage().removeChild(fresh.get());
    // A release that reaches the stage after the button has left must do no harm.
    stage().mouseUp(0, 0);
}

} // namespace
