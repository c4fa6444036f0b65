// The real game on the development platform, where the mouse stands in for a finger: a click takes
// the title away, a drag from the first level's medium ball leftwards previews the push and pushes
// it on release, and a real key press then walks on. Needs a display (run under xvfb-run); moves the
// pointer, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "Pictures.h"
#include "SnowPictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class MouseDragPlay : public e2e::TempHomeTest {
  protected:
    MouseDragPlay() : TempHomeTest("drag") {}
};

// In the 756 x 504 window the first level's tiles are 63 pixels; with the title gone the camera
// settles with the tile (3, 4) centred at (409, 328): the medium ball (2, 4) drawn round (346, 335),
// the tile left of it at (283, 328).
constexpr int BALL_X = 346, BALL_Y = 335;

// Pixels of the tile left of the medium ball lighter than the lawn beside it: the ghost of the
// pushed ball that the held drag previews there.
int ghostPixels(const platform::BitmapData& picture) {
    auto brightness = [&](int x, int y) {
        const uint32_t p = picture.getPixel(x, y);
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    int lighter = 0;
    for (int y = 308; y < 348; ++y)
        for (int x = 263; x < 303; ++x)
            if (brightness(x, y) > brightness(477, 265) + 30) ++lighter;
    return lighter;
}

} // namespace

TEST_F(MouseDragPlay, RealKeyPressesAfterAMouseDragPushOnTheDevPlatform) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";
    e2e::GameProcess game(home, {"--platform", "Dev", "--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));
    auto take = [&] { return game.screenshot(shot); };
    const std::string w = " --window " + window + " ";

    // The first click only takes the title away; the camera then comes to rest on the room.
    e2e::run("xdotool windowfocus --sync " + window + " mousemove" + w + "600 150 click 1");
    // At rest: two pictures in a row draw the ball in its place.
    int inPlace = 0;
    const auto settled = e2e::pictureWhen(take, [&](const platform::BitmapData& p) {
        inPlace = e2e::ballAt(p, BALL_X, BALL_Y) ? inPlace + 1 : 0;
        return inPlace >= 2;
    });
    ASSERT_TRUE(e2e::ballAt(settled, BALL_X, BALL_Y)) << "the camera never came to rest on the room";

    // The drag: the pauses outlast the quick-flick limit, so it counts as a considered push.
    e2e::run("xdotool mousemove" + w + "346 330 sleep 0.3 mousedown 1 sleep 0.4 mousemove" + w +
             "316 330 sleep 0.3 mousemove" + w + "280 330");
    // Held, it shows the ghost of the pushed ball on the tile left of the medium one, which has not
    // moved.
    const auto preview =
        e2e::pictureWhen(take, [](const platform::BitmapData& p) { return ghostPixels(p) > 20; });
    const double previewed = e2e::steadyNow();
    fs::copy_file(shot, shots / "drag_preview.png", fs::copy_options::overwrite_existing);
    EXPECT_GT(ghostPixels(preview), 20) << "no preview in " << shots / "drag_preview.png";
    EXPECT_TRUE(e2e::ballAt(preview, BALL_X, BALL_Y)) << "the ball moved while the button is held";
    // Nothing is pushed while the button is held: a second of the game's frames later (a push would
    // have ended and been saved by then) the saved room still has the ball where it was.
    ASSERT_TRUE(waitFor([&] {
        const auto frames = game.marks().frames;
        return !frames.empty() && frames.back() > previewed + 1;
    })) << "the game drew no frames";
    EXPECT_FALSE(saved(R"("type":"medium","x":1,"y":4)")) << "pushed while the button is held";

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
}
