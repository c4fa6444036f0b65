// The real game played with real key presses from a fresh home: the first room solved, its snowman
// hugged with the key held down, the hug written to the saved progress, and a look at the hug.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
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

class HugPlay : public e2e::TempHomeTest {
  protected:
    HugPlay() : TempHomeTest("hug") {}
};

} // namespace

TEST_F(HugPlay, RealKeyPressesSolveTheFirstRoomAndHugItsSnowman) {
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png", shot = shots / "hug.png";
    fs::remove(shot);

    e2e::GameProcess game(home, {"--started-shot", started.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game.output();
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    e2e::run("xdotool windowfocus --sync " + window);

    // The solver's moves build the snowman on the large ball in the room's top right corner and end
    // with the player just below it. One key at a time, each after the step before has ended.
    for (const char move : std::string("LLURRRDRUUULLULLDRRRDRU")) {
        const char* key = move == 'L' ? "Left" : move == 'R' ? "Right" : move == 'U' ? "Up" : "Down";
        e2e::run(std::string("xdotool key ") + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }
    ASSERT_TRUE(waitFor([&] { return progress().find(R"("type":"dizedur")") != std::string::npos; }))
        << progress();

    // Held down, the step into the snowman becomes a hug that lasts while the key is held.
    e2e::run("xdotool keydown Up");
    EXPECT_TRUE(waitFor([&] { return progress().find(R"("hugged":[")") != std::string::npos; }))
        << progress();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(game.pid(), SIGUSR1);
    EXPECT_TRUE(waitFor([&] { return fs::exists(shot); })) << "no screenshot";
    e2e::run("xdotool keyup Up");

    // The hug is drawn: the picture is more than the empty background.
    const auto picture = platform::BitmapData::loadPNG(shot.string());
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (picture.getPixel(x, y) != 0xF0F0E7) ++drawn;
    EXPECT_GT(drawn, 1000);

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
