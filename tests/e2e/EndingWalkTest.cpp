// The real game at the end of the garden, with real key presses: from a saved game with every room
// complete, the player walks out through the final gate, the tour starts and "completed" is saved;
// Escape ends the tour and leads into the dream, with no HUD; Escape there wakes the player in the
// garden, with the HUD.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "Pictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"
#include "support/FinishedGarden.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t LIGHT = 0xF0F0E7;
using e2e::DREAM_SKY;

using e2e::shareOf;

// The share of light pixels in a strip of the HUD's panel right of its texts (the HUD at scale 1,
// its panel from (16, 16), 160 by 112): the panel lies over whatever is behind it at 0.8 alpha.
double hudPanel(const platform::BitmapData& picture) {
    long light = 0, all = 0;
    for (int y = 20; y < 125; y += 3)
        for (int x = 160; x < 173; x += 2) {
            const uint32_t p = picture.getPixel(x, y);
            light += ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) > 180 && (p & 0xFF) > 180;
            ++all;
        }
    return static_cast<double>(light) / all;
}

class EndingWalk : public e2e::TempHomeTest {
  protected:
    EndingWalk() : TempHomeTest("ending", R"({"fullscreen": false})", finishedGarden()) {}

    nlohmann::json progress() const {
        const std::string text = testsupport::readFile(storage() / "progress.json");
        return nlohmann::json::parse(text, nullptr, false);
    }
};

} // namespace

TEST_F(EndingWalk, RealKeyPressesWalkOutThroughTheFinalGateEscapeEndsTheTourInTheDreamAndWakes) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";
    e2e::GameProcess game(home, {"--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));
    auto picture = [&](const fs::path& keep) {
        EXPECT_TRUE(game.takeShot(shot, 20)) << "no screenshot";
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(keep.string());
    };

    // Down sends the title away and steps onto the gate, and out through it; once out, keys reach
    // nothing until the ending waits for the player. Each once the game has read the one before.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(game.xdoThenFrames("windowfocus --sync " + window + " key Down"));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto saved = progress();
            return saved.is_object() && saved.contains("achieved") &&
                   saved["achieved"] == nlohmann::json::array({"completed"});
        },
        30))
        << progress().dump();

    // Well into the tour, Escape ends it: the light fades in, and out again over the dream, where
    // nothing of the garden and no HUD shows.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    const auto dream = e2e::pictureWhen([&] { return picture(shots / "ending-stopped.png"); },
                                        [](const auto& p) { return shareOf(p, DREAM_SKY) > 0.5; });
    EXPECT_GT(shareOf(dream, DREAM_SKY), 0.5) << "the ending did not lead into the dream";
    EXPECT_LT(hudPanel(dream), 0.1) << "the HUD shows in the dream";

    // Escape wakes the player in the garden, with the HUD back in the top left corner.
    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    const auto garden = e2e::pictureWhen([&] { return picture(shots / "ending-woken.png"); },
                                         [](const auto& p) {
                                             return shareOf(p, DREAM_SKY) < 0.05 && shareOf(p, LIGHT) < 0.5 &&
                                                    hudPanel(p) > 0.9;
                                         });
    EXPECT_LT(shareOf(garden, DREAM_SKY), 0.05) << "still in the dream";
    EXPECT_LT(shareOf(garden, LIGHT), 0.5) << "still under the light";
    EXPECT_GT(hudPanel(garden), 0.9) << "no HUD in the garden after the ending";

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
