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

using namespace platform;

namespace {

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
    if (!app) GTEST_SKIP() << "no display";
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    EXPECT_EQ(sdl.title(), "Tarnwick");
    EXPECT_TRUE(sdl.resizable());
    EXPECT_EQ(sdl.windowSize(), (Size{756, 504}));
    EXPECT_EQ(app->stage().stageWidth(), sdl.drawableSize().width);
    EXPECT_EQ(app->stage().stageHeight(), sdl.drawableSize().height);
    EXPECT_GE(app->backend().maxTextureSize(), 1024);
    app->frame();
    BitmapData shot = app->backend().capture(app->stage());
    ASSERT_EQ(shot.width(), sdl.drawableSize().width);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{shot.width() - 1, shot.height() - 1}, std::pair{300, 200}})
        EXPECT_EQ(shot.getPixel32(x, y), 0xFFF0F0E7u) << x << "," << y;
}

TEST(Window, ResizeReachesTheStage) {
    auto app = openWindow();
    if (!app) GTEST_SKIP() << "no display";
    int resizes = 0;
    app->stage().addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    app->backend().setWindowSize(640, 400);
    // The window manager applies the size asynchronously.
    for (int i = 0; i < 100 && app->stage().stageWidth() != 640; ++i) {
        app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(app->stage().stageWidth(), 640);
    EXPECT_EQ(app->stage().stageHeight(), 400);
    EXPECT_GE(resizes, 1);
}

TEST(Window, RealKeyPressesArriveWithBrowserKeyCodes) {
    auto app = openWindow();
    if (!app) GTEST_SKIP() << "no display";
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    const unsigned long id = sdl.nativeWindowId();
    if (id == 0 || std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    std::vector<std::string> keys;
    app->stage().on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent& k) {
        keys.push_back(std::to_string(k.keyCode) + (k.shiftKey ? "+shift" : ""));
    });
    app->stage().on<KeyboardEvent>(
        KeyboardEvent::KEY_UP, [&](KeyboardEvent& k) { keys.push_back("up " + std::to_string(k.keyCode)); });
    for (int i = 0; i < 5; ++i)
        app->frame();
    const std::string command = "xdotool windowfocus --sync " + std::to_string(id) + " key --window " +
                                std::to_string(id) + " Left z shift+r Return F11 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 100 && keys.size() < 12; ++i) {
        app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Shift itself arrives as key 16 too; xdotool may let go of the two keys in either order.
    std::vector<std::string> downs, ups;
    for (const auto& k : keys)
        (k.rfind("up ", 0) == 0 ? ups : downs).push_back(k);
    EXPECT_EQ(downs, (std::vector<std::string>{"37", "90", "16+shift", "82+shift", "13", "122"}));
    std::sort(ups.begin(), ups.end());
    EXPECT_EQ(ups, (std::vector<std::string>{"up 122", "up 13", "up 16", "up 37", "up 82", "up 90"}));
}

TEST(Window, FullScreenTakesTheDisplayAndComesBack) {
    auto app = openWindow();
    if (!app) GTEST_SKIP() << "no display";
    Stage& stage = app->stage();
    const Size display = app->backend().displayResolution();
    auto waitFor = [&](int w, int h) {
        for (int i = 0; i < 100 && (stage.stageWidth() != w || stage.stageHeight() != h); ++i) {
            app->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    stage.setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    waitFor(display.width, display.height);
    EXPECT_EQ(stage.displayState(), StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(stage.stageWidth(), display.width);
    EXPECT_EQ(stage.stageHeight(), display.height);
    stage.setDisplayState(StageDisplayState::NORMAL);
    waitFor(756, 504);
    EXPECT_EQ(stage.displayState(), StageDisplayState::NORMAL);
    EXPECT_EQ(stage.stageWidth(), 756);
    EXPECT_EQ(stage.stageHeight(), 504);
}
