// libsndfile over a path or over bytes in memory, read through floats and converted to 16 bits.
#include "platform/sound/SoundDecoder.h"

#include "platform/Error.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Frames converted per libsndfile call.
constexpr std::size_t blockFrames = 4096;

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

// The cursor of one decoder over bytes shared with the sound and its other channels.
struct SoundDecoder::Memory {
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return static_cast<sf_count_t>(cast(self).bytes->size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self) {
        Memory& m = cast(self);
        const auto size = static_cast<sf_count_t>(m.bytes->size());
        sf_count_t to = whence == SEEK_SET   ? offset
                        : whence == SEEK_CUR ? m.position + offset
                                             : size + offset;
        m.position = std::clamp<sf_count_t>(to, 0, size);
        return m.position;
    }
    static sf_count_t read(void* out, sf_count_t count, void* self) {
        Memory& m = cast(self);
        const auto size = static_cast<sf_count_t>(m.bytes->size());
        const sf_count_t n = std::clamp<sf_count_t>(size - m.position, 0, std::max<sf_count_t>(count, 0));
        if (n > 0) std::memcpy(out, m.bytes->data() + m.position, static_cast<std::size_t>(n));
        m.position += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return cast(self).position; }
    static Memory& cast(void* self) { return *static_cast<Memory*>(self); }
};

SoundDecoder::SoundDecoder(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw Error("Cannot read sound file " + path + ": " + sf_strerror(nullptr));
    file_ = file;
    open(path, &info);
}

SoundDecoder::SoundDecoder(std::shared_ptr<const std::vector<unsigned char>> bytes, const std::string& name)
    : memory_(std::make_unique<Memory>()) {
    memory_->bytes = std::move(bytes);
    SF_VIRTUAL_IO io{&Memory::length, &Memory::seek, &Memory::read, &Memory::write, &Memory::tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, memory_.get());
    if (!file) throw Error("Cannot read sound file " + name + ": " + sf_strerror(nullptr));
    file_ = file;
    open(name, &info);
}

void SoundDecoder::open(const std::string& name, void* infoPointer) {
    const SF_INFO& info = *static_cast<const SF_INFO*>(infoPointer);
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(static_cast<SNDFILE*>(file_));
        file_ = nullptr;
        throw Error("Cannot read sound file " + name + ": no channels");
    }
    fileChannels_ = info.channels;
    channels_ = info.channels >= 2 ? 2 : 1;
    sampleRate_ = info.samplerate;
    headerFrames_ = info.frames > 0 && info.frames < (sf_count_t{1} << 40) ? info.frames : 0;
    block_.resize(blockFrames * static_cast<std::size_t>(fileChannels_));
}

SoundDecoder::~SoundDecoder() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

std::size_t SoundDecoder::read(std::int16_t* out, std::size_t frames) {
    // Through floats: libsndfile scales every format to -1..1 that way, while floating-point files
    // read as shorts would come out unscaled.
    std::size_t done = 0;
    while (done < frames) {
        const auto want = static_cast<sf_count_t>(std::min(blockFrames, frames - done));
        const sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file_), block_.data(), want);
        if (got <= 0) break;
        // Kept plain enough for the compiler to vectorise: no calls, no growth checks per sample.
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = &block_[static_cast<std::size_t>(f) * fileChannels_];
            for (int c = 0; c < channels_; ++c)
                *out++ = toSample(frame[c]);
        }
        done += static_cast<std::size_t>(got);
        if (got < want) break;
    }
    return done;
}

bool SoundDecoder::seek(std::int64_t frame) {
    return sf_seek(static_cast<SNDFILE*>(file_), static_cast<sf_count_t>(frame), SEEK_SET) == frame;
}

} // namespace platform
