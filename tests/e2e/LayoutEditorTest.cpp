// The layout editor in the real game on the development platform: E in the garden opens it on a copy
// of the project's layouts, a level dragged with the mouse and saved with S lands in that copy, and E
// goes back to the garden. Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TempHome.h"
#include "platform/BitmapData.h"
#include "support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t EDITOR_BACKGROUND = 0x505050;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class LayoutEditor : public e2e::TempHomeTest {
  protected:
    LayoutEditor() : TempHomeTest("editor") {}

    void SetUp() override {
        TempHomeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::create_directories(home / "resources");
        for (const char* name : {"layout.txt", "layout_dream.txt"})
            fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "assets/data" / name, home / "resources" / name);
        shots = e2e::keptPictures();
    }
    static bool waitFor(const std::function<bool()>& done, double seconds = 20) {
        return e2e::waitFor(done, seconds);
    }
    // Asks the game for a screenshot and reads it once written.
    platform::BitmapData shoot(e2e::GameProcess& game, const std::string& name) {
        const fs::path shot = shots / name;
        EXPECT_TRUE(game.takeShot(signalShot)) << "no screenshot";
        fs::copy_file(signalShot, shot, fs::copy_options::overwrite_existing);
        return platform::BitmapData::loadPNG(shot.string());
    }
    // The share of the picture painted in the editor's backdrop colour.
    static double backdrop(const platform::BitmapData& shot) {
        long count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.getPixel(x, y) & 0xFFFFFF) == EDITOR_BACKGROUND) ++count;
        return static_cast<double>(count) / (shot.width() * shot.height());
    }
    void xdo(const std::string& command) { e2e::run("xdotool " + command); }

    fs::path shots, signalShot;
};

} // namespace

TEST_F(LayoutEditor, RealKeyPressesOpenTheEditorDragALevelSaveAndLeave) {
    signalShot = home / "shot.png";
    const fs::path layout = home / "resources/layout.txt";
    const std::string shipped = testsupport::readFile(layout);
    e2e::GameProcess game(home, {"--platform", "Dev", "--resources", (home / "resources").string(),
                                 "--signal-shot", signalShot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));

    // E opens the editor over the whole window: grey backdrop, levels, the palette strip below.
    xdo("windowfocus --sync " + window + " key e");
    platform::BitmapData shot;
    ASSERT_TRUE(waitFor([&] {
        shot = shoot(game, "editor-open.png");
        return backdrop(shot) > 0.2;
    })) << game.output();
    int strip = 0;
    for (int x = 0; x < shot.width(); ++x)
        if ((shot.getPixel(x, shot.height() - 10) & 0xFFFFFF) == 0) ++strip;
    EXPECT_GT(strip, shot.width() / 10) << "no palette strip";

    // Control: drag mode. Level 0 lies under (220, 100) on this window; dragging it 120 pixels to the
    // right moves it whole tiles right, and S writes the project's file.
    // Each once the game has read the one before.
    ASSERT_TRUE(game.xdoThenFrames("key ctrl"));
    ASSERT_TRUE(game.xdoThenFrames("mousemove --window " + window + " 220 100 mousedown 1"));
    for (int x = 240; x <= 340; x += 20)
        ASSERT_TRUE(game.xdoThenFrames("mousemove --window " + window + " " + std::to_string(x) + " 100"));
    ASSERT_TRUE(game.xdoThenFrames("mouseup 1"));
    shoot(game, "editor-dragged.png");
    xdo("key s");
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(layout) != shipped; })) << game.output();
    const auto before = lines(shipped), after = lines(testsupport::readFile(layout));
    ASSERT_GT(after.size(), 3u);
    EXPECT_EQ(before[2], "0,-2");
    const int movedX = std::stoi(after[2]);
    EXPECT_GT(movedX, 0) << after[2];
    EXPECT_EQ(after[2], std::to_string(movedX) + ",-2");
    // Every other level stays where it was.
    for (size_t i = 3; i < before.size() && !before[i].empty(); ++i)
        EXPECT_EQ(after[i], before[i]) << "level line " << i;

    // E again: back in the garden, which is built from the shipped pack and not from the edit.
    xdo("key e");
    ASSERT_TRUE(waitFor([&] {
        shot = shoot(game, "editor-left.png");
        return backdrop(shot) < 0.01;
    })) << game.output();

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
