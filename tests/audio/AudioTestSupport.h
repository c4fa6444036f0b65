// Shared set-up of the sound tests: a temporary asset root with generated sound files, a clock the
// test moves, the tween engine stepped on it, the recording output, and captured log lines.
#pragma once

#include "RecordingSoundOutput.h"
#include "audio/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Tween.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundFileWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("tarnwick-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)) / "a" /
               "b" / "assets";
        std::filesystem::create_directories(root);
        platform::Tween::reset();
        platform::MainThread::reset();
        platform::SoundEngine::reset();
        auto out = std::make_unique<RecordingSoundOutput>();
        output = out.get();
        platform::SoundEngine::useOutput(std::move(out));
        Audio::reset();
        Audio::setAssetRoot(root.string());
        previousSink = platform::setLogSink([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        });
    }

    void TearDown() override {
        Audio::reset();
        platform::Tween::reset();
        platform::MainThread::reset();
        platform::SoundEngine::reset();
        platform::setLogSink(previousSink);
        std::filesystem::remove_all(root.parent_path().parent_path().parent_path());
    }

    // A mono 16-bit tone of the given length, written as root/<relative>.
    void writeTone(const std::string& relative, double milliseconds, int sampleRate = 1000) {
        const auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        platform::writeSoundFile(path.string(), platform::sineTone(440, milliseconds, sampleRate), 1,
                                 sampleRate, platform::SoundFileFormat::Wav);
    }

    // Loads a definition whose music and sounds lists are given as JSON text.
    void define(const std::string& music, const std::string& sounds = "[]") {
        Audio::load(R"({"version": 2, "music": )" + music + R"(, "sounds": )" + sounds + "}");
    }

    // One frame: the clock moves, then tweens and sound completions run as the frame loop runs them.
    void step(double seconds) {
        clock.advance(seconds);
        platform::Tween::update(platform::Clock::now());
        platform::SoundEngine::update();
    }
    void run(double seconds, double frame = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += frame)
            step(std::min(frame, seconds - t));
    }

    int logCount(const std::string& line) {
        std::lock_guard lock(logMutex);
        return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
    }
    void clearLog() {
        std::lock_guard lock(logMutex);
        logLines.clear();
    }

    platform::ManualClock clock{100};
    std::filesystem::path root;
    RecordingSoundOutput* output = nullptr;
    std::mutex logMutex;
    std::vector<std::string> logLines;
    platform::LogSink previousSink;
};
