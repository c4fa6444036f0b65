// The sound back end: decoding, channel timing on a controlled clock, handles that stay safe after
// their sound ended, and a real OpenAL device (the null driver under test).
#include "platform/sound/Sound.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/sound/OpenALSoundOutput.h"
#include "platform/sound/SilentSoundOutput.h"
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
#include <limits>
#include <thread>

// Exercises sound at three levels: files written to a temporary directory and loaded back,
// channels on a silent output whose clock the test moves, and playback in real time through the
// engine's device. The engine is shared by the whole process, so tests that play sounds reset it
// before and after and choose an output before the first play. Completion events arrive only when
// something drives the engine, either an explicit update or the pending main-thread tasks, so time
// has to pass first and the engine be driven afterwards.
extern char** environ;

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Gives a test a directory of its own and deletes it with its contents at the end of the scope.
// The process id keeps test programs running side by side apart, and the counter separates several
// instances within one process.
class SoundDir {
  public:
    SoundDir() {
        path_ = fs::temp_directory_path() /
                ("tarnwick-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::create_directories(path_);
    }
    ~SoundDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path path_;
};

// Silent output on a clock the test moves by hand.
class ControlledSound : public ::testing::Test {
  protected:
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // engine owns the output from then on, and the fixture only borrows it to inspect voices.
    void SetUp() override {
        SoundEngine::reset();
        auto out = std::make_unique<SilentSoundOutput>();
        output = out.get();
        SoundEngine::useOutput(std::move(out));
    }
    // Tasks queued on the main thread are dropped too, so a poll posted by one test cannot run in
    // the next.
    void TearDown() override {
        SoundEngine::reset();
        MainThread::reset();
    }
    // Takes milliseconds while the clock counts seconds. Moving the clock alone delivers nothing;
    // the update makes the engine notice which voices have ended.
    void advance(double ms) {
        clock.advance(ms / 1000);
        SoundEngine::update();
    }
    // At 1000 frames per second one frame lasts exactly one millisecond, so starts and lengths in
    // the tests fall on whole frames.
    static std::shared_ptr<Sound> tone(double ms) {
        return Sound::fromSamples(sineTone(440, ms, 1000), 1, 1000);
    }

    // The game's one clock, which voices are timed by.
    platform::ManualClock clock;
    SilentSoundOutput* output = nullptr;
};

} // namespace

TEST(SoundFile, DecodesEveryFormatWithItsLength) {
    SoundDir dir;
    struct Case {
        const char* name;
        SoundFileFormat format;
        int channels;
    };
    // The stereo case tells frames from samples: 250 ms at 22050 Hz is about 5512 frames but twice
    // as many samples, and the length must follow the frames.
    for (const Case& c :
         {Case{"a.wav", SoundFileFormat::Wav, 1}, Case{"b.ogg", SoundFileFormat::OggVorbis, 2},
          Case{"c.flac", SoundFileFormat::Flac, 1}}) {
        SCOPED_TRACE(c.name);
        writeSoundFile(dir / c.name, sineTone(440, 250, 22050, c.channels), c.channels, 22050, c.format);
        auto sound = Sound::load(dir / c.name);
        EXPECT_EQ(sound->channels(), c.channels);
        EXPECT_NEAR(sound->length(), 250.0, 1.0);
        // Vorbis is lossy, so samples are not compared one by one; a high peak is enough to show
        // that a tone was decoded and not silence.
        int peak = 0;
        for (auto s : sound->samples())
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 10000);
    }
}

// A mono float WAV at 8000 Hz, as OpenAL Soft's wave writer makes them: samples in -1..1.
static void writeFloatWav(const fs::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    // Numbers are written in the machine's own byte order, which matches WAV only on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3); // IEEE float
    u16(1);
    u32(8000);
    // Bytes per second, then bytes per frame and bits per sample: one channel of 4-byte floats.
    // These must agree with the rate and channel count above.
    u32(8000 * 4);
    u16(4);
    u16(32);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

TEST(SoundFile, FloatingPointSamplesAreScaledLikeIntegerOnes) {
    SoundDir dir;
    const fs::path path = dir / "float.wav";
    writeFloatWav(path, {0.0f, 0.5f, -0.25f, 1.5f});
    auto sound = Sound::load(path.string());
    // The scale is 32767: 0.5 gives 16383.5, which rounds to the even 16384, -0.25 gives -8191.75
    // and so -8192, and 1.5 is cut to the maximum.
    EXPECT_EQ(sound->samples(), (std::vector<std::int16_t>{0, 16384, -8192, 32767}));
}

TEST(SoundFile, OddSamplesBecomeSilenceOrTheLimitAndHalvesRoundToEven) {
    SoundDir dir;
    const fs::path path = dir / "odd.wav";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 0.5 and 1.5 steps exactly (powers of two over 32767 are not, so build them from 32767ths).
    const float half = 0.5f / 32767.0f, oneAndAHalf = 1.5f / 32767.0f;
    writeFloatWav(path, {nan, inf, -inf, -1.0f, 1.0f, half, oneAndAHalf, -oneAndAHalf});
    auto sound = Sound::load(path.string());
    const auto& s = sound->samples();
    // Fatal, because the lines below index up to s[7].
    ASSERT_EQ(s.size(), 8u);
    // NaN becomes 0 and the infinities the limits. The lower limit is -32767, the same as for
    // -1.0, so the range is symmetric and -32768 does not appear.
    EXPECT_EQ(std::vector<std::int16_t>(s.begin(), s.begin() + 5),
              (std::vector<std::int16_t>{0, 32767, -32767, -32767, 32767}));
    // Whatever the float rounding of the steps, the result is a nearest whole step.
    EXPECT_EQ(s[5], static_cast<std::int16_t>(std::lrint(half * 32767.0f)));
    // lrint follows the default rounding mode, nearest with ties to even, so a product of exactly
    // 1.5 gives 2.
    EXPECT_EQ(s[6], static_cast<std::int16_t>(std::lrint(oneAndAHalf * 32767.0f)));
    EXPECT_EQ(s[7], static_cast<std::int16_t>(std::lrint(-oneAndAHalf * 32767.0f)));
}

TEST(SoundFile, UnreadableEmptyAndMissingFilesAreClearErrors) {
    SoundDir dir;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "junk.wav") << "not a sound";
    // A readable file with no samples takes a different path from junk, so its message is checked
    // by text below.
    writeSoundFile(dir / "empty.wav", {}, 1, 22050, SoundFileFormat::Wav);
    EXPECT_THROW(Sound::load(dir / "junk.wav"), Error);
    EXPECT_THROW(Sound::load(dir / "missing.wav"), Error);
    try {
        Sound::load(dir / "empty.wav");
        FAIL() << "an empty file must not load";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Sound file holds no sound: " + (dir / "empty.wav").string());
    }
}

// A harness that starts the game many times keeps decoded sounds, but never one whose file changed,
// and never once it turned keeping off.
TEST(SoundFile, KeptSoundsAreSharedUntilTheirFileChanges) {
    SoundDir dir;
    const std::string path = (dir / "a.wav").string();
    writeSoundFile(path, sineTone(440, 100, 8000), 1, 8000, SoundFileFormat::Wav);
    // Both results are alive during the comparison, so two separate sounds cannot share an address
    // by reuse.
    EXPECT_NE(Sound::load(path), Sound::load(path)) << "off: every load decodes";
    Sound::keepDecoded(true);
    const auto first = Sound::load(path);
    EXPECT_EQ(Sound::load(path), first);
    EXPECT_NE(Sound::load(path, true), first) << "a streamed load is kept apart";
    // The new content is twice as long, so the length checked below proves that the file was
    // decoded again and not just wrapped in a new object.
    writeSoundFile(path, sineTone(440, 200, 8000), 1, 8000, SoundFileFormat::Wav);
    const auto changed = Sound::load(path);
    EXPECT_NE(changed, first);
    EXPECT_NEAR(changed->length(), 200.0, 1.0);
    // The setting belongs to the whole process, so it is switched off again for the tests that
    // follow. The kept sound must not be returned afterwards, even though it is still held here.
    Sound::keepDecoded(false);
    EXPECT_NE(Sound::load(path), changed);
    EXPECT_THROW(Sound::load((dir / "missing.wav").string()), Error);
}

TEST_F(ControlledSound, ChannelCompletesWhenTheRestOfThePassHasPlayed) {
    auto sound = tone(100);
    struct Case {
        double start;
        int repeats;
        double endsAfter; // ms of clock until the completion event
    };
    // A start past the end wraps: 340 in a 100 ms sound is 40, leaving 60. A negative one counts
    // back from the end: -30 is 70, leaving 30. Repeats are whole passes added to the rest of the
    // first, so 25 with one repeat lasts 75 + 100 = 175.
    for (const Case& c : {Case{0, 0, 100}, Case{40, 0, 60}, Case{340, 0, 60}, Case{-30, 0, 30},
                          Case{0, 2, 300}, Case{25, 1, 175}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " repeats " << c.repeats);
        auto channel = sound->play(c.start, c.repeats);
        int completions = 0;
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
        // Stops one millisecond short, so the next step pins the completion to its exact moment;
        // the long advance later shows that it is not sent twice.
        advance(c.endsAfter - 1);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(channel->isPlaying());
        advance(1);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(channel->isPlaying());
        advance(1000);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(ControlledSound, EndlessChannelNeverCompletesAndStopSendsNoEvent) {
    auto sound = tone(100);
    auto endless = sound->play(0, Sound::endless);
    int completions = 0;
    endless->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
    // Exactly 1000 passes of 100 ms, so the position must be back at 0.
    advance(100000);
    EXPECT_TRUE(endless->isPlaying());
    EXPECT_NEAR(endless->position(), 0, 1e-9);
    advance(30);
    EXPECT_NEAR(endless->position(), 30, 1e-9);
    endless->stop();
    // Stopping twice must be harmless, and neither call may count as a completion.
    endless->stop();
    advance(1000);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(output->liveVoices(), 0u);
}

TEST_F(ControlledSound, HandleOfAnEndedChannelNeverReachesTheVoiceThatReusesItsSlot) {
    auto sound = tone(100);
    auto first = sound->play();
    // Remembers the slot before the stop, to compare it with the slot of the next voice.
    const Voice old = first->voice();
    first->stop();
    auto second = sound->play(0, 0, SoundTransform(0.25, 0));
    // Fatal, because the rest proves nothing unless the second voice really took over the freed
    // slot.
    ASSERT_EQ(second->voice().slot, old.slot);
    // The old channel asks for volume 1 and then stops; the new voice must keep its 0.25 and go on
    // playing.
    first->setSoundTransform(SoundTransform(1, 0));
    first->stop();
    EXPECT_TRUE(second->isPlaying());
    EXPECT_DOUBLE_EQ(output->transformOf(second->voice())->volume, 0.25);
    EXPECT_EQ(output->liveVoices(), 1u);
    advance(100);
    EXPECT_FALSE(second->isPlaying());
    second->setSoundTransform(SoundTransform(0.5, 0)); // after the end: stored, nothing reached
    EXPECT_DOUBLE_EQ(second->soundTransform().volume, 0.5);
}

TEST_F(ControlledSound, ListenerMayRemoveAnotherDuringTheCompletion) {
    // The only outside handle to this sound is a temporary that ends with the statement, so the
    // channel must be able to play on without it.
    auto channel = tone(10)->play();
    int calls = 0;
    // Declared ahead of the first listener, which captures it by reference; it is filled in below,
    // before the event can fire.
    ListenerToken second;
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) {
        ++calls;
        channel->removeEventListener(second);
    });
    // Adding 100 makes a wrongly delivered call obvious: the total would be 101 instead of 1.
    second = channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { calls += 100; });
    advance(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(ControlledSound, FrameTasksDeliverCompletionsWithoutAnExplicitUpdate) {
    auto channel = tone(100)->play();
    int completions = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
    // Ten frames of 16 ms make 160 ms. The sound ends by the seventh, at 112 ms, and the remaining
    // frames give the poll time to stop.
    for (int frame = 0; frame < 10; ++frame) {
        clock.advance(0.016);
        MainThread::runPending();
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(MainThread::pending(), 0u); // nothing plays: the poll stopped re-posting itself
}

TEST(SoundDevice, NullDriverPlaysAndCompletesInRealTime) {
    // Under ctest ALSOFT_DRIVERS=null: a real device that mixes into nothing.
    SoundEngine::reset();
    auto device = OpenALSoundOutput::open();
    if (!device) SKIP_OR_FAIL() << "no OpenAL device can be opened here";
    SoundEngine::useOutput(std::move(device));
    EXPECT_TRUE(SoundEngine::output().audible());
    // From 20 ms with one repeat this lasts 40 + 60 = 100 ms of real time.
    auto sound = Sound::fromSamples(sineTone(440, 60, 22050), 1, 22050);
    auto channel = sound->play(20, 1, SoundTransform(0.5, -0.5));
    auto looping = sound->play(0, Sound::endless);
    // The start offset reaches the source: a long sound started near its end reports that position.
    auto longSound = Sound::fromSamples(sineTone(440, 2000, 22050), 1, 22050);
    for (int repeats : {0, 2, Sound::endless}) {
        // 1900 + 6000 wraps to 1900 in a sound of 2000 ms, whatever the repeat count. The check
        // allows 10 ms below that.
        auto late = longSound->play(1900 + 2000 * 3, repeats);
        EXPECT_GE(late->position(), 1890) << repeats;
        late->stop();
    }
    bool completed = false;
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { completed = true; });
    // The deadline turns a completion that never arrives into a failed check instead of a hang;
    // normally the loop ends much sooner.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!completed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        SoundEngine::update();
    }
    EXPECT_TRUE(completed);
    EXPECT_TRUE(looping->isPlaying());
    // An endless voice does not finish by itself, so it has to be stopped.
    looping->stop();
    EXPECT_FALSE(looping->isPlaying());
    SoundEngine::reset();
}

// With no usable driver at all (OpenAL Soft reads its driver list once per process, so this runs in a
// child of this test executable): the engine plays silently and sounds still end on time.
TEST(SoundDevice, NoDeviceAtAllDegradesToSilentChannels) {
    const char* const childVariable = "TARNWICK_NO_DEVICE_CHILD";
    // The same test body plays both parts: the variable is set only for the child, which does the
    // real checks and returns before it could start a child of its own.
    if (std::getenv(childVariable)) {
        SoundEngine::reset();
        std::vector<std::string> lines;
        // The sink is swapped only around opening the device, so the exact comparison below sees
        // just the lines written by that step.
        auto previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
        SoundEngine::openDevice();
        setLogSink(previous);
        EXPECT_FALSE(SoundEngine::output().audible());
        EXPECT_EQ(lines,
                  std::vector<std::string>{"Sound: no audio device could be opened, playing silently"});
        // The silent output still has to keep time: a 50 ms tone must send its completion although
        // nothing is heard.
        auto channel = Sound::fromSamples(sineTone(440, 50, 8000), 1, 8000)->play();
        bool completed = false;
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { completed = true; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!completed && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            SoundEngine::update();
        }
        EXPECT_TRUE(completed);
        SoundEngine::reset();
        return;
    }
    // The driver name matches nothing and the configuration path does not exist, so the settings
    // of the machine cannot bring a working driver back in.
    EXPECT_TRUE(runTestInChild("SoundDevice.NoDeviceAtAllDegradesToSilentChannels",
                               {"ALSOFT_DRIVERS=no-such-driver", "ALSOFT_CONF=/nonexistent/alsoft.conf",
                                std::string(childVariable) + "=1"}))
        << "the child without a device failed";
}
