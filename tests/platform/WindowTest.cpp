// The real SDL window (skipped without a display): size, title, clear colour, resize reporting.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/Application.h"
#include "platform/Error.h"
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
