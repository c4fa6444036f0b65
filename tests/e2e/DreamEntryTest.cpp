// The real game at night, played with real key presses: the player sits on the bench beside the
// first room, falls asleep and the dream shows; Escape wakes the player in the night garden.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "Pictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

using e2e::DREAM_SKY;

// The night garden, new: the player walks in through the first room's gate and stops below it,
// two tiles left of a bench.
class DreamEntry : public e2e::TempHomeTest {
  protected:
    DreamEntry() : TempHomeTest("dream", R"({"fullscreen": false})", R"({"canDream": true})") {}
};

using e2e::shareOf;

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

TEST_F(DreamEntry, RealKeyPressesSitOnABenchFallAsleepIntoTheDreamAndEscapeWakes) {
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png", shot = home / "shot.png";

    e2e::GameProcess game(home, {"--started-shot", started.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game.output();
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    auto key = [&](const std::string& name, double after) {
        e2e::run("xdotool windowfocus --sync " + window + " key " + name);
        pause(after);
    };
    auto picture = [&](const fs::path& keep) {
        fs::remove(shot);
        ::kill(game.pid(), SIGUSR1);
        EXPECT_TRUE(waitFor([&] { return fs::exists(shot); })) << "no screenshot";
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(keep.string());
    };
    // Let the walk in finish, step right and down, sit down on the bench, and push on the way the
    // player sits.
    pause(8);
    key("Right", 1.5);
    key("Down", 1.5);
    key("Right", 3);
    key("Right", 0);
    const fs::path saved = storage() / "progress.json";
    EXPECT_TRUE(waitFor([&] {
        return testsupport::readFile(saved).find("\"hasSlept\": true") != std::string::npos;
    })) << testsupport::readFile(saved);
    const auto dream = e2e::pictureWhen([&] { return picture(shots / "dream.png"); },
                                        [](const auto& p) { return shareOf(p, DREAM_SKY) > 0.5; });
    EXPECT_GT(shareOf(dream, DREAM_SKY), 0.5) << "the dream's sky does not fill the screen";
    // The walk to the bench was on the ground below the first room: no room was saved with the
    // player in it.
    EXPECT_FALSE(this->saved("\"type\":\"player\"")) << progress();

    key("Escape", 0);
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
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png", shot = home / "shot.png";

    auto game = std::make_unique<e2e::GameProcess>(
        home, std::vector<std::string>{"--started-shot", started.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game->started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game->output();
    std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    auto keys = [&](const std::string& names, double each) {
        for (char c : names) {
            const std::string name = c == 'L' ? "Left" : c == 'R' ? "Right" : c == 'U' ? "Up" : "Down";
            e2e::run("xdotool windowfocus --sync " + window + " key " + name);
            pause(each);
        }
    };
    auto picture = [&](const fs::path& keep) {
        fs::remove(shot);
        ::kill(game->pid(), SIGUSR1);
        EXPECT_TRUE(waitFor([&] { return fs::exists(shot); })) << "no screenshot";
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(keep.string());
    };
    const fs::path saved = storage() / "progress.json";
    // Onto the bench by the gate and asleep, as in the night above.
    pause(8);
    keys("RDR", 2);
    keys("R", 0);
    ASSERT_TRUE(waitFor([&] {
        return testsupport::readFile(saved).find("\"hasSlept\": true") != std::string::npos;
    })) << testsupport::readFile(saved);
    pause(4);
    const auto inDream = [](const auto& p) { return shareOf(p, DREAM_SKY) > 0.3; };
    e2e::pictureWhen([&] { return picture(shots / "first-dream.png"); }, inDream);

    // Awake on the bench, up off it (to its left), along to the copies by level 0 and 14, then the
    // solver's moves for the composed dream.
    keys("UUUUUUUR", 0.7);
    keys("ULURRUUUURDDD", 0.8);
    EXPECT_TRUE(waitFor([&] { return savedInDream() == 3; })) << "the dream's snowman is not saved";
    pause(1);
    picture(shots / "first-dream-snowman.png");
    EXPECT_TRUE(waitFor([&] {
        return testsupport::readFile(saved).find("\"moreDream\": true") != std::string::npos;
    })) << "the dream did not open";
    const auto open = e2e::pictureWhen([&] { return picture(shots / "dream-open.png"); }, inDream);
    EXPECT_GT(shareOf(open, DREAM_SKY), 0.3) << "not in the dream";

    // Escape wakes the player on the bench; sitting up and nodding off again goes back into the
    // dream, where the snowman stands and the rest of its snowmen wait.
    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    const auto woken = e2e::pictureWhen([&] { return picture(shots / "dream-woken.png"); },
                                        [](const auto& p) { return shareOf(p, DREAM_SKY) < 0.3; });
    EXPECT_LT(shareOf(woken, DREAM_SKY), 0.3) << "still in the dream";
    EXPECT_EQ(savedInDream(), 3) << "waking lost the dream's snowman";
    pause(2);
    keys("R", 2);
    keys("R", 0);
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
    fs::remove(started);
    game = std::make_unique<e2e::GameProcess>(
        home, std::vector<std::string>{"--started-shot", started.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game->started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game->output();
    window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window after the restart";
    pause(8);
    keys("RDR", 2);
    keys("R", 0);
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
