// A program that dies, by a fatal signal or an uncaught failure, leaves a report in the folder it
// was given: its time, what happened and a backtrace, in a file named with the product's prefix.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/CrashWriter.h"
#include "platform/Error.h"
#include "support/ReadFile.h"

namespace {

// The exit is reached only if the signal did not end the process; the normal exit status then
// fails the parent's WIFSIGNALED check.
[[noreturn]] void segfault() {
    ::raise(SIGSEGV);
    _exit(0);
}

void fail() {
    throw platform::Error("The garden gate is stuck");
}

// Nothing above catches it: the failure meets std::terminate, as it would on any thread.
[[noreturn]] void uncaught() {
    // The noexcept lambda turns the escaping exception into std::terminate on the spot. Without it
    // the exception would climb the stack the forked child inherited from the test runner, where a
    // handler could catch it and no crash would happen.
    [&]() noexcept { fail(); }();
    _exit(0);
}

} // namespace

TEST(CrashReport, ADyingChildLeavesAReportWeCanReadBack) {
    struct Case {
        const char* name;
        void (*die)();
        int signal;
        const char* message;
    };
    const Case cases[] = {
        {"fatal signal", segfault, SIGSEGV, "SIGSEGV"},
        {"uncaught failure", uncaught, SIGABRT, "Uncaught failure: The garden gate is stuck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Process id and signal number keep parallel runs and the two cases apart. The test
        // creates neither folder level, so the writer has to make both, or the directory listing
        // below throws.
        const auto folder = std::filesystem::temp_directory_path() /
                            ("crash-" + std::to_string(::getpid()) + "-" + std::to_string(c.signal)) /
                            "Quillmere";
        std::filesystem::remove_all(folder.parent_path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed after the fork, so the handlers live in the child and the test runner
            // keeps its own.
            platform::CrashWriter::install("tarnwick_", folder.string());
            c.die();
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Writing a report must not swallow the signal: the parent still has to see a death by it,
        // not an ordinary exit.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child should die of its signal";
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::vector<std::filesystem::path> reports;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            reports.push_back(entry.path());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].filename().string().rfind("tarnwick_", 0), 0u) << reports[0];
        const std::string report = testsupport::readFile(reports[0]);
        EXPECT_NE(report.find("Time: "), std::string::npos) << report;
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        const auto trace = report.find("Backtrace:\n");
        ASSERT_NE(trace, std::string::npos) << report;
        // The heading with its newline is 11 characters, so at least 10 more must follow it.
        EXPECT_GT(report.size(), trace + 20) << "no frames in the backtrace";
        std::filesystem::remove_all(folder.parent_path());
    }
}

TEST(CrashReport, ACaughtFailureIsWrittenToo) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("crash-caught-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    platform::CrashWriter::install("tarnwick_", folder.string());
    const std::string first = platform::CrashWriter::write("Alias does not exist: shrug");
    const std::string second = platform::CrashWriter::write("again");
    // Uninstalled before the first assertion, since a failing ASSERT returns at once and would
    // leave the handlers in place for later tests.
    platform::CrashWriter::uninstall();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second) << "a second report overwrote the first";
    EXPECT_NE(testsupport::readFile(first).find("Message: Alias does not exist: shrug"), std::string::npos);
    std::filesystem::remove_all(folder);
}
