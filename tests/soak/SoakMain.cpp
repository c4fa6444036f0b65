// The soak's runner for long campaigns. Each seed plays in a child process of its own, so that a crash
// or a hang is a fault of that seed like any other; a failing seed is shrunk (each candidate in its
// own child too) and printed with the shortest action list that still shows the fault.
//
//   soak_runner --seeds FIRST:COUNT --steps N [--keep] [--no-shrink] [--shrink-budget RUNS]
//               [--timeout SECONDS] [--plant FAULT]
// --plant plays with a fault planted by the soak (never in the game), to see a check fire: one of
// input-never-taken, dream-ball-vanishes, dream-ball-drops-to-small, saved-record-altered,
// start-reads-another-record, saved-ball-unknown.
//   soak_runner --replay "SCRIPT"              (or --replay @FILE, the script read from FILE)
//   soak_runner --seeds SEED --steps N --print    the script a seed gives
//   soak_runner --merge FILE...     adds up the PLAYED lines (one a seed) of runners' outputs
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "soak/Soak.h"

namespace {

// The temporary home of the seed now playing, removed when the runner is stopped.
std::string currentHome;
soak::Plant planted = soak::Plant::None;

void removeCurrentHome(int sig) {
    if (!currentHome.empty()) std::filesystem::remove_all(currentHome);
    signal(sig, SIG_DFL);
    raise(sig);
}

std::string makeHome() {
    char pattern[] = "/tmp/tarnwick-soak-XXXXXX";
    return mkdtemp(pattern);
}

// The processor time (user and system, all threads) a process has used so far, in seconds.
double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: state is the 3rd, utime and stime the 14th and 15th.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Plays the script in a child process; a crash or a run past the time limit is a fault too.
soak::Outcome playInChild(const soak::Script& script, double timeoutSeconds, bool keep,
                          std::string* keptHome) {
    currentHome = makeHome();
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The game's log lines would drown the runner's own.
        if (!std::freopen("/dev/null", "w", stdout)) _exit(3);
        soak::Options options;
        options.home = currentHome;
        options.plant = planted;
        const soak::Outcome o = soak::play(script, options);
        std::string line =
            std::to_string(o.at) + "\t" + o.fault + "\t" + o.detail + "\t" + soak::serialize(o.coverage);
        for (char& c : line)
            if (c == '\n') c = ' ';
        line += "\n";
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = write(fds[1], line.data() + done, line.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fds[1]);
        std::fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    // The limit is on the processor time the child used, so a campaign at the lowest priority on a
    // busy machine does not mistake waiting for its turn for a hang; a child that uses none for ten
    // times the limit (a deadlock) is stopped too.
    const auto start = std::chrono::steady_clock::now();
    bool timedOut = false;
    for (;;) {
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (processorSeconds(pid) > timeoutSeconds || waited > 10 * timeoutSeconds) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    soak::Outcome o;
    if (timedOut) {
        o.fault = "hang";
        o.detail = "the run used more than " + std::to_string(static_cast<int>(timeoutSeconds)) +
                   " s of processor time, or none for ten times that";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        o.fault = "crash";
        o.detail = WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                       : "exit status " + std::to_string(WEXITSTATUS(status));
    } else {
        if (!text.empty() && text.back() == '\n') text.pop_back();
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t tab; (tab = text.find('\t', from)) != std::string::npos; from = tab + 1)
            parts.push_back(text.substr(from, tab - from));
        parts.push_back(text.substr(from));
        if (parts.size() == 4) {
            o.at = std::stoul(parts[0]);
            o.fault = parts[1];
            o.detail = parts[2];
            o.coverage = soak::deserialize(parts[3]);
        }
    }
    if (keep && o.failed() && keptHome) {
        *keptHome = currentHome;
    } else {
        std::error_code ec;
        std::filesystem::remove_all(currentHome, ec);
    }
    currentHome.clear();
    return o;
}

// Adds up the PLAYED lines (one a seed, written as each seed ends), so a campaign stopped early
// still counts every seed it finished.
int merge(int argc, char** argv) {
    soak::Coverage total;
    long steps = 0, seeds = 0, faults = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        for (std::string line; std::getline(in, line);) {
            long s = 0, f = 0;
            int used = 0;
            if (std::sscanf(line.c_str(), "PLAYED %ld %ld %n", &s, &f, &used) < 2 || used == 0) continue;
            steps += s;
            ++seeds;
            faults += f;
            total.merge(soak::deserialize(line.substr(static_cast<size_t>(used))));
        }
    }
    std::cout << "steps: " << steps << "\nseeds: " << seeds << "\nfaults: " << faults << "\n"
              << soak::describe(total);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--merge") return merge(argc, argv);
    unsigned long first = 1, count = 1, steps = 2000;
    bool keep = false, doShrink = true, printOnly = false;
    double timeout = 0;
    int shrinkBudget = 150;
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--seeds") {
            const std::string v = next();
            const auto colon = v.find(':');
            first = std::stoul(v.substr(0, colon));
            count = colon == std::string::npos ? 1 : std::stoul(v.substr(colon + 1));
        } else if (arg == "--steps") {
            steps = std::stoul(next());
        } else if (arg == "--keep") {
            keep = true;
        } else if (arg == "--no-shrink") {
            doShrink = false;
        } else if (arg == "--timeout") {
            timeout = std::stod(next());
        } else if (arg == "--shrink-budget") {
            shrinkBudget = std::stoi(next());
        } else if (arg == "--plant") {
            const auto plant = soak::plantNamed(next());
            if (!plant) {
                std::cerr << "no such planted fault: " << argv[i] << "\n";
                return 2;
            }
            planted = *plant;
        } else if (arg == "--print") {
            printOnly = true;
        } else if (arg == "--replay") {
            replay = next();
            // @FILE: a list too long for the command line, read from the file.
            if (!replay.empty() && replay[0] == '@') {
                std::ifstream in(replay.substr(1));
                replay.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        } else {
            std::cerr << "unknown argument " << arg << "\n";
            return 2;
        }
    }
    if (printOnly) {
        for (unsigned long seed = first; seed < first + count; ++seed)
            std::cout << soak::toText(soak::generate(seed, steps)) << "\n";
        return 0;
    }
    signal(SIGINT, removeCurrentHome);
    signal(SIGTERM, removeCurrentHome);
    if (!replay.empty()) {
        auto script = soak::fromText(replay);
        if (!script) {
            std::cerr << "not a script: " << replay << "\n";
            return 2;
        }
        soak::Options options;
        options.keepHome = keep;
        options.plant = planted;
        const auto o = soak::play(*script, options);
        std::cout << (o.failed() ? "FAULT " + o.fault + ": " + o.detail + " (after action " +
                                       std::to_string(o.at) + ")"
                                 : std::string("ok"))
                  << "\n"
                  << soak::describe(o.coverage);
        return o.failed() ? 1 : 0;
    }
    // Generous: a step is a few frames, and a slow build plays a hundred steps a second of processor.
    if (timeout <= 0) timeout = 120 + static_cast<double>(steps) * 0.05;
    soak::Coverage total;
    long faults = 0, played = 0;
    for (unsigned long seed = first; seed < first + count; ++seed) {
        const soak::Script script = soak::generate(seed, steps);
        std::string kept;
        const auto start = std::chrono::steady_clock::now();
        const soak::Outcome o = playInChild(script, timeout, keep, &kept);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long playedNow = static_cast<long>(o.failed() ? o.at + 1 : steps);
        played += playedNow;
        total.merge(o.coverage);
        std::cout << "PLAYED " << playedNow << " " << (o.failed() ? 1 : 0) << " "
                  << soak::serialize(o.coverage) << "\n";
        if (!o.failed()) {
            std::cout << "seed " << seed << ": ok, " << steps << " steps (" << soak::name(script.start)
                      << ", " << soak::name(script.form) << ") in " << seconds << " s\n"
                      << std::flush;
            continue;
        }
        ++faults;
        std::cout << "seed " << seed << ": FAULT " << o.fault << ": " << o.detail << " (after action " << o.at
                  << ")\n"
                  << std::flush;
        if (!kept.empty()) std::cout << "  its files are kept in " << kept << "\n";
        if (doShrink) {
            soak::Script cut = script;
            cut.actions.resize(std::min(cut.actions.size(), o.at + 1));
            const auto shrunk = soak::shrink(
                cut, o.fault, [&](const soak::Script& s) { return playInChild(s, timeout, false, nullptr); },
                shrinkBudget);
            std::cout << "  shrunk to " << shrunk.actions.size() << " actions: " << soak::toText(shrunk)
                      << "\n"
                      << std::flush;
        }
    }
    // For a reader of this runner alone: campaigns add up the PLAYED lines instead (--merge).
    std::cout << "TOTAL steps " << played << " seeds " << count << " faults " << faults << "\n"
              << soak::describe(total);
    return faults ? 1 : 0;
}
