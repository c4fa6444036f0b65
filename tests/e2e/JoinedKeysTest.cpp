// Two ways back to a fresh start and one development key, with real key presses in the real game:
// clearing the progress from the settings walks the player in through the gate again under the
// title, and on the development platform C completes the level the player is in. Needs a display
// (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class JoinedKeys : public e2e::TempHomeTest {
  protected:
    JoinedKeys() : TempHomeTest("joined") {}

    // Starts the game with these arguments and waits for its window.
    void start(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--started-shot", (home / "started.png").string(), "--signal-shot", shotFile()});
        game = std::make_unique<e2e::GameProcess>(home, args);
        ASSERT_TRUE(game->started());
        ASSERT_TRUE(waitFor([&] { return fs::exists(home / "started.png"); }, 60)) << game->output();
        window = e2e::findWindow();
        ASSERT_FALSE(window.empty()) << "no window";
    }
    // Keys in the game's window, then a pause for what they start to settle.
    void keys(const std::string& names, int settleMs = 1200) {
        e2e::run("xdotool windowfocus --sync " + window + " key --delay 300 " + names);
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    }
    // What the game shows now, kept under the build folder's e2e pictures as `name`.
    platform::BitmapData shot(const std::string& name) {
        fs::remove(shotFile());
        ::kill(game->pid(), SIGUSR1);
        EXPECT_TRUE(waitFor([&] { return fs::exists(shotFile()); })) << "no screenshot";
        const fs::path kept = fs::path(TARNWICK_BINARY_DIR) / "e2e" / name;
        fs::create_directories(kept.parent_path());
        fs::copy_file(shotFile(), kept, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(kept.string());
    }
    void quit() {
        game->terminate();
        auto status = game->wait(20);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game->output();
    }
    std::string shotFile() const { return (home / "shot.png").string(); }

    std::unique_ptr<e2e::GameProcess> game;
    std::string window;
};

// Pixels as dark as a thought bubble's cloud.
int bubblePixels(const platform::BitmapData& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t c = picture.getPixel(x, y);
            if (((c >> 16) & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40) ++n;
        }
    return n;
}

} // namespace

TEST_F(JoinedKeys, RealKeyPressesClearTheProgressAndTheIntroWalksInAgain) {
    start({});
    // Some progress: a step in the first room, the title gone and no hint in the thought bubble.
    keys("Up");
    ASSERT_TRUE(waitFor([&] { return progress().find(R"("hasPlayed":true)") != std::string::npos; }))
        << progress();
    const int before = bubblePixels(shot("clear-before.png"));
    // Escape opens the settings; the first option leads to the sound settings, whose fourth is
    // "Start afresh"; its first answer is yes.
    keys("Escape Return Right Right Right Return");
    keys("Return", 500);
    shot("clear-walking-in.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const int after = bubblePixels(shot("clear-title.png"));
    EXPECT_NE(progress().find(R"("levels":{})"), std::string::npos) << progress();
    EXPECT_NE(progress().find(R"("hasPlayed":false)"), std::string::npos) << progress();
    // The walk in ends with the title in the thought bubble, which the garden did not show before.
    EXPECT_GT(after - before, 5000) << "no title after the clear (" << before << " dark pixels before, "
                                    << after << " after)";
    // The title waits for the player: the first key sends it away and steps as a new game does.
    keys("Up Left");
    // The trace log goes to standard output, and nothing comes before its first line.
    EXPECT_EQ(game->output().rfind("Using language", 0), 0u) << game->output();
    EXPECT_TRUE(waitFor([&] {
        return progress().find(R"("1":{"type":"player","x":2,"y":4})") != std::string::npos;
    })) << progress();
    quit();
}

TEST_F(JoinedKeys, RealKeyPressesOnTheDevelopmentPlatformCompleteTheLevelWithC) {
    start({"--platform", "Dev"});
    keys("c", 2500);
    shot("development-c.png");
    // A step saves the room: complete, with no ball pushed.
    keys("Up Up");
    EXPECT_TRUE(waitFor([&] { return progress().find(R"("0":{"completed":true)") != std::string::npos; }))
        << progress();
    quit();
}
