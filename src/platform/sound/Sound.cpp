// Decoding through libsndfile and starting channels on the engine's output.
#include "platform/sound/Sound.h"

#include "platform/Error.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundOutput.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A decoded sample to 16 bits: NaN is silence, the rest is clipped to -1..1 and rounded to the
// nearest (ties to even, as lrint does). Adding and taking away 1.5 * 2^23 rounds a float below
// 2^22 in size exactly that way, without a library call.
inline std::int16_t toSample(float v) {
    if (!(v == v)) v = 0.0f;
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    constexpr float roundingShift = 12582912.0f;
    return static_cast<std::int16_t>((v * 32767.0f + roundingShift) - roundingShift);
}

} // namespace

Sound::Sound(std::vector<std::int16_t> samples, int channels, int sampleRate)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate),
      frames_(channels > 0 ? static_cast<std::int64_t>(samples_.size()) / channels : 0) {}

std::shared_ptr<Sound> Sound::fromSamples(std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels < 1 || channels > 2) throw Error("Sound must have one or two channels");
    if (sampleRate <= 0) throw Error("Sound must have a positive sample rate");
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return std::shared_ptr<Sound>(new Sound(std::move(samples), channels, sampleRate));
}

std::shared_ptr<Sound> Sound::load(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw Error("Cannot read sound file " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(file);
        throw Error("Cannot read sound file " + path + ": no channels");
    }
    // Read in blocks (some formats do not know their frame count in advance) and through floats:
    // libsndfile scales every format to -1..1 that way, while floating-point files read as shorts
    // would come out unscaled.
    const int fileChannels = info.channels;
    const int channels = fileChannels >= 2 ? 2 : 1;
    constexpr sf_count_t blockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * fileChannels);
    std::vector<std::int16_t> samples;
    // Decoded sounds stay for the whole run, so they keep ordinary pages: 2 MB ones would round
    // every sound up and cost more memory than their faults cost time.
    if (info.frames > 0 && info.frames < (1LL << 31))
        samples.reserve(static_cast<std::size_t>(info.frames) * channels);
    for (;;) {
        const sf_count_t got = sf_readf_float(file, block.data(), blockFrames);
        if (got <= 0) break;
        // Music is decoded whole while the game starts, so this loop stays plain enough for the
        // compiler to vectorise: no calls, no growth checks per sample.
        const std::size_t start = samples.size();
        samples.resize(start + static_cast<std::size_t>(got) * channels);
        std::int16_t* out = samples.data() + start;
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = &block[static_cast<std::size_t>(f) * fileChannels];
            for (int c = 0; c < channels; ++c) // more than two channels: the front pair
                *out++ = toSample(frame[c]);
        }
    }
    sf_close(file);
    if (samples.empty()) throw Error("Sound file holds no sound: " + path);
    return std::shared_ptr<Sound>(new Sound(std::move(samples), channels, info.samplerate));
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
