// The real start-up on a desktop that can be touched: a finger (on the development platform, the
// mouse) puts the game into its touch form, with touch buttons, the skip button and the swipe
// hints, and a key puts it back; during the ending a touch brings up the skip button and a tap on
// it ends the ending as Escape does, there and on a mobile platform, which is always in touch form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ShellRig.h"
#include "hud/HUD.h"
#include "hud/buttons/Button.h"
#include "input/Tutorial.h"
#include "overworld/Overworld.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "render/Transition.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "support/FinishedGarden.h"
#include "support/Keys.h"

namespace {

// How a finger reaches the game: a real touch on a touch screen, or the development mouse.
struct Route {
    const char* name;
    TargetPlatform platform;
    bool touchScreen;
    std::function<void(platform::Stage& stage, double x, double y)> tap;
};

void PrintTo(const Route& r, std::ostream* os) {
    *os << r.name;
}

void fingerTap(platform::Stage& stage, double x, double y) {
    stage.touch(platform::TouchEvent::TOUCH_BEGIN, 7, x, y);
    stage.touch(platform::TouchEvent::TOUCH_END, 7, x, y);
}

void mouseTap(platform::Stage& stage, double x, double y) {
    stage.mouseMove(x, y, false);
    stage.mouseDown(x, y);
    stage.mouseUp(x, y);
}

const Route FINGER{"TouchScreen", TargetPlatform::PC, true, fingerTap};
const Route MOUSE{"DevelopmentMouse", TargetPlatform::Dev, false, mouseTap};
// A mobile platform is always in its touch form.
const Route ANDROID{"Android", TargetPlatform::Android, true, fingerTap};

class TouchForm : public ::testing::TestWithParam<Route> {
  protected:
    void start(const Route& route, const std::string& progress = "") {
        if (!progress.empty()) {
            std::filesystem::create_directories(rig->storage());
            std::ofstream(rig->storage() / "progress.json") << progress;
        }
        static_cast<platform::HeadlessBackend&>(rig->app->backend()).setSupportsTouch(route.touchScreen);
        GameHooks::install();
        Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
        rig->main = Main::create(*rig->app, route.platform);
        ASSERT_TRUE(rig->frameUntil([&] { return rig->main->loaded.load(); })) << "never loaded";
        ASSERT_TRUE(rig->frameUntil([&] { return !rig->main->loading; })) << "preloader never removed";
        garden = Main::overworld;
        ASSERT_TRUE(garden);
        hud = std::dynamic_pointer_cast<HUD>(Scene::hud);
        ASSERT_TRUE(hud);
        // The light that hands over from the preloader would take the first taps.
        ASSERT_TRUE(rig->frameUntil([] { return !Scene::light->visible(); }));
    }
    void press(int keyCode) {
        rig->app->stage().keyDown(keyCode);
        rig->frame();
        rig->app->stage().keyUp(keyCode);
        rig->frame();
    }
    void tap(double x, double y) {
        GetParam().tap(rig->app->stage(), x, y);
        rig->frame();
    }
    bool touchForm() const {
        return Main::touchscreen && hud->touchscreen() && dynamic_cast<Button*>(hud->undo.get()) &&
               dynamic_cast<Button*>(hud->reset.get()) && hud->skip;
    }
    bool keyForm() const {
        return !Main::touchscreen && !hud->touchscreen() && !dynamic_cast<Button*>(hud->undo.get()) &&
               !hud->skip;
    }
    // Down sends the title away, then steps out through the final gate into the tour.
    void walkOutIntoTheTour() {
        press(DOWN);
        ASSERT_TRUE(
            rig->frameUntil([&] { return !garden->titleScreen && garden->state == PlayerState::Still; }));
        press(DOWN);
        ASSERT_TRUE(rig->frameUntil([&] { return garden->ending; })) << "the tour never began";
    }
    // The middle of the skip button on the stage.
    platform::Point skipCentre() const { return hud->skip->localToGlobal({36, 36}); }

    std::unique_ptr<shelltest::ShellRig> rig = std::make_unique<shelltest::ShellRig>();
    std::shared_ptr<Overworld> garden;
    std::shared_ptr<HUD> hud;
};

} // namespace

TEST_P(TouchForm, AFingerSwitchesToTouchButtonsAndAKeySwitchesBack) {
    start(GetParam());
    // The new game's walk in through the gate ends with the title, waiting for the player.
    ASSERT_TRUE(rig->frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }));
    EXPECT_TRUE(keyForm());

    tap(300, 300);
    ASSERT_TRUE(touchForm());
    EXPECT_TRUE(Tutorial::swipeStack && Tutorial::swipeMultiple) << "no swipe hints in the touch form";
    EXPECT_FALSE(hud->skip->visible()) << "the skip button shows outside the ending";
    EXPECT_EQ(hud->skip->parent(), hud.get());
    const auto undoButton = hud->undo;

    press(RIGHT);
    EXPECT_TRUE(keyForm());
    EXPECT_EQ(hud->undo->parent(), hud->controls.get());
    EXPECT_EQ(undoButton->parent(), nullptr) << "the touch buttons stay on the screen";

    // The same buttons come back, with the enabled mark the prompts had meanwhile.
    hud->undo->set_enabled(true);
    tap(300, 300);
    ASSERT_TRUE(touchForm());
    EXPECT_EQ(hud->undo, undoButton);
    EXPECT_TRUE(hud->undo->enabled);

    // A tap on the thought bubble closes it at once.
    garden->showThoughtBubble("A tap closes me");
    ASSERT_TRUE(rig->frameUntil([] { return Scene::bubble->visible(); }, 120));
    rig->frame();
    const platform::Rectangle bubble = Scene::bubble->getBounds(nullptr);
    tap(bubble.x + bubble.width / 2, bubble.y + bubble.height / 2);
    EXPECT_TRUE(rig->frameUntil([] { return !Scene::bubble->visible(); }, 60)) << "the tapped bubble stays";

    // A tap on the menu button opens the settings.
    const platform::Point menu = hud->menu->localToGlobal({32, 32});
    tap(menu.x, menu.y);
    ASSERT_TRUE(garden->menu) << "the menu button opened nothing";
}

// Where the skip button is tapped: over the garden, or where a light fade of the tour lies over it
// (the light takes the tap as a display object, the tap is still the button's).
struct SkipMoment {
    const char* name;
    std::function<bool()> when;
};

// The ending's touches, also on a mobile platform.
class TouchFormEnding : public TouchForm {};

TEST_P(TouchFormEnding, DuringTheEndingATouchShowsSkipAndATapOnItEndsTheEnding) {
    const SkipMoment moments[] = {
        {"over the garden", [] { return Scene::light->alpha() == 0 && !Scene::light->visible(); }},
        {"through the light", [] { return Scene::light->alpha() > 0.3 && Scene::light->alpha() < 0.7; }},
    };
    for (const SkipMoment& moment : moments) {
        SCOPED_TRACE(moment.name);
        if (rig->main) {
            // Each moment plays from a fresh start.
            garden.reset();
            hud.reset();
            rig.reset();
            rig = std::make_unique<shelltest::ShellRig>();
        }
        start(GetParam(), finishedGarden());
        walkOutIntoTheTour();
        ASSERT_TRUE(rig->frameUntil(moment.when, 1200));
        ASSERT_FALSE(garden->endingText);

        tap(200, 200);
        ASSERT_TRUE(touchForm());
        ASSERT_TRUE(hud->skip->visible()) << "no skip button after a touch during the tour";
        EXPECT_FALSE(garden->ended) << "a touch before the text ends the ending";

        const platform::Point at = skipCentre();
        tap(at.x, at.y);
        EXPECT_TRUE(garden->ended) << "the tap on skip did not end the ending";
        EXPECT_TRUE(rig->frameUntil([&] { return !hud->skip->visible(); }, 120));
        // As after Escape: under the light the ending is over.
        EXPECT_TRUE(rig->frameUntil([&] { return !garden->ending; }, 600));
    }
}

TEST_P(TouchFormEnding, OnceTheEndingTextShowsATouchEndsTheEnding) {
    start(GetParam(), finishedGarden());
    walkOutIntoTheTour();
    // Coarse frames through the tour: its timers and tweens still fire in order.
    for (int i = 0; i < 3000 && !garden->endingText; ++i) {
        rig->fresh.clock.advance(0.1);
        rig->app->frame();
    }
    ASSERT_TRUE(garden->endingText) << "the tour never reached its text";
    tap(200, 200);
    EXPECT_TRUE(garden->ended);
    EXPECT_TRUE(rig->frameUntil([&] { return !garden->ending; }, 600));
}

INSTANTIATE_TEST_SUITE_P(Routes, TouchForm, ::testing::Values(FINGER, MOUSE),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Routes, TouchFormEnding, ::testing::Values(FINGER, MOUSE, ANDROID),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchFormWithoutATouchScreen, TouchesLeaveTheKeyFormAlone) {
    shelltest::ShellRig rig;
    GameHooks::install();
    Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
    rig.main = Main::create(*rig.app, TargetPlatform::PC);
    ASSERT_TRUE(rig.frameUntil([&] { return rig.main->loaded.load() && !rig.main->loading; }));
    fingerTap(rig.app->stage(), 300, 300);
    mouseTap(rig.app->stage(), 300, 300);
    rig.frame();
    EXPECT_FALSE(Main::touchscreen);
    auto hud = std::dynamic_pointer_cast<HUD>(Scene::hud);
    ASSERT_TRUE(hud);
    EXPECT_FALSE(hud->skip);
    EXPECT_FALSE(dynamic_cast<Button*>(hud->undo.get()));
}
