// The real game played with real key presses: a push in the first level reaches the saved progress
// in the temporary home, and a second start reads it back, so the next push goes on from there.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "Pictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class GardenPlay : public e2e::TempHomeTest {
  protected:
    GardenPlay() : TempHomeTest("play") {}

    // Starts the game, waits until its world takes input (the walk in over, the title shown), presses
    // the keys in its window and waits until the progress holds every expected entry; then looks at
    // the game and ends it.
    void press(const std::string& key, const std::vector<std::string>& expected, const fs::path& shot) {
        fs::remove(shot);
        e2e::GameProcess game(home, {"--signal-shot", shot.string()});
        std::string window;
        ASSERT_TRUE(e2e::windowTakingInput(game, window));
        e2e::run("xdotool windowfocus --sync " + window + " key " + key);
        EXPECT_TRUE(waitFor([&] {
            const std::string saved = progress();
            return std::all_of(expected.begin(), expected.end(), [&](const std::string& entry) {
                return saved.find(entry) != std::string::npos;
            });
        })) << progress();
        EXPECT_TRUE(game.takeShot(shot)) << "no screenshot";
        game.terminate();
        auto status = game.wait(20);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    }
};

} // namespace

TEST_F(GardenPlay, RealKeyPressesPushABallAndASecondStartGoesOnFromTheSave) {
    const fs::path shots = e2e::keptPictures();
    // A new game: the intro leaves the player on the first room's spawn; Up steps beside the
    // medium ball and Left pushes it one tile, to the room's left wall.
    press("Up Left", {R"("type":"medium","x":1,"y":4})", R"("1":{"type":"player","x":2,"y":4})"},
          shots / "pushed.png");
    if (HasFatalFailure()) return;
    EXPECT_NE(progress().find(R"("hasPlayed":true)"), std::string::npos);
    // The title has gone and the HUD shows its controls in the top left corner.
    const auto pushed = platform::BitmapData::loadPNG((shots / "pushed.png").string());
    EXPECT_GT(e2e::hudPixels(pushed), 1000) << "no HUD after the first key";

    // Started again, the level is where it was left: the medium ball stays pushed, and the player
    // steps down from the place the push ended (a fresh level would start it on the spawn).
    press("Down", {R"("type":"medium","x":1,"y":4})", R"("1":{"type":"player","x":2,"y":5})"},
          shots / "again.png");
}
