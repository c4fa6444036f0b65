// Speed of the solver on the shipped level that needs the largest search, in positions per second,
// in the garden (push by push and step by step) and in the dream.
#include "Search.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// Solves every shipped level once under the given rules and keeps the one whose search counted the
// most states. The comparison is strict, so on a tie the earlier level stays.
solver::Level hardestLevel(solver::Rules rules) {
    std::ifstream in(TARNWICK_SOURCE_DIR "/assets/data/levels.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    solver::Level hardest;
    std::uint64_t most = 0;
    for (const auto& block : solver::splitLevels(text.str())) {
        solver::Level level = solver::parseLevel(block);
        auto r = solver::solve(level, {.rules = rules});
        if (r.states > most) {
            most = r.states;
            hardest = level;
        }
    }
    return hardest;
}

// States are summed over the iterations because kIsRate divides the total by the elapsed time. The
// level arrives ready parsed, so only the search is timed.
void solveHardest(benchmark::State& state, const solver::Level& level, solver::Options options) {
    std::uint64_t positions = 0;
    for (auto _ : state) {
        auto r = solver::solve(level, options);
        // Without this the compiler could treat the unused moves as dead work.
        benchmark::DoNotOptimize(r.moves);
        positions += r.states;
    }
    state.SetLabel(level.name);
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}

// The static runs the costly selection once, on the first call, and gives both garden benchmarks
// the same level, so their rates compare.
const solver::Level& hardestInTheGarden() {
    static const solver::Level level = hardestLevel(solver::Rules::Garden);
    return level;
}

void PushByPush(benchmark::State& state) {
    solveHardest(state, hardestInTheGarden(), {});
}
void EveryStep(benchmark::State& state) {
    solveHardest(state, hardestInTheGarden(), {.everyStep = true});
}
void DreamPushByPush(benchmark::State& state) {
    // Picked under the dream's own rules, before the timed loop starts.
    static const solver::Level level = hardestLevel(solver::Rules::Dream);
    solveHardest(state, level, {.rules = solver::Rules::Dream});
}

} // namespace

BENCHMARK(PushByPush)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(EveryStep)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(DreamPushByPush)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
