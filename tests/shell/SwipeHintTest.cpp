// The swipe hints of touch screens, at both ends: when a room's resting player asks for them (the
// first room of the day garden on a touch screen), and what the game's screen then shows in the
// thought bubble: the hint for swiping a ball off a stack beside the player, else the one for
// pushing the ball on the right twice with one swipe, each until the player has done it, and the
// multi-push hint closed once its situation has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShellRig.h"
#include "base/MainFlags.h"
#include "input/Tutorial.h"
#include "level/Level.h"
#include "level/LevelScene.h"
#include "menus/Bubble.h"
#include "model/Entities.h"
#include "overworld/Overworld.h"
#include "platform/Clock.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "platform/geom/Rectangle.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "storage/Progress.h"
#include "support/GardenRig.h"
#include "support/LinkedPack.h"
#include "support/ReadFile.h"
#include "support/RecordingLevelScreen.h"

namespace fs = std::filesystem;

namespace {

constexpr int UP = 38;

// --- The room's end: when the resting chain asks for a hint -----------------------------------------

struct Ask {
    const char* name;
    bool touchScreen;
    // The level the player rests in, and whether the night garden is open.
    int level;
    bool canDream;
    bool asks;
};

void PrintTo(const Ask& a, std::ostream* os) {
    *os << a.name;
}

class RestingChain : public ::testing::TestWithParam<Ask> {};

// One pass of the resting chain, from its first standing frame to its gesture, asks once, and only
// for the first room of the day garden on a touch screen.
TEST_P(RestingChain, AsksForTheSwipeHintOnlyInTheFirstRoomOfTheDayOnATouchScreen) {
    const Ask& c = GetParam();
    gardenrig::Garden garden;
    garden.saveProgress(R"({"hasPlayed": true, "level": )" + std::to_string(c.level) + "}");
    Overworld& world = garden.build();
    ASSERT_TRUE(world.activeLevel);
    ASSERT_EQ(world.activeLevel->levelID, c.level);
    testsupport::RecordingLevelScreen screen;
    MainFlags::touchscreen = c.touchScreen;
    if (c.canDream) Progress::data["canDream"] = true;

    world.activeLevel->playerIdle("down");
    const bool gesture = garden.stepUntil(
        "the chain's gesture",
        [&] {
            const std::string a = world.player->get_animation();
            return a.rfind("scratch_head", 0) == 0 || a.rfind("wave", 0) == 0;
        },
        3000);
    MainFlags::touchscreen = false;
    ASSERT_TRUE(gesture);
    EXPECT_EQ(std::count(screen.prompts.begin(), screen.prompts.end(), "swipe"), c.asks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RestingChain,
                         ::testing::Values(Ask{"FirstRoomOnATouchScreen", true, 0, false, true},
                                           Ask{"FirstRoomWithoutATouchScreen", false, 0, false, false},
                                           Ask{"SecondRoomOnATouchScreen", true, 1, false, false},
                                           Ask{"FirstRoomAtNightOnATouchScreen", true, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The screen's end: what the started game shows --------------------------------------------------

// The first room as the pack has it, with a small ball set on the medium one at (2, 4) and one more
// small ball at (4, 5), beside where the player comes in at (3, 5): the ball at (3, 2) can be pushed
// right twice, the one at (4, 5) only once.
const char* kFirstRoom = "#######\n"
                         "#'''#4#\n"
                         "#''1''#\n"
                         "####''#\n"
                         "#'3'''#\n"
                         "#''Q1'#\n"
                         "#######\n";

// The built pack with the first room's grid replaced: the rest linked to the real one.
fs::path packWithFirstRoom(const fs::path& under) {
    const fs::path pack = testsupport::linkedPack(under, {"data/levels.txt"});
    std::string levels = testsupport::readFile(testsupport::builtPack() / "data/levels.txt");
    const std::string shipped = "#######\n#'''#4#\n#''1''#\n####''#\n#'2'''#\n#''Q''#\n#######\n";
    const auto at = levels.find(shipped);
    if (at == std::string::npos || at > levels.find("\n\n")) return {};
    levels.replace(at, shipped.size(), kFirstRoom);
    std::ofstream(pack / "data/levels.txt", std::ios::binary) << levels;
    return pack;
}

class SwipeHints : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path pack = packWithFirstRoom(rig.home.path());
        ASSERT_FALSE(pack.empty()) << "the pack's first room is not the one this test changes";
        platform::Assets::setRoot(pack.string());
        // A phone: always a touch screen, with the two hint views made at start-up.
        static_cast<platform::HeadlessBackend&>(rig.app->backend()).setSupportsTouch(true);
        ASSERT_TRUE(rig.startGame(TargetPlatform::Android)) << "the game never reached the garden";
        garden = Main::overworld;
        bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
        ASSERT_TRUE(bubble);
        ASSERT_TRUE(Tutorial::swipeStack && Tutorial::swipeMultiple);
        room = garden->levels.at(0).get();
        // The walk in ends on the title, which a touch takes away.
        ASSERT_TRUE(rig.frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }));
        rig.app->stage().touch(platform::TouchEvent::TOUCH_BEGIN, 7, 378, 252);
        rig.app->stage().touch(platform::TouchEvent::TOUCH_END, 7, 378, 252);
        ASSERT_TRUE(
            rig.frameUntil([&] { return !garden->titleScreen && garden->state == PlayerState::Still; }));
        ASSERT_EQ(garden->activeLevel, room);
        ASSERT_EQ(garden->menu, nullptr);
    }

    // The player put on a tile of the first room (its own coordinates).
    void standOn(int32_t x, int32_t y) {
        auto& player = garden->player;
        room->entities->remove(player);
        player->set_x(room->offsetX + x);
        player->set_y(room->offsetY + y);
        room->entities->add(player);
    }
    static void setFlags(bool stack, bool multiple) {
        Progress::data["hasBeenPromptedToSwipeStack"] = stack;
        Progress::data["hasBeenPromptedToSwipeMultiple"] = multiple;
    }
    platform::Rectangle tileRect(double x, double y, double w, double h) const {
        return platform::Rectangle(room->offsetX + x, room->offsetY + y, w, h);
    }
    std::shared_ptr<platform::DisplayObject> stackHint() const { return Tutorial::swipeStack; }
    std::shared_ptr<platform::DisplayObject> multipleHint() const { return Tutorial::swipeMultiple; }

    shelltest::ShellRig rig;
    std::shared_ptr<Overworld> garden;
    std::shared_ptr<Bubble> bubble;
    Level* room = nullptr;
};

// "(x, y, w, h)" for each rectangle.
std::string text(const std::vector<platform::Rectangle>& rectangles) {
    std::string out;
    for (const auto& r : rectangles) {
        out += '(';
        for (double v : {r.x, r.y, r.width})
            out.append(std::to_string(v)).append(", ");
        out.append(std::to_string(r.height)).append(")");
    }
    return out;
}

struct Situation {
    const char* name;
    // Where the player stands, in the room's own tiles.
    int32_t x, y;
    // The hints the player has been given.
    enum class Given { None, Stack, Both } given;
    // What the bubble shows before: nothing, the multi-push hint, a room's name or the title; or
    // nothing yet with the title on its way (the walk in under way, the title's bubble not shown).
    enum class Before { Nothing, MultipleHint, Text, Title, TitleComing } before;
    // What it shows after: nothing (the bubble closes), one of the hints, or what it showed before.
    enum class After { Nothing, StackHint, MultipleHint, Unchanged } after;
    // The tiles the bubble keeps clear of (x, y, width, height in the room's tiles); none when empty.
    std::vector<double> avoid;
};

TEST_F(SwipeHints, TheScreenShowsTheHintThatFitsWhereThePlayerStands) {
    using G = Situation::Given;
    using B = Situation::Before;
    using A = Situation::After;
    const std::vector<Situation> situations = {
        {"a stack on the left", 3, 4, G::None, B::Nothing, A::StackHint, {2, 3.5, 1, 1.5}},
        {"a stack above", 2, 5, G::None, B::Nothing, A::StackHint, {2, 3.5, 1, 1.5}},
        {"no stack beside", 3, 5, G::None, B::Nothing, A::Nothing, {}},
        {"no stack beside, the multi-push hint showing", 3, 5, G::None, B::MultipleHint, A::Nothing, {}},
        {"a ball on the right to push twice", 2, 2, G::Stack, B::Nothing, A::MultipleHint, {3, 2, 1, 1}},
        {"the multi-push hint already showing", 2, 2, G::Stack, B::MultipleHint, A::Unchanged, {3, 2, 1, 1}},
        {"a ball on the right that goes only once", 3, 5, G::Stack, B::MultipleHint, A::Nothing, {}},
        {"both hints given", 2, 2, G::Both, B::MultipleHint, A::Nothing, {}},
        {"a stack on the left while a room's name shows", 3, 4, G::None, B::Text, A::Unchanged, {}},
        // Last: the title stays.
        {"a stack on the left under the title", 3, 4, G::None, B::Title, A::Unchanged, {}},
        {"a stack on the left before the title shows", 3, 4, G::None, B::TitleComing, A::Nothing, {}},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        // The resting chain would ask for a hint by itself now and then: only this test asks here.
        garden->player->stop();
        bubble->hide();
        bubble->autoAvoid.clear();
        switch (s.before) {
        case B::Nothing:
            break;
        case B::MultipleHint:
            garden->showThoughtBubbleWithImage(Tutorial::swipeMultiple, 1.4);
            break;
        case B::Text:
            garden->showThoughtBubble("Pell");
            break;
        case B::Title:
            garden->showTitleScreen();
            break;
        case B::TitleComing:
            garden->titleScreen = true;
            break;
        }
        const auto imageBefore = bubble->image;
        const double openedBefore = bubble->openedAt;
        // Opened, and open long enough to close (a bubble closes once it has been open a second).
        ASSERT_TRUE(rig.frameUntil([&] {
            return bubble->state != BubbleState::Opening && platform::Clock::now() >= bubble->openedAt + 1;
        }));
        standOn(s.x, s.y);
        setFlags(s.given != G::None, s.given == G::Both);

        LevelScene::hints().showSwipeHint(*room);

        switch (s.after) {
        case A::StackHint:
            EXPECT_EQ(bubble->image, stackHint());
            EXPECT_TRUE(bubble->visible());
            EXPECT_EQ(bubble->state, BubbleState::Opening);
            break;
        case A::MultipleHint:
            EXPECT_EQ(bubble->image, multipleHint());
            EXPECT_TRUE(bubble->visible());
            EXPECT_EQ(bubble->state, BubbleState::Opening);
            break;
        case A::Unchanged:
            EXPECT_EQ(bubble->image, imageBefore);
            EXPECT_EQ(bubble->openedAt, openedBefore) << "shown again";
            EXPECT_TRUE(bubble->visible());
            EXPECT_EQ(bubble->state, BubbleState::Open);
            break;
        case A::Nothing:
            break;
        }
        std::vector<platform::Rectangle> avoid;
        if (!s.avoid.empty()) avoid.push_back(tileRect(s.avoid[0], s.avoid[1], s.avoid[2], s.avoid[3]));
        EXPECT_EQ(text(bubble->autoAvoid), text(avoid)) << "where the bubble keeps clear of";
        if (s.after == A::Nothing) {
            EXPECT_TRUE(rig.frameUntil([&] { return !bubble->visible(); }, 120)) << "the bubble stays";
        }
    }
}

// Both ends in play: the player rests where it came in, with no stack beside it, and is shown no
// hint; it walks up beside the stack and rests, its resting chain asks, and the bubble shows the
// stack's hint.
TEST_F(SwipeHints, ThePlayerRestingBesideAStackIsShownItsHint) {
    EXPECT_NE(bubble->image, stackHint()) << "shown with no stack beside the player";
    rig.press(UP);
    ASSERT_TRUE(rig.frameUntil([&] {
        return garden->state == PlayerState::Still && bubble->image == stackHint();
    })) << "no hint beside the stack";
    EXPECT_EQ(garden->player->x, room->offsetX + 3);
    EXPECT_EQ(garden->player->y, room->offsetY + 4);
    EXPECT_TRUE(bubble->visible());
}

} // namespace
