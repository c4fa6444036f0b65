// Start-up to the garden's first frame against a bare SDL window with a GL context showing its first
// frame (tools/firstframe), launched alternately in one run so both meet the same machine load.
// Each is timed from launch to exit with a fresh HOME; the game quits right after the frame its
// garden first shows (--exit-when-started). Needs a display (run under xvfb-run); reports medians.
// TARNWICK_BASELINE_DIR=<another build folder> adds that build's game to the same rotation.
#include "ChildEnvironment.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path buildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Seconds from launch to exit, or a negative number when the program failed.
double timedRun(const std::vector<std::string>& args) {
    char pattern[] = "/tmp/tarnwick-startup-XXXXXX";
    const std::string home = mkdtemp(pattern);
    const std::vector<std::string> env = environmentWith({"HOME=" + home});
    std::vector<char*> argv = nullTerminated(args), envp = nullTerminated(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    if (spawned) waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    fs::remove_all(home);
    return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void StartUpAgainstBareWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path dir = buildDir();
    const char* baselineDir = std::getenv("TARNWICK_BASELINE_DIR");
    std::vector<double> bare, game, baseline;
    for (auto _ : state) {
        const double b = timedRun({(dir / "firstframe").string()});
        const double g = timedRun({(dir / "tarnwick").string(), "--exit-when-started"});
        if (b < 0 || g < 0) {
            state.SkipWithError("a program failed to start or exit cleanly");
            return;
        }
        if (baselineDir)
            baseline.push_back(
                timedRun({(fs::path(baselineDir) / "tarnwick").string(), "--exit-when-started"}));
        state.SetIterationTime(g);
        bare.push_back(b);
        game.push_back(g);
    }
    state.counters["bare_s"] = median(bare);
    state.counters["game_s"] = median(game);
    state.counters["game_per_bare"] = median(game) / median(bare);
    if (baselineDir) state.counters["baseline_game_s"] = median(baseline);
}

} // namespace

BENCHMARK(StartUpAgainstBareWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
