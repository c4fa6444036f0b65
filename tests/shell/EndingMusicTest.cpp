// The music of the endings in the real game, started long after the process began (the clock stands
// at 100 s when the game is made), so a track placed on a clock other than the game's own uptime
// starts in the wrong place: the garden's ending track starts at its beginning and, after the window
// lost focus, again where the ending has come to; the dream's tracks start on the same uptime.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShellRig.h"
#include "audio/Audio.h"
#include "audio/AudioInstance.h"
#include "audio/AudioInstances.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Stage.h"
#include "support/FinishedGarden.h"
#include "support/Keys.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60;

// The one instance of the track that is playing and not fading out; null when there is none.
std::shared_ptr<audio::AudioInstance> playing(const std::string& id) {
    std::shared_ptr<audio::AudioInstance> found;
    for (const auto& instance : Audio::music.get(id))
        if (!instance->finished && !instance->fadingOut) found = instance;
    return found;
}

class EndingMusic : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(rig.storage());
        std::ofstream(rig.storage() / "config.json") << R"({"fullscreen": false})";
        // Every room complete, the player on the tile before the final gate.
        std::ofstream(rig.storage() / "progress.json") << finishedGarden();
        ASSERT_EQ(platform::Clock::now(), 100);
        ASSERT_TRUE(rig.startGame()) << "the game did not start";
        ASSERT_TRUE(Audio::music.exists("background_ending"));
    }

    // The frame after which the track starts, and the instance it started.
    std::shared_ptr<audio::AudioInstance> frameUntilPlaying(const std::string& id) {
        std::shared_ptr<audio::AudioInstance> found;
        rig.frameUntil([&] { return (found = playing(id)) != nullptr; }, 600);
        return found;
    }

    shelltest::ShellRig rig;
};

} // namespace

TEST_F(EndingMusic, TheEndingsTracksStartOnTheGamesOwnClock) {
    // Down sends the title away, then walks out through the gate; the tour begins.
    Overworld& garden = *Main::overworld;
    for (int i = 0; i < 20 && !garden.walkingOut && !garden.ending; ++i) {
        rig.press(DOWN);
        rig.frameUntil([&] { return garden.walkingOut; }, 60);
    }
    ASSERT_TRUE(rig.frameUntil([&] { return garden.ending; }, 600)) << "the tour did not begin";

    // The track starts at its beginning: no more than the frame since the ending began.
    auto ending = frameUntilPlaying("background_ending");
    ASSERT_TRUE(ending) << "the ending's track did not start";
    EXPECT_FALSE(ending->loop);
    EXPECT_GE(ending->position, 0);
    EXPECT_LE(ending->position, FRAME_MS + 1e-6);

    // Two seconds in, the window loses focus for three: the track starts again where the ending is.
    for (int i = 0; i < 120; ++i)
        rig.frame();
    rig.app->stage().windowFocus(false);
    EXPECT_FALSE(playing("background_ending"));
    for (int i = 0; i < 180; ++i)
        rig.frame();
    rig.app->stage().windowFocus(true);
    auto again = frameUntilPlaying("background_ending");
    ASSERT_TRUE(again) << "the ending's track did not start again";
    const double reached = Main::uptime() - garden.endingStartTime;
    EXPECT_GT(reached, 4900);
    EXPECT_LE(again->position, reached + 1e-6);
    EXPECT_GE(again->position, reached - FRAME_MS - 1e-6);

    // Escape ends the tour in the dream, whose tracks start on the same clock as the garden's.
    rig.press(ESCAPE);
    auto dream = frameUntilPlaying("background_dreamworld");
    ASSERT_TRUE(dream) << "the dream's track did not start";
    EXPECT_LE(dream->position, Main::uptime() + 1e-6);
    EXPECT_GE(dream->position, Main::uptime() - FRAME_MS - 1e-6);
    auto world = std::dynamic_pointer_cast<DreamWorld>(Main::activeWorld);
    ASSERT_TRUE(world) << "not in the dream";

    // A medium ball of the dream on a large one, where the player stands: the stacked overlay
    // starts on the same clock. Both go again before the dream's ending.
    auto& grid = *world->fakeLevel->entities;
    const int32_t x = world->player->x, y = world->player->y;
    const std::vector<std::shared_ptr<Entity>> stack = {
        std::make_shared<Entity>(EntityType::large, world->update.get(), x, y),
        std::make_shared<Entity>(EntityType::medium, world->update.get(), x, y)};
    for (const auto& ball : stack)
        grid.add(ball);
    const auto tempEntities = world->tempEntities;
    world->tempEntities = stack;
    ASSERT_TRUE(world->snowballsAreStacked());
    world->updateOverlayMusic();
    auto overlay = playing("overlay_stacked_dreamworld");
    world->tempEntities = tempEntities;
    for (const auto& ball : stack)
        grid.remove(ball);
    ASSERT_TRUE(overlay) << "the stacked overlay did not start";
    EXPECT_DOUBLE_EQ(overlay->position, Main::uptime());
    ASSERT_TRUE(Audio::music.exists("background_ending_dreamworld"));
    world->doEnding();
    auto dreamEnding = playing("background_ending_dreamworld");
    ASSERT_TRUE(dreamEnding) << "the dream's ending track did not start";
    EXPECT_DOUBLE_EQ(dreamEnding->position, Main::uptime());
}
