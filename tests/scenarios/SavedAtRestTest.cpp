// Every way a move can come to rest in a room writes the room where it rests into the saved progress
// file: a push let go, a push ended under the menu, a held walk whose last step is taken back, an
// undone reset, and a hug whose hold waits while the window is in the background. Each case waits
// for the state it needs (the push under way, a step just begun, the room at rest), never for a
// number of frames, and reads the file back with the game's own reader.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Strings.h"
#include "entities/History.h"
#include "model/HistoryState.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/Animation.h"
#include "render/Atlases.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "storage/RecordValues.h"
#include "support/GardenRig.h"

namespace {

constexpr int LEFT = 37, UP = 38, RIGHT = 39, ESCAPE = 27, R = 82, Z = 90;

// What a restart would build the room from: each entity's type and tile in the saved progress file,
// and for an entity the record leaves out, where the room's text puts it. "" when every entity of the
// room stands as saved; otherwise the ones that do not.
std::string differencesFromTheSavedRoom(const Level& level) {
    Files::flush();
    // No file yet: every entity as the room's text has it.
    const auto file = Files::loadProgress().value_or(Progress::Record::object());
    using V = RecordValues;
    const auto* levels = V::find(file, "levels");
    const auto* room = levels ? V::find(*levels, std::to_string(level.levelID)) : nullptr;
    const auto* saved = room ? V::find(*room, "entities") : nullptr;
    const auto& start = level.history->resetState;
    if (!start) return "the room has no reset state";
    std::ostringstream out;
    for (const auto& e : level.entities->array) {
        const auto initial = start->entities.find(e->id);
        if (initial == start->entities.end()) continue;
        int32_t type = initial->second->type, x = initial->second->x, y = initial->second->y;
        if (const auto* entry = saved ? V::find(*saved, std::to_string(e->id)) : nullptr) {
            const auto* name = V::find(*entry, "type");
            type =
                name && name->is_string() ? EntityType::fromString(name->get<std::string>()).value_or(0) : 0;
            x = V::asInteger(V::find(*entry, "x")).value_or(-1000) + level.offsetX;
            y = V::asInteger(V::find(*entry, "y")).value_or(-1000) + level.offsetY;
        }
        if (type != e->type || x != e->x || y != e->y)
            out << " " << EntityType::toString(e->type) << " at (" << e->x << ", " << e->y << ") saved as "
                << EntityType::toString(type) << " at (" << x << ", " << y << ");";
    }
    return out.str();
}

// The player's tile in the saved progress file; (-1, -1) when the room holds no saved player.
std::pair<int32_t, int32_t> savedPlayer(const Level& level) {
    Files::flush();
    using V = RecordValues;
    const auto file = Files::loadProgress();
    const auto* levels = file ? V::find(*file, "levels") : nullptr;
    const auto* room = levels ? V::find(*levels, std::to_string(level.levelID)) : nullptr;
    const auto* saved = room ? V::find(*room, "entities") : nullptr;
    const auto* player = saved ? V::find(*saved, "1") : nullptr;
    if (!player) return {-1, -1};
    return {V::asInteger(V::find(*player, "x")).value_or(-1) + level.offsetX,
            V::asInteger(V::find(*player, "y")).value_or(-1) + level.offsetY};
}

// A room of grass (no ball grows): the player at (3, 2) with a medium ball left of it, to push once
// to (1, 2); room on the right for a walk.
const char* kPushRoom = "Ash\nbald buttons\n1\n"
                        "############\n"
                        "#''''''''''#\n"
                        "#'2Q'''''''#\n"
                        "#''''''''''#\n"
                        "#''''''''''#\n"
                        "############\n";

// Public: the table of endings below plays on it.
class SavedAtRest : public ::testing::Test {
  public:
    explicit SavedAtRest(const char* roomText = kPushRoom) : garden(gardenrig::oneRoom(roomText)) {}

    void SetUp() override {
        // The settings menu's bubbles and words.
        Strings::load(platform::Assets::getText("strings"));
        Atlases::load(std::vector<std::string>{"Bubble", "HUD"});
        for (const char* sheet : {"SmallBubble", "MediumBubble", "LargeBubble"})
            Spritesheets::load(sheet);
        world = &garden.buildOnStage(60);
        ASSERT_EQ(world->inputMode, world->awaitingInput);
        room = world->activeLevel;
        ASSERT_TRUE(room);
    }

    void down(int key) { garden.app().stage().keyDown(key); }
    void up(int key) { garden.app().stage().keyUp(key); }
    std::pair<int32_t, int32_t> at() const { return {world->player->x, world->player->y}; }
    bool ballAt(int32_t x, int32_t y) const {
        return room->entities->at(x, y, EntityType::medium) != nullptr;
    }
    // The push left under way: the ball has its new tile and the player is moving.
    ::testing::AssertionResult pushLeft() {
        down(LEFT);
        up(LEFT);
        return garden.stepUntil(
            "the push under way", [&] { return world->state == PlayerState::Moving && ballAt(1, 2); }, 60);
    }
    bool resting() const { return world->state == PlayerState::Still && world->inputQueue.empty(); }
    ::testing::AssertionResult atRest() {
        return garden.stepUntil("the player at rest", [&] { return resting(); });
    }
    // A step of a held walk right has just begun: its first frame of an animation that opens a step,
    // with nothing queued, and a step the held key walks on (the first step of an input is never
    // taken back).
    bool rightStepJustBegun() const {
        const auto& view = world->player->view;
        if (world->state != PlayerState::Moving || world->firstMove || !world->inputQueue.empty() || !view ||
            !view->animator || !view->animator->animation)
            return false;
        const std::string& name = view->animator->animation->name;
        return (name == "stand_right_to_walk_right" || name == "walk_right_to_walk_right") &&
               view->animator->offset == 0 && at().first > world->lastPlayerX;
    }

    gardenrig::Garden garden;
    Overworld* world = nullptr;
    Level* room = nullptr;
};

// The ways a push can end: each leaves the player resting on `rest` with the ball pushed to (1, 2),
// and the saved file must say so.
struct Ending {
    const char* name;
    // What happens once the push is under way, up to the player coming to rest.
    std::function<::testing::AssertionResult(SavedAtRest&)> play;
    std::pair<int32_t, int32_t> rest;
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

const Ending kEndings[] = {
    // The input driver's end of a move: the key let go, the push ends and the player rests.
    {"KeyLetGo", [](SavedAtRest& t) { return t.atRest(); }, {2, 2}},
    // Escape during the push opens the menu; the push comes to rest under it.
    {"EscapeDuringThePush",
     [](SavedAtRest& t) {
         t.down(ESCAPE);
         t.up(ESCAPE);
         if (!t.world->menu) return ::testing::AssertionFailure() << "Escape opened no menu";
         return t.garden.stepUntil("the push at rest under the menu",
                                   [&] { return t.world->state == PlayerState::Still; });
     },
     {2, 2}},
    // Right held from during the push walks on, and is let go just as a step begins: that step is
    // taken back and the walk rests where the step set out from.
    {"HeldWalkLetGoAsItsStepBegins",
     [](SavedAtRest& t) {
         t.down(RIGHT);
         if (auto begun =
                 t.garden.stepUntil("a step of the walk just begun", [&] { return t.rightStepJustBegun(); });
             !begun)
             return begun;
         const int32_t from = t.world->lastPlayerX;
         t.up(RIGHT);
         if (t.world->state != PlayerState::Still || t.at().first != from)
             return ::testing::AssertionFailure() << "the step was not taken back: the player is at "
                                                  << t.garden.tile() << ", " << t.garden.stateName();
         return t.atRest();
     },
     {3, 2}},
    // The room reset and the reset undone: the undo brings the push back.
    {"ResetUndone",
     [](SavedAtRest& t) {
         if (auto rest = t.atRest(); !rest) return rest;
         t.down(R);
         t.up(R);
         if (auto reset = t.garden.stepUntil("the room reset", [&] { return t.ballAt(2, 2) && t.resting(); });
             !reset)
             return reset;
         if (const std::string d = differencesFromTheSavedRoom(*t.room); !d.empty())
             return ::testing::AssertionFailure() << "the reset was not saved:" << d;
         t.down(Z);
         t.up(Z);
         return t.garden.stepUntil("the reset undone", [&] { return t.ballAt(1, 2) && t.resting(); });
     },
     {2, 2}},
};

class PushEnding : public SavedAtRest, public ::testing::WithParamInterface<Ending> {};

TEST_P(PushEnding, SavesTheRoomWhereItRests) {
    ASSERT_TRUE(pushLeft());
    ASSERT_TRUE(GetParam().play(*this));
    EXPECT_EQ(at(), GetParam().rest);
    EXPECT_TRUE(ballAt(1, 2));
    EXPECT_EQ(differencesFromTheSavedRoom(*room), "") << "the room as it rests is not the room saved";
}

INSTANTIATE_TEST_SUITE_P(Endings, PushEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// The player at (3, 2) beside a small ball, a medium on a large ball behind it: one push right builds
// a snowman at (5, 2) and leaves the player at (4, 2); a ball in the corner keeps the room open.
const char* kSnowmanRoom = "Ash\nbald buttons\n1\n"
                           "############\n"
                           "#1'''''''''#\n"
                           "#''Q16'''''#\n"
                           "#''''''''''#\n"
                           "#''''''''''#\n"
                           "############\n";

class HugInTheBackground : public SavedAtRest {
  protected:
    HugInTheBackground() : SavedAtRest(kSnowmanRoom) {}
};

// A tapped hug reaches its hold just as the window goes to the background (the game pauses every
// tween, as the shell does on losing the window). However long the window stays away, the hug waits
// for it: the player is not freed on the snowman's tile, so no rest puts it there in the saved file;
// back in front, the hug lets go, a key pressed meanwhile walks from beside the snowman, and the
// file has the player where it rests.
TEST_F(HugInTheBackground, NeverSavesThePlayerOnTheSnowmansTile) {
    down(RIGHT);
    up(RIGHT);
    ASSERT_TRUE(atRest());
    ASSERT_TRUE(room->entities->at(5, 2, EntityType::dizedur)) << "no snowman built";
    ASSERT_EQ(at(), std::make_pair(4, 2));
    ASSERT_EQ(savedPlayer(*room), std::make_pair(4, 2));

    down(RIGHT);
    up(RIGHT);
    ASSERT_TRUE(garden.stepUntil(
        "the hug's hold begins", [&] { return world->player->get_animation() == "hugging_right"; }, 60));
    ASSERT_EQ(world->state, PlayerState::Moving) << "the hold is waiting on its timer";
    platform::Tween::pauseAll();
    // Three times as long as a step may wait on nothing before it is ended as lost.
    EXPECT_FALSE(garden.stepUntil(
        "the player freed", [&] { return world->state != PlayerState::Moving; }, 180))
        << "the hug was ended while the window was away";
    EXPECT_EQ(savedPlayer(*room), std::make_pair(4, 2)) << "saved standing on the snowman";
    down(UP);
    up(UP);
    platform::Tween::resumeAll();
    ASSERT_TRUE(atRest());
    EXPECT_EQ(at(), std::make_pair(4, 1)) << "back beside the snowman, then one step up";
    EXPECT_EQ(savedPlayer(*room), std::make_pair(4, 1));
    EXPECT_EQ(differencesFromTheSavedRoom(*room), "");
}

} // namespace
