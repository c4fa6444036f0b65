// The settings menu of the real game, driven by real key presses: Escape opens it, the music volume
// goes up and reaches the stored settings, and "save and quit" ends the program cleanly with the
// progress written. Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "TempHome.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

class SettingsMenu : public e2e::TempHomeTest {
  protected:
    SettingsMenu() : TempHomeTest("menu", R"({"fullscreen": false, "musicVolume": 0.5})") {}

    // One key in the game's window, once the game has read it and drawn the frame after it (a menu
    // the key opens takes keys from then on).
    static void key(const e2e::GameProcess& game, const std::string& window, const std::string& name) {
        EXPECT_TRUE(game.xdoThenFrames("windowfocus --sync " + window + " key " + name));
    }
};

} // namespace

TEST_F(SettingsMenu, RealKeyPressesRaiseTheMusicThenSaveAndQuit) {
    const fs::path shots = e2e::keptPictures();
    const fs::path menuShot = shots / "settings-menu.png";
    fs::remove(menuShot);
    e2e::GameProcess game(home, {"--signal-shot", menuShot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));

    // A first step, so there is progress for the quit to keep.
    ASSERT_TRUE(game.xdoThenRest("windowfocus --sync " + window + " key Up"));
    key(game, window, "Escape");
    EXPECT_TRUE(game.takeShot(menuShot)) << "no screenshot of the menu";

    // The first option leads to the sound settings, whose first is the music: Return takes hold of
    // it, Right raises it one step, Escape lets go and Escape again goes back.
    for (const char* name : {"Return", "Return", "Right"})
        key(game, window, name);
    EXPECT_TRUE(waitFor([&] {
        return testsupport::readFile(storage() / "config.json").find("\"musicVolume\": 0.6") !=
               std::string::npos;
    })) << testsupport::readFile(storage() / "config.json");
    for (const char* name : {"Escape", "Escape", "Right", "Right"})
        key(game, window, name);
    // "Save and quit": the game ends, and draws no frame after it.
    e2e::run("xdotool windowfocus --sync " + window + " key Return");

    auto status = game.wait(20);
    ASSERT_TRUE(status) << "still running after save and quit";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    EXPECT_NE(testsupport::readFile(storage() / "progress.json").find("\"hasPlayed\": true"),
              std::string::npos)
        << testsupport::readFile(storage() / "progress.json");
}
