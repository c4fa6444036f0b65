// The touch buttons: fades between shown and hidden, the pressed pose under a real touch that
// slides off and back, the tints and the highlight pulse, each kind's hit area, and the skip
// button's auto-hide.
#include <gtest/gtest.h>

#include <memory>

#include "HUDRig.h"
#include "hud/buttons/Drag.h"
#include "hud/buttons/Menu.h"
#include "hud/buttons/Remove.h"
#include "hud/buttons/Reset.h"
#include "hud/buttons/Skip.h"
#include "hud/buttons/Undo.h"
#include "platform/TouchEvent.h"
#include "render/Animation.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"

namespace {

using platform::TouchEvent;
using V = ButtonVisibilityState;

// Puts buttons of each kind at (100, 100) and offers helpers to read their pose and run time on.
class TouchButtonTest : public HUDRig {
  protected:
    TouchButtonTest() {
        for (const char* sheet : {"Button", "Undo", "Reset", "Menu", "Skip", "Remove"})
            stubsheets::add(sheet, {"up", "down", "down_to_up"});
    }
    template <class Kind> std::shared_ptr<Kind> placed() {
        auto b = std::make_shared<Kind>();
        b->setX(100);
        b->setY(100);
        stage().addChild(b);
        return b;
    }
    // Gives an empty name when no animation has been set, so a comparison fails instead of reading
    // through null.
    static std::string pose(const std::shared_ptr<DisplayListSpritesheetView>& v) {
        auto& a = v->view->animator->animation;
        return a ? a->name : "";
    }
    // Steps in frames of 0.05 s. The small allowance keeps rounding from adding a frame: ten
    // additions of 0.05 can end just below 0.5, which would otherwise start an eleventh step.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05)
            step(0.05);
    }
};

TEST_F(TouchButtonTest, FadesKeepTheirStateAndCutIntoEachOther) {
    auto b = placed<buttons::Undo>();
    EXPECT_EQ(b->state, V::Shown);
    b->hide(0.5);
    EXPECT_EQ(b->state, V::Hiding);
    step(0.2);
    // A second hide during the fade out must not break it off; the alpha after it is still above
    // 0.
    b->hide(0.5);
    step(0.1);
    const double midway = b->alpha();
    EXPECT_GT(midway, 0);
    b->show(0.5);
    EXPECT_EQ(b->state, V::Showing) << "a show cuts into the fade-out";
    step(0.05);
    EXPECT_GE(b->alpha(), midway) << "from the alpha reached, not from 0";
    run(1);
    EXPECT_EQ(b->state, V::Shown);
    EXPECT_DOUBLE_EQ(b->alpha(), 1);
    b->show(0.3);
    // No frame passes between the two calls: a hide without a duration takes effect within the
    // call, whatever was asked just before.
    b->hide();
    EXPECT_EQ(b->state, V::Hidden) << "no duration: at once";
    EXPECT_FALSE(b->visible());
    b->show(0.3);
    EXPECT_TRUE(b->visible()) << "a fade-in shows the button at once";
    run(0.5);
    EXPECT_EQ(b->state, V::Shown);
    b->hide(0);
    EXPECT_EQ(b->state, V::Hidden) << "a fade of no length ends within the call";
}

TEST_F(TouchButtonTest, ATouchPressesSlidesOffAndBackAndReleases) {
    auto b = placed<buttons::Undo>();
    auto& s = stage();
    // The button's corner is at (100, 100), so this touch lands 30 in from each edge, and (400,
    // 400) is well clear of it.
    s.touch(TouchEvent::TOUCH_BEGIN, 0, 130, 130);
    EXPECT_EQ(pose(b->button), "down");
    EXPECT_EQ(pose(b->icon), "down");
    s.touch(TouchEvent::TOUCH_MOVE, 0, 400, 400);
    EXPECT_FALSE(b->over);
    EXPECT_EQ(pose(b->button), "down_to_up") << "sliding off releases";
    s.touch(TouchEvent::TOUCH_MOVE, 0, 130, 130);
    EXPECT_EQ(pose(b->button), "down") << "and sliding back presses again";
    s.touch(TouchEvent::TOUCH_END, 0, 130, 130);
    EXPECT_FALSE(b->down);
    EXPECT_EQ(pose(b->icon), "down_to_up");
    // A touch ending elsewhere while the button rests holds "up" with no release.
    s.touch(TouchEvent::TOUCH_BEGIN, 1, 400, 400);
    s.touch(TouchEvent::TOUCH_END, 1, 400, 400);
    // The pose is "up" and not "down_to_up": the release animation belongs to a button that was
    // pressed.
    EXPECT_EQ(pose(b->button), "up");
    b->set_enabled(false);
    // The disabled button must ignore the whole touch, so the pose stays at "up" as well.
    s.touch(TouchEvent::TOUCH_BEGIN, 0, 130, 130);
    EXPECT_FALSE(b->down) << "a disabled button is not pressed";
    EXPECT_EQ(pose(b->button), "up");
    s.touch(TouchEvent::TOUCH_END, 0, 130, 130);
}

TEST_F(TouchButtonTest, TintsByStateAndAPulseWhileHighlighted) {
    auto b = placed<buttons::Reset>();
    auto rgb = [](const std::shared_ptr<DisplayListSpritesheetView>& v) {
        return std::vector<double>{v->view->red, v->view->green, v->view->blue};
    };
    struct Case {
        bool enabled, highlighted;
        std::vector<double> frame, icon;
    };
    // The last two rows are the same because a disabled button doesn't show its highlight; the
    // flag is kept and takes effect once the button is enabled.
    const std::vector<Case> cases = {
        {true, false, {1, 1, 1}, {0.37, 0.37, 0.38}},
        {false, false, {0.8, 0.8, 0.8}, {0.59, 0.59, 0.6}},
        {false, true, {0.8, 0.8, 0.8}, {0.59, 0.59, 0.6}},
    };
    for (const auto& c : cases) {
        b->set_enabled(c.enabled);
        b->set_highlighted(c.highlighted);
        // Tints fade in, so they are compared only after half a second.
        run(0.5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rgb(b->button)[i], c.frame[i], 1e-6) << c.enabled << c.highlighted;
            EXPECT_NEAR(rgb(b->icon)[i], c.icon[i], 1e-6) << c.enabled << c.highlighted;
        }
    }
    // Enabling a highlighted button starts the pulse: the frame dips towards 0.41 and comes back.
    b->set_enabled(true);
    // Starting each at the opposite end makes the first sample replace it where needed.
    double lowest = 1, highest = 0;
    // Forty samples cover two seconds. The limits of 0.45 and 0.95 leave some room around 0.41 and
    // 1, since a sample seldom falls exactly on a turning point.
    for (int i = 0; i < 40; ++i) {
        step(0.05);
        lowest = std::min(lowest, b->button->view->red.get());
        highest = std::max(highest, b->button->view->red.get());
    }
    EXPECT_LT(lowest, 0.45);
    EXPECT_GT(highest, 0.95);
    b->set_highlighted(false);
    run(0.5);
    EXPECT_NEAR(b->button->view->red, 1, 1e-6) << "leaving the highlight ends the pulse";
    run(0.5);
    // Checked again half a second later, because a pulse still running could pass through 1 by
    // chance.
    EXPECT_NEAR(b->button->view->red, 1, 1e-6);
}

TEST_F(TouchButtonTest, EachKindsHitArea) {
    // left and right tell whether the area reaches past that side of the button; bottom is how far
    // down it goes from the button's corner.
    struct Case {
        const char* kind;
        std::shared_ptr<Button> button;
        bool left, right;
        double bottom;
    };
    // All five lie on the same spot, which is why each button is asked directly instead of sending
    // touches through the stage.
    const std::vector<Case> cases = {
        {"Undo", placed<buttons::Undo>(), false, false, 72},
        {"Reset", placed<buttons::Reset>(), false, true, 72},
        {"Menu", placed<buttons::Menu>(), true, false, 72},
        {"Skip", placed<buttons::Skip>(), false, true, 79.2},
        {"Remove", placed<buttons::Remove>(), false, false, 72},
    };
    for (const auto& c : cases) {
        // The test takes stage coordinates, so the button's position of 100 is added to points
        // given relative to its corner.
        auto hits = [&](double x, double y) { return c.button->hitTestPoint(100 + x, 100 + y, true); };
        EXPECT_EQ(hits(-4, 0), c.left) << c.kind;
        EXPECT_EQ(hits(68, 0), c.right) << c.kind;
        // The edge is pinned from both sides, 0.1 above and 0.1 below. For Skip that means 79.1
        // hits and 79.3 misses, 7.2 further down than the others.
        EXPECT_TRUE(hits(2, c.bottom - 0.1)) << c.kind;
        EXPECT_FALSE(hits(2, c.bottom + 0.1)) << c.kind;
    }
    // EXPECT_THROW checks the type alone, so the inner catch compares the text and throws the same
    // error on for the macro to see.
    EXPECT_THROW(
        {
            try {
                buttons::Drag drag;
            } catch (const platform::Error& e) {
                EXPECT_STREQ(e.what(), "Spritesheet does not exist: Drag");
                throw;
            }
        },
        platform::Error);
}

TEST_F(TouchButtonTest, SkipHidesThreeSecondsAfterItWasLastShown) {
    auto b = placed<buttons::Skip>();
    b->hide();
    EXPECT_FALSE(b->hideTimer);
    b->show(0.5);
    run(2);
    // This second show, at 2 s, starts the three seconds again. At 4.9 s the button is still
    // shown, although the first timer would have ended at 3 s; at 5.1 s the new one has run out
    // and the fade has begun.
    b->show(0.5);
    run(2.9);
    EXPECT_EQ(b->state, V::Shown) << "the first timer never fires";
    run(0.2);
    EXPECT_EQ(b->state, V::Hiding);
    // The timer is dropped once it has fired, so an empty hideTimer means no hide is waiting.
    EXPECT_FALSE(b->hideTimer);
    run(0.6);
    EXPECT_EQ(b->state, V::Hidden);
    b->show();
    EXPECT_TRUE(b->visible()) << "no duration: at once, and still the timer";
    EXPECT_TRUE(b->hideTimer);
}

} // namespace
