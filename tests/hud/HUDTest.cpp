// The HUD's layout at design size and larger, its group fades, the gamepad switch, and layouts
// asked for off the stage or with no safe area.
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "HUDRig.h"
#include "devices/SafeArea.h"
#include "hud/prompts/ControlPrompt.h"
#include "platform/Error.h"
#include "platform/Tween.h"
#include "support/PlainTouchButtons.h"

namespace {

using State = ControlsVisibilityState;

// One screen size and mode with the layout expected for it. The panel is given as x, y, width and
// height in stage coordinates.
struct LayoutCase {
    const char* name;
    int stageW, stageH;
    bool gamepad;
    double scale, x;
    // The y of the menu, undo and reset rows, from top to bottom.
    double rows[3];
    platform::Rectangle panel;
};

class HUDLayout : public HUDRig, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HUDLayout, PlacesPromptsAndPanelInsideTheSafeArea) {
    const LayoutCase& c = GetParam();
    stage().resize(c.stageW, c.stageH);
    auto hud = onStage();
    hud->set_gamepad(c.gamepad);
    // onStage() has already laid out the keyboard form, so in the gamepad cases its panel, 160
    // wide, was drawn first. Bounds of 136 afterwards show that a new layout replaces the old
    // drawing instead of adding to it.
    hud->onResize();

    int row = 0;
    for (const auto& control : {hud->menu, hud->undo, hud->reset}) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(control->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(control->scaleY(), c.scale);
        EXPECT_DOUBLE_EQ(control->x(), c.x);
        // The gtest macros evaluate each argument once, so the increment moves on exactly one row
        // per control.
        EXPECT_DOUBLE_EQ(control->y(), c.rows[row++]);
    }
    const platform::Rectangle panel = hud->controls->graphics().bounds();
    EXPECT_NEAR(panel.x, c.panel.x, 0.01);
    EXPECT_NEAR(panel.y, c.panel.y, 0.01);
    EXPECT_NEAR(panel.width, c.panel.width, 0.01);
    EXPECT_NEAR(panel.height, c.panel.height, 0.01);
}

// The scale is the smaller of width / 756 and height / 504: 1512 x 504 gives min(2, 1) = 1, and
// 1512 x 1008 gives 2. At scale 1 the rows are 30 apart for the keyboard and 35 for the gamepad,
// and the panel is 3 * 30 + 22 = 112 or 3 * 35 + 17 = 122 high. At scale 2 all of these double,
// the margins included.
INSTANTIATE_TEST_SUITE_P(
    Screens, HUDLayout,
    ::testing::Values(
        LayoutCase{"design_keyboard", 756, 504, false, 1, 37, {32, 62, 92}, {16, 16, 160, 112}},
        LayoutCase{"design_gamepad", 756, 504, true, 1, 37, {32, 67, 102}, {16, 16, 136, 122}},
        LayoutCase{"wide_keyboard", 1512, 504, false, 1, 37, {32, 62, 92}, {16, 16, 160, 112}},
        LayoutCase{"double_keyboard", 1512, 1008, false, 2, 74, {64, 124, 184}, {32, 32, 320, 224}},
        LayoutCase{"double_gamepad", 1512, 1008, true, 2, 74, {64, 134, 204}, {32, 32, 272, 244}}),
    [](const auto& info) { return std::string(info.param.name); });

using HUDTest = HUDRig;

// No stage is involved here, so positions and scales are still the defaults. The child order also
// differs from the row order: undo is the second row but the third child.
TEST_F(HUDTest, FreshHUDIsShownInKeyboardFormWithControlsUnplaced) {
    auto hud = std::make_shared<HUD>();
    EXPECT_EQ(hud->state, State::Shown);
    EXPECT_FALSE(hud->gamepad);
    EXPECT_EQ(hud->skip, nullptr);
    for (const auto& control : {hud->menu, hud->undo, hud->reset}) {
        EXPECT_EQ(control->x(), 0);
        EXPECT_EQ(control->scaleX(), 1);
        EXPECT_TRUE(control->enabled);
    }
    // Menu, reset, undo: the order the group holds them in.
    ASSERT_EQ(hud->controls->numChildren(), 3);
    EXPECT_EQ(hud->controls->getChildAt(0), hud->menu);
    EXPECT_EQ(hud->controls->getChildAt(1), hud->reset);
    EXPECT_EQ(hud->controls->getChildAt(2), hud->undo);
}

TEST_F(HUDTest, SafeAreaFurtherInIsUsedAsItIs) {
    extension::safearea::SafeArea::safeArea = std::make_shared<const platform::Rectangle>(40, 30, 676, 444);
    auto hud = onStage();
    // Here 676 / 756 is about 0.894 and 444 / 504 about 0.881, so the height decides. The menu
    // lands at x = 40 + 29 * 0.881, about 65.5. Offsets count from the area's own corner, with no
    // further margin added.
    const double s = std::min(676 / 756.0, 444 / 504.0);
    EXPECT_DOUBLE_EQ(hud->menu->x(), 40 + 29 * s);
    EXPECT_DOUBLE_EQ(hud->menu->y(), 30 + 24 * s);
    EXPECT_NEAR(hud->controls->graphics().bounds().x, 40 + 8 * s, 0.01);
}

TEST_F(HUDTest, WithoutMenuControlTheRowsMoveUpAndThePanelIsShorter) {
    auto hud = onStage();
    // The layout goes by the HUD's own pointer, so clearing it gives the first row to undo.
    hud->menu.reset();
    for (bool pad : {false, true}) {
        hud->set_gamepad(pad);
        hud->onResize();
        EXPECT_DOUBLE_EQ(hud->undo->y(), 32);
        EXPECT_DOUBLE_EQ(hud->reset->y(), pad ? 67 : 62);
        // One row less than the full panel: 112 - 30 = 82 for the keyboard and 122 - 35 = 87 for
        // the gamepad.
        EXPECT_NEAR(hud->controls->graphics().bounds().height, pad ? 87 : 82, 0.01);
    }
}

TEST_F(HUDTest, TouchFormPlacesButtonsInTheCornersWithoutPanel) {
    // Both the touchscreen flag and the button maker have to be in place before the HUD is built,
    // since its constructor chooses the form and creates the controls.
    Main::touchscreen = true;
    testsupport::PlainTouchButtons buttons;
    HUD::useTouchButtons(buttons);
    auto hud = onStage();
    ASSERT_NE(hud->skip, nullptr);
    EXPECT_EQ(hud->skip->parent(), hud.get());
    // The right-hand buttons count from the far edges: 756 - 72 = 684, undo another 64 to the left
    // at 620, and skip at 504 - 80 = 424.
    const std::pair<std::shared_ptr<HUDElement>, platform::Point> expected[] = {
        {hud->menu, {8, 8}}, {hud->undo, {620, 8}}, {hud->reset, {684, 8}}, {hud->skip, {684, 424}}};
    for (const auto& [control, at] : expected) {
        EXPECT_DOUBLE_EQ(control->x(), at.x);
        EXPECT_DOUBLE_EQ(control->y(), at.y);
    }
    EXPECT_TRUE(hud->controls->graphics().empty());

    // The gamepad switch leaves touch buttons alone but lays out again.
    hud->menu->setX(99);
    // The 99 is a marker: x returning to 8 proves that a layout ran, although the button's own
    // gamepad flag stays false.
    hud->set_gamepad(true);
    EXPECT_FALSE(hud->menu->gamepad);
    EXPECT_DOUBLE_EQ(hud->menu->x(), 8);
}

TEST_F(HUDTest, TouchFormWithoutButtonMakerFailsClearly) {
    Main::touchscreen = true;
    // This test registers no button maker, so the constructor has nothing to create touch buttons
    // with and throws instead of leaving the controls null.
    EXPECT_THROW(HUD(), platform::Error);
}

TEST_F(HUDTest, GamepadSwitchReachesThePromptsAndSameValueDoesNothing) {
    auto hud = onStage();
    hud->set_gamepad(true);
    for (const auto& control : {hud->menu, hud->undo, hud->reset}) {
        // The HUD holds its controls as plain HUDElement pointers; the key, glyph and label parts
        // are reached through ControlPrompt.
        auto prompt = std::dynamic_pointer_cast<ControlPrompt>(control);
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->gamepad);
        EXPECT_TRUE(prompt->gamepadControl->visible());
        EXPECT_FALSE(prompt->keyboardControl->visible());
        // The label stands 20 further left than beside a keyboard key, where it is at 58.
        EXPECT_DOUBLE_EQ(prompt->label->x(), 38);
    }
    // Third row in gamepad spacing: 32 + 2 * 35. The switch laid out by itself, with no onResize()
    // call after it.
    EXPECT_DOUBLE_EQ(hud->reset->y(), 102);

    // No layout when the mode does not change.
    hud->reset->setY(5);
    // True comes back although nothing changed, so the result can't be read as a sign of a change.
    // The marker y of 5 would be overwritten if a layout ran.
    EXPECT_TRUE(hud->set_gamepad(true));
    EXPECT_DOUBLE_EQ(hud->reset->y(), 5);

    hud->set_gamepad(false);
    auto undo = std::dynamic_pointer_cast<ControlPrompt>(hud->undo);
    EXPECT_FALSE(undo->gamepadControl->visible());
    EXPECT_TRUE(undo->keyboardControl->visible());
    EXPECT_DOUBLE_EQ(undo->label->x(), 58);
    EXPECT_DOUBLE_EQ(hud->reset->y(), 92);
}

TEST_F(HUDTest, LayoutAskedOffTheStageWaitsForTheStage) {
    auto hud = std::make_shared<HUD>();
    hud->set_gamepad(true);
    hud->onResize();
    EXPECT_TRUE(hud->layoutPending());
    EXPECT_EQ(hud->menu->x(), 0);
    EXPECT_EQ(hud->menu->scaleX(), 1);

    // Joining the stage is enough to run the waiting layout; no second onResize() is made. The
    // reset row at 102 shows that it uses the gamepad mode chosen while off the stage.
    stage().addChild(hud);
    EXPECT_FALSE(hud->layoutPending());
    EXPECT_DOUBLE_EQ(hud->menu->x(), 37);
    EXPECT_DOUBLE_EQ(hud->reset->y(), 102);
}

TEST_F(HUDTest, SafeAreaOfNoSizeKeepsTheLastUsableScale) {
    stage().resize(1512, 1008);
    auto hud = onStage();
    // The scale before the change has to differ from 1, or keeping the last one could not be told
    // from falling back to the default.
    ASSERT_DOUBLE_EQ(hud->menu->scaleX(), 2);
    // Taken literally, this area gives a scale of min(0 / 756, 0 / 504) = 0, which would shrink
    // the controls to nothing.
    extension::safearea::SafeArea::safeArea = std::make_shared<const platform::Rectangle>(0, 0, 0, 0);
    hud->onResize();
    EXPECT_DOUBLE_EQ(HUD::getScale(stage()), 2);
    for (const auto& control : {hud->menu, hud->undo, hud->reset}) {
        EXPECT_DOUBLE_EQ(control->scaleX(), 2);
        EXPECT_TRUE(std::isfinite(control->x()));
        EXPECT_TRUE(std::isfinite(control->y()));
    }
}

TEST_F(HUDTest, OneButtonModeKeepsTheGroupOffTheDisplayList) {
    // The flag is set before building, as the HUD decides then whether to add the group. Without a
    // parent the group still fades, changes state and gets its panel drawn, so callers need no
    // special case.
    Main::oneButton = true;
    auto hud = onStage();
    EXPECT_EQ(hud->controls->parent(), nullptr);
    hud->hide(0.5);
    step(1);
    EXPECT_EQ(hud->state, State::Hidden);
    EXPECT_FALSE(hud->controls->graphics().empty());
}

TEST_F(HUDTest, BuildingOffTheMainThreadFails) {
    std::string message;
    // An exception leaving a thread's function ends the whole program, so it is caught inside the
    // worker and only its text is carried out. The text is read after join(), which orders the two
    // threads' accesses.
    std::thread worker([&] {
        try {
            HUD hud;
        } catch (const platform::Error& e) {
            message = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(message, "The HUD must be built on the main thread");
    // The refused construction must leave no running tween behind.
    EXPECT_EQ(platform::Tween::count(), 0u);
}

TEST_F(HUDTest, ChangesAskedForFromAnotherThreadHappenOnTheMainThread) {
    auto hud = onStage();
    std::thread worker([&] {
        hud->set_gamepad(true);
        hud->hide(std::nullopt);
    });
    // After the join both calls have certainly returned, so the unchanged mode and state below
    // mean that the work was put off, not that it had yet to be asked for.
    worker.join();
    EXPECT_FALSE(hud->gamepad);
    EXPECT_EQ(hud->state, State::Shown);
    // The next frame carries out both waiting calls, and the gamepad switch brings its layout with
    // it.
    app->frame();
    EXPECT_TRUE(hud->gamepad);
    EXPECT_DOUBLE_EQ(hud->reset->y(), 102);
    EXPECT_EQ(hud->state, State::Hidden);
}

// --- Group fades ----------------------------------------------------------------------------

enum class Op { HideFade, HideNow, ShowFade, ShowNow, HideZero };

// Turns a table entry into a call. HideNow passes no duration and HideZero passes a duration of 0;
// they are separate inputs that must end the same way.
void run(HUD& hud, Op op) {
    switch (op) {
    case Op::HideFade:
        hud.hide(0.5);
        break;
    case Op::HideNow:
        hud.hide(std::nullopt);
        break;
    case Op::ShowFade:
        hud.show(0.5);
        break;
    case Op::ShowNow:
        hud.show(std::nullopt);
        break;
    case Op::HideZero:
        hud.hide(0.0);
        break;
    }
}

// One row of the state table: the calls that bring the HUD to its starting state, the call under
// test, and what must hold directly afterwards and once the fades are over.
struct FadeCase {
    const char* name;
    std::vector<Op> before; // each followed by 0.1 s
    Op op;
    State now;         // right after op
    State settled;     // a second later
    double alpha;      // a second later
    bool mouseEnabled; // set by every call
};

class HUDFades : public HUDRig, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(HUDFades, FollowTheStateTable) {
    const FadeCase& c = GetParam();
    auto hud = onStage();
    for (Op op : c.before) {
        run(*hud, op);
        // A tenth of a second is well short of the 0.5 s fades, so a fade begun here is still
        // running when the next call cuts in.
        step(0.1);
    }
    run(*hud, c.op);
    EXPECT_EQ(hud->state, c.now);
    // Mouse input follows the call itself and not the end of the fade: a group fading out is deaf
    // from the start.
    EXPECT_EQ(hud->controls->mouseEnabled(), c.mouseEnabled);
    // Ten short frames make one second, twice the length of a fade, so its completion has run by
    // the end.
    for (int i = 0; i < 10; ++i)
        step(0.1);
    EXPECT_EQ(hud->state, c.settled);
    EXPECT_NEAR(hud->controls->alpha(), c.alpha, 1e-9);
    EXPECT_EQ(hud->controls->visible(), c.alpha > 0);
}

// Names read as starting state, then call. To be caught while showing, the HUD must be hidden
// first, because a show on a shown HUD leaves it Shown and starts no fade. In hiding_show_fade,
// for example, the fade out runs 0.1 s, the call turns Hiding into Showing, and a second later it
// is Shown with alpha 1.
INSTANTIATE_TEST_SUITE_P(
    Table, HUDFades,
    ::testing::Values(
        FadeCase{"shown_hide_fade", {}, Op::HideFade, State::Hiding, State::Hidden, 0, false},
        FadeCase{"shown_hide_now", {}, Op::HideNow, State::Hidden, State::Hidden, 0, false},
        FadeCase{"shown_show", {}, Op::ShowFade, State::Shown, State::Shown, 1, true},
        FadeCase{"hiding_hide_again", {Op::HideFade}, Op::HideFade, State::Hiding, State::Hidden, 0, false},
        FadeCase{"hiding_hide_now", {Op::HideFade}, Op::HideNow, State::Hidden, State::Hidden, 0, false},
        FadeCase{"hiding_show_fade", {Op::HideFade}, Op::ShowFade, State::Showing, State::Shown, 1, true},
        FadeCase{"hiding_show_now", {Op::HideFade}, Op::ShowNow, State::Shown, State::Shown, 1, true},
        FadeCase{"hidden_hide", {Op::HideNow}, Op::HideFade, State::Hidden, State::Hidden, 0, false},
        FadeCase{"hidden_show_fade", {Op::HideNow}, Op::ShowFade, State::Showing, State::Shown, 1, true},
        FadeCase{"hidden_show_now", {Op::HideNow}, Op::ShowNow, State::Shown, State::Shown, 1, true},
        FadeCase{"showing_hide_fade",
                 {Op::HideNow, Op::ShowFade},
                 Op::HideFade,
                 State::Hiding,
                 State::Hidden,
                 0,
                 false},
        FadeCase{"showing_hide_now",
                 {Op::HideNow, Op::ShowFade},
                 Op::HideNow,
                 State::Hidden,
                 State::Hidden,
                 0,
                 false},
        FadeCase{"showing_show_fade",
                 {Op::HideNow, Op::ShowFade},
                 Op::ShowFade,
                 State::Showing,
                 State::Shown,
                 1,
                 true},
        FadeCase{"zero_duration_is_at_once", {}, Op::HideZero, State::Hidden, State::Hidden, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HUDTest, ShowDuringFadeOutRunsFromTheReachedAlpha) {
    auto hud = onStage();
    hud->hide(0.5);
    step(0.1);
    const double reached = hud->controls->alpha();
    // If the alpha were still 1 or already 0, the comparison after the show would say nothing
    // about where the new fade starts.
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 1);
    // The show starts at 0.1 s and so ends at 0.6 s. The checks come at 0.11, 0.51 and 0.71 s, so
    // the middle one lies between the end the fade out would have had and the end of the fade in.
    hud->show(0.5);
    step(0.01);
    EXPECT_GE(hud->controls->alpha(), reached);
    // The fade out's end (at 0.5 s) passes without its completion: still showing, never hidden.
    step(0.4);
    EXPECT_EQ(hud->state, State::Showing);
    step(0.2);
    EXPECT_EQ(hud->state, State::Shown);
    EXPECT_DOUBLE_EQ(hud->controls->alpha(), 1);
}

TEST_F(HUDTest, FadesRedrawCachedBitmapsOfTheControlsAtEveryStep) {
    auto hud = onStage();
    auto undo = std::dynamic_pointer_cast<ControlPrompt>(hud->undo);
    undo->label->setCacheAsBitmap(true);
    auto versions = [&] { return undo->label->cacheVersion(); };

    hud->hide(0.5);
    // Three steps reach 0.3 s of the 0.5 s fade, so the alpha is still changing in each of them
    // and each must redraw the cached label.
    for (int i = 0; i < 3; ++i) {
        const auto before = versions();
        step(0.1);
        EXPECT_GT(versions(), before) << "group fade step " << i;
    }
    // Showing at once ends the group fade, so the redraw checked next can come only from the
    // prompt's own dimming.
    hud->show(std::nullopt);
    undo->set_enabled(false);
    // Read after set_enabled(), so that only redraws made by the fade step itself count.
    const auto before = versions();
    step(0.1);
    EXPECT_GT(versions(), before) << "prompt fade";
}

// --- Prompts --------------------------------------------------------------------------------

TEST_F(HUDTest, PromptsShowFixedCaptionsAndKeys) {
    // Another language is chosen on purpose: the captions stay the same whatever it is.
    Strings::language = "fr";
    auto hud = onStage();
    const std::pair<std::shared_ptr<HUDElement>, std::pair<const char*, const char*>> rows[] = {
        {hud->menu, {"MENU", "ESC"}}, {hud->undo, {"UNDO", "Z"}}, {hud->reset, {"RESET", "R"}}};
    for (const auto& [control, texts] : rows) {
        auto prompt = std::dynamic_pointer_cast<ControlPrompt>(control);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->label->text(), texts.first);
        EXPECT_EQ(prompt->keyboardControl->text(), texts.second);
        EXPECT_DOUBLE_EQ(prompt->keyboardControl->x(), -4);
        EXPECT_DOUBLE_EQ(prompt->label->x(), 58);
        EXPECT_EQ(prompt->label->defaultTextFormat().color, 0x5E5E5Eu);
        EXPECT_EQ(prompt->label->defaultTextFormat().size, 18);
        EXPECT_FALSE(prompt->mouseEnabled());
    }
}

TEST_F(HUDTest, DisabledPromptDimsOverAFewTenthsAndComesBackFromWhereItWas) {
    auto hud = onStage();
    HUDElement& undo = *hud->undo;
    EXPECT_TRUE(undo.set_enabled(true));
    // Setting the value it already has starts no fade.
    EXPECT_EQ(platform::Tween::count(), 0u);

    EXPECT_FALSE(undo.set_enabled(false));
    step(0.1);
    const double midway = undo.alpha();
    // The dimmed look rests at alpha 0.3, so a value strictly between 0.3 and 1 means the fade is
    // under way.
    EXPECT_GT(midway, 0.3);
    EXPECT_LT(midway, 1);
    undo.set_enabled(true);
    step(0.01);
    EXPECT_GE(undo.alpha(), midway);
    step(0.3);
    EXPECT_DOUBLE_EQ(undo.alpha(), 1);

    undo.set_enabled(false);
    step(0.35);
    EXPECT_DOUBLE_EQ(undo.alpha(), 0.3);
    // A disabled prompt is dimmed but stays visible, unlike a hidden group.
    EXPECT_TRUE(undo.visible());
}

TEST_F(HUDTest, PromptFirstArrivalSetsAlphaAtOnceAndOnlyOnce) {
    auto hud = std::make_shared<HUD>();
    hud->undo->set_enabled(false);
    stage().addChild(hud);
    // No frame has run since the prompt was added, so 0.3 was set directly and not reached by a
    // tween.
    EXPECT_DOUBLE_EQ(hud->undo->alpha(), 0.3);
    EXPECT_DOUBLE_EQ(hud->reset->alpha(), 1);

    // Neither resting value, 0.3 nor 1, is used here, so a second arrival that set the alpha again
    // would show.
    hud->undo->setAlpha(0.5);
    stage().removeChild(hud);
    stage().addChild(hud);
    EXPECT_DOUBLE_EQ(hud->undo->alpha(), 0.5);
}

TEST_F(HUDTest, PromptIgnoresShowHideHighlightAndPresses) {
    auto hud = onStage();
    HUDElement& reset = *hud->reset;
    // Fading is the group's work; on a single prompt these calls change nothing. The highlight
    // flag is stored but has no look of its own and starts no tween.
    reset.hide(0.5);
    reset.show(std::nullopt);
    EXPECT_TRUE(reset.set_highlighted(true));
    EXPECT_TRUE(reset.highlighted);
    EXPECT_EQ(platform::Tween::count(), 0u);
    EXPECT_DOUBLE_EQ(reset.alpha(), 1);
    EXPECT_TRUE(reset.visible());
    // The point lies over the prompt, but prompts take no mouse input, so neither flag changes.
    stage().mouseDown(hud->reset->x() + 20, hud->reset->y() + 10);
    EXPECT_FALSE(reset.down);
    EXPECT_FALSE(reset.over);
}

} // namespace
