// The real game on the development platform, where the mouse stands in for a finger: from a saved
// game with every room complete, real key presses walk out through the final gate into the tour; a
// click brings up the skip button in the bottom right corner and a click on it ends the tour, after
// which the player wakes in the dream.
// Needs a display (run under xvfb-run); sends keys and clicks, so it runs alone.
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

namespace fs = std::filesystem;

namespace {

constexpr uint32_t DREAM = 0x423F50;

class SkipButton : public e2e::TempHomeTest {
  protected:
    SkipButton() : TempHomeTest("skip", R"({"fullscreen": false})", finishedGarden()) {}
};

// Pixels of a square that are pale: every channel above 200.
int pale(const platform::BitmapData& picture, int left, int top, int size) {
    int n = 0;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) {
            const uint32_t p = picture.getPixel(x, y);
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) ++n;
        }
    return n;
}

} // namespace

TEST_F(SkipButton, RealKeyPressesAndClicksOnTheDevPlatformSkipTheEnding) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "signal.png";
    const fs::path skipShown = shots / "skip-shown.png";
    const fs::path skipped = shots / "skip-ended.png";
    fs::remove(skipShown);
    fs::remove(skipped);
    e2e::GameProcess game(home, {"--platform", "Dev", "--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));
    const std::string w = " --window " + window + " ";
    auto screenshot = [&](const fs::path& to) {
        // The game writes the picture beside it and renames it into place: once it is there, it is whole.
        const bool made = game.takeShot(shot, 20);
        if (made) fs::copy_file(shot, to, fs::copy_options::overwrite_existing);
        return made;
    };

    // Down sends the title away and steps onto the gate, and out through it. Each once the game has
    // read the one before.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(game.xdoThenFrames("windowfocus --sync " + window + " key Down"));
    ASSERT_TRUE(waitFor([&] { return saved(R"("achieved":["completed"])"); }, 30)) << progress();

    // A click in the tour brings up the skip button (bottom right of the 756 x 504 window): a pale
    // disc in its corner. The tour's light fades cover the garden, and take clicks, much of the time:
    // click until the skip button shows over the garden, then click it.
    const auto skipButton = [](const platform::BitmapData& p) {
        return pale(p, 690, 430, 60) > pale(p, 690, 330, 60) + 1000;
    };
    bool shown = false;
    for (int i = 0; i < 20 && !shown; ++i) {
        e2e::run("xdotool mousemove" + w + "300 200 click 1 sleep 0.6");
        ASSERT_TRUE(screenshot(skipShown));
        const auto picture = platform::BitmapData::loadPNG(skipShown.string());
        shown = pale(picture, 100, 50, 400) < 400 * 400 * 3 / 10 && skipButton(picture);
    }
    ASSERT_TRUE(shown) << "the tour never showed the skip button over the garden: " << skipShown;
    e2e::run("xdotool mousemove" + w + "720 460 click 1");

    // Once skipped, under the light the ending makes way for the dream: its dark ground fills the
    // screen.
    const auto dreamShown = [](const platform::BitmapData& p) {
        int dream = 0;
        for (int y = 0; y < p.height(); y += 4)
            for (int x = 0; x < p.width(); x += 4)
                if (p.getPixel(x, y) == DREAM) ++dream;
        return dream > p.width() * p.height() / 16 / 2;
    };
    const auto after = e2e::pictureWhen(
        [&] {
            EXPECT_TRUE(screenshot(skipped));
            return platform::BitmapData::loadPNG(skipped.string());
        },
        dreamShown);
    EXPECT_TRUE(dreamShown(after)) << "no dream after the skip in " << skipped;
    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
