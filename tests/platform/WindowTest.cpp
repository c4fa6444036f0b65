// The real SDL window (skipped without a display): size, title, clear colour, resize reporting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/KeyboardEvent.h"
#include "platform/SdlBackend.h"
#include "support/SkipOrFail.h"

using namespace platform;

namespace {

// Drives a real window through the application, its stage and the SDL backend, and checks that
// what happens to the window reaches the stage. openWindow turns a platform error into null, and a
// test that gets null ends through SKIP_OR_FAIL. Sizes, places and keys come back from the window
// system some time after they are asked for, so the tests keep calling frame() until the state
// shows up or 100 tries are over, and only then assert.
std::unique_ptr<Application> openWindow(WindowOptions options = {}) {
    try {
        return Application::createWindow(options);
    } catch (const Error&) {
        return nullptr;
    }
}

} // namespace

TEST(Window, OpensAtTheGameSizeWithTitleAndBackground) {
    auto app = openWindow();
    if (!app) SKIP_OR_FAIL() << "no display";
    // The cast is unchecked: it relies on createWindow having built an SdlBackend.
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    EXPECT_EQ(sdl.title(), "Tarnwick");
    EXPECT_TRUE(sdl.resizable());
    EXPECT_EQ(sdl.windowSize(), (Size{756, 504}));
    // The stage is measured in drawable pixels, which on a high-density display can differ from
    // the 756 by 504 of the window.
    EXPECT_EQ(app->stage().stageWidth(), sdl.drawableSize().width);
    EXPECT_EQ(app->stage().stageHeight(), sdl.drawableSize().height);
    EXPECT_GE(app->backend().maxTextureSize(), 1024);
    app->frame();
    BitmapData shot = app->backend().capture(app->stage());
    ASSERT_EQ(shot.width(), sdl.drawableSize().width);
    // Two opposite corners and a point inside must all show the opaque background, so a clear that
    // covers only part of the drawable fails.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{shot.width() - 1, shot.height() - 1}, std::pair{300, 200}})
        EXPECT_EQ(shot.getPixel32(x, y), 0xFFF0F0E7u) << x << "," << y;
}

TEST(Window, ResizeReachesTheStage) {
    auto app = openWindow();
    if (!app) SKIP_OR_FAIL() << "no display";
    int resizes = 0;
    app->stage().addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    app->backend().setWindowSize(640, 400);
    // The window manager applies the size asynchronously.
    for (int i = 0; i < 100 && app->stage().stageWidth() != 640; ++i) {
        // frame() has to run in the wait, since it is what brings the new size to the stage. With
        // the sleep, 100 rounds last at least a second before the wait gives up.
        app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(app->stage().stageWidth(), 640);
    EXPECT_EQ(app->stage().stageHeight(), 400);
    // One request may be reported in several steps, so only a lower bound holds.
    EXPECT_GE(resizes, 1);
}

TEST(Window, RealKeyPressesArriveWithBrowserKeyCodes) {
    auto app = openWindow();
    if (!app) SKIP_OR_FAIL() << "no display";
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    const unsigned long id = sdl.nativeWindowId();
    // xdotool addresses the window by its native id, so an id of 0 or a missing tool ends the test
    // here.
    if (id == 0 || std::system("command -v xdotool >/dev/null 2>&1") != 0) SKIP_OR_FAIL() << "no xdotool";
    std::vector<std::string> keys;
    app->stage().on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent& k) {
        // Keeps order and shift state in one string: shift+r is recorded as 16+shift, then
        // 82+shift.
        keys.push_back(std::to_string(k.keyCode) + (k.shiftKey ? "+shift" : ""));
    });
    app->stage().on<KeyboardEvent>(
        KeyboardEvent::KEY_UP, [&](KeyboardEvent& k) { keys.push_back("up " + std::to_string(k.keyCode)); });
    for (int i = 0; i < 5; ++i)
        app->frame();
    // The call blocks until xdotool is done, so the key events queue up and are delivered by the
    // frames that follow.
    const std::string command = "xdotool windowfocus --sync " + std::to_string(id) + " key --window " +
                                std::to_string(id) + " Left z shift+r Return F11 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Twelve entries are six presses and six releases, because shift+r counts as two keys.
    for (int i = 0; i < 100 && keys.size() < 12; ++i) {
        app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Shift itself arrives as key 16 too; xdotool may let go of the two keys in either order.
    std::vector<std::string> downs, ups;
    // rfind with position 0 is a prefix test; the conditional picks the vector that gets the
    // entry.
    for (const auto& k : keys)
        (k.rfind("up ", 0) == 0 ? ups : downs).push_back(k);
    EXPECT_EQ(downs, (std::vector<std::string>{"37", "90", "16+shift", "82+shift", "13", "122"}));
    // The sort compares text, not numbers, so "up 122" comes before "up 13" in the expected list.
    std::sort(ups.begin(), ups.end());
    EXPECT_EQ(ups, (std::vector<std::string>{"up 122", "up 13", "up 16", "up 37", "up 82", "up 90"}));
}

TEST(Window, FullScreenTakesTheDisplayAndComesBackToTheWindowsSizeAndPlace) {
    auto app = openWindow();
    if (!app) SKIP_OR_FAIL() << "no display";
    Stage& stage = app->stage();
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    const Size display = app->backend().displayResolution();
    // Giving up is silent here, so each wait needs an assertion after it.
    auto waitFor = [&](auto done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            app->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    auto stageIs = [&](int w, int h) {
        // The width and height are captured by value because the returned lambda outlives this
        // call.
        return [&stage, w, h] { return stage.stageWidth() == w && stage.stageHeight() == h; };
    };
    app->backend().setWindowSize(700, 450);
    app->backend().setWindowPosition(60, 40);
    waitFor([&] {
        return sdl.windowSize() == Size{700, 450} && app->backend().windowPosition() == Place{60, 40};
    });
    waitFor(stageIs(700, 450));
    // Fatal, since the later checks on returning from full screen compare with this place.
    ASSERT_EQ(app->backend().windowPosition(), (Place{60, 40}));

    // Whoever switches finishes before the new size reaches the stage's listeners.
    bool switching = false;
    int resizesWhileSwitching = 0;
    // Adds 1 only while the flag is set, that is, when RESIZE is dispatched from inside
    // setDisplayState. A listener run there would see a switch that is half done.
    stage.addEventListener(Event::RESIZE, [&](Event&) { resizesWhileSwitching += switching; });
    switching = true;
    stage.setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    switching = false;
    waitFor(stageIs(display.width, display.height));
    EXPECT_EQ(stage.displayState(), StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(stage.stageWidth(), display.width);
    EXPECT_EQ(stage.stageHeight(), display.height);
    EXPECT_EQ(app->backend().windowPosition(), (Place{60, 40})) << "full screen answers the windowed place";

    switching = true;
    stage.setDisplayState(StageDisplayState::NORMAL);
    switching = false;
    waitFor(stageIs(700, 450));
    EXPECT_EQ(resizesWhileSwitching, 0);
    EXPECT_EQ(stage.displayState(), StageDisplayState::NORMAL);
    EXPECT_EQ(stage.stageWidth(), 700);
    EXPECT_EQ(stage.stageHeight(), 450);
    // The size can be back before the place is, so the place gets a wait of its own.
    waitFor([&] { return app->backend().windowPosition() == Place{60, 40}; });
    EXPECT_EQ(app->backend().windowPosition(), (Place{60, 40}));
}

// The place the player gives the window is the one full screen comes back to.
TEST(Window, ThePlayersPlaceIsKeptThroughFullScreenAndAPlaceOffEveryDisplayIsPutBackOn) {
    auto app = openWindow();
    if (!app) SKIP_OR_FAIL() << "no display";
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    const unsigned long id = sdl.nativeWindowId();
    if (id == 0 || std::system("command -v xdotool >/dev/null 2>&1") != 0) SKIP_OR_FAIL() << "no xdotool";
    Stage& stage = app->stage();
    auto settle = [&](auto done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            app->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    auto placeIs = [&](Place place) {
        return [&app, place] { return app->backend().windowPosition() == place; };
    };
    // Moved by the player (here xdotool).
    ASSERT_EQ(std::system(("xdotool windowmove --sync " + std::to_string(id) + " 30 20").c_str()), 0);
    // xdotool moves the window from outside the program; the backend's answer is polled over
    // frames until it agrees.
    settle(placeIs({30, 20}));
    ASSERT_EQ(app->backend().windowPosition(), (Place{30, 20}));

    const Size display = app->backend().displayResolution();
    stage.setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    settle([&] { return stage.stageWidth() == display.width; });
    ASSERT_EQ(stage.stageWidth(), display.width);
    stage.setDisplayState(StageDisplayState::NORMAL);
    // 756 is the width the window opened with. Waiting for size and place together keeps the
    // checks from seeing only one of them restored.
    settle([&] { return stage.stageWidth() == 756 && app->backend().windowPosition() == Place{30, 20}; });
    EXPECT_EQ(stage.stageWidth(), 756);
    EXPECT_EQ(app->backend().windowPosition(), (Place{30, 20}));

    // On a 1920 by 1080 display this is (582, 288). The place asked for next starts 500 beyond the
    // right edge, so no part of the window would show on that display.
    const Place centred{(display.width - 756) / 2, (display.height - 504) / 2};
    app->backend().setWindowPosition(display.width + 500, 20);
    settle(placeIs(centred));
    EXPECT_EQ(app->backend().windowPosition(), centred);
}
