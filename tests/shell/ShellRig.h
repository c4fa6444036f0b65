// What shell tests start from: their own HOME, every static service fresh, the built asset pack, a
// headless stage and the manual clock; on the way out the start-up threads finish before the
// services they use are reset, and HOME comes back last.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "support/FreshStart.h"

namespace shelltest {

class TemporaryHome {
  public:
    TemporaryHome()
        : path_(std::filesystem::temp_directory_path() /
                ("shell-home-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
        std::filesystem::create_directories(path_);
        previous_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", path_.c_str(), 1);
    }
    ~TemporaryHome() {
        setenv("HOME", previous_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
    std::string previous_;
};

class ShellRig {
  public:
    explicit ShellRig(int width = 756, int height = 504) {
        fresh.clock.set(100);
        platform::Assets::setRoot(std::string(TARNWICK_BINARY_DIR) + "/assets");
        app = platform::Application::createHeadless(width, height);
    }
    ~ShellRig() {
        // The load threads use the services the fresh start resets: let them finish first.
        if (main) {
            try {
                frameUntil([&] { return main->loaded.load(); });
            } catch (...) {
            }
            // Off the stage while it still exists, so the fades and labels drop their stage listeners.
            if (main->parent()) main->parent()->removeChild(main.get());
        }
        main.reset();
        Scene::reset();
    }

    std::filesystem::path storage() const { return home.path() / "Library/Application Support/Quillmere"; }

    // One frame a sixtieth of a second after the last.
    void frame() {
        fresh.clock.advance(1.0 / 60);
        app->frame();
    }
    // Frames until the condition holds; false when it did not within the limit. Start-up threads run
    // on their own, so each frame gives them a moment.
    template <class Condition> bool frameUntil(Condition done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The real game started as the program starts it: the hooks filled, the garden and the dream
    // built, through the preloader until the garden is played. False when it never got there.
    bool startGame(TargetPlatform platformValue = TargetPlatform::PC) {
        GameHooks::install();
        Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
        main = Main::create(*app, platformValue);
        return frameUntil([&] { return main->loaded.load(); }) &&
               frameUntil([&] { return !main->loading; }) && Main::overworld &&
               Main::activeWorld == Main::overworld;
    }
    // A key pressed and released in one frame.
    void press(int keyCode, bool shift = false) {
        app->stage().keyDown(keyCode, 0, false, false, shift);
        app->stage().keyUp(keyCode, 0, false, false, shift);
        frame();
    }

    TemporaryHome home;
    testsupport::FreshStart fresh;
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Main> main;
};

} // namespace shelltest
