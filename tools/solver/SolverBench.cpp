// Speed of the solver on the shipped level that needs the largest search, in positions per second.
#include "Search.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

solver::Level hardestLevel() {
    std::ifstream in(TARNWICK_SOURCE_DIR "/assets/data/levels.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    solver::Level hardest;
    std::uint64_t most = 0;
    for (const auto& block : solver::splitLevels(text.str())) {
        solver::Level level = solver::parseLevel(block);
        auto r = solver::solve(level, {});
        if (r.states > most) {
            most = r.states;
            hardest = level;
        }
    }
    return hardest;
}

void solveHardest(benchmark::State& state, bool everyStep) {
    static const solver::Level level = hardestLevel();
    std::uint64_t positions = 0;
    for (auto _ : state) {
        auto r = solver::solve(level, {.everyStep = everyStep});
        benchmark::DoNotOptimize(r.moves);
        positions += r.states;
    }
    state.SetLabel(level.name);
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}

void PushByPush(benchmark::State& state) {
    solveHardest(state, false);
}
void EveryStep(benchmark::State& state) {
    solveHardest(state, true);
}

} // namespace

BENCHMARK(PushByPush)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(EveryStep)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
