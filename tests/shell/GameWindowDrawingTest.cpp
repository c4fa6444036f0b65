// The real game in a real window drawing only what changed since the frame before (boxes of a back
// buffer copied to the window): at every frame of the start-up, a stay in the first room, a walk
// out of it and back (the camera's pan and zoom) and the room's whole solution, the window shows
// exactly what a whole frame drawn afresh shows; and each kind of still thing that changes (a snow
// track, an opened entrance, a ball coming to rest, a tint, the camera's scale) shows on the next
// frame. The layout editor, scrolled with the arrows, the wheel and the right button, shows on every
// frame what a whole frame shows. Needs a display (Xvfb with Mesa); the window must not be covered,
// so these run alone.
//
// Every move and tween here runs by the game's clock, so the play is the same whatever the clock's
// step from frame to frame: under a sanitizer, where a frame costs many plain ones, the same play is
// drawn in a third of the frames (each a twentieth of a second), every one still compared.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ShellRig.h"
#include "editor/LevelArranger.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Error.h"
#include "platform/MainThread.h"
#include "platform/SdlBackend.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/Renderer.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "shell/EditorSide.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "support/Keys.h"
#include "support/Sanitized.h"
#include "support/ShippedSolutions.h"
#include "support/ShownFrame.h"
#include "support/SkipOrFail.h"

namespace {

namespace fs = std::filesystem;

// The clock's step from one frame to the next.
constexpr double STEP = testsupport::sanitized ? 3.0 / 60 : 1.0 / 60;

// The frames that show `seconds` of play.
int framesFor(double seconds) {
    return static_cast<int>(std::ceil(seconds / STEP - 1e-9));
}

// Frames of the preloader drawn before the start-up waits for the load threads.
constexpr int PRELOADER_FRAMES = 10;

class GameWindowDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) SKIP_OR_FAIL() << "no display";
        const fs::path storage = home.path() / "Library/Application Support/Quillmere";
        fs::create_directories(storage);
        std::ofstream(storage / "config.json") << R"({"fullscreen": false})";
        // A game already played, saved in the first room: the title shows over it.
        std::ofstream(storage / "progress.json") << R"({"version": 6, "hasPlayed": true, "level": 0})";
        fresh.clock.set(100);
        platform::Assets::setRoot(std::string(TARNWICK_BINARY_DIR) + "/assets");
        platform::WindowOptions options;
        options.vsync = false;
        options.cacheDrawing = true;
        try {
            app = platform::Application::createWindow(options);
        } catch (const platform::Error& e) {
            SKIP_OR_FAIL() << "no window: " << e.what();
        }
        sdl = dynamic_cast<platform::SdlBackend*>(&app->backend());
        if (!sdl || !sdl->drawsInPart())
            SKIP_OR_FAIL() << "this window system copies no part of a back buffer";
        GameHooks::install();
        Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
        main = Main::create(*app, platformValue);
        // Every frame of the start-up is checked too: the preloader, the fade, the title. Past the
        // first frames of the preloader, the next frame waits until the load threads hand the main
        // thread something to do, so a slower machine draws no more frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (int i = 0; i < 3000 && !(main->loaded && Main::overworld && !main->loading); ++i) {
            frame();
            if (HasFatalFailure()) return;
            while (i >= PRELOADER_FRAMES && !main->loaded && platform::MainThread::pending() == 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(Main::overworld) << "the game did not start";
        frames(framesFor(0.5));
    }

    void TearDown() override {
        if (main) {
            for (int i = 0; i < 3000 && !main->loaded; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (main->parent()) main->parent()->removeChild(main.get());
        }
        main.reset();
        Scene::reset();
        app.reset();
    }

    // One frame `seconds` after the last; the window must then show what a whole frame drawn afresh
    // shows.
    void frame(double seconds = STEP) {
        fresh.clock.advance(seconds);
        app->frame();
        ++frameCount;
        platform::BitmapData shown;
        ASSERT_TRUE(testsupport::showsWholeFrame(*sdl, app->stage(), "drawing", &shown))
            << "frame " << frameCount << " (" << step << ")";
        previousShown = std::move(lastShown);
        lastShown = std::move(shown);
    }

    void frames(int n, double seconds = STEP) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i)
            frame(seconds);
    }

    Overworld& world() { return *Main::overworld; }

    bool still() { return world().state == PlayerState::Still && world().inputQueue.empty(); }

    // A key pressed for one frame, then frames until the player is still and the camera has
    // stopped.
    void press(int code) {
        app->stage().keyDown(code);
        frame();
        app->stage().keyUp(code);
        for (int i = 0;
             i < 600 && !HasFatalFailure() && !(still() && !platform::Tween::isTweening(world().camera)); ++i)
            frame();
    }

    std::vector<std::pair<int, int>> ballTiles() {
        std::vector<std::pair<int, int>> tiles;
        if (Level* level = world().activeLevel)
            for (const auto& e : level->entities->array)
                if (e->type & EntityType::snowball) tiles.emplace_back(e->x, e->y);
        return tiles;
    }

    // The pixels of the view's picture on screen.
    platform::PixelBox boxOf(const SpritesheetView& view) {
        return platform::PixelBox::around(Renderer::pictureOf(view), Scene::game->concatenatedMatrix(),
                                          lastShown.width(), lastShown.height());
    }

    // Pixels inside the box where the last two frames shown differ.
    int changedIn(const platform::PixelBox& box) {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (lastShown.getPixel(x, y) != previousShown.getPixel(x, y)) ++n;
        return n;
    }

    TargetPlatform platformValue = TargetPlatform::PC;
    shelltest::TemporaryHome home;
    testsupport::FreshStart fresh;
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Main> main;
    platform::SdlBackend* sdl = nullptr;
    platform::BitmapData lastShown, previousShown;
    long frameCount = 0;
    std::string step = "start-up";
};

// The development platform, where E in the garden opens the layout editor on a copy of the shipped
// layout.
class GameWindowEditorDrawing : public GameWindowDrawing {
  protected:
    GameWindowEditorDrawing() {
        platformValue = TargetPlatform::Dev;
        const fs::path resources = home.path() / "resources";
        fs::create_directories(resources);
        for (const char* name : {"layout.txt", "layout_dream.txt"})
            fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "assets/data" / name, resources / name);
        EditorSide::resources = resources.string();
    }

    std::shared_ptr<LevelArranger> editor() {
        return std::dynamic_pointer_cast<LevelArranger>(Main::activeWorld);
    }

    // A key held for one frame, as a short tap, then a few frames with nothing held.
    void tap(int code) {
        app->stage().keyDown(code);
        frame();
        app->stage().keyUp(code);
        frames(3);
    }
};

} // namespace

TEST_F(GameWindowDrawing, AStayAPanAndThePushesOfARoomShowWhatWholeFramesShow) {
    const auto solutions = testsupport::shippedSolutions();
    ASSERT_FALSE(solutions.empty()) << "no solutions built";
    ASSERT_EQ(solutions.front().index, 0);

    step = "the title goes";
    press(ENTER);
    ASSERT_FALSE(world().titleScreen);
    step = "standing still";
    const auto before = sdl->renderer().counts();
    const int stay = framesFor(1.0);
    frames(stay);
    // Standing still draws only the player's breathing, or nothing.
    EXPECT_GT(sdl->renderer().counts().partial + sdl->renderer().counts().unchanged,
              before.partial + before.unchanged + stay * 5 / 6);

    // The camera pans three tiles while it zooms out, and back, as the game's pans tween it.
    step = "a pan";
    const auto wholeBefore = sdl->renderer().counts().whole;
    auto& camera = *world().camera;
    const double x = camera.x, width = camera.width, height = camera.height;
    for (const double there : {1.0, 0.0}) {
        platform::Tween::tween(world().camera, 1.0,
                               {camera.tweenProperty("x", x + 3 * there),
                                camera.tweenProperty("width", width * (1 + 0.3 * there)),
                                camera.tweenProperty("height", height * (1 + 0.3 * there))},
                               false);
        frames(framesFor(70.0 / 60));
    }
    // Each second of the pans redraws the whole window.
    EXPECT_GT(sdl->renderer().counts().whole, wholeBefore + 2 * framesFor(1.0) * 5 / 6)
        << "the camera did not move";

    step = "the room's solution";
    const auto balls = ballTiles();
    for (char move : solutions.front().moves) {
        press(SolutionFile::keyCode(move));
        if (HasFatalFailure()) return;
    }
    EXPECT_NE(ballTiles(), balls) << "no ball was pushed";
    step = "after the room";
    frames(framesFor(1.0));
}

TEST_F(GameWindowDrawing, EachKindOfStillThingThatChangesShowsOnTheNextFrame) {
    const auto solutions = testsupport::shippedSolutions();
    ASSERT_FALSE(solutions.empty()) << "no solutions built";
    step = "the title goes";
    press(ENTER);
    ASSERT_FALSE(world().titleScreen);
    frames(framesFor(1.0));
    Level* level = world().activeLevel;
    ASSERT_NE(level, nullptr);
    auto find = [&](const std::vector<std::shared_ptr<Entity>>& all, auto match) -> std::shared_ptr<Entity> {
        for (const auto& e : all)
            if (e->view && e->view->render && match(*e)) return e;
        return nullptr;
    };
    auto ball = find(level->entities->array, [](const Entity& e) {
        return (e.type & EntityType::snowball) && !(e.type & EntityType::obstacle);
    });
    auto hedge = find(world().entities->array, [](const Entity& e) { return e.type == EntityType::hedge; });
    auto door = find(world().entities->array, [&](const Entity& e) {
        return (e.type & EntityType::entrance_closed) && level->contains(e.x, e.y);
    });
    ASSERT_TRUE(ball && hedge && door) << "the first room lacks a thing this test changes";
    // The floor a push rolled a ball over: its track lies in a view of its own over the old floor.
    auto track = [&]() -> std::shared_ptr<Entity> {
        return find(level->entities->array, [](const Entity& e) { return !e.views.empty(); });
    };

    struct Case {
        const char* name;
        std::function<void()> change;
        // Where the change shows, asked before and after it.
        std::function<platform::PixelBox()> where;
    };
    const platform::PixelBox everywhere{0, 0, lastShown.width(), lastShown.height()};
    auto boxOfEntity = [&](const std::shared_ptr<Entity>& e) {
        return [this, e] { return e ? boxOf(*e->view) : platform::PixelBox{}; };
    };
    const Case cases[] = {
        {"a push leaves a track",
         [&] {
             const auto balls = ballTiles();
             for (char move : solutions.front().moves) {
                 press(SolutionFile::keyCode(move));
                 if (HasFatalFailure() || ballTiles() != balls) return;
             }
         },
         [&] { return track() ? boxOf(*track()->view) : platform::PixelBox{}; }},
        // From here on the clock stands: nothing moves but what a case changes.
        {"a ball rolls half a tile", [&] { ball->view->offsetX = 0.5; }, boxOfEntity(ball)},
        {"and comes to rest", [&] { ball->view->offsetX = 0; }, boxOfEntity(ball)},
        {"a tint", [&] { hedge->view->color(0xC08080); }, boxOfEntity(hedge)},
        {"an entrance opens",
         [&] {
             level->set_completed(true);
             frames(framesFor(1.0));
         },
         boxOfEntity(door)},
        {"the camera's scale",
         [&] {
             platform::Tween::stop(world().camera);
             world().camera->width *= 1.5;
             world().camera->height *= 1.5;
         },
         [&] { return everywhere; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step = c.name;
        frame(0);
        const platform::BitmapData before = lastShown;
        const platform::PixelBox was = c.where();
        c.change();
        frame(0);
        if (HasFatalFailure()) return;
        previousShown = before;
        EXPECT_GT(changedIn(was.joined(c.where())), 0) << "the change does not show";
    }
    ASSERT_NE(track(), nullptr) << "no track";

    // Once the game has answered the last change (the overlay follows the camera's span), a frame
    // in which nothing changes draws nothing.
    step = "nothing changes";
    frames(2, 0);
    const auto before = sdl->renderer().counts();
    frame(0);
    EXPECT_EQ(sdl->renderer().counts().unchanged, before.unchanged + 1) << "an unchanged frame was drawn";
}

TEST_F(GameWindowEditorDrawing, ScrollingTheLayoutEditorShowsWhatWholeFramesShow) {
    step = "the title goes";
    press(ENTER);
    ASSERT_FALSE(world().titleScreen);
    step = "E opens the editor";
    app->stage().keyDown(69);
    frame();
    app->stage().keyUp(69);
    auto shown = editor();
    ASSERT_TRUE(shown) << "E did not open the editor";
    frames(10);

    // Short taps, each one frame of scrolling, then nothing: only the view's place changes. Each way
    // of scrolling moves the picture too, over much of the window: a view left where it was would
    // match a whole frame as well, with only the rooms at its edges shown or hidden.
    const platform::PixelBox everywhere{0, 0, lastShown.width(), lastShown.height()};
    auto pictureMoved = [&](const platform::BitmapData& before) {
        previousShown = before;
        return changedIn(everywhere) > lastShown.width() * lastShown.height() / 4;
    };
    platform::BitmapData before = lastShown;
    const double x = shown->camera.x, y = shown->camera.y;
    struct Taps {
        const char* name;
        int code;
        int count;
    };
    for (const Taps& taps :
         {Taps{"right", 39, 12}, Taps{"down", 40, 4}, Taps{"left", 37, 5}, Taps{"up", 38, 2}})
        for (int i = 0; i < taps.count && !HasFatalFailure(); ++i) {
            step = std::string(taps.name) + " tap " + std::to_string(i + 1);
            tap(taps.code);
        }
    if (HasFatalFailure()) return;
    EXPECT_NE(shown->camera.x, x) << "the arrows did not scroll";
    EXPECT_NE(shown->camera.y, y) << "the arrows did not scroll";
    EXPECT_TRUE(pictureMoved(before)) << "the arrows' scroll does not show";

    step = "the wheel";
    before = lastShown;
    const double width = shown->camera.width;
    const double cx = app->stage().stageWidth() / 2, cy = app->stage().stageHeight() / 2;
    app->stage().mouseMove(cx, cy);
    app->stage().mouseWheel(cx, cy, 3);
    frames(3);
    EXPECT_NE(shown->camera.width, width) << "the wheel did not zoom";
    EXPECT_TRUE(pictureMoved(before)) << "the wheel's zoom does not show";

    step = "a pan with the right button";
    before = lastShown;
    const double leftBefore = shown->camera.x;
    app->stage().mouseDown(cx, cy, 2);
    frame();
    app->stage().mouseMove(cx + 40, cy);
    frame();
    app->stage().mouseUp(cx + 40, cy, 2);
    frames(3);
    EXPECT_NE(shown->camera.x, leftBefore) << "the right button did not pan";
    EXPECT_TRUE(pictureMoved(before)) << "the right button's pan does not show";
}
