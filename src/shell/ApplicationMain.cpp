// The entry routine and its test hooks.
#include "shell/ApplicationMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "audio/Audio.h"
#include "dream/DreamSurroundings.h"
#include "level/LevelScene.h"
#include "overworld/GardenSurroundings.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/CrashWriter.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/ProcessMemory.h"
#include "platform/Stage.h"
#include "platform/StartUpTimes.h"
#include "render/Spritesheets.h"
#include "shell/EditorSide.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "shell/Loading.h"
#include "shell/Main.h"
#include "shell/Version.h"
#include "storage/Files.h"

namespace {

volatile std::sig_atomic_t shotRequested = 0;

extern "C" void requestShot(int) {
    shotRequested = 1;
}

// Frames of the preloader before its screenshot: long enough for the first bakes and a drawn frame.
constexpr int LOADING_SHOT_FRAME = 5;
constexpr double STARTED_SHOT_SECONDS = 1.0;

// The window of the running game. It stays open until the process ends (ApplicationMain::exit):
// the system closes it with the process, and closing it first (the GL context frees every texture,
// SDL shuts its subsystems down) only delays the exit.
std::unique_ptr<platform::Application> openWindow;

int run(const ApplicationMain::Options& options) {
    const TargetPlatform platformValue = TargetPlatforms::fromString(options.platform);
    platform::WindowOptions window;
    window.width = 756;
    window.height = 504;
    window.title = Version::title;
    window.color = 0xF0F0E7;
    window.resizable = true;
    window.vsync = true;
    window.frameRate = 60;
    window.cacheDrawing = true;
    auto app = platform::Application::createWindow(window);
    platform::StartUpTimes::mark("window");

    std::shared_ptr<Main> main;
    int frames = 0;
    double startedAt = -1;
    bool startedShotTaken = false;
    bool memoryReported = false;
    Main::onGameStarted = [&] {
        startedAt = platform::Clock::now();
        // Quitting now still lets this frame be drawn and shown: the loop ends after it.
        if (options.exitWhenStarted && options.startedShot.empty() && !options.reportMemory) app->quit();
    };
    app->stage().addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
        ++frames;
        if (shotRequested && !options.signalShot.empty()) {
            shotRequested = 0;
            // Written beside the target and renamed, so a reader never sees half a file.
            const std::string partial = options.signalShot + ".part";
            app->screenshot(partial);
            std::rename(partial.c_str(), options.signalShot.c_str());
        }
        if (options.exitAfterFirstFrame) app->quit();
        if (!options.loadingShot.empty() && frames == LOADING_SHOT_FRAME && main && main->loading)
            app->screenshot(options.loadingShot);
        if (!options.startedShot.empty() && !startedShotTaken && startedAt >= 0 &&
            platform::Clock::now() - startedAt >= STARTED_SHOT_SECONDS) {
            startedShotTaken = true;
            app->screenshot(options.startedShot);
            if (options.exitWhenStarted && (!options.reportMemory || memoryReported)) app->quit();
        }
        if (options.reportMemory && !memoryReported && startedAt >= 0 &&
            platform::Clock::now() - startedAt >= STARTED_SHOT_SECONDS) {
            memoryReported = true;
            const auto memory = platform::ProcessMemory::read();
            std::printf("Memory after start-up at asset scale %d: VmRSS %lld kB, VmHWM %lld kB\n",
                        Spritesheets::scale, static_cast<long long>(memory.residentKb),
                        static_cast<long long>(memory.peakKb));
            std::fflush(stdout);
            if (options.exitWhenStarted && (options.startedShot.empty() || startedShotTaken)) app->quit();
        }
    });
    if (!options.signalShot.empty()) std::signal(SIGUSR1, requestShot);
    EditorSide::resources = options.resources;
    // The display picks the scale between these bounds; a lower bound of N makes it N.
    if (options.assetScale > 0) Spritesheets::minScale = options.assetScale;
    GameHooks::install();
    // A level on the plain screen would show no hint and no fade: better not to start at all.
    if (!LevelScene::connected()) throw platform::Error("The levels' screen is not connected");
    if (!DreamSurroundings::connected()) throw platform::Error("The dream's surroundings are not connected");
    if (!GardenSurroundings::connected())
        throw platform::Error("The garden's surroundings are not connected");
    Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
    main = Main::create(*app, platformValue);
    const int status = app->run();
    Main::onGameStarted = nullptr;
    openWindow = std::move(app);
    return status;
}

} // namespace

ApplicationMain::Options ApplicationMain::parse(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw platform::Error("Missing value after " + arg);
            return args[++i];
        };
        if (arg == "--platform") {
            options.platform = value();
            if (TargetPlatforms::indexOf(options.platform) < 0)
                throw platform::Error("No such target platform: " + options.platform);
        } else if (arg == "--loading-shot") {
            options.loadingShot = value();
        } else if (arg == "--started-shot") {
            options.startedShot = value();
        } else if (arg == "--signal-shot") {
            options.signalShot = value();
        } else if (arg == "--resources") {
            options.resources = value();
        } else if (arg == "--asset-scale") {
            const std::string scale = value();
            if (scale.size() != 1 || scale[0] < '1' || scale[0] > '4')
                throw platform::Error("Asset scale must be 1 to 4: " + scale);
            options.assetScale = scale[0] - '0';
        } else if (arg == "--report-memory") {
            options.reportMemory = true;
        } else if (arg == "--exit-after-first-frame") {
            options.exitAfterFirstFrame = true;
        } else if (arg == "--exit-when-started") {
            options.exitWhenStarted = true;
        } else {
            throw platform::Error("Unknown option: " + arg);
        }
    }
    return options;
}

int ApplicationMain::main(const std::vector<std::string>& args) {
    try {
        return run(parse(args));
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        std::fflush(stdout);
        platform::CrashWriter::write(e.what());
        return -1;
    }
}

void ApplicationMain::exit(int status) {
    // Whatever way the window closed, every queued save reaches the disk first.
    Files::shutdown();
    Audio::shutdown();
    std::fflush(stdout);
    platform::StartUpTimes::mark("exit");
    std::fflush(stderr);
    std::_Exit(status);
}
