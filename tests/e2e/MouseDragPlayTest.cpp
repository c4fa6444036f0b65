// The real game on the development platform, where the mouse stands in for a finger: a click takes
// the title away, a drag from the first level's medium ball leftwards previews the push and pushes
// it on release, and a real key press then walks on. Needs a display (run under xvfb-run); moves the
// pointer, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class MouseDragPlay : public e2e::TempHomeTest {
  protected:
    MouseDragPlay() : TempHomeTest("drag") {}
};

} // namespace

TEST_F(MouseDragPlay, RealKeyPressesAfterAMouseDragPushOnTheDevPlatform) {
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png";
    const fs::path during = shots / "drag_preview.png";
    fs::remove(during);
    e2e::GameProcess game(
        home, {"--platform", "Dev", "--started-shot", started.string(), "--signal-shot", during.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game.output();
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    // In the 756 x 504 window the first level's tiles are 63 pixels; with the title gone the camera
    // settles with the tile (3, 4) centred at (409, 328): the medium ball (2, 4) at (346, 328), the
    // tile left of it at (283, 328). The pauses outlast the quick-flick limit, so the drag counts as
    // a considered push.
    const std::string w = " --window " + window + " ";
    // The first click only takes the title away.
    e2e::run("xdotool windowfocus --sync " + window + " mousemove" + w + "600 150 click 1 sleep 2.5");
    e2e::run("xdotool mousemove" + w + "346 330 sleep 0.3 mousedown 1 sleep 0.4 mousemove" + w +
             "316 330 sleep 0.3 mousemove" + w + "280 330 sleep 0.5");
    ::kill(game.pid(), SIGUSR1);
    EXPECT_TRUE(waitFor([&] { return fs::exists(during); })) << "no screenshot of the preview";
    EXPECT_FALSE(saved(R"("type":"medium","x":1,"y":4)")) << "nothing moves while the button is held";
    e2e::run("xdotool mouseup 1");
    EXPECT_TRUE(waitFor([&] {
        return saved(R"("type":"medium","x":1,"y":4})") && saved(R"("1":{"type":"player","x":2,"y":4})");
    })) << progress();
    e2e::run("xdotool windowfocus --sync " + window + " key Down");
    EXPECT_TRUE(waitFor([&] { return saved(R"("1":{"type":"player","x":2,"y":5})"); })) << progress();
    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();

    // The held drag shows the ghost of the pushed ball on the tile left of the medium one: lighter
    // than the lawn around it.
    const auto preview = platform::BitmapData::loadPNG(during.string());
    auto brightness = [&](int x, int y) {
        const uint32_t p = preview.getPixel(x, y);
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    int lighter = 0;
    for (int y = 308; y < 348; ++y)
        for (int x = 263; x < 303; ++x)
            if (brightness(x, y) > brightness(477, 265) + 30) ++lighter;
    EXPECT_GT(lighter, 20) << "no preview in " << during;
}
