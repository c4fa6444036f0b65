// The game's executable run as a child process with its own HOME (and asset pack when given):
// standard output kept in a file, the exit status or the signal it died of, bounded waits.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ReadFile.h"

extern char** environ;

namespace e2e {

class GameProcess {
  public:
    GameProcess(const std::filesystem::path& home, std::vector<std::string> args,
                const std::string& assets = "")
        : output_(home / "stdout.txt"), errors_(home / "stderr.txt") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) == 0 || entry.rfind("TARNWICK_ASSETS=", 0) == 0) continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + home.string());
        env.push_back("ALSOFT_DRIVERS=null");
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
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
    // What the game printed: its log lines and its error line.
    std::string output() const { return testsupport::readFile(output_); }
    std::string errors() const { return testsupport::readFile(errors_); }

  private:
    std::filesystem::path output_;
    std::filesystem::path errors_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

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

// The id of the game's window once it shows; empty when none shows within 30 seconds.
inline std::string findWindow() {
    const std::string found =
        run("timeout 30 xdotool search --sync --onlyvisible --name '^Tarnwick$' | head -1");
    return found.substr(0, found.find('\n'));
}

} // namespace e2e
