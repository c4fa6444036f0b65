// An interface of a lower part that the start-up never connected fails where it is first needed,
// with a message that names it, instead of quietly doing nothing.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "devices/Gamepad.h"
#include "entities/Dizedur.h"
#include "platform/Error.h"
#include "platform/KeyboardEvent.h"
#include "storage/CloudSave.h"
#include "support/FreshStart.h"

// Walks a table of calls that each need one of three interfaces still left null, and compares the
// whole text of the platform::Error thrown with the expected message. A call that returns, or
// throws another standard exception, is recorded as a failure without stopping the loop, so one
// run reports on every case.
TEST(Unconnected, AMissingImplementationThrowsWhereItIsNeeded) {
    testsupport::FreshStart fresh;
    // These must hold before any case runs: with an interface already connected, its calls would
    // have no reason to throw, so the test stops here instead.
    ASSERT_EQ(Dizedur::garden(), nullptr);
    ASSERT_EQ(Gamepad::prompts(), nullptr);
    ASSERT_EQ(CloudSave::garden(), nullptr);
    auto record = std::make_shared<Dizedur>("a", "b", "Ann", 3, 4);
    // Set so that the check after the loop can tell whether removeFromDream throws before it
    // clears the flag.
    record->inDream = true;
    Gamepad pad(nullptr);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    // The lambdas hold the record and the pad by reference, so cases share their state and run in
    // table order: the pad gets the key first, then its A button.
    const Case cases[] = {
        {"a snowman record asks for the looks of its dream group", [&] { record->calculateSharedHeads(); },
         "The snowman records' garden is not connected"},
        {"a snowman record leaves the dream", [&] { record->removeFromDream(); },
         "The snowman records' garden is not connected"},
        {"a key tells the prompts the keyboard is back",
         [&] {
             platform::KeyboardEvent left(platform::KeyboardEvent::KEY_DOWN, 37, 0);
             pad.onKeyDown(left);
         },
         "The gamepad's prompts are not connected"},
        {"a pad button tells the prompts the pad is used",
         [&] { pad.changeButtonState(GamepadButton::A, true); }, "The gamepad's prompts are not connected"},
        {"a cloud copy is merged", [] { CloudSave::mergeData(R"({"version":6})"); },
         "The cloud copy's merge has no garden connected"},
        {"an empty cloud copy is merged", [] { CloudSave::mergeData(""); },
         "The cloud copy's merge has no garden connected"},
        {"the merge checks the player's tile", [] { CloudSave::checkPlayerPosition(); },
         "The cloud copy's merge has no garden connected"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": not the game's error: " << e.what();
        }
    }
    EXPECT_TRUE(record->inDream) << "the record left the dream with no garden to leave it from";
}
