// Runs one test of this test program again in a child process with settings of its own, for what a
// process chooses once (OpenAL's device): the child gets the parent's environment without its
// "ALSOFT_" variables and without the variables given, which it gets as given instead.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// True when the child ran and exited with status 0.
inline bool runTestInChild(const std::string& testName, const std::vector<std::string>& variables) {
    const auto replaced = [&](const std::string& entry) {
        if (entry.rfind("ALSOFT_", 0) == 0) return true;
        for (const auto& v : variables)
            if (entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
