// The end of a garden on small fixture gardens: the camera's visit to the final gate, the tour's
// timing when a pan is shorter than its light fade, a garden without the tour's rooms, and the
// typing of the ending text.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/Tween.h"
#include "render/CentredText.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"

namespace {

// One small room, 5 by 4 tiles, the player's spawn in its middle.
const char* kRoom = "Ash\nbald buttons\n1\n#####\n#'''#\n#'Q'#\n#####\n";

// `count` copies of the room side by side, 6 tiles apart, plus the given garden entities.
gardenrig::Options row(int count, const std::string& entities = "") {
    std::ostringstream levels, layout;
    layout << "LAYOUT VERSION 1\n\n";
    for (int i = 0; i < count; ++i) {
        levels << (i ? "\n" : "") << kRoom;
        layout << i * 6 << ",0\n";
    }
    layout << "\n" << entities;
    gardenrig::Options o;
    o.layout = layout.str();
    o.levels = levels.str();
    return o;
}

// The garden on the stage, as start-up puts it, so the camera has a screen.
Overworld& onStage(gardenrig::Garden& garden) {
    Overworld& world = garden.build();
    garden.app().stage().addChild(garden.world);
    world.initCamera();
    return world;
}

} // namespace

TEST(FinalGate, TheCameraVisitsItFasterWhenItIsOnScreenAndComesBack) {
    struct Case {
        const char* name;
        int32_t gateX;
        double seconds;
    };
    for (const Case& c : {Case{"on screen", 5, 1}, Case{"off screen", 28, 2}}) {
        SCOPED_TRACE(c.name);
        // Five rooms in a row; the gate stands on the ground beside room 0, or in room 4's wall.
        gardenrig::Garden garden(row(5, "exit," + std::to_string(c.gateX) + ",3\n"));
        Overworld& world = onStage(garden);
        for (const auto& level : world.levels)
            level->set_completed(true);
        const double x = world.camera->x, y = world.camera->y;
        world.onAllCompleted();
        EXPECT_TRUE(world.lookingAtExit);
        garden.frames(static_cast<int>(c.seconds * 60) + 1);
        EXPECT_EQ(world.camera->x, c.gateX);
        EXPECT_EQ(world.camera->y, 3);
        EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "gate_open"), 1);
        auto gate = world.fakeLevel->entities->at(c.gateX, 3, EntityType::exit);
        ASSERT_TRUE(garden.stepUntil("the gate open", [&] { return gate->get_animation() == "open"; }));
        // A second's pause there, then back over the same time.
        ASSERT_TRUE(garden.stepUntil(
            "the camera back", [&] { return !world.lookingAtExit; },
            static_cast<int>((1 + c.seconds) * 60) + 2));
        EXPECT_DOUBLE_EQ(world.camera->x, x);
        EXPECT_DOUBLE_EQ(world.camera->y, y);
    }
}

TEST(FinalGate, CompletingEverythingAgainShowsNothing) {
    gardenrig::Garden garden(row(2, "exit,9,3\n"));
    Overworld& world = onStage(garden);
    world.completeAll();
    EXPECT_TRUE(world.lookingAtExit);
    garden.frames(400);
    world.completeAll();
    EXPECT_FALSE(world.lookingAtExit);
}

TEST(Tour, APanShorterThanTheFadeStillFadesAndMovesOn) {
    // Room 27 is where the tour begins, a quarter tile from the camera: the light starts at once,
    // stays half a second, and the camera jumps to room 0 for the second pan.
    gardenrig::Options options = row(28);
    gardenrig::Garden garden(options);
    garden.saveProgress(R"({"version": 6, "hugged": [], "hasPlayed": true, "level": 27})");
    Overworld& world = onStage(garden);
    world.exitThroughGate(Direction::Down);
    ASSERT_TRUE(garden.stepUntil("the tour", [&] { return world.ending; }));
    const long start = garden.frameCount();
    ASSERT_TRUE(garden.stepUntil(
        "the jump to room 0", [&] { return world.camera->x < 10; }, 300));
    EXPECT_NEAR((garden.frameCount() - start) / 60.0, 2.5, 3.0 / 60);
    EXPECT_TRUE(world.endingTween && world.endingTween->active()) << "the next pan's timer";
}

TEST(Tour, AGardenWithoutTheToursRoomsGoesStraightToTheLightAndTheText) {
    gardenrig::Garden garden(row(3));
    garden.saveProgress(R"({"version": 6, "hugged": [], "hasPlayed": true, "level": 1})");
    Overworld& world = onStage(garden);
    world.exitThroughGate(Direction::Down);
    ASSERT_TRUE(garden.stepUntil("the tour", [&] { return world.ending; }));
    // Five seconds of light, then the text, which fades in from two to four seconds later.
    garden.frames(5 * 60 - 2);
    EXPECT_FALSE(world.endingText);
    ASSERT_TRUE(garden.stepUntil(
        "the text", [&] { return world.endingText != nullptr; }, 4));
    EXPECT_EQ(world.endingText->alpha(), 0);
    ASSERT_TRUE(garden.stepUntil(
        "the text shown", [&] { return world.endingText->alpha() == 1; }, 4 * 60 + 2));
}

TEST(EndingText, IsTypedOneCharacterPerDelay) {
    gardenrig::Garden garden(row(1));
    Overworld& world = garden.build();
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{"abc", {"a", "ab", "abc", "abc"}}, Case{"", {"", "", ""}},
                          Case{"\xC3\xA9t\xC3\xA9", {"\xC3\xA9", "\xC3\xA9t", "\xC3\xA9t\xC3\xA9"}}}) {
        SCOPED_TRACE(c.text);
        world.endingText = std::make_shared<CentredText>("", 0x242620);
        world.addEndingText(c.text, 0.05);
        for (const std::string& expected : c.shown) {
            EXPECT_EQ(world.endingText->label->text(), expected);
            garden.clock().advance(0.06);
            garden.app().frame();
        }
    }
    // Without the text (the ending stopped), typing does nothing and stops.
    world.endingText = std::make_shared<CentredText>("", 0x242620);
    world.addEndingText("abc", 0.05);
    auto typed = world.endingText;
    world.endingText = nullptr;
    garden.frames(30);
    EXPECT_EQ(typed->label->text(), "a");
}

TEST(StopEnding, InTheGardenTheDreamWorldTakesOverWithItsPlayerOneTileUp) {
    gardenrig::Options options = row(3);
    gardenrig::Garden garden(options);
    garden.saveProgress(R"({"version": 6, "hugged": [], "hasPlayed": true, "level": 1})");
    Overworld& world = onStage(garden);
    auto dream = std::make_shared<gardenrig::FixtureGarden>(*options.layout);
    dream->init();
    const int32_t dreamY = dream->player->y;
    testsupport::RecordingOtherWorlds worlds;
    worlds.dream = dream;
    world.exitThroughGate(Direction::Down);
    ASSERT_TRUE(garden.stepUntil("the tour", [&] { return world.ending; }));
    world.stopEnding();
    EXPECT_TRUE(world.ended);
    ASSERT_TRUE(garden.stepUntil(
        "the dream", [&] { return !world.ending; }, 61));
    EXPECT_FALSE(world.ended);
    EXPECT_EQ(Main::activeWorld, std::static_pointer_cast<World>(dream));
    EXPECT_EQ(dream->parent(), &garden.app().stage());
    EXPECT_FALSE(world.parent());
    EXPECT_EQ(dream->player->y, dreamY - 1);
    EXPECT_TRUE(world.player->view->visible) << "the garden's player is shown again for the way back";
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "enter_dreamworld"), 1);
}

TEST(StopEnding, InTheDreamEverythingShowsAgainAndTheDreamGoesBack) {
    gardenrig::Garden garden(row(1));
    Overworld& world = onStage(garden);
    world.dream = true;
    world.ending = true;
    world.endingText = std::make_shared<CentredText>("goodnight", 0x242620);
    for (const auto& e : world.entities->array)
        if (e->view) e->view->alpha = 0;
    testsupport::RecordingOtherWorlds worlds;
    const std::vector<Overworld*>& wentBack = worlds.wentBack;
    world.stopEnding();
    garden.frames(30);
    EXPECT_EQ(wentBack.size(), 0u) << "before the dark covers the screen";
    ASSERT_TRUE(garden.stepUntil(
        "the way back", [&] { return wentBack.size() == 1; }, 40));
    EXPECT_EQ(wentBack.front(), &world);
    EXPECT_FALSE(world.ending);
    EXPECT_FALSE(world.endingText);
    for (const auto& e : world.entities->array) {
        if (e->view) {
            EXPECT_EQ(e->view->alpha, 1);
        }
    }
}
