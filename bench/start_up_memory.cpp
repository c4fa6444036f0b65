// Resident memory of the real game after start-up at asset scale 4, full screen on a 3840 by 2160
// display: each run gets its own virtual X server of that size (xvfb-run) and a fresh HOME, and the
// game prints VmRSS and VmHWM a second after its garden took over (--report-memory). Reports medians
// in megabytes. TARNWICK_BASELINE_DIR=<another build folder> measures that build's game alongside.
#include "ChildEnvironment.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Memory {
    double residentMB = -1;
    double peakMB = -1;
};

// One start of the game; negative figures when it failed or printed none.
Memory measure(const fs::path& game) {
    char pattern[] = "/tmp/tarnwick-memory-XXXXXX";
    const std::string home = mkdtemp(pattern);
    const std::vector<std::string> env =
        environmentWith({"HOME=" + home, "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null"});
    const std::vector<std::string> args = {"xvfb-run",
                                           "-a",
                                           "-s",
                                           "-screen 0 3840x2160x24",
                                           game.string(),
                                           "--asset-scale",
                                           "4",
                                           "--report-memory",
                                           "--exit-when-started"};
    Memory memory;
    int status = -1;
    const std::string text = outputOf(args, env, &status);
    fs::remove_all(home);
    const std::size_t at = text.find("Memory after start-up at asset scale 4:");
    long long resident = 0, peak = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos &&
        std::sscanf(text.c_str() + at, "Memory after start-up at asset scale 4: VmRSS %lld kB, VmHWM %lld kB",
                    &resident, &peak) == 2) {
        memory.residentMB = static_cast<double>(resident) / 1024;
        memory.peakMB = static_cast<double>(peak) / 1024;
    }
    return memory;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void ResidentMemoryAfterStartUpAtScale4(benchmark::State& state) {
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    const char* baselineDir = std::getenv("TARNWICK_BASELINE_DIR");
    std::vector<double> resident, peak, baselineResident, baselinePeak;
    for (auto _ : state) {
        const Memory m = measure(dir / "tarnwick");
        if (m.residentMB < 0) {
            state.SkipWithError("the game failed, or printed no memory line (is xvfb-run installed?)");
            return;
        }
        resident.push_back(m.residentMB);
        peak.push_back(m.peakMB);
        if (baselineDir) {
            const Memory b = measure(fs::path(baselineDir) / "tarnwick");
            baselineResident.push_back(b.residentMB);
            baselinePeak.push_back(b.peakMB);
        }
    }
    state.counters["VmRSS_MB"] = median(resident);
    state.counters["VmHWM_MB"] = median(peak);
    state.counters["goal_MB"] = 300;
    if (baselineDir) {
        state.counters["baseline_VmRSS_MB"] = median(baselineResident);
        state.counters["baseline_VmHWM_MB"] = median(baselinePeak);
    }
}

} // namespace

BENCHMARK(ResidentMemoryAfterStartUpAtScale4)->Iterations(5)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
