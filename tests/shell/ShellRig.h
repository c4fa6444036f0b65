// A fresh start of every service start-up touches, for shell tests: its own HOME, the built asset
// pack, a headless stage, a clock the test moves, and everything reset again afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "audio/Audio.h"
#include "devices/Keys.h"
#include "entities/Frames.h"
#include "entities/WorldServices.h"
#include "model/EntityType.h"
#include "model/LevelData.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/CrashWriter.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"
#include "platform/Tween.h"
#include "render/Atlases.h"
#include "render/CentredText.h"
#include "render/Renderer.h"
#include "render/Spritesheets.h"
#include "shell/Fonts.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "shell/Strings.h"
#include "shell/extension/safearea/SafeArea.h"
#include "storage/Achievements.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace shelltest {

// Every static service the shell starts, back to its start values.
inline void resetServices() {
    Main::resetStatics();
    Scene::reset();
    extension::safearea::SafeArea::reset();
    Fonts::reset();
    CentredText::safeArea = nullptr;
    Files::resetForTests();
    Config::resetForTests();
    CloudSave::resetForTests();
    Progress::resetForTests();
    Achievements::setStoreClient(nullptr);
    Audio::reset();
    Keys::reset();
    Frames::reset();
    Spritesheets::reset();
    Atlases::reset();
    LevelData::reset();
    EntityType::reset();
    Strings::reset();
    WorldServices::reset();
    platform::Tween::reset();
    platform::MainThread::reset();
    platform::Messages::reset();
    platform::CrashWriter::uninstall();
    platform::Assets::setRoot("");
}

class ShellRig {
  public:
    explicit ShellRig(int width = 756, int height = 504)
        : home_(std::filesystem::temp_directory_path() /
                ("shell-home-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
        resetServices();
        std::filesystem::create_directories(home_);
        previousHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home_.c_str(), 1);
        platform::Assets::setRoot(std::string(TARNWICK_BINARY_DIR) + "/assets");
        app = platform::Application::createHeadless(width, height);
    }
    ~ShellRig() {
        // The load threads use the services reset below: let them finish first.
        if (main) {
            try {
                frameUntil([&] { return main->loaded.load(); });
            } catch (...) {
            }
        }
        main.reset();
        resetServices();
        app.reset();
        setenv("HOME", previousHome_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    std::filesystem::path storage() const { return home_ / "Library/Application Support/Quillmere"; }

    // One frame a sixtieth of a second after the last.
    void frame() {
        clock.advance(1.0 / 60);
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

    platform::ManualClock clock{100};
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Main> main;

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path home_;
    std::string previousHome_;
};

} // namespace shelltest
