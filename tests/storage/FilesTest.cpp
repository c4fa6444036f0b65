// The storage files: reading with the backup, damaged files, atomic writes, the saving thread's
// order, retry and give-up, and draining the queue on the way out.
#include "StorageTest.h"
#include "support/Sanitized.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using Json = Files::Record;

using FilesTest = StorageTest;

TEST_F(FilesTest, MissingFileReadsAsNothingAndABackupAloneIsIgnored) {
    EXPECT_FALSE(Files::exists("progress.json"));
    EXPECT_FALSE(Files::load("progress.json").has_value());
    put("progress.json.bak", R"({"level": 3})");
    EXPECT_FALSE(Files::exists("progress.json"));
    EXPECT_FALSE(Files::load("progress.json").has_value());
}

TEST_F(FilesTest, DamagedMainFileFallsBackToTheBackupAndLeavesBothAlone) {
    const std::string deep =
        "{\"a\":" + std::string(Files::MAX_DEPTH, '[') + std::string(Files::MAX_DEPTH, ']') + "}";
    for (const std::string& damaged : {std::string(""), std::string("{\"level\": 3"), std::string("not json"),
                                       std::string("[1, 2]"), std::string("7"), deep}) {
        SCOPED_TRACE(damaged.substr(0, 20));
        put("config.json", damaged);
        put("config.json.bak", R"({"level": 4})");
        auto record = Files::load("config.json");
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ((*record)["level"], 4);
        EXPECT_EQ(read("config.json"), damaged);
        EXPECT_TRUE(has("config.json.bak"));
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(FilesTest, NestingUpToTheLimitIsReadAndDeeperIsDamaged) {
    auto nested = [](int depth) {
        // The outer object counts as one level.
        return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ",\"s\":\"[[[[{{\"}";
    };
    EXPECT_TRUE(Files::parse(nested(Files::MAX_DEPTH)).has_value());
    EXPECT_FALSE(Files::parse(nested(Files::MAX_DEPTH + 1)).has_value());
    EXPECT_FALSE(Files::parse(std::string(1000000, '[')).has_value());
}

TEST_F(FilesTest, DamagedFileAndBackupAreKeptAsideAndReadAsNothing) {
    struct Case {
        const char* name;
        bool withBackup;
    };
    for (Case c : {Case{"progress.json", true}, Case{"config.json", false}}) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        put(name, "{broken");
        if (c.withBackup) put(name + ".bak", "also broken");
        size_t before = lines().size();
        EXPECT_FALSE(Files::load(name).has_value());
        EXPECT_FALSE(has(name));
        EXPECT_FALSE(has(name + ".bak"));
        EXPECT_EQ(read(name + ".damaged"), "{broken");
        if (c.withBackup) {
            EXPECT_EQ(read(name + ".bak.damaged"), "also broken");
        }
        ASSERT_EQ(lines().size(), before + 1);
        EXPECT_NE(lines().back().find(name + " and its backup are damaged"), std::string::npos);

        // A second damaged file never replaces the first kept copy.
        put(name, "{again");
        EXPECT_FALSE(Files::load(name).has_value());
        EXPECT_EQ(read(name + ".damaged"), "{broken");
        EXPECT_EQ(read(name + ".damaged-2"), "{again");
    }
}

TEST_F(FilesTest, SaveCreatesTheFolderAndWritesIdenticalTabIndentedFiles) {
    Json record = Json::object();
    record["b"] = 1;
    record["a"] = Json::array({true});
    Files::save("progress.json", record);
    EXPECT_FALSE(has("progress.json")) << "nothing is written on the caller's thread";
    Files::init();
    Files::flush();
    const std::string expected = "{\n\t\"b\": 1,\n\t\"a\": [\n\t\ttrue\n\t]\n}";
    EXPECT_EQ(read("progress.json"), expected);
    EXPECT_EQ(read("progress.json.bak"), expected);
    EXPECT_FALSE(has("progress.json.tmp"));
    EXPECT_FALSE(has("progress.json.bak.tmp"));
}

TEST_F(FilesTest, JobsAreWrittenInOrderWithTheRecordAsItStoodWhenQueued) {
    Files::init();
    Json record = {{"n", 1}};
    Files::save("progress.json", record);
    record["n"] = 2;
    Files::save("progress.json", record);
    record["n"] = 3;
    Files::save("progress.json", record);
    record["n"] = 4; // changed after the last save: not written
    Files::flush();
    EXPECT_EQ(Files::load("progress.json")->at("n"), 3);
    EXPECT_EQ(Files::parse(read("progress.json.bak"))->at("n"), 3);
}

// The storage folder is blocked by a plain file, so creating it fails until the file goes.
class SavingRetryTest : public StorageTest {
  protected:
    void block() {
        std::filesystem::create_directories(home + "/Library/Application Support");
        std::ofstream(home + "/Library/Application Support/Quillmere") << "in the way";
    }
    void unblock() { std::filesystem::remove(home + "/Library/Application Support/Quillmere"); }
};

TEST_F(SavingRetryTest, FirstFailureWaitsOnceAndTheRetryWritesBothFiles) {
    block();
    int waits = 0;
    Files::setRetryWait([&] {
        ++waits;
        unblock();
    });
    Files::init();
    Files::save("progress.json", Json{{"level", 2}});
    Files::flush();
    EXPECT_EQ(waits, 1);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("Failed to save progress.json, waiting five seconds before trying again\n", 0),
              0u)
        << lines()[0];
    EXPECT_GT(lines()[0].size(),
              std::string("Failed to save progress.json, waiting five seconds before trying again\n").size());
    EXPECT_EQ(Files::load("progress.json")->at("level"), 2);
    EXPECT_EQ(read("progress.json"), read("progress.json.bak"));
}

TEST_F(SavingRetryTest, SecondFailureGivesUpAndTheNextJobIsStillWritten) {
    block();
    int waits = 0;
    Files::setRetryWait([&] { ++waits; });
    // The blocker goes once the first job has been given up, before the next one is taken.
    platform::setLogSink([this](const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        }
        if (line.find("giving up") != std::string::npos) unblock();
    });
    Files::save("config.json", Json{{"version", 1}});
    Files::save("progress.json", Json{{"level", 5}});
    Files::init();
    Files::flush();
    EXPECT_EQ(waits, 1);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0].rfind("Failed to save config.json, waiting five seconds before trying again\n", 0),
              0u);
    EXPECT_EQ(lines()[1].rfind("Failed to save config.json again, giving up\n", 0), 0u);
    EXPECT_FALSE(has("config.json"));
    EXPECT_EQ(Files::load("progress.json")->at("level"), 5);
}

TEST_F(FilesTest, ShutdownWritesEveryQueuedJobAndLaterSavesAreWrittenAtOnce) {
    // Without a saving thread (a failure before it started) and with one.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        Files::resetForTests();
        if (started) Files::init();
        for (int n = 1; n <= 50; ++n)
            Files::save("progress.json", Json{{"n", n}});
        Files::shutdown();
        EXPECT_EQ(Files::pending(), 0u);
        EXPECT_EQ(Files::load("progress.json")->at("n"), 50);
        Files::shutdown(); // a second way out is harmless
        Files::save("progress.json", Json{{"n", 51}});
        EXPECT_EQ(Files::load("progress.json")->at("n"), 51);
        Files::init(); // no thread is started after shutdown
        Files::save("progress.json", Json{{"n", 52}});
        EXPECT_EQ(Files::load("progress.json")->at("n"), 52);
    }
}

TEST_F(FilesTest, ShutdownFromSeveralThreadsAtOnceKeepsTheOrder) {
    Files::init();
    for (int n = 1; n <= 200; ++n)
        Files::save("progress.json", Json{{"n", n}});
    std::vector<std::thread> quitters;
    for (int i = 0; i < 4; ++i)
        quitters.emplace_back([] { Files::shutdown(); });
    for (auto& t : quitters)
        t.join();
    EXPECT_EQ(Files::load("progress.json")->at("n"), 200);
    EXPECT_EQ(read("progress.json"), read("progress.json.bak"));
}

TEST_F(FilesTest, StorageDirectoryFollowsHome) {
    EXPECT_EQ(Files::getStorageDirectory(), home + "/Library/Application Support/Quillmere/");
}

TEST_F(SavingRetryTest, LeavingRetriesAtOnceInsteadOfPausing) {
    block();
    int waits = 0;
    Files::setRetryWait([&] { ++waits; });
    for (int n = 1; n <= 3; ++n)
        Files::save("progress.json", Json{{"n", n}});
    Files::shutdown();
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(lines().size(), 6u) << "each job is still tried twice and given up";
    EXPECT_EQ(Files::pending(), 0u);
}

TEST_F(SavingRetryTest, ShutdownCutsThePauseShortAndWritesTheRest) {
    block();
    Files::setRetryWait(nullptr);
    Files::init();
    Files::save("progress.json", Json{{"n", 1}});
    while (lines().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    unblock();
    Files::save("progress.json", Json{{"n", 2}});
    Files::shutdown();
    EXPECT_EQ(Files::load("progress.json")->at("n"), 2);
}

// A record larger than any the game writes is damage, and is never read: a sound backup is read in its
// place, and with the backup as large both are set aside. The game writes no such record either.
TEST_F(FilesTest, AFileLargerThanAnyTheGameWritesIsDamagedAndNeverWritten) {
    // A sound record with a long text beside it: valid JSON, one byte past the bound.
    std::string huge = R"({"level": 3, "pad": ")";
    huge.append(Files::MAX_BYTES + 1 - huge.size() - 2, 'x');
    huge += "\"}";
    ASSERT_EQ(huge.size(), Files::MAX_BYTES + 1);
    put("progress.json", huge);
    put("progress.json.bak", R"({"level": 4})");
    auto record = Files::load("progress.json");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["level"], 4);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("progress.json is damaged (" + std::to_string(huge.size()) +
                              " bytes, larger than any record the game writes); reading its backup, "
                              "kept the damaged file as progress.json.damaged"),
              std::string::npos)
        << lines()[0];
    EXPECT_EQ(read("progress.json.damaged"), huge);
    EXPECT_FALSE(has("progress.json"));
    std::filesystem::remove(dir() + "progress.json.damaged");

    put("progress.json", huge);
    put("progress.json.bak", huge);
    EXPECT_FALSE(Files::load("progress.json").has_value());
    EXPECT_TRUE(has("progress.json.damaged"));
    EXPECT_TRUE(has("progress.json.bak.damaged"));
    EXPECT_NE(lines().back().find("progress.json and its backup are damaged"), std::string::npos);

    // One byte less is a record.
    huge.erase(huge.size() - 3, 1);
    ASSERT_EQ(huge.size(), Files::MAX_BYTES);
    put("progress.json", huge);
    record = Files::load("progress.json");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["level"], 3);

    // A record the game holds that has grown past the bound is not written over the files it can read.
    const size_t before = lines().size();
    put("progress.json", R"({"level": 5})");
    Json grown = {{"level", 6}, {"pad", std::string(Files::MAX_BYTES, 'x')}};
    Files::save("progress.json", grown);
    Files::flush();
    EXPECT_EQ(read("progress.json"), R"({"level": 5})");
    ASSERT_EQ(lines().size(), before + 1);
    EXPECT_NE(lines().back().find("Not saving progress.json"), std::string::npos) << lines().back();
}

// A file within the bound whose parse needs more memory than the process may have is damage as well:
// the backup is read. Run in a child process whose address space is held to what it uses now and a
// little more. The sanitizers' shadow memory cannot run under such a limit: their builds leave the
// test out rather than skip it, since a run of every test fails on a skip.
#if !TARNWICK_SANITIZED
TEST_F(FilesTest, AParseThatRunsOutOfMemoryReadsTheBackup) {
    // Some 8 million numbers: more than 128 MB once parsed.
    std::string wide = "{\"level\": 3, \"pad\": [0";
    while (wide.size() < Files::MAX_BYTES - 8)
        wide += ",0";
    wide += "]}";
    put("progress.json", wide);
    put("progress.json.bak", R"({"level": 4})");
    const auto child = [this] {
        std::ifstream status("/proc/self/status");
        unsigned long kilobytes = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) kilobytes = std::stoul(line.substr(7));
        const rlim_t limit = (kilobytes << 10) + (200ul << 20);
        const rlimit held{limit, limit};
        setrlimit(RLIMIT_AS, &held);
        auto record = Files::load("progress.json");
        const bool backup = record && (*record)["level"] == 4;
        const auto told = lines();
        const bool said =
            !told.empty() && told[0].find("progress.json is damaged (more than the memory holds); "
                                          "reading its backup") != std::string::npos;
        return backup && said ? 0 : 1;
    };
    EXPECT_EXIT(std::exit(child()), ::testing::ExitedWithCode(0), "");
}
#endif
