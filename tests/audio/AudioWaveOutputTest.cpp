// End to end through a real OpenAL Soft device: playing an alias must put sound into the device's
// output. OpenAL Soft's wave-file writer is the device here; it reads its settings once per process,
// so the playing happens in a child run of this test executable with its own environment.
#include "audio/Audio.h"
#include "audio/AudioInstance.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundFileWriter.h"
#include "platform/sound/SoundOutput.h"
#include "support/TestInChild.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const childVariable = "TARNWICK_WAVE_CHILD";

// In the child: play the alias for a while, then close the device so the file is complete.
void playIntoTheDevice(const fs::path& dir) {
    platform::SoundEngine::reset();
    platform::SoundEngine::openDevice();
    ASSERT_TRUE(platform::SoundEngine::output().audible()) << platform::SoundEngine::output().name();
    const fs::path root = dir / "assets";
    fs::create_directories(root / "sounds");
    platform::writeSoundFile((root / "sounds/beep.wav").string(), platform::sineTone(440, 400, 22050, 1, 0.5),
                             1, 22050, platform::SoundFileFormat::Wav);
    Audio::reset();
    Audio::setAssetRoot(root.string());
    Audio::load(R"({"version": 2, "music": [], "sounds": [{"id": "beep", "file": "beep"}]})");
    Audio::sounds.set_volume(1);
    auto instance = Audio::play("beep");
    ASSERT_TRUE(instance);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!instance->finished && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::SoundEngine::update();
    }
    EXPECT_TRUE(instance->finished);
    Audio::reset();
    platform::SoundEngine::reset();
}

} // namespace

TEST(AudioWaveOutput, PlayingAnAliasReachesTheDevice) {
    if (const char* child = std::getenv(childVariable)) {
        playIntoTheDevice(child);
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("tarnwick-wave-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path wave = dir / "out.wav";
    const fs::path config = dir / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave.string() << "\n";

    ASSERT_TRUE(runTestInChild("AudioWaveOutput.PlayingAnAliasReachesTheDevice",
                               {"ALSOFT_CONF=" + config.string(), "ALSOFT_DRIVERS=wave",
                                std::string(childVariable) + "=" + dir.string()}))
        << "the playing child failed";

    ASSERT_TRUE(fs::exists(wave));
    auto written = platform::Sound::load(wave.string());
    int peak = 0;
    for (auto sample : written->samples())
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(written->length(), 300);
    EXPECT_GT(peak, 3000) << "the device's output is silent";
    fs::remove_all(dir);
}
