// The gamepad as a keyboard: the stick's dead zones and hysteresis, the hat and the buttons as key
// presses on the stage and in the key state, the pad-or-keyboard flag, and a software controller
// plugged into the real window (skipped without a display).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../support/PackWindowRig.h"
#include "devices/Gamepad.h"
#include "devices/Keys.h"
#include "devices/NativeGamepad.h"
#include "hud/HUD.h"
#include "platform/Application.h"
#include "platform/JoystickEvent.h"
#include "platform/KeyboardEvent.h"
#include "platform/Stage.h"
#include "platform/VirtualController.h"
#include "support/FreshStart.h"
#include "support/SkipOrFail.h"

namespace {

using platform::JoystickEvent;
using platform::KeyboardEvent;
using Presses = std::vector<std::string>;

// Every key event the stage sees, as "+code" for down and "-code" for up.
struct KeyLog {
    // Events pile up here in the order the stage sends them, until take() empties the list.
    Presses seen;
    std::vector<platform::ListenerToken> tokens;
    // Shared ownership, so the stage still exists when the destructor removes the listeners from
    // it.
    std::shared_ptr<platform::Stage> stage;
    explicit KeyLog(std::shared_ptr<platform::Stage> s) : stage(std::move(s)) {
        // One listener body serves both event types and tells them apart by e.type(), so pressing
        // and releasing key 39 is logged as "+39", "-39".
        for (const char* type : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP})
            tokens.push_back(stage->on<KeyboardEvent>(type, [this](KeyboardEvent& e) {
                seen.push_back((e.type() == KeyboardEvent::KEY_DOWN ? "+" : "-") + std::to_string(e.keyCode));
            }));
    }
    // The listeners hold a bare pointer to this log. Left registered, they would write into a
    // destroyed object at the next key event.
    ~KeyLog() {
        for (auto& t : tokens)
            stage->removeEventListener(t);
    }
    // Hands over the log and leaves it empty, so an expectation covers just the events since the
    // previous take().
    Presses take() { return std::exchange(seen, {}); }
};

// Prompts that show nothing: the pad needs some connected, as the game's HUD always is.
struct NoPrompts final : GamepadPrompts {
    void showGamepadPrompts(bool, bool) override {}
};

// Runs against a headless application. Events are handed straight to its stage, so the resulting
// key events are in the log as soon as joystick() returns and no frames or waiting are needed.
class GamepadKeys : public testsupport::FreshStartTest {
  protected:
    void SetUp() override {
        Gamepad::setPrompts(&noPrompts);
        Keys::init(app->stagePtr());
        Gamepad::init(app->stagePtr());
        log = std::make_unique<KeyLog>(app->stagePtr());
    }
    void TearDown() override {
        Gamepad::setPrompts(nullptr); // a test's prompts end with it
        log.reset();
    }
    // For button events the id carries the button number and the position stays at zero. For stick
    // and hat moves the id is 0 and the position travels in x and y, where positive y points down.
    void joystick(const char* type, int id, double x = 0, double y = 0) {
        JoystickEvent e(type, 0, id);
        e.x = x;
        e.y = y;
        app->stage().joystick(e);
    }

    std::unique_ptr<platform::Application> app = platform::Application::createHeadless(756, 504);
    std::unique_ptr<KeyLog> log;
    NoPrompts noPrompts;
};

// The rows form one continuous movement: each starts from the key and thresholds the row before
// left behind, so adding or reordering rows changes what later ones should expect.
TEST_F(GamepadKeys, TheStickPressesArrowsWithDeadZonesAndHysteresis) {
    struct Move {
        const char* why;
        double x, y;
        Presses want;
    };
    // With x at 0.5, y must exceed 0.75 to take over, so 0.6 changes nothing; with x at 0.3 it
    // needs 0.45, and the same 0.6 wins. Having reached 0.9, the stick holds its key down to 0.7,
    // and 0.6 on the other axis, twice the usual 0.3, is too little for a new press. Returning to
    // the centre restores the low thresholds.
    const std::vector<Move> moves = {
        {"inside the dead zone", 0.2, 0, {}},
        {"beyond 0.3 on the dominant axis", 0.35, 0, {"+39"}},
        {"a held key stays beyond 0.25", 0.26, 0, {}},
        {"and lets go within it", 0.2, 0, {"-39"}},
        {"the diagonal presses nothing from rest", 0.3, 0.3, {}},
        {"off the diagonal it does", 0.5, 0.4, {"+39"}},
        {"the other axis needs half as much again to take over", 0.5, 0.6, {}},
        {"and then takes over, releasing first", 0.3, 0.6, {"-39", "+40"}},
        {"pushed far", 0, 0.9, {}},
        {"after far the key holds only beyond 0.7", 0, 0.72, {}},
        {"", 0, 0.69, {"-40"}},
        {"and a new key needs 0.75", 0.6, 0, {}},
        {"", 0.8, 0, {"+39"}},
        {"home again", 0, 0, {"-39"}},
        {"after coming home, 0.3 is enough again", 0.35, 0, {"+39"}},
    };
    for (const auto& m : moves) {
        joystick(JoystickEvent::AXIS_MOVE, 0, m.x, m.y);
        // Comparing the whole list also checks the order: on a change of direction the old key
        // must come up before the new one goes down.
        EXPECT_EQ(log->take(), m.want) << m.why << " (" << m.x << ", " << m.y << ")";
    }
    // A frame forgets the frame's presses; what is held stays.
    app->frame();
    // The last row left the stick at 0.35, so key 39 is still held here, while 40 was released
    // several rows earlier.
    EXPECT_TRUE(Keys::get(39)) << "the key state holds the stick's key";
    EXPECT_FALSE(Keys::get(40));
}

// Buttons with an empty list have no key, and pressing them must leave the stage without any key
// event.
TEST_F(GamepadKeys, ButtonsAndTheHatAreKeys) {
    const std::vector<std::pair<int, Presses>> buttons = {
        {NativeGamepad::A, {"+13", "-13"}},
        {NativeGamepad::B, {"+90", "-90"}},
        {NativeGamepad::Y, {"+82", "-82"}},
        {NativeGamepad::LB, {"+188", "-188"}},
        {NativeGamepad::RB, {"+190", "-190"}},
        {NativeGamepad::BACK, {"+27", "-27"}},
        {NativeGamepad::DPAD_UP, {"+38", "-38"}},
        {NativeGamepad::DPAD_RIGHT, {"+39", "-39"}},
        {NativeGamepad::X, {}},
        {NativeGamepad::START, {}},
        {NativeGamepad::LEFT_STICK_CLICK, {}},
        {10, {}},
    };
    // Down and up are sent before the log is read, so the pair is checked as a unit and no button
    // is still held when the next row starts.
    for (const auto& [id, want] : buttons) {
        joystick(JoystickEvent::BUTTON_DOWN, id);
        joystick(JoystickEvent::BUTTON_UP, id);
        EXPECT_EQ(log->take(), want) << "button " << id;
    }
    struct Hat {
        int x, y;
        Presses want;
    };
    // These rows build on each other too. Going from up to the up-right diagonal releases 38
    // without pressing anything, 39 follows once the hat is purely right, and repeating that
    // position is silent. Moving straight from right to down releases 39 before pressing 40.
    const std::vector<Hat> hats = {{0, -1, {"+38"}}, {1, -1, {"-38"}},       {1, 0, {"+39"}},
                                   {1, 0, {}},       {0, 1, {"-39", "+40"}}, {0, 0, {"-40"}}};
    for (const auto& h : hats) {
        joystick(JoystickEvent::HAT_MOVE, 0, h.x, h.y);
        EXPECT_EQ(log->take(), h.want) << "hat " << h.x << "," << h.y;
    }
}

TEST_F(GamepadKeys, TheLastDeviceUsedDecidesThePrompts) {
    struct Noted : GamepadPrompts {
        std::vector<std::pair<bool, bool>> shown;
        void showGamepadPrompts(bool pad, bool fromPad) override { shown.emplace_back(pad, fromPad); }
    } prompts;
    auto& shown = prompts.shown;
    // Replaces the silent prompts from SetUp, so calls made from here on are recorded.
    Gamepad::setPrompts(&prompts);
    joystick(JoystickEvent::BUTTON_DOWN, NativeGamepad::X);
    EXPECT_FALSE(Gamepad::active) << "a button without a key is no input";
    // Button A reaches the stage as a key-down of 13, just as a typed Enter would. The flag must
    // nevertheless stay on the pad.
    joystick(JoystickEvent::BUTTON_DOWN, NativeGamepad::A);
    EXPECT_TRUE(Gamepad::active) << "the pad's own Enter does not count as the keyboard";
    // 188 is the code the left shoulder button produces, yet typing it does not switch the
    // prompts, whereas 65 does.
    app->stage().keyDown(188);
    EXPECT_TRUE(Gamepad::active) << "only the game's keys switch back";
    app->stage().keyDown(65);
    EXPECT_FALSE(Gamepad::active);
    // Two reports for four inputs: the prompts are told when the device in use changes, not on
    // every press. The first pair comes from button A, the second from key 65.
    EXPECT_EQ(shown, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
}

// The real window with software controllers plugged in.
class GamepadWindow : public PackWindowRig {
  protected:
    void SetUp() override {
        // The hidden test window never has the focus; controllers still count.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // The variable is set first so that it is already in the environment when the rig brings
        // up the window.
        PackWindowRig::SetUp();
        // Without an application there is no stage to attach to, and the lines below would
        // dereference null.
        if (!app) return;
        Gamepad::setPrompts(&noPrompts);
        Keys::init(app->stagePtr());
        Gamepad::init(app->stagePtr());
        log = std::make_unique<KeyLog>(app->stagePtr());
    }
    // This also has to work after SetUp returned early; resetting an empty log does nothing.
    void TearDown() override {
        Gamepad::setPrompts(nullptr); // a test's prompts end with it
        log.reset();
        PackWindowRig::TearDown();
    }
    NoPrompts noPrompts;
    // Runs frames until the stage saw `want` (or two seconds passed); returns what it saw.
    Presses until(const Presses& want) {
        // The wait ends on the number of events, not their content, so a wrong key also ends it
        // and then fails the caller's comparison. With nothing arriving, 200 rounds of 10 ms make
        // up the two seconds.
        for (int i = 0; i < 200 && log->seen.size() < want.size(); ++i) {
            step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return log->take();
    }
    // Lets the newly attached controller be noticed, then throws away whatever was logged
    // meanwhile, so the first expectation starts from an empty list.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        log->take();
    }
    std::unique_ptr<KeyLog> log;
};

TEST_F(GamepadWindow, AMappedControllerPlaysAsKeysAndSwitchesThePrompts) {
    auto hud = std::make_shared<HUD>();
    stage().addChild(hud);
    hud->onResize();
    struct OnHud : GamepadPrompts {
        HUD* hud = nullptr;
        // The HUD needs just the device in use, so the second flag is dropped.
        void showGamepadPrompts(bool pad, bool) override { hud->set_gamepad(pad); }
    } prompts;
    prompts.hud = hud.get();
    Gamepad::setPrompts(&prompts);
    // The argument selects a controller with a standard mapping; the joystick test below passes
    // false and uses raw button numbers instead.
    platform::VirtualController pad(true);
    if (!pad.attached()) SKIP_OR_FAIL() << "no virtual controllers";
    settle();
    // SDL numbering of the standard layout: A 0, back 4, left shoulder 9, d-pad right 14.
    pad.button(0, true);
    EXPECT_EQ(until({"+13"}), Presses{"+13"});
    pad.button(0, false);
    EXPECT_EQ(until({"-13"}), Presses{"-13"});
    pad.button(9, true);
    EXPECT_EQ(until({"+188"}), Presses{"+188"});
    // The shoulder button is still down, so this also shows that a second button adds its own key
    // without repeating the first.
    pad.button(4, true);
    EXPECT_EQ(until({"+27"}), Presses{"+27"});
    pad.button(9, false);
    pad.button(4, false);
    // The result is ignored. The call drains both releases so that they cannot turn up in the
    // stick's expectation below.
    until({"-188", "-27"});
    pad.axis(0, -1);
    EXPECT_EQ(until({"+37"}), Presses{"+37"});
    EXPECT_TRUE(Keys::get(37));
    pad.axis(0, 0);
    EXPECT_EQ(until({"-37"}), Presses{"-37"});
    pad.button(14, true);
    EXPECT_EQ(until({"+39"}), Presses{"+39"});
    pad.button(14, false);
    until({"-39"});
    // Its extra hat is not the d-pad, so it comes through as a hat.
    pad.hat(0, -1);
    EXPECT_EQ(until({"+38"}), Presses{"+38"});
    pad.hat(0, 0);
    until({"-38"});
    EXPECT_TRUE(hud->gamepad) << "pad input shows the pad's prompts";
    EXPECT_TRUE(Gamepad::active);
    // Goes directly to the stage and takes effect at once, so no frames are run before the check.
    stage().keyDown(90);
    EXPECT_FALSE(hud->gamepad) << "a real key brings the key names back";
}

TEST_F(GamepadWindow, AnUnmappedJoystickStillSteersWithStickHatAndButtons) {
    platform::VirtualController stick(false);
    if (!stick.attached()) SKIP_OR_FAIL() << "no virtual controllers";
    settle();
    // Y is never released in this test, so the later expectations also show that a held button
    // adds nothing to the log while the stick and hat move.
    stick.button(NativeGamepad::Y, true);
    EXPECT_EQ(until({"+82"}), Presses{"+82"});
    stick.axis(1, 1);
    EXPECT_EQ(until({"+40"}), Presses{"+40"});
    stick.axis(1, 0);
    // The stick's key has to be up and its event drained first, or "-40" would mix with the hat's
    // press.
    until({"-40"});
    stick.hat(-1, 0);
    EXPECT_EQ(until({"+37"}), Presses{"+37"});
}

} // namespace
