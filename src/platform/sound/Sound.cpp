// Decoding through libsndfile and starting channels on the engine's output.
#include "platform/sound/Sound.h"

#include "platform/Error.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundOutput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

namespace platform {

Sound::Sound(std::vector<std::int16_t> samples, int channels, int sampleRate)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate),
      frames_(channels > 0 ? static_cast<std::int64_t>(samples_.size()) / channels : 0) {}

Sound::Sound(std::shared_ptr<const std::vector<unsigned char>> encoded, std::int64_t frames, int channels,
             int sampleRate)
    : encoded_(std::move(encoded)), channels_(channels), sampleRate_(sampleRate), frames_(frames) {}

std::shared_ptr<Sound> Sound::fromSamples(std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels < 1 || channels > 2) throw Error("Sound must have one or two channels");
    if (sampleRate <= 0) throw Error("Sound must have a positive sample rate");
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return std::shared_ptr<Sound>(new Sound(std::move(samples), channels, sampleRate));
}

std::shared_ptr<Sound> Sound::load(const std::string& path) {
    return load(path, false);
}

namespace {

// Every frame a decoder gives, as one block of samples.
std::vector<std::int16_t> decodeAll(SoundDecoder& decoder) {
    constexpr std::size_t blockFrames = 4096;
    const auto channels = static_cast<std::size_t>(decoder.channels());
    std::vector<std::int16_t> samples;
    // Decoded sounds stay for the whole run, so they keep ordinary pages: 2 MB ones would round
    // every sound up and cost more memory than their faults cost time. Reserved from the header's
    // count, so a file whose header is right is read without growing the buffer.
    if (decoder.headerFrames() > 0 && decoder.headerFrames() < (1LL << 31))
        samples.reserve(static_cast<std::size_t>(decoder.headerFrames()) * channels);
    std::vector<std::int16_t> block(blockFrames * channels);
    while (const std::size_t got = decoder.read(block.data(), blockFrames))
        samples.insert(samples.end(), block.begin(),
                       block.begin() + static_cast<std::ptrdiff_t>(got * channels));
    return samples;
}

// The sounds kept by keepDecoded, by path and way of loading, with the file's size and time.
struct Kept {
    std::int64_t size = 0, seconds = 0, nanoseconds = 0;
    std::shared_ptr<Sound> sound;
};
struct KeptSounds {
    std::mutex mutex;
    bool on = false;
    std::map<std::pair<std::string, bool>, Kept> sounds;
};

KeptSounds& keptSounds() {
    static KeptSounds kept;
    return kept;
}

bool fileStamp(const std::string& path, Kept& stamp) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return true;
}

} // namespace

void Sound::keepDecoded(bool on) {
    KeptSounds& kept = keptSounds();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    kept.on = on;
    if (!on) kept.sounds.clear();
}

std::shared_ptr<Sound> Sound::load(const std::string& path, bool streamed) {
    KeptSounds& kept = keptSounds();
    Kept stamp;
    bool keep = false;
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        keep = kept.on && fileStamp(path, stamp);
        const auto found = keep ? kept.sounds.find({path, streamed}) : kept.sounds.end();
        if (found != kept.sounds.end() &&
            std::tie(found->second.size, found->second.seconds, found->second.nanoseconds) ==
                std::tie(stamp.size, stamp.seconds, stamp.nanoseconds))
            return found->second.sound;
    }
    // Decoded outside the lock, so the threads that load sounds side by side decode side by side.
    if (!keep) return decode(path, streamed);
    stamp.sound = decode(path, streamed);
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.on) kept.sounds[{path, streamed}] = stamp;
    return stamp.sound;
}

std::shared_ptr<Sound> Sound::decode(const std::string& path, bool streamed) {
    SoundDecoder decoder(path);
    const auto bytesFor = [&](std::int64_t frames) {
        return static_cast<std::uint64_t>(frames) * decoder.channels() * sizeof(std::int16_t);
    };
    // A header without a count (or a wrong one, in a damaged file) is settled by the count below.
    if (streamed && (decoder.headerFrames() == 0 || bytesFor(decoder.headerFrames()) > streamAbove)) {
        // Kept as bytes; one pass through them finds damage now and counts the frames that decode.
        std::ifstream in(path, std::ios::binary);
        auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                  std::istreambuf_iterator<char>());
        std::shared_ptr<const std::vector<unsigned char>> encoded = std::move(bytes);
        SoundDecoder check(encoded, path);
        std::vector<std::int16_t> block(4096 * static_cast<std::size_t>(check.channels()));
        std::int64_t frames = 0;
        while (const std::size_t got = check.read(block.data(), 4096))
            frames += static_cast<std::int64_t>(got);
        if (frames == 0) throw Error("Sound file holds no sound: " + path);
        if (bytesFor(frames) > streamAbove)
            return std::shared_ptr<Sound>(
                new Sound(std::move(encoded), frames, check.channels(), check.sampleRate()));
    }
    std::vector<std::int16_t> samples = decodeAll(decoder);
    if (samples.empty()) throw Error("Sound file holds no sound: " + path);
    return std::shared_ptr<Sound>(new Sound(std::move(samples), decoder.channels(), decoder.sampleRate()));
}

double Sound::length() const {
    return static_cast<double>(frames_) * 1000.0 / sampleRate_;
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int repeats, const SoundTransform& transform) {
    const double length = this->length();
    double start = 0;
    if (length > 0 && std::isfinite(startMs)) {
        start = std::fmod(startMs, length);
        if (start < 0) start += length;
    }
    std::shared_ptr<const Sound> self = shared_from_this();
    const Voice voice = SoundEngine::output().start(self, start, repeats, transform);
    auto channel = std::make_shared<SoundChannel>(self, voice, transform);
    if (voice) SoundEngine::track(channel);
    return channel;
}

} // namespace platform
