// The real game at the end of the garden, with real key presses: from a saved game with every room
// complete, the player walks out through the final gate, the tour starts and "completed" is saved;
// Escape ends the tour and the player stands in the garden again, before the gate.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "TempHome.h"
#include "platform/BitmapData.h"
#include "support/FinishedGarden.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t LIGHT = 0xF0F0E7;

class EndingWalk : public e2e::TempHomeTest {
  protected:
    EndingWalk() : TempHomeTest("ending", R"({"fullscreen": false})", finishedGarden()) {}

    nlohmann::json progress() const {
        const std::string text = testsupport::readFile(storage() / "progress.json");
        return nlohmann::json::parse(text, nullptr, false);
    }
};

} // namespace

TEST_F(EndingWalk, RealKeyPressesWalkOutThroughTheFinalGateAndEscapeEndsTheTour) {
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png";
    const fs::path shot = shots / "ending-stopped.png";
    fs::remove(shot);
    e2e::GameProcess game(home, {"--started-shot", started.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game.output();
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";

    // Down sends the title away (or, once it has gone, steps onto the gate); once out, keys reach
    // nothing until the ending waits for the player.
    for (int i = 0; i < 2; ++i) {
        e2e::run("xdotool windowfocus --sync " + window + " key Down");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    ASSERT_TRUE(waitFor(
        [&] {
            const auto saved = progress();
            return saved.is_object() && saved.contains("achieved") &&
                   saved["achieved"] == nlohmann::json::array({"completed"});
        },
        30))
        << progress().dump();

    // Well into the tour, Escape ends it: the light fades in, and out again over the garden.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ::kill(game.pid(), SIGUSR1);
    ASSERT_TRUE(waitFor([&] { return fs::exists(shot); }, 20)) << "no screenshot";
    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();

    // The garden shows again (not the light), with the HUD back in the top left corner.
    const auto picture = platform::BitmapData::loadPNG(shot.string());
    int garden = 0, hud = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (picture.getPixel(x, y) != LIGHT) ++garden;
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 170; ++x)
            if (picture.getPixel(x, y) != LIGHT) ++hud;
    EXPECT_GT(garden, picture.width() * picture.height() / 32) << "still under the light";
    EXPECT_GT(hud, 1000) << "no HUD after the ending";
}
