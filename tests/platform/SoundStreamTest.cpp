// Streamed sounds: long files kept as bytes and decoded chunk by chunk by each channel, against the
// same file decoded whole; damage found at load; and streamed voices on a real OpenAL device.
#include "platform/sound/SoundStream.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/sound/OpenALSoundOutput.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundFileWriter.h"
#include "support/SkipOrFail.h"
#include "support/TestInChild.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr int rate = 8000;
// Just long enough to be streamed: mono 16-bit samples over the threshold.
constexpr std::size_t longFrames = Sound::streamAbove / sizeof(std::int16_t) + 3001;

struct StreamFiles {
    fs::path dir = fs::temp_directory_path() / ("tarnwick-stream-" + std::to_string(::getpid()));
    fs::path flac = dir / "long.flac";
    StreamFiles() {
        fs::create_directories(dir);
        // Every sample differs from its neighbours, so a frame read twice or skipped shows.
        std::vector<std::int16_t> samples(longFrames);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(static_cast<int>(i % 20011) - 10005);
        writeSoundFile(flac.string(), samples, 1, rate, SoundFileFormat::Flac);
    }
    ~StreamFiles() { fs::remove_all(dir); }
};

const StreamFiles& files() {
    static StreamFiles f;
    return f;
}

// All a stream gives, in reads of `chunk` frames, at most `limit` frames.
std::vector<std::int16_t> drain(SoundStream& stream, std::size_t chunk, std::size_t limit, int channels = 1) {
    std::vector<std::int16_t> out, block(chunk * channels);
    while (out.size() / channels < limit) {
        const std::size_t got = stream.read(block.data(), std::min(chunk, limit - out.size() / channels));
        if (got == 0) break;
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got * channels));
    }
    return out;
}

// What a channel from `start` with `repeats` passes more must hear: the rest of the pass, then whole ones.
std::vector<std::int16_t> expected(const std::vector<std::int16_t>& pass, std::size_t start, int repeats) {
    std::vector<std::int16_t> out(pass.begin() + static_cast<std::ptrdiff_t>(start), pass.end());
    for (int i = 0; i < repeats; ++i)
        out.insert(out.end(), pass.begin(), pass.end());
    return out;
}

} // namespace

TEST(SoundStream, ChunksFromAStartWrapIntoFurtherPassesAndEndWhereTheDecodedSoundEnds) {
    const auto decoded = Sound::load(files().flac.string());
    const auto streamed = Sound::load(files().flac.string(), true);
    ASSERT_FALSE(decoded->streamed());
    ASSERT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples().empty());
    EXPECT_EQ(streamed->frames(), static_cast<std::int64_t>(longFrames));
    EXPECT_EQ(streamed->length(), decoded->length());
    const auto& pass = decoded->samples();
    struct Case {
        std::size_t start, chunk;
        int repeats;
    };
    // Chunks that split the pass unevenly, one larger than a pass, starts at the first, a middle and
    // the last frame.
    for (const Case& c : {Case{0, 4096, 0}, Case{12345, 4095, 1}, Case{longFrames - 1, 8192, 2},
                          Case{777, longFrames + 5000, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "start " << c.start << " chunk " << c.chunk << " repeats " << c.repeats);
        for (const auto& sound : {decoded, streamed}) {
            SoundStream stream(sound, static_cast<std::int64_t>(c.start), c.repeats);
            const auto heard = drain(stream, c.chunk, SIZE_MAX);
            EXPECT_TRUE(heard == expected(pass, c.start, c.repeats)) << "streamed " << sound->streamed();
            EXPECT_TRUE(stream.ended());
            std::int16_t more[4];
            EXPECT_EQ(stream.read(more, 4), 0u);
        }
    }
    // Endless: pass after pass, never ending.
    SoundStream endless(streamed, 100, Sound::endless);
    const std::size_t limit = 3 * longFrames;
    auto threePasses = expected(pass, 100, 3);
    threePasses.resize(limit);
    EXPECT_TRUE(drain(endless, 10000, limit) == threePasses);
    EXPECT_FALSE(endless.ended());
    EXPECT_EQ(endless.position(), static_cast<std::int64_t>((100 + limit) % longFrames));
}

TEST(SoundStream, ChannelsOfOneSoundKeepTheirOwnPlace) {
    const auto sound = Sound::load(files().flac.string(), true);
    const auto pass = Sound::load(files().flac.string())->samples();
    SoundStream a(sound, 0, 0), b(sound, 50000, 0);
    std::vector<std::int16_t> heardA, heardB, block(3000);
    // Reads taking turns, so a shared decoder or file position would mix them up.
    for (bool more = true; more;) {
        more = false;
        for (auto [stream, heard] : {std::pair{&a, &heardA}, std::pair{&b, &heardB}}) {
            const std::size_t got = stream->read(block.data(), block.size());
            heard->insert(heard->end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
            more = more || got > 0;
        }
    }
    EXPECT_TRUE(heardA == pass);
    EXPECT_TRUE(heardB == expected(pass, 50000, 0));
}

TEST(SoundStream, DamagedFilesFailAtLoadAsDecodedOnesDoAndACutFileStreamsWhatRemains) {
    const fs::path& dir = files().dir;
    // Long enough at 44.1 kHz stereo to be streamed even after it is cut to half its bytes.
    const fs::path cut = dir / "cut.ogg";
    writeSoundFile(cut.string(), sineTone(330, 20000, 44100, 2), 2, 44100, SoundFileFormat::OggVorbis);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    const auto whole = Sound::load(cut.string());
    const auto streamed = Sound::load(cut.string(), true);
    ASSERT_TRUE(streamed->streamed());
    EXPECT_EQ(streamed->frames(), whole->frames());
    EXPECT_LT(whole->length(), 15000);
    SoundStream stream(streamed, 0, 0);
    EXPECT_TRUE(drain(stream, 8192, SIZE_MAX, 2) == whole->samples());

    std::ofstream(dir / "junk.ogg") << std::string(5000, 'x');
    std::ofstream(dir / "empty.ogg");
    for (const char* name : {"junk.ogg", "empty.ogg", "missing.ogg"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        std::string decodedError, streamedError;
        try {
            Sound::load(path);
        } catch (const Error& e) {
            decodedError = e.what();
        }
        try {
            Sound::load(path, true);
        } catch (const Error& e) {
            streamedError = e.what();
        }
        EXPECT_FALSE(decodedError.empty());
        EXPECT_EQ(streamedError, decodedError);
    }
}

TEST(SoundDevice, StreamedVoicesStartLateWrapCompleteAndPlayTogether) {
    SoundEngine::reset();
    auto device = OpenALSoundOutput::open();
    if (!device) SKIP_OR_FAIL() << "no OpenAL device can be opened here";
    SoundEngine::useOutput(std::move(device));
    const auto sound = Sound::load(files().flac.string(), true);
    const double length = sound->length();
    // Started 300 ms before the end: one finishes there, the endless one wraps to the beginning.
    auto once = sound->play(length - 300, 0, SoundTransform(0.5, 0.3));
    auto looping = sound->play(length - 300, Sound::endless);
    auto fromStart = sound->play(0, 0);
    EXPECT_GE(once->position(), length - 310);
    bool completed = false;
    once->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { completed = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!completed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        SoundEngine::update();
    }
    EXPECT_TRUE(completed);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SoundEngine::update();
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_LT(looping->position(), 2000) << "the endless voice went on from the beginning";
    EXPECT_TRUE(fromStart->isPlaying());
    EXPECT_GT(fromStart->position(), 200);
    EXPECT_LT(fromStart->position(), 5000);
    looping->stop();
    fromStart->stop();
    EXPECT_FALSE(looping->isPlaying());
    SoundEngine::reset();
}

// Through OpenAL Soft's wave writer (settings are read once per process, so a child run of this
// program plays): seven seconds of a streamed sound, longer than the chunks queued at its start, come
// out of the device without a gap, so the queue was refilled as it played.
TEST(SoundDevice, StreamedSoundReachesTheDeviceWithoutGaps) {
    const char* const childVariable = "TARNWICK_STREAM_WAVE_CHILD";
    constexpr double playedMs = 7000;
    if (std::getenv(childVariable)) {
        SoundEngine::reset();
        SoundEngine::openDevice();
        ASSERT_TRUE(SoundEngine::output().audible()) << SoundEngine::output().name();
        const auto sound = Sound::load(files().flac.string(), true);
        auto channel = sound->play(sound->length() - playedMs);
        bool completed = false;
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { completed = true; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!completed && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            SoundEngine::update();
        }
        EXPECT_TRUE(completed);
        SoundEngine::reset();
        return;
    }
    const fs::path dir = files().dir / "wave";
    fs::create_directories(dir);
    const fs::path wave = dir / "out.wav";
    const fs::path config = dir / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave.string() << "\n";
    ASSERT_TRUE(runTestInChild(
        "SoundDevice.StreamedSoundReachesTheDeviceWithoutGaps",
        {"ALSOFT_CONF=" + config.string(), "ALSOFT_DRIVERS=wave", std::string(childVariable) + "=1"}))
        << "the playing child failed";

    const auto written = Sound::load(wave.string());
    const auto& samples = written->samples();
    const std::size_t window = static_cast<std::size_t>(written->sampleRate() / 10) * written->channels();
    auto loud = [&](std::size_t at) {
        double sum = 0;
        for (std::size_t i = at; i < at + window && i < samples.size(); ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(window)) > 20; // a gap is silence
    };
    std::size_t first = 0;
    while (first + window <= samples.size() && !loud(first))
        first += window / 10;
    ASSERT_LT(first + window, samples.size()) << "the device's output is silent";
    // Every tenth of a second of the played stretch holds sound, the last one aside.
    const auto windows = static_cast<std::size_t>(playedMs / 100) - 1;
    ASSERT_GE(samples.size(), first + windows * window);
    for (std::size_t w = 0; w < windows; ++w)
        EXPECT_TRUE(loud(first + w * window)) << "silent at " << w * 100 << " ms";
}
