// The real game, with a pack whose first room has a large ball on its left edge and the garden's
// ground beside it: played with real key presses, the player steps out of the completed room through
// its entrance and pushes the edge ball from the ground, where it does not move. The room is saved
// with its reset place on the ground one tile left of the room, and the next start puts the room back
// whole: no line of damage, the room still complete. Needs a display (run under xvfb-run); sends
// keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "SavedMoves.h"
#include "TempHome.h"
#include "support/LinkedPack.h"

namespace fs = std::filesystem;

namespace {

// The room at (2, 1), 4 by 4: small ball at (1, 1), medium at (1, 2), large at (0, 2) on the left
// edge, the spawn at (3, 2). The garden's ground: an open entrance at (1, 2), left of the room's tile
// (0, 1), and grass below it at (1, 3), in front of the edge ball. A second room apart.
const char* const LEVELS = "Edge\nbald buttons\n''''\n'1''\n42'Q\n''''\n\nApart\ntwig scarf\n'1'\n'Q'";
const char* const LAYOUT =
    "LAYOUT VERSION 1\n\n2,1\n8,1\n\ngrass,1,2\ngrass,1,3\nentrance_vertical_open,1,2\n";

// The room complete, the player on its tile (0, 1), beside the entrance; the garden's ground not yet
// walked on.
const char* const SAVED = R"({"version": 6, "hasPlayed": true, "level": 0, "levels": {"0": {
    "completed": true, "entities": {"1": {"type": "player", "x": 0, "y": 1}}, "resetX": 3, "resetY": 2,
    "hasReentered": false, "hasCompletedWithoutReentering": true}}})";

class EdgeBallPlay : public e2e::TempHomeTest {
  protected:
    EdgeBallPlay() : TempHomeTest("edge-ball", R"({"fullscreen": false})", SAVED) {}

    void SetUp() override {
        TempHomeTest::SetUp();
        if (IsSkipped()) return;
        pack = testsupport::linkedPack(home, {"data/levels.txt", "data/layout.txt"});
        std::ofstream(pack / "data/levels.txt") << LEVELS;
        std::ofstream(pack / "data/layout.txt") << LAYOUT;
    }

    // The game on the pack, once the garden shows and takes input, its window focused.
    std::unique_ptr<e2e::GameProcess> start(const fs::path& started) {
        auto game = std::make_unique<e2e::GameProcess>(
            home,
            std::vector<std::string>{"--started-shot", started.string(), "--signal-shot", shot().string()},
            pack.string());
        EXPECT_TRUE(game->started());
        EXPECT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game->output();
        const std::string window = e2e::findWindow();
        EXPECT_FALSE(window.empty()) << "no window";
        e2e::run("xdotool windowfocus --sync " + window);
        EXPECT_TRUE(game->waitForInput());
        return game;
    }

    // Presses the key and waits until the saved progress changes.
    ::testing::AssertionResult pressThenSaved(const std::string& key) {
        const std::string before = progress();
        e2e::run("xdotool key " + key);
        if (waitFor([&] { return progress() != before; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing saved after " << key << ": " << progress();
    }

    void end(e2e::GameProcess& game) {
        EXPECT_TRUE(game.takeShot(shot())) << "no screenshot";
        game.terminate();
        const auto status = game.wait(20);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    }

    fs::path shot() const { return home / "shot.png"; }

    fs::path pack;
};

} // namespace

TEST_F(EdgeBallPlay, RealKeyPressesSaveAResetPlaceOnTheGroundThatTheNextStartPutsBack) {
    const fs::path shots = e2e::keptPictures();
    {
        auto game = start(home / "started.png");
        if (HasFailure()) return;
        // Out through the entrance (the room is saved), down onto the ground (the first step on the
        // garden's ground is saved), and into the edge ball, which the medium ball behind it stops.
        ASSERT_TRUE(pressThenSaved("Left"));
        ASSERT_TRUE(pressThenSaved("Down"));
        ASSERT_TRUE(pressThenSaved("Right"));
        EXPECT_TRUE(saved(R"("resetX":-1,"resetY":2)")) << progress();
        EXPECT_TRUE(saved(R"("1":{"type":"player","x":-1,"y":2})")) << progress();
        end(*game);
    }

    // The next start: the room as saved, still complete, the player on the ground in front of the
    // ball; pushed again, the ball stays and the room is saved as it stood.
    auto game = start(home / "started-again.png");
    if (HasFailure()) return;
    ASSERT_TRUE(e2e::keysThenRest([&] { return progress(); }, "key Right"));
    EXPECT_EQ(game->output().find("damaged"), std::string::npos) << game->output();
    EXPECT_TRUE(saved(R"("0":{"completed":true,)")) << progress();
    EXPECT_TRUE(saved(R"("resetX":-1,"resetY":2)")) << progress();
    end(*game);
    fs::copy_file(shot(), shots / "edge-ball-again.png", fs::copy_options::overwrite_existing);
}
