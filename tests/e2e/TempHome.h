// A fresh temporary HOME for each end-to-end test: the game's storage folder with its settings (and,
// when given, a saved progress to start from), the progress read back, and bounded polling waits.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "GameProcess.h"
#include "support/ReadFile.h"
#include "support/SkipOrFail.h"

namespace e2e {

// Where the game keeps its settings and progress under a HOME.
inline std::filesystem::path storageOf(const std::filesystem::path& home) {
    return home / "Library/Application Support/Quillmere";
}

// An empty place in the temporary folder for one run of this test program ("e2e-<name>-<pid>").
inline std::filesystem::path freshHome(const std::string& name) {
    const auto home =
        std::filesystem::temp_directory_path() / ("e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    return home;
}

// A test with its own HOME, made before and removed after; skipped without a display (failed
// instead under ./test.sh: support/SkipOrFail.h).
class TempHomeTest : public ::testing::Test {
  protected:
    explicit TempHomeTest(std::string name, std::string config = R"({"fullscreen": false})",
                          std::string savedProgress = "")
        : name_(std::move(name)), config_(std::move(config)), savedProgress_(std::move(savedProgress)) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY")) SKIP_OR_FAIL() << "no display";
        home = freshHome(name_);
        std::filesystem::create_directories(storage());
        std::ofstream(storage() / "config.json") << config_;
        if (!savedProgress_.empty()) std::ofstream(storage() / "progress.json") << savedProgress_;
    }
    void TearDown() override {
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    std::filesystem::path storage() const { return storageOf(home); }

    // The saved progress without white space, so entries read as one line.
    std::string progress() const {
        std::string text = testsupport::readFile(storage() / "progress.json");
        text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
                   text.end());
        return text;
    }
    bool saved(const std::string& entry) const { return progress().find(entry) != std::string::npos; }
    static bool waitFor(const std::function<bool()>& done, double seconds = 30) {
        return e2e::waitFor(done, seconds);
    }

    std::filesystem::path home;

  private:
    std::string name_, config_, savedProgress_;
};

// The night garden, new: the player walks in through the first room's gate and stops below it,
// two tiles left of a bench.
class NightGardenTest : public TempHomeTest {
  protected:
    explicit NightGardenTest(std::string name)
        : TempHomeTest(std::move(name), R"({"fullscreen": false})", R"({"canDream": true})") {}

    // Once the walk in is over: a step right and one down, onto the bench, and a push on the way the
    // player sits, each key once the move before has come to rest; then the player has slept.
    ::testing::AssertionResult fallAsleep(const GameProcess& game, const std::string& window) const {
        if (auto input = game.waitForInput(); !input) return input;
        for (const char* key : {"Right", "Down", "Right", "Right"})
            if (auto rested = game.xdoThenRest("windowfocus --sync " + window + " key " + key); !rested)
                return rested << " (" << key << ")";
        if (waitFor([&] { return saved(R"("hasSlept":true)"); })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the player never slept: " << progress();
    }
};

} // namespace e2e
