// The end of the shipped garden: every room solved from the solver's solutions opens the final gate;
// walking out through it starts the tour of the garden and its text, and "completed" is saved.
// Walking out through the first room's gate moves to the night garden. Stopping the ending at any
// point leaves nothing of the tour to come.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/Strings.h"
#include "model/DirectionTools.h"
#include "model/LayoutFile.h"
#include "overworld/Node.h"
#include "overworld/PathFinding.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "render/CentredText.h"
#include "render/SpritesheetView.h"
#include "render/Transition.h"
#include "render/camera/Camera.h"
#include "shell/Scene.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/ReadFile.h"
#include "support/RouteWalk.h"
#include "support/ShippedSolutions.h"

namespace {

// The final gate of the shipped garden lies in the bottom hedge of room 27; its tile inside.
constexpr int32_t FINAL_GATE_X = 35, FINAL_GATE_Y = 91;

// What the ending shows on: the light and dark fades and the container of the ending text, on the
// stage, and the shipped string table.
struct EndingScreen {
    explicit EndingScreen(gardenrig::Garden& garden) {
        light = std::make_shared<Transition>(Scene::LIGHT);
        dark = std::make_shared<Transition>(Scene::DARK);
        container = std::make_shared<platform::Sprite>();
        garden.app().stage().addChild(container);
        container->addChild(light);
        container->addChild(dark);
        Strings::load(platform::Assets::getText("strings"));
        screen.lightCover = light;
        screen.darkCover = dark;
        screen.textParent = container;
        screen.stringTable = true;
    }
    std::shared_ptr<Transition> light;
    std::shared_ptr<Transition> dark;
    std::shared_ptr<platform::Sprite> container;
    testsupport::RecordingScreen screen;
};

// Puts the world on the stage, as start-up does, so that it has a screen and a parent.
void show(gardenrig::Garden& garden, const std::shared_ptr<Overworld>& world) {
    garden.app().stage().addChildAt(world, 0);
}

// Coarse frames for the long tour: every timer and tween still fires in order.
::testing::AssertionResult runUntil(gardenrig::Garden& garden, const std::string& what,
                                    const std::function<bool()>& condition, double seconds,
                                    double step = 0.1) {
    for (double t = 0; t <= seconds; t += step) {
        if (condition()) return ::testing::AssertionSuccess();
        garden.clock().advance(step);
        garden.app().frame();
    }
    return ::testing::AssertionFailure() << "waited " << seconds << " s for \"" << what << "\"";
}

// The player into a room's grid on its spawn cell, as stepping in would put it there.
void enter(Overworld& world, Level& level) {
    world.movePlayerTo(&level);
    world.player->move(level.spawnX - world.player->x, level.spawnY - world.player->y);
    world.player->changed = false;
    level.checkIfReentering();
    level.saveReset();
}

std::shared_ptr<Entity> gateAt(Overworld& world, int32_t x, int32_t y) {
    return world.fakeLevel->entities->at(x, y, EntityType::exit);
}

// A saved game in which every room of the shipped garden is complete, left in the given room.
std::string allCompletedProgress(int rooms, int level) {
    std::ostringstream text;
    text << R"({"version": 6, "hugged": [], "hasPlayed": true, "level": )" << level << R"(, "levels": {)";
    for (int i = 0; i < rooms; ++i)
        text << (i ? "," : "") << '"' << i << R"(": {"completed": true})";
    text << "}}";
    return text.str();
}

nlohmann::json savedProgress(gardenrig::Garden& garden) {
    Files::flush();
    return nlohmann::json::parse(testsupport::readFile(garden.progressFile()));
}

} // namespace

TEST(Ending, EveryRoomSolvedOpensTheFinalGateAndWalkingOutEndsInTheTourAndItsText) {
    gardenrig::Garden garden;
    EndingScreen screen(garden);
    Overworld& world = garden.build();
    show(garden, garden.world);
    const auto solutions = testsupport::shippedSolutions();
    ASSERT_EQ(solutions.size(), LevelData::levels.size()) << "a room without a solution";

    for (const Solution& s : solutions) {
        Level& level = *world.levels.at(static_cast<size_t>(s.index));
        enter(world, level);
        for (size_t i = 0; i < s.moves.size(); ++i) {
            garden.press(SolutionFile::keyCode(s.moves[i]));
            ASSERT_TRUE(garden.settle()) << "room " << s.index << ", input " << i + 1;
        }
        ASSERT_TRUE(level.get_completed()) << "room " << s.index << " not completed";
        ASSERT_TRUE(
            garden.stepUntil("the camera back from what opened", [&] { return !world.lookingAtExit; }));
        if (&s != &solutions.back()) {
            EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "gate_open"), 0)
                << "a gate opened with room " << s.index;
        }
    }

    // The last room: the camera went to the final gate, which opened with its sound, and came back.
    const auto gate = gateAt(world, FINAL_GATE_X, FINAL_GATE_Y);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->get_animation(), "open");
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "gate_open"), 1);

    // Out through the gate: the player walks off the screen and the tour begins.
    // The last room's shipped solution builds its last snowman on the tile before the gate. A room
    // stays complete through a reset, which clears the way.
    garden.press(RESET);
    ASSERT_TRUE(garden.settle());
    ASSERT_TRUE(world.levels[27]->get_completed());
    ASSERT_TRUE(gardenrig::walkRoute(garden, FINAL_GATE_X, FINAL_GATE_Y - 1));
    garden.press(DOWN);
    ASSERT_TRUE(garden.stepUntil("the player off the screen", [&] { return world.ending; }));
    EXPECT_FALSE(world.player->view->visible);
    EXPECT_EQ(std::make_pair(world.player->x, world.player->y),
              std::make_pair(FINAL_GATE_X, FINAL_GATE_Y - 1))
        << "put back on the tile before the gate";
    // Every room solved at its first visit has also earned the butterflies by now.
    EXPECT_EQ(savedProgress(garden)["achieved"], nlohmann::json::array({"butterflies", "completed"}));

    // The tour ends under the light, where the text fades in.
    ASSERT_TRUE(runUntil(
        garden, "the ending text shown", [&] { return world.endingText && world.endingText->alpha() == 1; },
        600));
    EXPECT_EQ(screen.light->alpha(), 1);
    EXPECT_EQ(world.endingText->parent(), screen.container.get());
    EXPECT_EQ(world.camera->width, world.tilesWide + 4) << "zoomed out over the whole garden";
    const std::string text = Strings::get("ending_text_start", "en");
    EXPECT_EQ(world.endingText->label->text(), text);
    // No dream yet: the question is typed after it.
    ASSERT_TRUE(runUntil(
        garden, "the question typed", [&] { return world.endingText->label->text() == text + "...?"; }, 10));

    // The player ends it: with no dream to go to, back in the garden where the tour began.
    world.stopEnding();
    ASSERT_TRUE(runUntil(
        garden, "the ending over", [&] { return !world.ending; }, 2));
    EXPECT_FALSE(world.endingText);
    EXPECT_TRUE(world.player->view->visible);
    EXPECT_EQ(world.state, PlayerState::Still);
    ASSERT_TRUE(runUntil(
        garden, "the light gone", [&] { return !screen.light->visible(); }, 3));
}

TEST(Ending, WalkingOutThroughTheFirstRoomsGateWakesInTheNightGarden) {
    gardenrig::Garden garden;
    EndingScreen screen(garden);
    garden.saveProgress(allCompletedProgress(static_cast<int>(LevelData::levels.size()), 0));
    Overworld& day = garden.build();
    show(garden, garden.world);
    ASSERT_TRUE(day.get_allCompleted());
    // Both gates open with the last room; the first room's gate is the one right below its spawn.
    day.onAllCompleted();
    const auto firstGate = gateAt(day, day.player->x, day.player->y + 1);
    ASSERT_TRUE(firstGate);
    ASSERT_TRUE(
        garden.stepUntil("the first gate open", [&] { return firstGate->get_animation() == "open"; }));

    const std::shared_ptr<Overworld> old = garden.world;
    garden.press(DOWN);
    ASSERT_TRUE(garden.stepUntil("a new garden", [&] { return Main::overworld != old; }));
    ASSERT_TRUE(Main::overworld);
    EXPECT_EQ(Main::activeWorld, std::static_pointer_cast<World>(Main::overworld));
    EXPECT_EQ(Main::overworld->parent(), &garden.app().stage()) << "put in the old garden's place";
    EXPECT_FALSE(old->parent());
    EXPECT_FALSE(old->ending);
    garden.world = Main::overworld;

    // The night garden: built from the night layout, and only its first rooms.
    EXPECT_TRUE(Progress::canDream());
    Overworld& night = *Main::overworld;
    for (const auto& e : LayoutFile::read(platform::Assets::getText("layout_dream")).entities) {
        if (e.x != 0 || e.y != 5) continue;
        EXPECT_TRUE(night.fakeLevel->entities->at(e.x, e.y, e.type))
            << "no " << e.name << " of the night layout";
    }
    for (size_t i = 0; i < night.levels.size(); ++i)
        EXPECT_EQ(night.levels[i] != nullptr, LevelData::levelGroup.at(i) == 1)
            << "room " << i << (night.levels[i] ? " in" : " not in") << " the night garden";
    const nlohmann::json saved = savedProgress(garden);
    EXPECT_EQ(saved["canDream"], true);
    EXPECT_EQ(saved["hasPlayed"], false);
    EXPECT_EQ(saved["level"], 0);
    // The new garden plays its opening, from the gate, as it joins the stage.
    EXPECT_EQ(night.state, PlayerState::Moving);
    EXPECT_TRUE(garden.settle());
}

// Where the player stops the ending, on the way to its text.
struct StopCase {
    const char* name;
    std::function<bool(Overworld& world, EndingScreen& screen)> when;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppingTheEnding : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppingTheEnding, LeavesNothingOfTheTourToCome) {
    gardenrig::Garden garden;
    EndingScreen screen(garden);
    const int rooms = static_cast<int>(LevelData::levels.size());
    garden.saveProgress(allCompletedProgress(rooms, rooms - 1));
    Overworld& world = garden.build();
    show(garden, garden.world);
    ASSERT_TRUE(gardenrig::walkRoute(garden, FINAL_GATE_X, FINAL_GATE_Y - 1));
    garden.press(DOWN);
    ASSERT_TRUE(garden.stepUntil("the tour", [&] { return world.ending; }));
    ASSERT_TRUE(runUntil(
        garden, GetParam().name, [&] { return GetParam().when(world, screen); }, 600));
    ASSERT_FALSE(world.endingText);

    world.stopEnding();
    ASSERT_TRUE(runUntil(
        garden, "the ending over", [&] { return !world.ending; }, 2));
    ASSERT_TRUE(runUntil(
        garden, "the light gone", [&] { return !screen.light->visible(); }, 3));
    const double x = world.camera->x, y = world.camera->y;
    // Longer than the whole tour would take: no light, pan or text comes back.
    for (int i = 0; i < 3000; ++i) {
        garden.clock().advance(0.1);
        garden.app().frame();
        ASSERT_FALSE(screen.light->visible()) << "the light came back after " << i * 0.1 << " s";
        ASSERT_FALSE(world.endingText) << "the text came after " << i * 0.1 << " s";
        ASSERT_FALSE(world.ending);
    }
    EXPECT_EQ(world.camera->x, x);
    EXPECT_EQ(world.camera->y, y);
}

INSTANTIATE_TEST_SUITE_P(Ending, StoppingTheEnding,
                         ::testing::Values(StopCase{"DuringAPan",
                                                    [](Overworld&, EndingScreen&) { return true; }},
                                           StopCase{"UnderTheLightBetweenPans",
                                                    [](Overworld& w, EndingScreen& s) {
                                                        return s.light->alpha() == 1 && w.endingTween &&
                                                               w.endingTween->duration() == 0.5;
                                                    }},
                                           StopCase{"AsTheLastLightFadesIn",
                                                    [](Overworld& w, EndingScreen& s) {
                                                        // The zoom is over once the last pan runs; its timer
                                                        // has fired.
                                                        return w.endingTween && !w.endingTween->active() &&
                                                               s.light->alpha() > 0.5 &&
                                                               w.camera->width == w.tilesWide + 4;
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });
