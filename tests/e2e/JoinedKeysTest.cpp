// Two ways back to a fresh start and one development key, with real key presses in the real game:
// clearing the progress from the settings walks the player in through the gate again under the
// title, and on the development platform C completes the level the player is in. Needs a display
// (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "GameProcess.h"
#include "Pictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class JoinedKeys : public e2e::TempHomeTest {
  protected:
    JoinedKeys() : TempHomeTest("joined") {}

    // Starts the game with these arguments and waits until its world takes input.
    void start(std::vector<std::string> args) {
        args.insert(args.end(), {"--signal-shot", shotFile()});
        game = std::make_unique<e2e::GameProcess>(home, args);
        ASSERT_TRUE(game->started());
        ASSERT_TRUE(game->waitForInput()) << game->output();
        window = e2e::findWindow();
        ASSERT_FALSE(window.empty()) << "no window";
    }
    // Keys in the game's window, one at a time, each once the game has read the one before and
    // drawn the frame after it (a menu a key opens takes keys from then on).
    ::testing::AssertionResult keys(const std::string& names) {
        std::istringstream each(names);
        for (std::string name; each >> name;) {
            auto done = game->xdoThenFrames("windowfocus --sync " + window + " key " + name);
            if (!done) return done;
        }
        return ::testing::AssertionSuccess();
    }
    // A key that moves the player, and the move's rest.
    ::testing::AssertionResult step(const std::string& name) {
        return game->xdoThenRest("windowfocus --sync " + window + " key " + name);
    }
    // What the game shows now, kept under the build folder's e2e pictures as `name`.
    platform::BitmapData shot(const std::string& name) {
        EXPECT_TRUE(game->takeShot(shotFile())) << "no screenshot";
        const fs::path kept = e2e::keptPictures() / name;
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

} // namespace

TEST_F(JoinedKeys, RealKeyPressesClearTheProgressAndTheIntroWalksInAgain) {
    start({});
    // Some progress: a step in the first room, the title gone and no hint in the thought bubble.
    ASSERT_TRUE(step("Up"));
    ASSERT_TRUE(waitFor([&] { return progress().find(R"("hasPlayed":true)") != std::string::npos; }))
        << progress();
    const int before = e2e::darkPixels(shot("clear-before.png"));
    // Escape opens the settings; the first option leads to the sound settings, whose fourth is
    // "Start afresh"; its first answer is yes.
    ASSERT_TRUE(keys("Escape Return Right Right Right Return"));
    ASSERT_TRUE(keys("Return"));
    shot("clear-walking-in.png");
    // The walk in ends with the title in the thought bubble, which the garden did not show before.
    const auto title = e2e::pictureWhen([&] { return shot("clear-title.png"); }, e2e::showsTitle);
    const int after = e2e::darkPixels(title);
    EXPECT_NE(progress().find(R"("levels":{})"), std::string::npos) << progress();
    EXPECT_NE(progress().find(R"("hasPlayed":false)"), std::string::npos) << progress();
    EXPECT_GT(after - before, 5000) << "no title after the clear (" << before << " dark pixels before, "
                                    << after << " after)";
    // The title waits for the player: the first key sends it away and steps as a new game does.
    ASSERT_TRUE(game->waitForInput());
    ASSERT_TRUE(step("Up"));
    ASSERT_TRUE(step("Left"));
    // The trace log goes to standard output, and nothing comes before its first line.
    EXPECT_EQ(game->output().rfind("Using language", 0), 0u) << game->output();
    EXPECT_TRUE(waitFor([&] {
        return progress().find(R"("1":{"type":"player","x":2,"y":4})") != std::string::npos;
    })) << progress();
    quit();
}

TEST_F(JoinedKeys, RealKeyPressesOnTheDevelopmentPlatformCompleteTheLevelWithC) {
    start({"--platform", "Dev"});
    ASSERT_TRUE(keys("c"));
    ASSERT_TRUE(game->waitForInput());
    shot("development-c.png");
    // A step saves the room: complete, with no ball pushed.
    ASSERT_TRUE(keys("Up Up"));
    EXPECT_TRUE(waitFor([&] { return progress().find(R"("0":{"completed":true)") != std::string::npos; }))
        << progress();
    quit();
}
