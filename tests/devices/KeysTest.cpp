// The keyboard state across frames: repeats, presses and releases within a frame, the most recent
// held key, groups, change reports, forwarding to listeners, and keys held when focus goes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/Keys.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/KeyboardEvent.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

namespace {

// Keys keeps its state in statics that outlive a test, so it is reset on both sides of each one.
// The stage and the clock are new every time, and time moves when a test advances it.
class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Keys::reset();
        Keys::init(stage);
    }
    void TearDown() override { Keys::reset(); }

    // Starting above zero keeps a press time distinct from 0, which Keys::time gives for a key
    // that is not held.
    platform::ManualClock clock{1.0};
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(756, 504);
};

TEST_F(KeysTest, RepeatsOfAHeldKeyChangeNothingAndAreNotPassedOn) {
    std::vector<std::pair<std::string, int>> seen;
    // Listens on Keys rather than on the stage, so it counts what Keys passes on and not what the
    // stage sends.
    Keys::addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        seen.emplace_back(e.type(), static_cast<platform::KeyboardEvent&>(e).keyCode);
    });
    stage->keyDown(37);
    const double first = Keys::time(37);
    EXPECT_GT(first, 0);
    // Ends the frame of the real press. Without this, pressed() would still be true below and
    // could not show that repeats leave it alone.
    stage->enterFrame();
    clock.advance(0.5);
    // The last argument marks the event as a repeat.
    stage->keyDown(37, 0, false, false, false, true);
    stage->keyDown(37, 0, false, false, false, true);
    // The original time has to survive, half a second later, because it belongs to the first press
    // and not to the repeats.
    EXPECT_EQ(Keys::time(37), first);
    EXPECT_FALSE(Keys::pressed(37));
    EXPECT_TRUE(Keys::get(37));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(KeysTest, DownAndUpInOneFrameShowUntilTheFrameEnds) {
    stage->keyDown(90);
    stage->keyUp(90);
    // A tap shorter than a frame still answers true, so code that polls once per frame does not
    // miss it. The time and latest() below follow what is physically held, and are already back to
    // 0.
    EXPECT_TRUE(Keys::get(90));
    EXPECT_TRUE(Keys::pressed(90));
    EXPECT_TRUE(Keys::released(90));
    EXPECT_EQ(Keys::time(90), 0);
    EXPECT_EQ(Keys::latest({90}), 0);
    stage->enterFrame();
    EXPECT_FALSE(Keys::get(90));
    EXPECT_FALSE(Keys::pressed(90));
    EXPECT_FALSE(Keys::released(90));
}

TEST_F(KeysTest, FrameListenersSeeThePressesBeforeTheyAreForgotten) {
    // A display object's enter-frame runs before the stage's; the stage's own listeners run by
    // priority, the keyboard's clearing at -1000 last of all.
    auto child = std::make_shared<platform::Sprite>();
    stage->addChild(child);
    bool childSaw = false, stageSaw = false;
    child->addEventListener(platform::Event::ENTER_FRAME,
                            [&](platform::Event&) { childSaw = Keys::pressed(39); });
    // Priority -999 runs just ahead of the clearing at -1000, the latest moment at which a
    // listener can still count on seeing the press.
    stage->addEventListener(
        platform::Event::ENTER_FRAME, [&](platform::Event&) { stageSaw = Keys::pressed(39); }, false, -999);
    stage->keyDown(39);
    stage->enterFrame();
    EXPECT_TRUE(childSaw);
    EXPECT_TRUE(stageSaw);
    EXPECT_FALSE(Keys::pressed(39));
    // Clearing forgets the press but not the hold, so get() stays true until the key comes up.
    EXPECT_TRUE(Keys::get(39));
}

TEST_F(KeysTest, LatestIsTheHeldKeyPressedLast) {
    struct Step {
        char action; // 'd' down, 'u' up
        int code;
        int latest; // Keys::latest({37, 39}) afterwards
    };
    // The steps accumulate. Releasing 39 while 37 is still down falls back to 37; pressing 39
    // again makes it the latest once more, and releasing the older 37 then changes nothing.
    const std::vector<Step> steps = {
        {'d', 37, 37}, {'d', 39, 39}, {'u', 39, 37}, {'d', 39, 39}, {'u', 37, 39}, {'u', 39, 0},
    };
    for (const auto& step : steps) {
        // Gives each step its own clock reading; the next test covers presses that share one.
        clock.advance(0.1);
        if (step.action == 'd')
            stage->keyDown(step.code);
        else
            stage->keyUp(step.code);
        stage->enterFrame();
        EXPECT_EQ(Keys::latest({37, 39}), step.latest) << step.action << step.code;
    }
    // An empty list gives the same 0 as a list with no held key.
    EXPECT_EQ(Keys::latest({}), 0);
}

// The clock stands still, so the reading cannot separate the presses. Asking with the codes in
// both orders rules out an answer that merely depends on the position in the list.
TEST_F(KeysTest, TwoPressesOnOneClockReadingKeepTheirOrder) {
    stage->keyDown(40);
    stage->keyDown(38);
    EXPECT_EQ(Keys::latest({38, 40}), 38);
    EXPECT_EQ(Keys::latest({40, 38}), 38);
}

TEST_F(KeysTest, GroupsAnswerForAnyOfTheirKeys) {
    EXPECT_FALSE(Keys::get("undo"));
    // The three codes are the default group. Each is checked alone, first in the frame of its
    // press and then as a held key, and is released before the next.
    for (int code : {90, 85, 8}) {
        stage->keyDown(code);
        EXPECT_TRUE(Keys::get("undo")) << code;
        stage->enterFrame();
        EXPECT_TRUE(Keys::get("undo")) << code << " held";
        stage->keyUp(code);
        stage->enterFrame();
        EXPECT_FALSE(Keys::get("undo")) << code;
    }
    // Defining an existing name replaces its codes instead of adding to them, so 90 no longer
    // answers. The change does not reach other tests, since Keys::init restores the defaults.
    Keys::define("undo", {1});
    stage->keyDown(90);
    EXPECT_FALSE(Keys::get("undo"));
    // A code takes precedence over the group.
    EXPECT_FALSE(Keys::get(2, std::string("undo")));
}

TEST_F(KeysTest, GetWithoutACodeOrAKnownGroupFails) {
    try {
        Keys::get(std::nullopt, std::nullopt);
        // Reached only when the call above did not throw.
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Need to pass either int or String to Keys.get()");
    }
    try {
        Keys::get("jump");
        FAIL();
    } catch (const platform::Error& e) {
        // An unknown group is an error rather than a plain false, and the message names it.
        EXPECT_STREQ(e.what(), "jump has not been defined");
    }
}

TEST_F(KeysTest, ChangedReportsEachChangeOfTheHeldKeysOnce) {
    EXPECT_FALSE(Keys::changed());
    stage->keyDown(65);
    stage->keyDown(68);
    // Two presses since the last call give a single true. Asking also clears the mark, which is
    // why the call right after it is false.
    EXPECT_TRUE(Keys::changed());
    EXPECT_FALSE(Keys::changed());
    stage->keyDown(65, 0, false, false, false, true); // a repeat is no change
    EXPECT_FALSE(Keys::changed());
    stage->keyUp(65);
    EXPECT_TRUE(Keys::changed());
    EXPECT_FALSE(Keys::changed());
    stage->keyUp(1); // never went down
    EXPECT_FALSE(Keys::changed());
}

TEST_F(KeysTest, OnlyEventsAfterAListenerIsAddedAreForwarded) {
    std::vector<std::pair<std::string, int>> seen;
    auto record = [&](platform::Event& e) {
        auto& k = static_cast<platform::KeyboardEvent&>(e);
        seen.emplace_back(e.type(), k.keyCode);
        // The key-downs here are sent with shift, so this checks that the modifier survives
        // forwarding; the key-ups carry none.
        EXPECT_TRUE(k.shiftKey || e.type() == platform::KeyboardEvent::KEY_UP);
        // The maps already hold the event when listeners run.
        EXPECT_EQ(Keys::time(k.keyCode) > 0, e.type() == platform::KeyboardEvent::KEY_DOWN);
    };
    Keys::addEventListener(platform::KeyboardEvent::KEY_DOWN, record);
    stage->keyDown(32, 0, false, false, true);
    stage->keyUp(32); // no key-up listener yet: the maps change, nothing is sent
    EXPECT_TRUE(Keys::released(32));
    auto token = Keys::addEventListener(platform::KeyboardEvent::KEY_UP, record);
    stage->keyUp(32); // not held: ignored
    stage->keyDown(13, 0, false, false, true);
    stage->keyUp(13);
    // Removes the key-up listener alone; the key-down one keeps receiving.
    Keys::removeEventListener(token);
    stage->keyDown(27, 0, false, false, true);
    stage->keyUp(27);
    // Missing are the key-up of 32, sent before its listener existed, the second one for a key no
    // longer held, and that of 27, sent after the removal.
    const std::vector<std::pair<std::string, int>> expected = {
        {"keyDown", 32}, {"keyDown", 13}, {"keyUp", 13}, {"keyDown", 27}};
    EXPECT_EQ(seen, expected);
}

TEST_F(KeysTest, KeysHeldWhenTheWindowLosesFocusAreLetGo) {
    int forwarded = 0;
    Keys::addEventListener(platform::KeyboardEvent::KEY_UP, [&](platform::Event&) { ++forwarded; });
    stage->keyDown(39);
    stage->enterFrame();
    // Uses up the change caused by the press, so that the true further down can come only from
    // losing the focus.
    Keys::changed();
    // The key comes up while another window has the keyboard, so its key-up never arrives.
    stage->windowFocus(false);
    EXPECT_FALSE(Keys::get(39));
    EXPECT_EQ(Keys::latest({37, 38, 39, 40}), 0);
    EXPECT_TRUE(Keys::changed());
    // The keys are let go silently: listeners get no key-up for them, so code relying on events
    // alone does not learn of it.
    EXPECT_EQ(forwarded, 0);
    stage->windowFocus(true);
    // Getting the focus back and running a frame must not revive the key.
    stage->enterFrame();
    EXPECT_FALSE(Keys::get(39));
    // Pressing it again counts as a fresh press.
    stage->keyDown(39);
    EXPECT_TRUE(Keys::pressed(39));
    EXPECT_EQ(Keys::latest({37, 38, 39, 40}), 39);
}

TEST_F(KeysTest, ResetStopsListeningToTheStage) {
    Keys::reset();
    stage->keyDown(37);
    // The stage still sends the event, but nothing records it once reset() has detached Keys.
    EXPECT_TRUE(Keys::_down.empty());
    // Changed between reset() and init() on purpose: the full default list at the end then shows
    // that init() itself puts the groups back.
    Keys::define("undo", {90});
    Keys::init(stage);
    stage->keyDown(37);
    EXPECT_TRUE(Keys::get(37));
    EXPECT_EQ(Keys::names.at("undo"), (std::vector<int32_t>{90, 85, 8}));
}

} // namespace
