// Main-thread cost of one frame of sound with 40 playing instances of two layers each, while their
// volumes and layers fade: the tween step, the channel poll and the per-frame fade requests the
// garden's music makes.
#include "audio/Audio.h"
#include "audio/AudioInstance.h"
#include "audio/AudioInstanceLayer.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/sound/SilentSoundOutput.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundFileWriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

void BM_UpdateFortyFadingInstances(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tarnwick-bench-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "music");
    platform::writeSoundFile((root / "music/a.wav").string(), platform::sineTone(440, 4000, 8000), 1, 8000,
                             platform::SoundFileFormat::Wav);
    platform::writeSoundFile((root / "music/b.wav").string(), platform::sineTone(660, 3000, 8000), 1, 8000,
                             platform::SoundFileFormat::Wav);
    platform::setLogSink([](const std::string&) {});
    platform::ManualClock clock;
    platform::SoundEngine::reset();
    platform::SoundEngine::useOutput(std::make_unique<platform::SilentSoundOutput>());
    Audio::reset();
    Audio::setAssetRoot(root.string());
    Audio::load(R"({"version": 2, "music": [{"id": "pair", "all": ["a", "b"]}], "sounds": []})");
    Audio::music.set_volume(0.7);
    for (int i = 0; i < 40; ++i)
        Audio::music.loop("pair", i * 100.0);

    long frame = 0;
    for (auto _ : state) {
        // Every second, half the instances start a new fade and the layers change their targets.
        if (frame % 60 == 0) {
            const bool up = (frame / 60) % 2 == 0;
            int n = 0;
            for (const auto& instance : Audio::music.playing)
                if (n++ % 2 == 0) instance->fadeTo(up ? 1.0 : 0.3);
        }
        const double layerTarget = (frame / 90) % 2 == 0 ? 1.0 : 0.0;
        for (auto& group : Audio::music.get("pair").get_layers())
            group.fadeTo(layerTarget, 1.5);
        clock.advance(1.0 / 60);
        platform::Tween::update(platform::Clock::now());
        platform::SoundEngine::update();
        ++frame;
    }
    state.counters["instances"] = static_cast<double>(Audio::music.playing.size());
    Audio::reset();
    platform::Tween::reset();
    platform::SoundEngine::reset();
    platform::setLogSink(nullptr);
    fs::remove_all(root);
}
BENCHMARK(BM_UpdateFortyFadingInstances);

} // namespace

BENCHMARK_MAIN();
