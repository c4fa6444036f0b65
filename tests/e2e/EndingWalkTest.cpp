// The real game at the end of the garden, with real key presses: from a saved game with every room
// complete, the player walks out through the final gate, the tour starts and "completed" is saved;
// Escape ends the tour and the player stands in the garden again, before the gate.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "platform/BitmapData.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t LIGHT = 0xF0F0E7;

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

class EndingWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        home = fs::temp_directory_path() / ("e2e-ending-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(storage());
        std::ofstream(storage() / "config.json") << R"({"fullscreen": false})";
        // Every room complete, the game left in the last room on the tile before the final gate.
        nlohmann::json levels = nlohmann::json::object();
        for (int i = 0; i < 28; ++i)
            levels[std::to_string(i)] = {{"completed", true}};
        levels["27"]["entities"] = {{"1", {{"type", "player"}, {"x", 3}, {"y", 6}}}};
        std::ofstream(storage() / "progress.json") << nlohmann::json{
            {"version", 6},
            {"hugged", nlohmann::json::array()},
            {"hasPlayed", true},
            {"level", 27},
            {"levels", levels}}.dump();
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path storage() const { return home / "Library/Application Support/Quillmere"; }

    nlohmann::json progress() const {
        const std::string text = testsupport::readFile(storage() / "progress.json");
        return nlohmann::json::parse(text, nullptr, false);
    }

    fs::path home;
};

} // namespace

TEST_F(EndingWalk, RealKeyPressesWalkOutThroughTheFinalGateAndEscapeEndsTheTour) {
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png";
    const fs::path shot = shots / "ending-stopped.png";
    fs::remove(shot);
    e2e::GameProcess game(home, {"--started-shot", started.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game.output();
    std::string window =
        e2e::run("timeout 30 xdotool search --sync --onlyvisible --name '^Tarnwick$' | head -1");
    ASSERT_FALSE(window.empty()) << "no window";
    window = window.substr(0, window.find('\n'));

    // Down sends the title away (or, once it has gone, steps onto the gate); once out, keys reach
    // nothing until the ending waits for the player.
    for (int i = 0; i < 2; ++i) {
        e2e::run("xdotool windowfocus --sync " + window + " key Down");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    ASSERT_TRUE(waitFor(
        [&] {
            const auto saved = progress();
            return saved.is_object() && saved.contains("achieved") &&
                   saved["achieved"] == nlohmann::json::array({"completed"});
        },
        30))
        << progress().dump();

    // Well into the tour, Escape ends it: the light fades in, and out again over the garden.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    e2e::run("xdotool windowfocus --sync " + window + " key Escape");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ::kill(game.pid(), SIGUSR1);
    ASSERT_TRUE(waitFor([&] { return fs::exists(shot); }, 20)) << "no screenshot";
    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();

    // The garden shows again (not the light), with the HUD back in the top left corner.
    const auto picture = platform::BitmapData::loadPNG(shot.string());
    int garden = 0, hud = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (picture.getPixel(x, y) != LIGHT) ++garden;
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 170; ++x)
            if (picture.getPixel(x, y) != LIGHT) ++hud;
    EXPECT_GT(garden, picture.width() * picture.height() / 32) << "still under the light";
    EXPECT_GT(hud, 1000) << "no HUD after the ending";
}
