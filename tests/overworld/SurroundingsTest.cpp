// What the garden asks of the game around it: nothing asked before it is connected goes unanswered
// in silence.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "overworld/GardenSurroundings.h"
#include "shell/GardenSide.h"
#include "support/ErrorOf.h"
#include "support/GardenRig.h"

namespace {

TEST(GardenSurroundings, EachOneAskedBeforeItIsConnectedThrowsNamingIt) {
    testsupport::FreshStart fresh;
    GardenSurroundings::reset();
    EXPECT_FALSE(GardenSurroundings::connected());
    const struct {
        std::function<void()> ask;
        const char* message;
    } cases[] = {
        {[] { GardenSurroundings::bubble(); },
         "The garden asked for the thought bubble before it was connected"},
        {[] { GardenSurroundings::hud(); }, "The garden asked for the HUD before it was connected"},
        {[] { GardenSurroundings::inputModes(); },
         "The garden asked for its input modes before it was connected"},
        {[] { GardenSurroundings::menus(); }, "The garden asked for its menus before it was connected"},
        {[] { GardenSurroundings::screen(); }, "The garden asked for its screen before it was connected"},
        {[] { GardenSurroundings::otherWorlds(); },
         "The garden asked for the worlds beside it before it was connected"},
        {[] { GardenSurroundings::game(); },
         "The garden asked for the game that holds it before it was connected"},
        {[] { GardenSurroundings::records(); },
         "The garden asked for its saved levels before it was connected"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::errorOf(c.ask), c.message);

    // The garden alone leaves the game and its records to connect: the whole is not yet there.
    GardenAlone::connect();
    EXPECT_FALSE(GardenSurroundings::connected());
    EXPECT_EQ(testsupport::errorOf([] { GardenSurroundings::game(); }),
              "The garden asked for the game that holds it before it was connected");
    GardenSide::connectGame();
    EXPECT_TRUE(GardenSurroundings::connected());
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::errorOf(c.ask), "(no error)");
}

// A garden built where nothing of the game is connected stops at once, saying what it missed.
TEST(GardenSurroundings, AGardenBuiltWithNothingAroundItFailsLoudly) {
    gardenrig::Garden garden(gardenrig::oneRoom("Ash\nbald buttons\n1\n#####\n#'Q'#\n#####\n"));
    GardenSurroundings::reset();
    EXPECT_EQ(testsupport::errorOf([&] { garden.build(); }),
              "The garden asked for its saved levels before it was connected");
}

} // namespace
