// The settings menu of the real game, driven by real key presses: Escape opens it, the music volume
// goes up and reaches the stored settings, and "save and quit" ends the program cleanly with the
// progress written. Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "TempHome.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

class SettingsMenu : public e2e::TempHomeTest {
  protected:
    SettingsMenu() : TempHomeTest("menu", R"({"fullscreen": false, "musicVolume": 0.5})") {}

    // One key in the game's window, then a pause for the menu's bubbles to settle.
    void key(const std::string& window, const std::string& name) {
        e2e::run("xdotool windowfocus --sync " + window + " key " + name);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
};

} // namespace

TEST_F(SettingsMenu, RealKeyPressesRaiseTheMusicThenSaveAndQuit) {
    const fs::path shots = fs::path(TARNWICK_BINARY_DIR) / "e2e";
    fs::create_directories(shots);
    const fs::path started = home / "started.png", menuShot = shots / "settings-menu.png";
    fs::remove(menuShot);
    e2e::GameProcess game(home, {"--started-shot", started.string(), "--signal-shot", menuShot.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(waitFor([&] { return fs::exists(started); }, 60)) << game.output();
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";

    // A first push, so there is progress for the quit to keep.
    key(window, "Up");
    key(window, "Escape");
    ::kill(game.pid(), SIGUSR1);
    EXPECT_TRUE(waitFor([&] { return fs::exists(menuShot); })) << "no screenshot of the menu";

    // The first option leads to the sound settings, whose first is the music: Return takes hold of
    // it, Right raises it one step, Escape lets go and Escape again goes back.
    for (const char* name : {"Return", "Return", "Right"})
        key(window, name);
    EXPECT_TRUE(waitFor([&] {
        return testsupport::readFile(storage() / "config.json").find("\"musicVolume\": 0.6") !=
               std::string::npos;
    })) << testsupport::readFile(storage() / "config.json");
    for (const char* name : {"Escape", "Escape", "Right", "Right", "Return"})
        key(window, name);

    auto status = game.wait(20);
    ASSERT_TRUE(status) << "still running after save and quit";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_NE(testsupport::readFile(storage() / "progress.json").find("\"hasPlayed\": true"),
              std::string::npos)
        << testsupport::readFile(storage() / "progress.json");
}
