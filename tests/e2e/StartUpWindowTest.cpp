// The real game in a real window: the preloader while loading, the hand-over to the garden and its title,
// the full-screen key stored in the settings, and a pack lacking a sound ending the program with its
// error instead of a preloader that never goes. Needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "GameProcess.h"
#include "Pictures.h"
#include "platform/BitmapData.h"
#include "support/LinkedPack.h"
#include "support/ReadFile.h"
#include "support/SkipOrFail.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t BACKGROUND = 0xF0F0E7;

class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) SKIP_OR_FAIL() << "no display";
        home = fs::temp_directory_path() / ("e2e-home-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(storage());
        shots = e2e::keptPictures();
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path storage() const { return home / "Library/Application Support/Quillmere"; }
    void startWindowed() { std::ofstream(storage() / "config.json") << R"({"fullscreen": false})"; }

    fs::path home;
    fs::path shots;
};

// The box around every pixel that is not the background.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

Box drawn(const platform::BitmapData& shot) {
    Box box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.getPixel(x, y) != BACKGROUND) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

} // namespace

TEST_F(GameWindow, ShowsThePreloaderCentredThenHandsOverToTheGame) {
    startWindowed();
    const fs::path loading = shots / "loading.png", started = shots / "started.png";
    fs::remove(loading);
    fs::remove(started);
    const fs::path shot = home / "shot.png";
    e2e::GameProcess game(home, {"--loading-shot", loading.string(), "--signal-shot", shot.string()});
    ASSERT_TRUE(game.started());
    // Once the walk in is over (the world takes input) the title shows.
    ASSERT_TRUE(game.waitForInput()) << game.output();
    const auto garden = e2e::pictureWhen(
        [&] {
            EXPECT_TRUE(game.takeShot(shot)) << "no screenshot";
            fs::copy_file(shot, started, fs::copy_options::overwrite_existing);
            return platform::BitmapData::loadPNG(started.string());
        },
        [](const platform::BitmapData& p) { return e2e::darkPixels(p) > 3000; });
    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status)) << game.output();
    ASSERT_EQ(WEXITSTATUS(*status), 0) << game.output();

    const auto preloader = platform::BitmapData::loadPNG(loading.string());
    ASSERT_EQ(preloader.width(), 756);
    ASSERT_EQ(preloader.height(), 504);
    const Box box = drawn(preloader);
    ASSERT_FALSE(box.empty()) << "nothing drawn while loading";
    // The animation sits at the stage's centre and stays small beside it.
    EXPECT_NEAR((box.left + box.right) / 2.0, 378, 16);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 252, 16);
    EXPECT_LT(box.right - box.left, 200);
    EXPECT_LT(box.bottom - box.top, 200);

    // The garden fills the window, the title's dark bubble shows, the version label sits in the
    // bottom left corner.
    const Box all = drawn(garden);
    ASSERT_FALSE(all.empty()) << "nothing drawn after the hand-over";
    EXPECT_GT(all.right - all.left, 500);
    EXPECT_GT(all.bottom - all.top, 400);
    EXPECT_GT(e2e::darkPixels(garden), 3000) << "no title";
    EXPECT_GT(e2e::darkPixels(garden, 1, 0x80, 0, garden.height() - 30, 120, garden.height()), 40)
        << "no version label";
}

TEST_F(GameWindow, FullScreenKeyIsStoredInTheSettings) {
    startWindowed();
    e2e::GameProcess game(home, {});
    // The key is the game's once its world has taken over (before, the preloader shows).
    std::string id;
    ASSERT_TRUE(e2e::windowTakingInput(game, id));
    const fs::path config = storage() / "config.json";
    auto settingIs = [&](const std::string& text) {
        return e2e::waitFor([&] { return testsupport::readFile(config).find(text) != std::string::npos; });
    };
    for (const char* expected : {"\"fullscreen\": true", "\"fullscreen\": false"}) {
        SCOPED_TRACE(expected);
        e2e::run("xdotool windowfocus --sync " + id + " key f");
        EXPECT_TRUE(settingIs(expected)) << testsupport::readFile(config);
    }
    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}

TEST_F(GameWindow, APackLackingASoundEndsTheProgramWithItsError) {
    const fs::path pack = testsupport::linkedPack(home, {"data/audio.json"});
    // The definition without the "shrug" alias, which start-up loads at once.
    std::string audio = testsupport::readFile(testsupport::builtPack() / "data/audio.json");
    const auto at = audio.find("\"id\": \"shrug\"");
    ASSERT_NE(at, std::string::npos);
    audio.replace(at, 13, "\"id\": \"shrugged\"");
    std::ofstream(pack / "data/audio.json") << audio;

    e2e::GameProcess game(home, {}, pack.string());
    ASSERT_TRUE(game.started());
    auto status = game.wait(60);
    ASSERT_TRUE(status) << "the preloader never went away";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 255);
    EXPECT_NE(game.output().find("Error : Alias does not exist: shrug\n"), std::string::npos)
        << game.output();
}

// Full screen (the default) without a window manager: the window must still cover the display, so
// the far corners are drawn, not left black beyond the first window's size.
TEST_F(GameWindow, FullScreenDrawsToTheFarCorners) {
    const fs::path started = shots / "fullscreen.png";
    fs::remove(started);
    e2e::GameProcess game(home, {"--started-shot", started.string(), "--exit-when-started"});
    ASSERT_TRUE(game.started());
    auto status = game.wait(60);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    const auto shot = platform::BitmapData::loadPNG(started.string());
    ASSERT_GT(shot.width(), 756);
    ASSERT_GT(shot.height(), 504);
    const int w = shot.width(), h = shot.height();
    for (const auto& [x, y] : {std::pair{w - 2, 1}, std::pair{w - 2, h - 2}, std::pair{1, 1}})
        EXPECT_NE(shot.getPixel(x, y) & 0xFFFFFF, 0u) << "black at " << x << "," << y;
}

namespace {

// The window's place and size as xdotool reads them ("Position: 100,80 ..." and "Geometry: 900x600").
struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
    return os << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

Geometry geometry(const std::string& window) {
    const std::string text = e2e::run("xdotool getwindowgeometry " + window);
    Geometry g;
    if (auto at = text.find("Position: "); at != std::string::npos)
        std::sscanf(text.c_str() + at, "Position: %d,%d", &g.x, &g.y);
    if (auto at = text.find("Geometry: "); at != std::string::npos)
        std::sscanf(text.c_str() + at, "Geometry: %dx%d", &g.width, &g.height);
    return g;
}

// Reads the geometry until it is the expected one (a -1 there stands for any value), for at most
// 30 seconds: the game changes its window in its own frames.
Geometry settledGeometry(const std::string& window, const Geometry& expected) {
    Geometry g;
    const auto fits = [&](int value, int wanted) { return wanted == -1 || value == wanted; };
    e2e::waitFor([&] {
        g = geometry(window);
        return fits(g.x, expected.x) && fits(g.y, expected.y) && fits(g.width, expected.width) &&
               fits(g.height, expected.height);
    });
    return g;
}

} // namespace

// From a fresh HOME (full screen): F to a window, the player sizes and moves it, F twice: the same
// window in the same place. The settings keep the size, not the place: after quitting they hold
// their nine keys, and the next start opens a window of that size.
TEST_F(GameWindow, FullScreenTwiceKeepsTheWindowsSizeAndPlaceAndTheNextStartItsSize) {
    const Geometry windowed{100, 80, 900, 600};
    {
        e2e::GameProcess game(home, {});
        std::string window;
        ASSERT_TRUE(e2e::windowTakingInput(game, window));
        e2e::run("xdotool windowfocus --sync " + window + " key f");
        ASSERT_EQ(settledGeometry(window, {-1, -1, 756, 504}).width, 756) << "F did not leave full screen";
        e2e::run("xdotool windowsize --sync " + window + " 900 600");
        e2e::run("xdotool windowmove --sync " + window + " 100 80");
        ASSERT_EQ(settledGeometry(window, windowed), windowed);
        // F to full screen, and once the window covers the display, F back.
        Geometry display;
        std::sscanf(e2e::run("xdotool getdisplaygeometry").c_str(), "%d %d", &display.width, &display.height);
        display.x = display.y = 0;
        e2e::run("xdotool windowfocus --sync " + window + " key f");
        ASSERT_EQ(settledGeometry(window, display), display) << "F did not go full screen";
        e2e::run("xdotool windowfocus --sync " + window + " key f");
        EXPECT_EQ(settledGeometry(window, windowed), windowed) << "back from full screen";
        game.terminate();
        auto status = game.wait(20);
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
    }
    const std::string settings = testsupport::readFile(storage() / "config.json");
    EXPECT_EQ(settings, "{\n\t\"fullscreen\": false,\n\t\"windowWidth\": 900,\n\t\"windowHeight\": 600,\n"
                        "\t\"stopEveryTile\": false,\n\t\"overshootThreshold\": 2,\n\t\"musicVolume\": 0.7,\n"
                        "\t\"soundVolume\": 0.7,\n\t\"language\": \"auto\",\n\t\"version\": 1\n}");
    e2e::GameProcess again(home, {});
    ASSERT_TRUE(again.started());
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window after the restart";
    const Geometry size = settledGeometry(window, {-1, -1, 900, 600});
    EXPECT_EQ(size.width, 900) << settings;
    EXPECT_EQ(size.height, 600) << settings;
    again.terminate();
    again.wait(20);
}
