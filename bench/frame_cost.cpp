// The game's CPU time per frame with the whole garden on screen, standing still and during a push:
// the real start-up on the headless back end with the built pack, every GL call going to the GL
// recorder (so the driver's rasterising is left out), the camera held on the whole garden. A frame
// is the game's tick and one render pass of the stage: a whole pass, or (the *DrawingChanges
// benchmarks, as the game's window draws) the pass that finds what changed since the last frame
// and draws only that. Medians are reported in microseconds.
// Run from the build folder (or set TARNWICK_ASSETS and TARNWICK_SOLUTIONS); the size is
// TARNWICK_FRAME_SIZE ("756x504" by default, e.g. "1920x1080"), one size per process since the
// game's services start once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/EntityType.h"
#include "model/SolutionFile.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/DisplayRenderer.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "platform/gl/GLRecorder.h"
#include "render/camera/Camera.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"
#include "shell/Main.h"
#include "storage/Files.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Game {
    int width = 756, height = 504;
    platform::gl::GLRecorder recorder;
    platform::ManualClock clock;
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Main> main;
    platform::DisplayRenderer renderer;
    Solution solution;
    bool ready = false;
    // Draw only what changed since the last frame, as the game's window does.
    bool drawChanges = false;

    static Game& get() {
        static Game g;
        return g;
    }

    Game() {
        recorder.captureData = false;
        if (const char* size = std::getenv("TARNWICK_FRAME_SIZE"))
            std::sscanf(size, "%dx%d", &width, &height);
        const auto home = std::filesystem::temp_directory_path() / "tarnwick-bench-frame";
        std::filesystem::remove_all(home);
        setenv("HOME", home.c_str(), 1);
        const char* root = std::getenv("TARNWICK_ASSETS");
        platform::Assets::setRoot(root ? root : "assets");
        const char* solutions = std::getenv("TARNWICK_SOLUTIONS");
        std::ifstream in(solutions ? solutions : "solutions/levels.txt");
        std::ostringstream text;
        text << in.rdbuf();
        const auto all = SolutionFile::read(text.str());
        if (all.empty()) return;
        solution = all.front();
        // A game already played, saved in the first solved room: the title shows over that room.
        const std::string progress =
            R"({"version": 6, "hasPlayed": true, "level": )" + std::to_string(solution.index) + "}";
        std::filesystem::create_directories(Files::getStorageDirectory());
        std::ofstream(Files::getStorageDirectory() + "/" + Files::PROGRESS) << progress;

        app = platform::Application::createHeadless(width, height);
        dynamic_cast<platform::HeadlessBackend&>(app->backend()).setDisplayResolution(width, height);
        GameHooks::install();
        Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
        main = Main::create(*app, TargetPlatform::PC);
        for (int i = 0; i < 3000 && (main->loading || !Main::overworld); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!Main::overworld) return;
        // The title goes with a step key; then a second to settle.
        press(37);
        for (int i = 0; i < 60; ++i)
            frame();
        ready = true;
    }

    // The camera on the whole garden, whatever the game chose.
    void holdCamera() {
        Overworld& world = *Main::overworld;
        platform::Tween::stop(world.camera);
        world.camera->x = world.offsetX + world.tilesWide / 2.0;
        world.camera->y = world.offsetY + world.tilesHigh / 2.0;
        world.camera->width = world.tilesWide;
        world.camera->height = world.tilesHigh;
    }

    // One frame; returns the seconds the game's side took.
    double frame() {
        if (Main::overworld) holdCamera();
        clock.advance(1.0 / 60.0);
        recorder.clear();
        const auto start = Clock::now();
        app->frame();
        if (drawChanges)
            renderer.renderChanges(app->stage(), width, height);
        else
            renderer.render(app->stage(), width, height);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    void press(int code) {
        app->stage().keyDown(code);
        frame();
        app->stage().keyUp(code);
    }

    bool still() const {
        return Main::overworld->state == PlayerState::Still && Main::overworld->inputQueue.empty();
    }
};

std::vector<std::pair<int32_t, int32_t>> ballTiles() {
    std::vector<std::pair<int32_t, int32_t>> tiles;
    for (const auto& e : Main::overworld->entities->array)
        if (e->type & EntityType::snowball) tiles.emplace_back(e->x, e->y);
    if (Level* level = Main::overworld->activeLevel)
        for (const auto& e : level->entities->array)
            if (e->type & EntityType::snowball) tiles.emplace_back(e->x, e->y);
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

void report(benchmark::State& state, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    if (times.empty()) return;
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p90_us"] = times[times.size() * 9 / 10] * 1e6;
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["gl_calls"] = static_cast<double>(Game::get().recorder.calls().size());
    // How the frames were drawn since the game started: in part, not at all, and the pixels drawn.
    const auto& counts = Game::get().renderer.counts();
    state.counters["partial"] = static_cast<double>(counts.partial);
    state.counters["unchanged"] = static_cast<double>(counts.unchanged);
    state.counters["pixels"] = static_cast<double>(counts.pixels);
}

void StandingStill(benchmark::State& state, bool drawChanges) {
    Game& g = Game::get();
    g.drawChanges = drawChanges;
    if (!g.ready) {
        state.SkipWithError("the game did not start (run from the build folder with the solutions built)");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const double t = g.frame();
        state.SetIterationTime(t);
        times.push_back(t);
    }
    report(state, times);
}

// The solution's moves in turn; only the frames of moves that moved a snowball count.
void DuringAPush(benchmark::State& state, bool drawChanges) {
    Game& g = Game::get();
    g.drawChanges = drawChanges;
    if (!g.ready) {
        state.SkipWithError("the game did not start");
        return;
    }
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next >= g.solution.moves.size()) {
            // Back to the start of the room for another pass.
            g.press('R');
            for (int i = 0; i < 600 && !g.still(); ++i)
                g.frame();
            next = 0;
        }
        const auto before = ballTiles();
        std::vector<double> move;
        const int code = SolutionFile::keyCode(g.solution.moves[next++]);
        g.app->stage().keyDown(code);
        move.push_back(g.frame());
        g.app->stage().keyUp(code);
        for (int i = 0; i < 600 && !g.still(); ++i)
            move.push_back(g.frame());
        double total = 0;
        for (double t : move)
            total += t;
        state.SetIterationTime(total);
        if (ballTiles() != before) times.insert(times.end(), move.begin(), move.end());
    }
    report(state, times);
}

} // namespace

BENCHMARK_CAPTURE(StandingStill, WholeFrames, false)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DuringAPush, WholeFrames, false)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StandingStill, DrawingChanges, true)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DuringAPush, DrawingChanges, true)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
