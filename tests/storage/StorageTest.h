// A fixture that gives each storage test its own HOME folder, fresh services and the log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "shell/Main.h"
#include "storage/Achievements.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "support/FreshStart.h"
#include "support/ReadFile.h"

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarnwick-storage-XXXXXX";
        home = mkdtemp(pattern);
        previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home.c_str(), 1);
        resetServices();
    }

    // Every static service afresh, keeping this test's HOME and log lines.
    void resetServices() {
        fresh.emplace();
        platform::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
    }

    void TearDown() override {
        fresh.reset();
        setenv("HOME", previousHome.c_str(), 1);
        std::filesystem::remove_all(home);
    }

    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(logMutex);
        return logLines;
    }

    std::string dir() const { return home + "/Library/Application Support/Quillmere/"; }

    void put(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir());
        std::ofstream(dir() + name, std::ios::binary) << text;
    }

    std::string read(const std::string& name) const { return testsupport::readFile(dir() + name); }

    bool has(const std::string& name) const { return std::filesystem::exists(dir() + name); }

    static std::string fixture(const std::string& name) {
        return testsupport::readFile(std::string(TARNWICK_FIXTURES) + "/storage/" + name);
    }

    // Started once HOME points at the test's folder; ended before the folder goes.
    std::optional<testsupport::FreshStart> fresh;
    std::string home;
    std::string previousHome;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};
