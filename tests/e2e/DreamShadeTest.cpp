// The real game at night, played with real key presses: the player sits on the bench beside the
// first room and falls asleep, and the dream's screen darkens towards its edges: a floor that runs
// from the left edge to the middle of the screen is darker at the edge than in the middle.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "Pictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

using e2e::DREAM_SKY;

class DreamShade : public e2e::NightGardenTest {
  protected:
    DreamShade() : NightGardenTest("dreamshade") {}
};

int brightness(uint32_t rgb) {
    return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

bool sky(uint32_t rgb) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) -
                     static_cast<int>((DREAM_SKY >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

// The floor's mean brightness at the screen's left edge (its first 16 columns) and in its middle
// (the 32 columns about the centre), over the rows of the middle half of the screen whose floor runs
// unbroken from the edge to past the middle; and how many rows that is.
struct Across {
    double edge = 0, middle = 0;
    int rows = 0;
};

Across floorAcross(const platform::BitmapData& picture) {
    const int w = picture.width(), h = picture.height(), centre = w / 2;
    long edge = 0, middle = 0, edgeCount = 0, middleCount = 0;
    Across across;
    for (int y = h / 4; y < 3 * h / 4; ++y) {
        bool unbroken = true;
        for (int x = 0; x < centre + 16 && unbroken; ++x)
            unbroken = !sky(picture.getPixel(x, y));
        if (!unbroken) continue;
        ++across.rows;
        for (int x = 0; x < 16; ++x, ++edgeCount)
            edge += brightness(picture.getPixel(x, y));
        for (int x = centre - 16; x < centre + 16; ++x, ++middleCount)
            middle += brightness(picture.getPixel(x, y));
    }
    if (across.rows) {
        across.edge = static_cast<double>(edge) / edgeCount;
        across.middle = static_cast<double>(middle) / middleCount;
    }
    return across;
}

} // namespace

TEST_F(DreamShade, RealKeyPressesIntoTheDreamShowItsFloorDarkerAtTheScreensEdgeThanInTheMiddle) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";

    e2e::GameProcess game(home, {"--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));
    auto take = [&] { return game.screenshot(shot); };
    ASSERT_TRUE(fallAsleep(game, window));

    // The dream once its fade is over: its sky shows, and nothing but its idle animations moves.
    const auto dream = e2e::pictureWhen([&] { return e2e::pictureAtRest(take); },
                                        [](const auto& p) { return e2e::shareOf(p, DREAM_SKY) > 0.3; });
    fs::copy_file(shot, shots / "dream-shade.png", fs::copy_options::overwrite_existing);
    ASSERT_GT(e2e::shareOf(dream, DREAM_SKY), 0.3) << "not in the dream";
    const Across across = floorAcross(dream);
    ASSERT_GE(across.rows, 8) << "no floor runs from the screen's edge to its middle";
    EXPECT_GT(across.middle - across.edge, 20)
        << "the floor at the edge (" << across.edge << ") is not darker than in the middle (" << across.middle
        << ")";

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
