// The game's executable run as a child process with its own HOME (and asset pack when given):
// standard output kept in a file, the exit status or the signal it died of, bounded waits, and the
// marks it writes on standard error (its state, its start-up and its frames: platform/StateMarks.h,
// StartUpTimes.h, FrameTimes.h), which a test waits on before it acts: the world taking input, a
// move come to rest, the frames that follow a key.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/BitmapData.h"
#include "support/ReadFile.h"

extern char** environ;

namespace e2e {

// Asks until done holds, or the time is up; the answer is the last asking.
inline bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The steady clock's seconds, as the game's marks read it.
inline double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a command line through the shell and returns what it printed (for xdotool).
inline std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        ::pclose(p);
    }
    return out;
}

class GameProcess {
  public:
    GameProcess(const std::filesystem::path& home, std::vector<std::string> args,
                const std::string& assets = "")
        : output_(home / "stdout.txt"), errors_(home / "stderr.txt") {
        std::vector<std::string> env;
        const std::vector<std::string> set = {"HOME=" + home.string(),    "ALSOFT_DRIVERS=null",
                                              "LIBGL_ALWAYS_SOFTWARE=1",  "TARNWICK_STATE_MARKS=1",
                                              "TARNWICK_STARTUP_TIMES=1", "TARNWICK_FRAME_TIMES=1"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = entry.rfind("TARNWICK_ASSETS=", 0) == 0;
            for (const std::string& own : set)
                replaced = replaced || entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), set.begin(), set.end());
        if (!assets.empty()) env.push_back("TARNWICK_ASSETS=" + assets);
        args.insert(args.begin(), executable());
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    static std::string executable() { return std::string(TARNWICK_BINARY_DIR) + "/tarnwick"; }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // A picture of what the game shows, written by the game to `shot` (the path it was started
    // with after "--signal-shot") when it is signalled; whether it came within the time.
    bool takeShot(const std::filesystem::path& shot, double seconds = 30) const {
        std::error_code ignored;
        std::filesystem::remove(shot, ignored);
        ::kill(pid_, SIGUSR1);
        return waitFor([&] { return std::filesystem::exists(shot); }, seconds);
    }
    // The same picture, read (empty, with a failure, when none came).
    platform::BitmapData screenshot(const std::filesystem::path& shot, double seconds = 30) const {
        if (!takeShot(shot, seconds)) {
            ADD_FAILURE() << "no screenshot " << shot;
            return platform::BitmapData();
        }
        return platform::BitmapData::loadPNG(shot.string());
    }

    // The wait status once it ended within the time; nothing when it is still running.
    std::optional<int> wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!status_ && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    void terminate() { ::kill(pid_, SIGTERM); }
    // What the game printed: its log lines and its error line; its marks.
    std::string output() const { return testsupport::readFile(output_); }
    std::string errors() const { return testsupport::readFile(errors_); }

    // The marks written so far, each kind in the order written: the state marks and the start-up
    // marks by name with their seconds, the end of every frame.
    struct Marks {
        std::vector<std::pair<std::string, double>> states, startUp;
        std::vector<double> frames;

        // How many state marks `name` there are.
        int count(const std::string& name) const {
            int n = 0;
            for (const auto& mark : states)
                n += mark.first == name;
            return n;
        }
        // Frames that ended after the steady clock's `seconds`.
        int framesAfter(double seconds) const {
            int n = 0;
            for (double end : frames)
                n += end > seconds;
            return n;
        }
        // The world takes input: its last "input" or "no-input" mark is "input", and a frame has
        // ended since (the world changes its input within a frame, sometimes twice).
        bool takesInput() const {
            for (auto mark = states.rbegin(); mark != states.rend(); ++mark) {
                if (mark->first == "no-input") return false;
                if (mark->first == "input") return framesAfter(mark->second) > 0;
            }
            return false;
        }
        // The state marks in a line, for a failure's message.
        std::string statesText() const {
            std::string text;
            for (const auto& [name, seconds] : states)
                text += name + " ";
            return text.empty() ? "(no state marks)" : text;
        }
    };
    Marks marks() const {
        Marks marks;
        std::istringstream in(errors());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, name;
            double seconds = 0;
            if (!(words >> kind)) continue;
            if (kind == "frame-time") {
                if (words >> seconds) marks.frames.push_back(seconds);
            } else if (kind == "state-mark" || kind == "startup-time") {
                if (words >> name >> seconds)
                    (kind == "state-mark" ? marks.states : marks.startUp).emplace_back(name, seconds);
            }
        }
        return marks;
    }

    // Waits until the world takes input (the walk in over, the title shown, no menu open).
    ::testing::AssertionResult waitForInput(double seconds = 60) const {
        if (waitFor([&] { return marks().takesInput(); }, seconds)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the world took no input within " << seconds << " s; state marks: " << marks().statesText();
    }
    // Runs xdotool with `words` (e.g. "key Escape") and waits until the game has drawn `frames`
    // frames after it: the second of them read the keys and acted on them, the third ran after
    // that frame (a menu opened by a key takes keys from the next frame on).
    ::testing::AssertionResult xdoThenFrames(const std::string& words, int frames = 3,
                                             double seconds = 30) const {
        run("xdotool " + words);
        const double sent = steadyNow();
        if (waitFor([&] { return marks().framesAfter(sent) >= frames; }, seconds))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the game drew " << marks().framesAfter(sent) << " frames within " << seconds
               << " s after \"" << words << "\"";
    }
    // Runs xdotool with `words` and waits until a move comes to rest: one "rest" mark more than
    // before (on the ground too, where nothing is saved).
    ::testing::AssertionResult xdoThenRest(const std::string& words, double seconds = 30) const {
        const int before = marks().count("rest");
        run("xdotool " + words);
        if (waitFor([&] { return marks().count("rest") > before; }, seconds))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no move came to rest within " << seconds << " s after \""
                                             << words << "\"; state marks: " << marks().statesText();
    }

  private:
    std::filesystem::path output_;
    std::filesystem::path errors_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The id of the game's window once it shows; empty when none shows within 30 seconds.
inline std::string findWindow() {
    const std::string found =
        run("timeout 30 xdotool search --sync --onlyvisible --name '^Tarnwick$' | head -1");
    return found.substr(0, found.find('\n'));
}

// Waits until the game has started and its world takes input, and gives its window's id in `window`;
// or says what did not come.
inline ::testing::AssertionResult windowTakingInput(const GameProcess& game, std::string& window,
                                                    double seconds = 60) {
    if (!game.started()) return ::testing::AssertionFailure() << "the game did not start";
    if (auto input = game.waitForInput(seconds); !input) return input << "\n" << game.output();
    window = findWindow();
    if (window.empty()) return ::testing::AssertionFailure() << "no window";
    return ::testing::AssertionSuccess();
}

// The folder the window tests keep their pictures in, made when asked for.
inline std::filesystem::path keptPictures() {
    const std::filesystem::path folder = std::filesystem::path(TARNWICK_BINARY_DIR) / "e2e";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace e2e
