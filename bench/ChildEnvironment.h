// What the start-up benchmarks hand a game they launch: this process's environment with some
// variables set anew (a fresh HOME, the sound driver), as the null-terminated lists spawning takes;
// and a program run to its end for what it prints.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h> // environ

#include <string>
#include <vector>

// This process's environment without the variables that `set` names, followed by `set`.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& s : set)
            replaced = replaced || entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// Pointers into `strings` ending in a null, as argv and envp; valid while `strings` lives unchanged.
inline std::vector<char*> nullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const auto& s : strings)
        pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// What a program (looked up on PATH) printed on standard output, run to its end with the environment
// given; its standard error is dropped. `status` receives the wait status, -1 when it did not start.
inline std::string outputOf(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            int* status = nullptr) {
    if (status) *status = -1;
    int out[2];
    if (pipe(out) != 0) return "";
    std::vector<char*> argv = nullTerminated(args), envp = nullTerminated(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int waited = -1;
    if (spawned) waitpid(pid, &waited, 0);
    if (status) *status = waited;
    return text;
}
