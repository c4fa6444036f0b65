// The idle input mode's keys on a small headless garden: each key on the title and in a room, with
// Alt, one button, a gamepad, a mobile platform and Android; a hug held by its key or a finger and
// let go; and the overshoot helper taking back a step a held walk has only just begun.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/Gamepad.h"
#include "devices/Touch.h"
#include "menus/Menu.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "platform/Tween.h"
#include "render/Animation.h"
#include "render/Atlases.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/camera/Camera.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"
#include "support/Keys.h"

namespace {

constexpr int A = 65, D = 68, F = 70, Q = 81, R = 82, S = 83, U = 85, W = 87, Z = 90;
constexpr int ONE = 49, TWO = 50;

// A grass room with the player at (3, 2); a small ball at (4, 2) beside a medium ball on a large one
// at (5, 2), so one push right builds a snowman; a ball in the corner keeps the room unfinished.
const char* kRoom = "Ash\nbald buttons\n1\n"
                    "############\n"
                    "#1'''''''''#\n"
                    "#''Q16'''''#\n"
                    "#''''''''''#\n"
                    "#''''''''''#\n"
                    "#''''''''''#\n"
                    "############\n";

class IdleKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bubbles of the settings menu and the arrow keys' picture.
        Atlases::load(std::vector<std::string>{"Bubble", "HUD"});
        for (const char* sheet : {"SmallBubble", "MediumBubble", "LargeBubble", "Arrows"})
            Spritesheets::load(sheet);
        world = &garden.buildOnStage(60);
        ASSERT_EQ(world->inputMode, world->awaitingInput);
        ASSERT_EQ(at(), std::make_pair(3, 2));
        hudSeen = std::make_unique<testsupport::RecordingHud>();
        bubbleSeen = std::make_unique<testsupport::RecordingBubble>();
    }
    void TearDown() override {
        Touch::reset();
        Gamepad::active = false;
    }

    void down(int key, bool alt = false) { garden.app().stage().keyDown(key, 0, alt, false, false); }
    void up(int key) { garden.app().stage().keyUp(key); }
    std::pair<int32_t, int32_t> at() const { return {world->player->x, world->player->y}; }
    std::string animation() const { return world->player->get_animation(); }
    int framesInto() const { return world->player->view->animator->offset; }
    // The player put back on (3, 2) between cases, at rest.
    void backToTheStart() {
        world->player->move(3 - world->player->x, 2 - world->player->y);
        world->lastPlayerX = 3;
        world->lastPlayerY = 2;
        world->player->view->offsetX = world->player->view->offsetY = 0;
        world->firstMove = false;
        garden.frame();
    }
    // The sheet of the picture the thought bubble was given, if any.
    std::string bubbleSheet() const {
        const auto& images = bubbleSeen->images;
        auto view =
            std::dynamic_pointer_cast<DisplayListSpritesheetView>(images.empty() ? nullptr : images.back());
        return view && view->view && view->view->spritesheet ? view->view->spritesheet->name : "";
    }

    gardenrig::Garden garden{gardenrig::oneRoom(kRoom)};
    Overworld* world = nullptr;
    // The HUD's showings and the bubble's pictures.
    std::unique_ptr<testsupport::RecordingHud> hudSeen;
    std::unique_ptr<testsupport::RecordingBubble> bubbleSeen;
    std::shared_ptr<Entity> entrance;
};

struct KeyCase {
    const char* name;
    int key;
    bool title = false;
    bool alt = false;
    // The game state the key meets.
    bool played = false;
    bool mobile = false;
    bool gamepad = false;
    bool oneButton = false;
    bool competent = false;
    bool android = false;
    // What it does: the codes handed to the world, the title, the hint, the menu, the HUD.
    std::vector<int32_t> queued = {};
    bool titleStays = false;
    bool hint = false;
    bool menu = false;
    bool hud = false;
};

// Each key meets a player in the middle of a step that began a new input, so whatever the key hands
// the world waits in its queue, where the table reads it.
TEST_F(IdleKeys, KeyDownOnTheTitleAndInARoom) {
    const std::vector<KeyCase> cases = {
        // The title: only the arrows, W, A, S, D, Enter, Space and Escape send it away.
        {.name = "Q on the title", .key = Q, .title = true, .titleStays = true},
        {.name = "Z on the title", .key = Z, .title = true, .titleStays = true},
        {.name = "U on the title", .key = U, .title = true, .titleStays = true},
        {.name = "Backspace on the title", .key = BACKSPACE, .title = true, .titleStays = true},
        {.name = "R on the title", .key = R, .title = true, .titleStays = true},
        {.name = "Left on the title", .key = LEFT, .title = true, .queued = {1, 37}, .hud = true},
        {.name = "W on the title", .key = W, .title = true, .queued = {1, 38}, .hud = true},
        {.name = "Alt Left on the title", .key = LEFT, .title = true, .alt = true, .titleStays = true},
        {.name = "Alt S on the title", .key = S, .title = true, .alt = true, .titleStays = true},
        {.name = "Alt Enter on the title",
         .key = ENTER,
         .title = true,
         .alt = true,
         .hint = true,
         .hud = true},
        // A new desktop game shows the arrow keys to a player who reached for another key.
        {.name = "Enter on a new game's title", .key = ENTER, .title = true, .hint = true, .hud = true},
        {.name = "Space on a new game's title", .key = SPACE, .title = true, .hint = true, .hud = true},
        {.name = "Escape on a new game's title", .key = ESCAPE, .title = true, .hint = true, .hud = true},
        {.name = "Enter on the title with a gamepad",
         .key = ENTER,
         .title = true,
         .gamepad = true,
         .hud = true},
        {.name = "Enter on the title on a phone", .key = ENTER, .title = true, .mobile = true, .hud = true},
        {.name = "Enter on a played game's title", .key = ENTER, .title = true, .played = true, .hud = true},
        {.name = "Escape on a played game's title",
         .key = ESCAPE,
         .title = true,
         .played = true,
         .menu = true,
         .hud = true},
        {.name = "Left on the title of a competent player",
         .key = LEFT,
         .title = true,
         .competent = true,
         .queued = {1, 37}},
        {.name = "Left on a phone's title, competent",
         .key = LEFT,
         .title = true,
         .mobile = true,
         .competent = true,
         .queued = {1, 37},
         .hud = true},
        // In a room.
        {.name = "Left", .key = LEFT, .queued = {1, 37}},
        {.name = "A", .key = A, .queued = {1, 37}},
        {.name = "Up", .key = UP, .queued = {1, 38}},
        {.name = "W", .key = W, .queued = {1, 38}},
        {.name = "Right", .key = RIGHT, .queued = {1, 39}},
        {.name = "D", .key = D, .queued = {1, 39}},
        {.name = "Down", .key = DOWN, .queued = {1, 40}},
        {.name = "S", .key = S, .queued = {1, 40}},
        {.name = "Alt S", .key = S, .title = false, .alt = true},
        {.name = "Z", .key = Z, .queued = {1, 90}},
        {.name = "U", .key = U, .queued = {1, 90}},
        {.name = "Backspace", .key = BACKSPACE, .queued = {1, 90}},
        {.name = "R", .key = R, .queued = {1, 82}},
        {.name = "F", .key = F},
        {.name = "Space", .key = SPACE},
        {.name = "Enter", .key = ENTER},
        {.name = "1", .key = ONE},
        {.name = "Space with one button", .key = SPACE, .oneButton = true, .queued = {1, 90}},
        {.name = "Enter with one button", .key = ENTER, .oneButton = true, .queued = {1, 90}},
        {.name = "1 with one button", .key = ONE, .oneButton = true, .queued = {1, 82}},
        {.name = "2 with one button", .key = TWO, .oneButton = true, .queued = {1, 82}},
        {.name = "Escape", .key = ESCAPE, .menu = true},
        {.name = "Escape on Android", .key = ESCAPE, .android = true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Progress::data["hasPlayed"] = c.played;
        Progress::data["hopefullyCompetent"] = c.competent;
        Main::mobile = c.mobile;
        Main::oneButton = c.oneButton;
        Main::platform = c.android ? TargetPlatform::Android : TargetPlatform::PC;
        Gamepad::active = c.gamepad;
        Menu::inputMethod = MenuInputMethod::Finger;
        world->titleScreen = c.title;
        world->state = PlayerState::Moving;
        world->firstMove = true;
        hudSeen->shows.clear();
        bubbleSeen->images.clear();
        garden.sounds.clear();

        down(c.key, c.alt);
        EXPECT_EQ(world->inputQueue, c.queued);
        EXPECT_EQ(world->titleScreen, c.titleStays);
        EXPECT_EQ(bubbleSheet(), c.hint ? "Arrows" : "");
        // The hint and the menu each open with a sound.
        EXPECT_EQ(garden.sounds, c.hint || c.menu ? std::vector<std::string>{"thought_bubble_open"}
                                                  : std::vector<std::string>{});
        EXPECT_EQ(world->menu != nullptr, c.menu);
        if (c.menu) {
            EXPECT_EQ(Menu::inputMethod, MenuInputMethod::Key);
            EXPECT_EQ(world->inputMode, nullptr) << "no mode while the menu is open";
        }
        EXPECT_EQ(hudSeen->shows.size(), c.hud ? 1u : 0u);

        up(c.key);
        world->set_menu(nullptr);
        world->inputQueue.clear();
        world->state = PlayerState::Still;
        garden.frame();
        ASSERT_EQ(world->inputMode, world->awaitingInput);
        ASSERT_EQ(at(), std::make_pair(3, 2));
    }
}

// Android's menu key opens the settings when it is released; elsewhere it means nothing. The menus
// keep the way they were being driven.
TEST_F(IdleKeys, AndroidMenuKeyOnRelease) {
    const struct {
        const char* name;
        bool android;
        PlayerState state;
        bool menu;
    } cases[] = {
        {"still", true, PlayerState::Still, true},
        {"moving", true, PlayerState::Moving, true},
        {"not on Android", false, PlayerState::Still, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main::platform = c.android ? TargetPlatform::Android : TargetPlatform::PC;
        Main::mobile = c.android;
        Menu::inputMethod = MenuInputMethod::Finger;
        world->state = c.state;
        down(Menu::ANDROID_MENU_KEY);
        EXPECT_EQ(world->menu, nullptr) << "the key does nothing until it is released";
        up(Menu::ANDROID_MENU_KEY);
        EXPECT_EQ(world->menu != nullptr, c.menu);
        EXPECT_EQ(Menu::inputMethod, MenuInputMethod::Finger);
        world->set_menu(nullptr);
        world->state = PlayerState::Still;
        garden.frame();
    }
}

// A scripted sequence (the intro, the walk out through a gate, falling asleep) makes no mode
// current: no key reaches the world, Escape opens nothing.
TEST_F(IdleKeys, WithoutTheIdleModeNoKeyActs) {
    world->set_inputMode(nullptr);
    for (int key : {ESCAPE, LEFT, Z}) {
        down(key);
        up(key);
        garden.frame();
    }
    EXPECT_EQ(world->menu, nullptr);
    EXPECT_TRUE(world->inputQueue.empty());
    EXPECT_EQ(at(), std::make_pair(3, 2));
}

// One push builds the snowman at (5, 2); a step into it from (4, 2) is a hug, which leaves the
// player on the snowman's tile until it lets go.
class Hug : public IdleKeys {
  protected:
    void SetUp() override {
        IdleKeys::SetUp();
        garden.press(RIGHT);
        ASSERT_TRUE(garden.settle());
        ASSERT_TRUE(world->entities->at(5, 2, EntityType::dizedur)) << "no snowman built";
        ASSERT_EQ(at(), std::make_pair(4, 2));
    }
    ::testing::AssertionResult hugging() {
        return garden.stepUntil(
            "hugging", [&] { return world->state == PlayerState::Hugging; }, 60);
    }
    ::testing::AssertionResult letGo() {
        return garden.stepUntil(
            "let go", [&] { return world->state == PlayerState::Still && at() == std::make_pair(4, 2); },
            120);
    }
};

TEST_F(Hug, TheHugKeyHoldsItAndItsReleaseLetsGo) {
    down(RIGHT);
    ASSERT_TRUE(hugging());
    garden.frames(60);
    EXPECT_EQ(world->state, PlayerState::Hugging) << "the held key holds the hug";
    garden.sounds.clear();
    up(RIGHT);
    EXPECT_EQ(animation(), "unhug_right");
    EXPECT_EQ(garden.sounds, std::vector<std::string>{"unhug"});
    EXPECT_TRUE(letGo());
}

TEST_F(Hug, AnotherKeyLetsGoFirstAndIsThenTaken) {
    down(RIGHT);
    ASSERT_TRUE(hugging());
    down(UP);
    EXPECT_EQ(animation(), "unhug_right") << "the hug ends before the key's code is queued";
    EXPECT_EQ(world->inputQueue, (std::vector<int32_t>{1, 38}));
    up(UP);
    up(RIGHT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(4, 1)) << "back beside the snowman, then one step up";
}

TEST_F(Hug, AFingerHoldsTheHugUntilItLifts) {
    // A tap on the snowman beside the player walks into it, which hugs it.
    const platform::Point p = world->camera->get_matrix().transformPoint({5.5, 2.5});
    garden.app().stage().touch(platform::TouchEvent::TOUCH_BEGIN, 0, p.x, p.y);
    ASSERT_TRUE(hugging());
    garden.frames(60);
    EXPECT_EQ(world->state, PlayerState::Hugging) << "the finger still down holds the hug";
    garden.app().stage().touch(platform::TouchEvent::TOUCH_END, 0, p.x, p.y);
    EXPECT_EQ(animation(), "unhug_right");
    EXPECT_TRUE(letGo());
}

// The window goes to the background (the game pauses every tween, as the shell does on losing the
// window) just as a tapped hug reaches its hold: the hold's timer waits with the window, and the
// player stays in the hug, not freed on the snowman's tile to walk from there; back in front, the
// hug lets go and the key pressed meanwhile is taken.
TEST_F(Hug, AHugWaitsForTheWindowToComeBack) {
    down(RIGHT);
    up(RIGHT);
    ASSERT_TRUE(garden.stepUntil(
        "the hold begins", [&] { return animation() == "hugging_right"; }, 60));
    ASSERT_NE(world->state, PlayerState::Hugging);
    platform::Tween::pauseAll();
    garden.frames(180);
    EXPECT_EQ(world->state, PlayerState::Moving) << "the hug waits for the window";
    EXPECT_EQ(at(), std::make_pair(5, 2));
    down(UP);
    up(UP);
    EXPECT_EQ(at(), std::make_pair(5, 2)) << "no step from the snowman's tile";
    platform::Tween::resumeAll();
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(4, 1)) << "back beside the snowman, then one step up";
}

// Released during a hug that its key still holds, Android's menu key opens nothing.
TEST_F(Hug, AndroidMenuKeyDuringAHeldHugOpensNothing) {
    Main::platform = TargetPlatform::Android;
    Main::mobile = true;
    down(RIGHT);
    ASSERT_TRUE(hugging());
    down(Menu::ANDROID_MENU_KEY);
    up(Menu::ANDROID_MENU_KEY);
    EXPECT_EQ(world->state, PlayerState::Hugging);
    EXPECT_EQ(world->menu, nullptr);
    up(RIGHT);
}

// Down held from (3, 2): the first step reaches (3, 3), the second starts towards (3, 4). A key
// pressed or released while that second step is `frame` frames old is taken back, or not.
struct OvershootCase {
    const char* name;
    int frame;
    // A key pressed at that moment (0 for none) and whether Down is released then.
    int press;
    bool release;
    bool helper;
    // Where the player is right after the key, what waits in the queue then, and where the player
    // rests once everything is let go.
    std::pair<int32_t, int32_t> after;
    std::vector<int32_t> queued;
    std::pair<int32_t, int32_t> rest;
};

TEST_F(IdleKeys, OvershootHelperTakesBackAStepJustBegun) {
    const std::vector<OvershootCase> cases = {
        // Taken back: the player turns on the tile the step left.
        {"Right in the step's first frame", 0, RIGHT, false, true, {4, 3}, {}, {4, 3}},
        {"Right in its second frame", 1, RIGHT, false, true, {4, 3}, {}, {4, 3}},
        // Too late, or no helper: the turn waits for the step to end.
        {"Right in its third frame", 2, RIGHT, false, true, {3, 4}, {1, 39}, {4, 4}},
        {"Right in the first frame without the helper", 0, RIGHT, false, false, {3, 4}, {1, 39}, {4, 4}},
        {"S (the same way) in the first frame", 0, S, false, true, {3, 4}, {1, 40}, {3, 5}},
        // Undo counts as another way: the step goes, the undo is not queued, and the held key walks
        // the step again.
        {"Z in the first frame", 0, Z, true, true, {3, 4}, {}, {3, 4}},
        {"Down released in the first frame", 0, 0, true, true, {3, 3}, {}, {3, 3}},
        {"Down released in the third frame", 2, 0, true, true, {3, 4}, {}, {3, 4}},
        {"Down released without the helper", 0, 0, true, false, {3, 4}, {}, {3, 4}},
    };
    const int32_t threshold = Config::overshootThreshold;
    for (const OvershootCase& c : cases) {
        SCOPED_TRACE(c.name);
        Config::overshootHelper = c.helper;
        Config::overshootThreshold = c.helper ? threshold : 0;
        down(DOWN);
        ASSERT_TRUE(garden.stepUntil("the second step's frame", [&] {
            return at() == std::make_pair(3, 4) && animation() == "walk_down_to_walk_down" &&
                   framesInto() == c.frame;
        }));
        ASSERT_FALSE(world->firstMove) << "the second step continues the held key";
        if (c.press) down(c.press);
        if (c.release) up(DOWN);
        EXPECT_EQ(at(), c.after);
        EXPECT_EQ(world->inputQueue, c.queued);
        if (c.press) up(c.press);
        if (!c.release) up(DOWN);
        ASSERT_TRUE(garden.settle());
        EXPECT_EQ(at(), c.rest);

        backToTheStart();
    }
}

// The figure of a taken-back step is drawn the share of a tile its step had come, n / (length + 1)
// of the step's opening animation n frames in, and the player rests on the tile it came from.
TEST_F(IdleKeys, ATakenBackStepIsDrawnWhereItHadCome) {
    down(DOWN);
    ASSERT_TRUE(garden.stepUntil("the second step's second frame", [&] {
        return at() == std::make_pair(3, 4) && animation() == "walk_down_to_walk_down" && framesInto() == 1;
    }));
    const int length = world->player->view->animator->animation->totalFrames;
    up(DOWN);
    EXPECT_EQ(at(), std::make_pair(3, 3));
    EXPECT_EQ(world->state, PlayerState::Still);
    EXPECT_TRUE(world->firstMove);
    EXPECT_DOUBLE_EQ(world->player->view->offsetY, 1.0 / (length + 1));
    EXPECT_EQ(world->player->view->offsetX, 0);
    EXPECT_EQ(animation().rfind("stand_down", 0), 0u) << animation();
}

// A held walk whose key comes with a slow display frame walks as one whose key comes with a quick
// one: its first step is not owed the slow frame's time, so the next step begins as long after the
// key, and a turn pressed 0.3 s after the key (as the window's held-walk test presses it, with the
// helper's six frames) meets that step just begun and takes it back.
TEST_F(IdleKeys, AHeldWalkBegunWithASlowFrameTurnsWhereOneBegunWithAQuickFrameDoes) {
    Config::overshootThreshold = 6;
    for (const double slow : {0.0, 0.3}) {
        SCOPED_TRACE(slow);
        garden.frames(3);
        garden.clock().advance(slow);
        down(DOWN);
        garden.frames(18);
        EXPECT_EQ(animation(), "walk_down_to_walk_down");
        down(RIGHT);
        EXPECT_EQ(at(), std::make_pair(4, 3)) << "the second step was kept";
        up(RIGHT);
        up(DOWN);
        ASSERT_TRUE(garden.settle());
        backToTheStart();
    }
}

// The first step of a new input, a step with more waiting behind it and a step off an open
// entrance are never taken back: the turn waits for the step to end.
TEST_F(IdleKeys, OvershootHelperLeavesOtherStepsAlone) {
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"the first step", [&] { world->firstMove = true; }},
        {"more queued",
         [&] {
             world->inputQueue = {1, 40};
         }},
        {"off an open entrance",
         [&] {
             entrance = std::make_shared<Entity>(EntityType::entrance_open, nullptr, 3, 3);
             world->fakeLevel->entities->add(entrance);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        down(DOWN);
        ASSERT_TRUE(garden.stepUntil("the second step", [&] {
            return at() == std::make_pair(3, 4) && animation() == "walk_down_to_walk_down" &&
                   framesInto() == 0;
        }));
        c.arrange();
        down(RIGHT);
        EXPECT_EQ(at(), std::make_pair(3, 4));
        EXPECT_EQ(world->state, PlayerState::Moving);
        up(RIGHT);
        up(DOWN);
        ASSERT_TRUE(garden.settle());
        if (entrance) world->fakeLevel->entities->remove(entrance);
        entrance = nullptr;
        backToTheStart();
    }
}

} // namespace
