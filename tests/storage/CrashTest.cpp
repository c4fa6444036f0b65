// A saving process killed at random instants never leaves the settings or the progress without a
// readable copy of a record it wrote.
#include "StorageTest.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "support/Sanitized.h"

using Json = Files::Record;

namespace {

// Records of varying length, so a torn write would show as a parse failure or a mismatch.
Json progressRecord(int n) {
    Json record = Json::object();
    record["n"] = n;
    record["hasPlayed"] = true;
    record["levels"] = {{std::to_string(n % 40), {{"completed", n % 2 == 0}}}};
    record["pad"] = std::string(64 + (n * 37) % 4000, static_cast<char>('a' + n % 26));
    return record;
}

Json configRecord(int n) {
    Json record = Json::object();
    record["n"] = n;
    record["language"] = std::string(1 + (n * 13) % 300, 'x');
    return record;
}

// Tells the parent once the saving thread has taken its first job, so the kills land among the
// writes and not in the start-up of the child, whose length depends on the build.
[[noreturn]] void saveForever(int first, int ready) {
    Files::init();
    Files::saveProgress(progressRecord(first));
    while (Files::pending() > 0)
        std::this_thread::yield();
    char started = 1;
    if (::write(ready, &started, 1) != 1) _exit(1);
    Files::saveConfig(configRecord(first));
    for (int n = first + 1;; ++n) {
        Files::saveProgress(progressRecord(n));
        Files::saveConfig(configRecord(n));
        if (Files::pending() > 8) Files::flush();
    }
}

} // namespace

using CrashTest = StorageTest;

// A forked child of a sanitizer build takes several times longer to start and end, so those
// builds kill fewer children, each given a longer time to write.
#if TARNWICK_SANITIZED
constexpr int kKills = 120;
constexpr int kLongestDelayMicros = 40000;
#else
constexpr int kKills = 250;
constexpr int kLongestDelayMicros = 20000;
#endif

TEST_F(CrashTest, KilledWhileSavingAlwaysLeavesAReadableRecordItWrote) {
    const int kills = kKills;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, kLongestDelayMicros);
    int lastProgress = 0;
    int lastConfig = 0;
    int advanced = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int first = std::max(lastProgress, lastConfig) + 1;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(first, ready[1]);
        ::close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        ASSERT_EQ(poll(&wait, 1, 10000), 1) << "the saving child did not start";
        ::close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        auto progress = Files::loadProgress();
        auto config = Files::loadConfig();
        // Once a record has been written, a file that loads is always there.
        if (lastProgress > 0) {
            ASSERT_TRUE(progress.has_value()) << "after kill " << kill;
        }
        if (lastConfig > 0) {
            ASSERT_TRUE(config.has_value()) << "after kill " << kill;
        }
        if (progress) {
            int n = progress->at("n").get<int>();
            ASSERT_EQ(*progress, progressRecord(n)) << "after kill " << kill;
            ASSERT_GE(n, lastProgress);
            if (n >= first) ++advanced;
            lastProgress = n;
        }
        if (config) {
            int n = config->at("n").get<int>();
            ASSERT_EQ(*config, configRecord(n)) << "after kill " << kill;
            ASSERT_GE(n, lastConfig);
            lastConfig = n;
        }
    }
    EXPECT_TRUE(lines().empty()) << lines().front();
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    }
    EXPECT_GT(advanced, 0) << "no child lived long enough to write a record";
    std::printf("%d kills, %d of them after that child had written a record\n", kills, advanced);
}

TEST_F(CrashTest, LeavingThroughExitWritesWhatWasQueued) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Files::init();
        for (int n = 1; n <= 20; ++n)
            Files::saveProgress(progressRecord(n));
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(*Files::loadProgress(), progressRecord(20));
    EXPECT_EQ(read("progress.json"), read("progress.json.bak"));
}
