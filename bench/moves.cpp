// Moves per second of a headless garden replaying the solver's solutions of every shipped level
// (animation frames included), and the cost of one move decision of the move rule.
// Run from the build folder (or set TARNWICK_ASSETS and TARNWICK_SOLUTIONS).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/SoundEffects.h"
#include "base/AssetNames.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "model/SolutionFile.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "render/Atlases.h"
#include "render/Frames.h"
#include "render/Spritesheets.h"
#include "shell/GardenSide.h"
#include "shell/Main.h"
#include "shell/WorldAssets.h"
#include "storage/Progress.h"

namespace {

class OneLevelGarden : public Overworld {
  public:
    void load() override { loadLayout("LAYOUT VERSION 1\n\n0,0\n\n"); }
};

struct Replay {
    std::string text;
    std::string moves;
    int32_t group = 1;
};

// The pack, the levels and the solutions, once; a headless stage whose frames tick the garden.
struct Bench {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::ManualClock> clock;
    std::vector<Replay> replays;

    static Bench& get() {
        static Bench b;
        return b;
    }

    Bench() {
        const std::string home = (std::filesystem::temp_directory_path() / "tarnwick-bench-moves").string();
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        const char* root = std::getenv("TARNWICK_ASSETS");
        platform::Assets::setRoot(root ? root : "assets");
        clock = std::make_unique<platform::ManualClock>();
        app = platform::Application::createHeadless(756, 504);
        app->stage().addEventListener(platform::Event::ENTER_FRAME, [](platform::Event&) {
            Frames::tick();
            if (Main::overworld) Main::overworld->tick();
        });
        Frames::init();
        Spritesheets::set_scale(1);
        WorldAssets::load();
        EntityType::initFromText(platform::Assets::getText("assetsizes"),
                                 platform::Assets::getText("assetlist"));
        SoundEffects::heard = [](const std::string&) {};
        // The garden plays alone, on the worlds Main holds and the saved progress.
        GardenAlone::connect();
        GardenSide::connectGame();
        LevelData::loadLevelsFromText(platform::Assets::getText("levels"));
        const char* solutions = std::getenv("TARNWICK_SOLUTIONS");
        std::ifstream in(solutions ? solutions : "solutions/levels.txt");
        std::ostringstream text;
        text << in.rdbuf();
        for (const Solution& solved : SolutionFile::read(text.str())) {
            const auto i = static_cast<size_t>(solved.index);
            replays.push_back({LevelData::levels.at(i), solved.moves, LevelData::levelGroup.at(i)});
        }
    }

    std::shared_ptr<Overworld> garden(const Replay& r) {
        LevelData::levels = {r.text};
        LevelData::levelGroup = {r.group};
        Progress::data = Progress::Record::object();
        auto world = std::make_shared<OneLevelGarden>();
        world->init();
        Main::overworld = world;
        return world;
    }

    void settle(Overworld& world) {
        for (int i = 0; i < 600 && !(world.state == PlayerState::Still && world.inputQueue.empty()); ++i) {
            clock->advance(1.0 / 60.0);
            app->frame();
        }
    }
};

// Every shipped level played through from its solution, each input taken by the input queue and
// animated to its end at 60 frames a second of the manual clock.
void BM_ReplayAllShippedLevels(benchmark::State& state) {
    Bench& b = Bench::get();
    if (b.replays.empty()) {
        state.SkipWithError("no solutions (run from the build folder or set TARNWICK_SOLUTIONS)");
        return;
    }
    int64_t moves = 0;
    for (auto _ : state) {
        for (const Replay& r : b.replays) {
            state.PauseTiming();
            auto world = b.garden(r);
            state.ResumeTiming();
            for (char move : r.moves) {
                world->takeInput(SolutionFile::keyCode(move));
                b.settle(*world);
            }
            moves += static_cast<int64_t>(r.moves.size());
            state.PauseTiming();
            Main::overworld.reset();
            world.reset();
            platform::Tween::reset();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(moves);
    state.counters["moves_per_second"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayAllShippedLevels)->Unit(benchmark::kMillisecond);

// One decision of the move rule: a step to and fro on the first level's grass, the grids changed and
// the animations queued; the frames between steps are not timed.
void BM_MoveDecision(benchmark::State& state) {
    Bench& b = Bench::get();
    if (b.replays.empty()) {
        state.SkipWithError("no levels");
        return;
    }
    auto world = b.garden(b.replays.front());
    Level& level = *world->levels[0];
    bool left = true;
    for (auto _ : state) {
        world->state = PlayerState::Still;
        benchmark::DoNotOptimize(level.walk(left ? Direction::Left : Direction::Right));
        left = !left;
        // One frame signal, untimed, as the game runs between any two steps: it lets the stopped
        // animations of the replaced chains leave the signal.
        state.PauseTiming();
        world->updateAnimators();
        state.ResumeTiming();
    }
    Main::overworld.reset();
    world.reset();
    platform::Tween::reset();
}
BENCHMARK(BM_MoveDecision);

} // namespace

BENCHMARK_MAIN();
