// Frames of the real game in its window, as a player meets them: each run starts a virtual X server
// of the size measured (Xvfb), the game full screen on it with Mesa's software renderer and a fresh
// HOME saved in the first room, sends the keys with xdotool, and reads the game's own frame marks
// (TARNWICK_FRAME_TIMES) and its CPU time (/proc). Two phases: standing still after the title has
// gone, then the room's solution played one move every 0.4 seconds (its pushes, its snow tracks and
// the room's completion). For each phase: frames per second, the frame intervals' median and 99th
// percentile in milliseconds, and the cores the game's process used (CPU seconds per second).
// Needs Xvfb and xdotool, not a display: run it from the build folder, outside the test suite.
//   TARNWICK_WINDOW_RUNS (3)       runs per size; the figures are their medians
//   TARNWICK_WINDOW_SECONDS (10)   seconds of standing still measured
//   TARNWICK_BASELINE_DIR=<dir>    another build folder whose game runs right after each run, at
//                                  the same size, so both meet the same machine load; its figures
//                                  come as base_*
//   TARNWICK_WINDOW_SHOTS=<dir>    keeps a picture of the end of each phase there
// The machine's load average (one minute) when the run began is reported as load.
#include "ChildEnvironment.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/SolutionFile.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

fs::path buildDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::max(1, std::atoi(value)) : fallback;
}

double now() {
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = -1;
    in >> one;
    return one;
}

// CPU seconds the process used so far, every thread counted (user and system).
double cpuSeconds(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double user = 0, system = 0;
    // After the name: state is field 3, utime field 14, stime field 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stod(field);
        if (i == 15) system = std::stod(field);
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A child process; killed when dropped unless it has been waited for.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& errors, int keepFd = -1) {
        std::vector<char*> argv = nullTerminated(args), envp = nullTerminated(env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            sleepFor(0.05);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits for the end; true when it exited with status 0.
    bool finish() {
        int status = -1;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return false;
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid_ = -1;
};

// A virtual X server of one size, on the first free display number.
class VirtualScreen {
  public:
    VirtualScreen(int width, int height, const fs::path& log) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
            environmentWith({}), log.string(), fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    const std::string& display() const { return display_; }

  private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

// Runs xdotool on the display and returns what it printed.
std::string xdotool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return outputOf(all, environmentWith({"DISPLAY=" + display}));
}

// What one phase of one run measured.
struct Phase {
    double fps = -1;
    double medianMs = -1;
    double p99Ms = -1;
    double cores = -1;
};

struct Run {
    bool ok = false;
    Phase still, pushes;
    double seconds = 0;
};

// The frame marks the game wrote between from and to (steady clock seconds).
std::vector<double> frameMarks(const fs::path& errors, double from, double to) {
    std::vector<double> marks;
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag;
        double at = 0;
        if (words >> tag >> at && tag == "frame-time" && at >= from && at <= to) marks.push_back(at);
    }
    return marks;
}

Phase phaseOf(const fs::path& errors, double from, double to, double cpuFrom, double cpuTo) {
    Phase phase;
    const std::vector<double> marks = frameMarks(errors, from, to);
    phase.cores = (cpuTo - cpuFrom) / (to - from);
    if (marks.size() < 2) return phase;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < marks.size(); ++i)
        intervals.push_back((marks[i] - marks[i - 1]) * 1000);
    phase.fps = static_cast<double>(intervals.size()) / (marks.back() - marks.front());
    std::sort(intervals.begin(), intervals.end());
    phase.medianMs = intervals[intervals.size() / 2];
    phase.p99Ms = intervals[std::min(intervals.size() - 1, intervals.size() * 99 / 100)];
    return phase;
}

const char* keyName(char move) {
    switch (move) {
    case 'L':
        return "Left";
    case 'R':
        return "Right";
    case 'U':
        return "Up";
    default:
        return "Down";
    }
}

// One start of the game in `dir` on a screen of width x height.
Run play(const fs::path& dir, int width, int height, const Solution& solution, double stillSeconds,
         const std::string& shotName) {
    Run run;
    char pattern[] = "/tmp/tarnwick-frames-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    const fs::path storage = home / "Library/Application Support/Quillmere";
    fs::create_directories(storage);
    // A game already played, saved in the room whose solution is played: the title shows over it.
    std::ofstream(storage / "progress.json")
        << R"({"version": 6, "hasPlayed": true, "level": )" << solution.index << "}";
    const fs::path errors = home / "stderr.txt";
    const char* shots = std::getenv("TARNWICK_WINDOW_SHOTS");
    const fs::path shot = home / "shot.png";
    const auto start = SteadyClock::now();
    {
        VirtualScreen screen(width, height, home / "xvfb.txt");
        if (screen.display().empty()) {
            fs::remove_all(home);
            return run;
        }
        std::vector<std::string> args = {(dir / "tarnwick").string()};
        if (shots) args.insert(args.end(), {"--signal-shot", shot.string()});
        Child game(args,
                   environmentWith({"HOME=" + home.string(), "DISPLAY=" + screen.display(),
                                    "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null",
                                    "TARNWICK_STARTUP_TIMES=1", "TARNWICK_FRAME_TIMES=1"}),
                   errors.string());
        auto takeShot = [&](const std::string& phase) {
            if (!shots) return;
            fs::remove(shot);
            ::kill(game.pid(), SIGUSR1);
            for (int i = 0; i < 100 && !fs::exists(shot); ++i)
                sleepFor(0.05);
            std::error_code ec;
            fs::copy_file(shot, fs::path(shots) / (shotName + "-" + phase + ".png"),
                          fs::copy_options::overwrite_existing, ec);
        };
        bool started = false;
        for (int i = 0; i < 1200 && game.started() && !started; ++i) {
            started = readFile(errors).find("startup-time started") != std::string::npos;
            if (!started) sleepFor(0.05);
        }
        const std::string window =
            started ? xdotool(screen.display(), {"search", "--sync", "--onlyvisible", "--name", "^Tarnwick$"})
                    : "";
        if (window.empty()) {
            fs::remove_all(home);
            return run;
        }
        const std::string id = window.substr(0, window.find('\n'));
        xdotool(screen.display(), {"windowfocus", "--sync", id});
        // Enter takes the title away and does nothing else in the room; then the
        // HUD's fade and the camera's move to the room settle.
        sleepFor(1.0);
        xdotool(screen.display(), {"key", "Return"});
        sleepFor(3.0);

        const double stillFrom = now(), stillCpu = cpuSeconds(game.pid());
        sleepFor(stillSeconds);
        const double stillTo = now(), stillCpuTo = cpuSeconds(game.pid());
        takeShot("still");

        const double pushFrom = now(), pushCpu = cpuSeconds(game.pid());
        for (char move : solution.moves) {
            xdotool(screen.display(), {"key", keyName(move)});
            sleepFor(0.4);
        }
        sleepFor(0.5);
        const double pushTo = now(), pushCpuTo = cpuSeconds(game.pid());
        takeShot("pushes");

        run.still = phaseOf(errors, stillFrom, stillTo, stillCpu, stillCpuTo);
        run.pushes = phaseOf(errors, pushFrom, pushTo, pushCpu, pushCpuTo);
        run.ok = stillCpu >= 0 && pushCpuTo >= 0 && run.still.fps > 0 && run.pushes.fps > 0;
    }
    run.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    fs::remove_all(home);
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The figures of every run, by counter name.
using Figures = std::map<std::string, std::vector<double>>;

void addFigures(Figures& into, const std::string& prefix, const Run& run) {
    for (const auto& [name, phase] :
         {std::pair<std::string, Phase>{"still", run.still}, {"push", run.pushes}}) {
        into[prefix + name + "_fps"].push_back(phase.fps);
        into[prefix + name + "_median_ms"].push_back(phase.medianMs);
        into[prefix + name + "_p99_ms"].push_back(phase.p99Ms);
        into[prefix + name + "_cores"].push_back(phase.cores);
    }
}

void WindowFrames(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const fs::path dir = buildDir();
    const auto solutions = SolutionFile::read(readFile(dir / "solutions/levels.txt"));
    if (solutions.empty()) {
        state.SkipWithError("no solutions: run from the build folder");
        return;
    }
    const Solution& solution = solutions.front();
    const char* baselineDir = std::getenv("TARNWICK_BASELINE_DIR");
    const double stillSeconds = envInt("TARNWICK_WINDOW_SECONDS", 10);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    Figures figures;
    int runNumber = 0;
    for (auto _ : state) {
        figures["load"].push_back(loadAverage());
        const std::string name = size + "-" + std::to_string(++runNumber);
        const Run run = play(dir, width, height, solution, stillSeconds, name);
        if (!run.ok) {
            state.SkipWithError(
                "the game did not start, or drew no frames (are Xvfb and xdotool installed?)");
            return;
        }
        state.SetIterationTime(run.seconds);
        addFigures(figures, "", run);
        if (baselineDir) {
            const Run base = play(baselineDir, width, height, solution, stillSeconds, "base-" + name);
            if (base.ok) addFigures(figures, "base_", base);
        }
    }
    for (const auto& [name, values] : figures)
        state.counters[name] = median(values);
}

const int RUNS = envInt("TARNWICK_WINDOW_RUNS", 3);

} // namespace

BENCHMARK(WindowFrames)
    ->Args({1920, 1080})
    ->Args({1280, 800})
    ->UseManualTime()
    ->Iterations(RUNS)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
