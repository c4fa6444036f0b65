// What the start-up benchmarks hand a game they launch: this process's environment with some
// variables set anew (a fresh HOME, the sound driver), as the null-terminated lists spawning takes.
#pragma once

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
