// The real game at night, played with real key presses: the player sits on the bench beside the
// first room, falls asleep and the dream shows; Escape wakes the player in the night garden.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "Pictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

using e2e::DREAM_SKY;

class DreamEntry : public e2e::NightGardenTest {
  protected:
    DreamEntry() : NightGardenTest("dream") {}
};

using e2e::shareOf;

} // namespace

TEST_F(DreamEntry, RealKeyPressesSitOnABenchFallAsleepIntoTheDreamAndEscapeWakes) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";

    e2e::GameProcess game(home, {"--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));
    auto picture = [&](const fs::path& keep) {
        EXPECT_TRUE(game.takeShot(shot)) << "no screenshot";
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(keep.string());
    };
    ASSERT_TRUE(fallAsleep(game, window));
    const auto dream = e2e::pictureWhen([&] { return picture(shots / "dream.png"); },
                                        [](const auto& p) { return shareOf(p, DREAM_SKY) > 0.5; });
    EXPECT_GT(shareOf(dream, DREAM_SKY), 0.5) << "the dream's sky does not fill the screen";
    // The walk to the bench was on the ground below the first room: no room was saved with the
    // player in it.
    EXPECT_FALSE(this->saved("\"type\":\"player\"")) << progress();

    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    const auto garden = e2e::pictureWhen([&] { return picture(shots / "woken.png"); },
                                         [](const auto& p) { return shareOf(p, DREAM_SKY) < 0.05; });
    EXPECT_LT(shareOf(garden, DREAM_SKY), 0.05) << "still in the dream after Escape";

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}

namespace {

// The first night after a garden solved with the night solutions, as real play saves it: the
// snowmen of the rooms of the first night stand where those solutions build them.
class FirstDream : public e2e::TempHomeTest {
  protected:
    FirstDream()
        : TempHomeTest("firstdream", R"({"fullscreen": false})",
                       testsupport::readFile(TARNWICK_FIXTURES "/saves/first-night.json")) {}

    // The garden's snowman records saved as standing in the dream.
    int savedInDream() const { return static_cast<int>(count("\"inDream\":true")); }
    size_t count(const std::string& entry) const {
        const std::string text = progress();
        size_t n = 0;
        for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1))
            ++n;
        return n;
    }
};

} // namespace

TEST_F(FirstDream, RealKeyPressesBuildTheFirstDreamSnowmanWhichStandsOnSleepingAgainAndAfterARestart) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";

    auto game =
        std::make_unique<e2e::GameProcess>(home, std::vector<std::string>{"--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(*game, window));
    // Keys that move the player (L, R, U, D), each once the move before has come to rest.
    auto steps = [&](const std::string& names) {
        for (char c : names) {
            const std::string name = c == 'L' ? "Left" : c == 'R' ? "Right" : c == 'U' ? "Up" : "Down";
            auto rested = game->xdoThenRest("windowfocus --sync " + window + " key " + name);
            if (!rested) return rested << " (" << c << " of " << names << ")";
        }
        return ::testing::AssertionSuccess();
    };
    auto picture = [&](const fs::path& keep) {
        EXPECT_TRUE(game->takeShot(shot)) << "no screenshot";
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(keep.string());
    };
    const fs::path saved = storage() / "progress.json";
    // Onto the bench by the gate and asleep, as in the night above.
    ASSERT_TRUE(steps("RDRR"));
    ASSERT_TRUE(waitFor([&] {
        return testsupport::readFile(saved).find("\"hasSlept\": true") != std::string::npos;
    })) << testsupport::readFile(saved);
    const auto inDream = [](const auto& p) { return shareOf(p, DREAM_SKY) > 0.3; };
    e2e::pictureWhen([&] { return picture(shots / "first-dream.png"); }, inDream);

    // Awake on the bench, up off it (to its left), along to the copies by level 0 and 14, then the
    // solver's moves for the composed dream.
    ASSERT_TRUE(game->waitForInput());
    ASSERT_TRUE(steps("UUUUUUUR"));
    ASSERT_TRUE(steps("ULURRUUUURDDD"));
    EXPECT_TRUE(waitFor([&] { return savedInDream() == 3; })) << "the dream's snowman is not saved";
    picture(shots / "first-dream-snowman.png");
    EXPECT_TRUE(waitFor([&] {
        return testsupport::readFile(saved).find("\"moreDream\": true") != std::string::npos;
    })) << "the dream did not open";
    const auto open = e2e::pictureWhen([&] { return picture(shots / "dream-open.png"); }, inDream);
    EXPECT_GT(shareOf(open, DREAM_SKY), 0.3) << "not in the dream";

    // Escape wakes the player on the bench; sitting up and nodding off again goes back into the
    // dream, where the snowman stands and the rest of its snowmen wait.
    ASSERT_TRUE(game->waitForInput());
    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    const auto woken = e2e::pictureWhen([&] { return picture(shots / "dream-woken.png"); },
                                        [](const auto& p) { return shareOf(p, DREAM_SKY) < 0.3; });
    EXPECT_LT(shareOf(woken, DREAM_SKY), 0.3) << "still in the dream";
    EXPECT_EQ(savedInDream(), 3) << "waking lost the dream's snowman";
    ASSERT_TRUE(game->waitForInput());
    ASSERT_TRUE(steps("RR"));
    EXPECT_GT(
        shareOf(e2e::pictureWhen([&] { return picture(shots / "dream-again.png"); }, inDream), DREAM_SKY),
        0.3)
        << "not back in the dream";
    EXPECT_EQ(savedInDream(), 3) << "sleeping again lost the dream's snowman";

    // Quit in the dream and start again: the night begins with its walk in through the gate, and
    // the bench leads into the dream with its snowman.
    game->terminate();
    auto status = game->wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game->output();
    game = std::make_unique<e2e::GameProcess>(home, std::vector<std::string>{"--signal-shot", shot.string()});
    ASSERT_TRUE(e2e::windowTakingInput(*game, window)) << "after the restart";
    ASSERT_TRUE(steps("RDRR"));
    EXPECT_GT(
        shareOf(e2e::pictureWhen([&] { return picture(shots / "dream-restarted.png"); }, inDream), DREAM_SKY),
        0.3)
        << "not in the dream";
    EXPECT_EQ(savedInDream(), 3) << "the restart lost the dream's snowman";

    game->terminate();
    status = game->wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game->output();
}
