// Route search cost: the game's heap search against the plain re-sorting search on a 100 by 100
// garden (a target far away, and one walled off so the whole garden is searched), and the check a
// level makes when the player steps into it, on the shipped garden.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/input/LiteralRouteSearch.h"
#include "../tests/input/RouteTestWorld.h"
#include "base/AssetNames.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"
#include "overworld/RouteWorld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "render/Atlases.h"
#include "render/Frames.h"
#include "render/Spritesheets.h"
#include "shell/GardenSide.h"
#include "storage/Progress.h"

namespace {

constexpr int32_t SIZE = 100;

// Ground with scattered hedges (one cell in `every`), the player in one corner, open ground in the
// far corner, and a ring of hedges round (42, 42) so that cell cannot be reached.
std::vector<std::string> gardenRows(unsigned every) {
    std::mt19937 rng(7);
    std::vector<std::string> rows(SIZE, std::string(SIZE, '.'));
    for (auto& row : rows)
        for (auto& c : row)
            if (rng() % every == 0) c = '#';
    for (int32_t y = 40; y <= 44; ++y)
        for (int32_t x = 40; x <= 44; ++x)
            rows[y][x] = (x == 40 || x == 44 || y == 40 || y == 44) ? '#' : '.';
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            rows[y][x] = '.';
    rows[1][1] = 'P';
    // A clear row and column so the far corner is reachable.
    for (int32_t i = 0; i < SIZE; ++i) {
        rows[2][i] = '.';
        rows[i][SIZE - 2] = '.';
    }
    rows[SIZE - 2][SIZE - 2] = '.';
    return rows;
}

// A maze-like garden (a quarter hedges) and an open one (one cell in twenty).
RouteTestWorld& garden(bool open = false) {
    static RouteTestWorld maze(gardenRows(4));
    static RouteTestWorld field(gardenRows(20));
    return open ? field : maze;
}

struct Target {
    int32_t x, y;
};
constexpr Target REACHABLE{SIZE - 2, SIZE - 3};
constexpr Target WALLED_OFF{42, 42};

void heap(benchmark::State& state, Target t, bool open) {
    auto& w = garden(open);
    bool result = false;
    for (auto _ : state) {
        result = PathFinding::reachable(t.x, t.y, w.view, nullptr);
        benchmark::DoNotOptimize(result);
    }
    state.counters["closed"] = static_cast<double>(PathFinding::expansions);
    state.counters["reached"] = result;
}

void literal(benchmark::State& state, Target t, bool open) {
    auto& w = garden(open);
    LiteralRouteSearch search;
    bool result = false;
    for (auto _ : state) {
        result = search.reachable(t.x, t.y, w.view, nullptr);
        benchmark::DoNotOptimize(result);
    }
    state.counters["closed"] = static_cast<double>(search.closed.size());
    state.counters["reached"] = result;
}

BENCHMARK_CAPTURE(heap, maze_reachable, REACHABLE, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(literal, maze_reachable, REACHABLE, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(heap, maze_unreachable, WALLED_OFF, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(literal, maze_unreachable, WALLED_OFF, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(heap, open_reachable, REACHABLE, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(literal, open_reachable, REACHABLE, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(heap, open_unreachable, WALLED_OFF, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(literal, open_unreachable, WALLED_OFF, true)->Unit(benchmark::kMillisecond)->Iterations(3);

void heapRoute(benchmark::State& state) {
    auto& w = garden();
    for (auto _ : state)
        benchmark::DoNotOptimize(PathFinding::findRoute(REACHABLE.x, REACHABLE.y, w.view, nullptr));
}
BENCHMARK(heapRoute)->Unit(benchmark::kMicrosecond);

void park(benchmark::State& state) {
    auto& w = garden();
    Entity start(EntityType::none, nullptr, 1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PathFinding::findNearbyPark(start, w.view));
}
BENCHMARK(park)->Unit(benchmark::kMicrosecond);

// The shipped garden, built once on the headless back end from the built pack.
struct Shipped {
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Overworld> world;
    std::string home;

    Shipped() {
        char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
        home = mkdtemp(pattern);
        setenv("HOME", home.c_str(), 1);
        const char* root = std::getenv("TARNWICK_ASSETS");
        platform::Assets::setRoot(root ? root : "assets");
        Spritesheets::set_scale(1);
        for (const char* a : {"Floor", "Obstacles", "Player", "Shared", "Snowball"})
            Atlases::load(a);
        for (const auto& s : AssetNames::worldSheets())
            Spritesheets::load(s.file, s.hotspots, s.elementScale);
        app = platform::Application::createHeadless(756, 504);
        Frames::init();
        EntityType::initFromText(platform::Assets::getText("assetsizes"),
                                 platform::Assets::getText("assetlist"));
        LevelData::loadLevelsFromText(platform::Assets::getText("levels"));
        Progress::init();
        // The garden plays alone, on the worlds Main holds and the saved progress.
        GardenAlone::connect();
        GardenSide::connectGame();
        world = Overworld::create();
    }
    ~Shipped() {
        world.reset();
        app.reset();
        std::filesystem::remove_all(home);
    }
};

// Stepping into each level: can the player get back to where they entered last time without this
// level's own entrances? With every other entrance open (a garden well on its way), so the search
// may cover the whole garden when the answer is no.
Shipped& shipped() {
    static Shipped garden;
    return garden;
}

void levelEntryCheck(benchmark::State& state) {
    Overworld& world = *shipped().world;
    const auto back = RouteWorld::of(world);
    struct Check {
        RouteWorld view;
        PathFinding::Overrides overrides;
        int32_t x, y;
    };
    std::vector<Check> checks;
    for (const auto& level : world.levels) {
        if (!level) continue;
        Check c{back, {}, back.playerX, back.playerY};
        bool placed = false;
        for (const auto& e : world.entities->array) {
            if (!(e->type & (EntityType::entrance_open | EntityType::entrance_closed))) continue;
            const bool own = e->x >= level->offsetX && e->x < level->offsetX + level->tilesWide &&
                             e->y >= level->offsetY && e->y < level->offsetY + level->tilesHigh;
            c.overrides.push_back(RouteOverride{static_cast<double>(e->x), static_cast<double>(e->y), own});
            if (own && !placed) {
                // The player stands on the entrance it came in by.
                c.view.playerX = e->x;
                c.view.playerY = e->y;
                placed = true;
            }
        }
        if (placed) checks.push_back(std::move(c));
    }
    size_t i = 0, closed = 0, reached = 0;
    for (auto _ : state) {
        const Check& c = checks[i++ % checks.size()];
        const bool r = PathFinding::reachable(c.x, c.y, c.view, &c.overrides);
        closed += PathFinding::expansions;
        reached += r;
        benchmark::DoNotOptimize(r);
    }
    state.counters["levels"] = static_cast<double>(checks.size());
    state.counters["cells"] = static_cast<double>(world.tilesWide * world.tilesHigh);
    state.counters["closed/check"] = static_cast<double>(closed) / static_cast<double>(state.iterations());
    state.counters["reached"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
}
BENCHMARK(levelEntryCheck)->Unit(benchmark::kMicrosecond);

// The camera's patch of ground while the player walks between the levels (every frame), on the
// largest patch of the garden's own ground.
void shippedPark(benchmark::State& state) {
    Overworld& world = *shipped().world;
    const auto view = RouteWorld::of(world);
    // The ground tile whose patch is the largest.
    Entity start(EntityType::none, nullptr, view.playerX, view.playerY);
    double largest = -1;
    for (const auto& e : world.fakeLevel->entities->array) {
        if (!(e->type & EntityType::floor)) continue;
        Entity at(EntityType::none, nullptr, e->x, e->y);
        const auto r = PathFinding::findNearbyPark(at, view);
        if (r.width * r.height > largest) {
            largest = r.width * r.height;
            start.x = e->x;
            start.y = e->y;
        }
    }
    platform::Rectangle rect;
    for (auto _ : state) {
        rect = PathFinding::findNearbyPark(start, view);
        benchmark::DoNotOptimize(rect);
    }
    state.counters["patch"] = rect.width * rect.height;
}
BENCHMARK(shippedPark)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
