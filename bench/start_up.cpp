// Start-up to the garden's first frame against a bare SDL window with a GL context showing its first
// frame (tools/firstframe), launched alternately in one run so both meet the same machine load.
// Each is timed from launch to exit with a fresh HOME; the game quits right after the frame its
// garden first shows (--exit-when-started). Needs a display (run under xvfb-run); reports medians.
// TARNWICK_BASELINE_DIR=<another build folder> adds that build's game to the same rotation.
// The game runs with TARNWICK_STARTUP_TIMES set, and its marks split the whole into phases: launch
// to main, main to the preloader's first frame, loading until the worlds are built, the fade, the
// hand-over callback (baking and the game's start), the garden's first frame and the exit.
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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path buildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The seconds a launch took and, when the program wrote them, its start-up marks in seconds since
// the launch.
struct Run {
    double seconds = -1;
    std::map<std::string, double> marks;
};

// Seconds from launch to exit (negative when the program failed), with the marks the program wrote
// to stderr as "startup-time <name> <steady clock seconds>".
Run timedRun(const std::vector<std::string>& args) {
    char pattern[] = "/tmp/tarnwick-startup-XXXXXX";
    const std::string home = mkdtemp(pattern);
    const std::string errors = home + ".stderr";
    const std::vector<std::string> env = environmentWith({"HOME=" + home, "TARNWICK_STARTUP_TIMES=1"});
    std::vector<char*> argv = nullTerminated(args), envp = nullTerminated(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    if (spawned) waitpid(pid, &status, 0);
    Run run;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    const double launched = std::chrono::duration<double>(start.time_since_epoch()).count();
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag, name;
        double at = 0;
        if (words >> tag >> name >> at && tag == "startup-time") run.marks[name] = at - launched;
    }
    fs::remove_all(home);
    fs::remove(errors);
    if (spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0) run.seconds = seconds;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The phases between consecutive marks of the game, each named for the counter it becomes.
struct Phase {
    const char* counter;
    const char* from; // empty: the launch
    const char* to;
};
constexpr Phase PHASES[] = {
    {"p1_to_main_s", "", "main"},
    {"p2_preloader_frame_s", "main", "first-frame"},
    {"p3_loading_s", "first-frame", "loaded"},
    {"p4_fade_s", "loaded", "handover"},
    {"p5_handover_s", "handover", "started"},
    {"p6_garden_frame_s", "started", "last-frame"},
    {"p7_exit_s", "last-frame", "exit"},
};

void StartUpAgainstBareWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path dir = buildDir();
    const char* baselineDir = std::getenv("TARNWICK_BASELINE_DIR");
    std::vector<double> bare, game, baseline, bareFrame, gameFrame;
    std::map<std::string, std::vector<double>> phases, baselinePhases;
    auto addPhases = [](const Run& run, std::map<std::string, std::vector<double>>& into) {
        for (const Phase& p : PHASES) {
            const auto to = run.marks.find(p.to);
            const auto from = run.marks.find(p.from);
            if (to == run.marks.end() || (*p.from && from == run.marks.end())) continue;
            into[p.counter].push_back(to->second - (*p.from ? from->second : 0));
        }
    };
    for (auto _ : state) {
        const Run b = timedRun({(dir / "firstframe").string()});
        const Run g = timedRun({(dir / "tarnwick").string(), "--exit-when-started"});
        if (b.seconds < 0 || g.seconds < 0) {
            state.SkipWithError("a program failed to start or exit cleanly");
            return;
        }
        if (baselineDir) {
            const Run base = timedRun({(fs::path(baselineDir) / "tarnwick").string(), "--exit-when-started"});
            baseline.push_back(base.seconds);
            addPhases(base, baselinePhases);
        }
        state.SetIterationTime(g.seconds);
        bare.push_back(b.seconds);
        game.push_back(g.seconds);
        if (b.marks.count("first-frame") && g.marks.count("last-frame")) {
            bareFrame.push_back(b.marks.at("first-frame"));
            gameFrame.push_back(g.marks.at("last-frame"));
        }
        addPhases(g, phases);
    }
    // The hand-over fade is the game's own start-up look, a fixed half second of the whole.
    constexpr double FADE_SECONDS = 0.5;
    state.counters["bare_s"] = median(bare);
    state.counters["game_s"] = median(game);
    state.counters["game_per_bare"] = median(game) / median(bare);
    state.counters["game_without_fade_per_bare"] = (median(game) - FADE_SECONDS) / median(bare);
    // Launch to the frame itself, without either program's exit.
    if (!bareFrame.empty()) {
        state.counters["bare_frame_s"] = median(bareFrame);
        state.counters["game_frame_s"] = median(gameFrame);
        state.counters["game_frame_per_bare"] = median(gameFrame) / median(bareFrame);
    }
    for (const auto& [name, values] : phases)
        state.counters[name] = median(values);
    if (baselineDir) {
        state.counters["baseline_game_s"] = median(baseline);
        for (const auto& [name, values] : baselinePhases)
            state.counters["baseline_" + name] = median(values);
    }
}

} // namespace

BENCHMARK(StartUpAgainstBareWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
