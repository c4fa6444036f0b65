// libsndfile writer for generated sounds.
#include "platform/sound/SoundFileWriter.h"

#include "platform/Error.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>

namespace platform {

// Writes interleaved 16-bit samples through libsndfile, and generates sine tones in the same
// layout so that a tone can be handed straight to the writer. A failure to open and a short write
// both end in an exception, the second only after the file is closed.
void writeSoundFile(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                    int sampleRate, SoundFileFormat format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    switch (format) {
    case SoundFileFormat::Wav:
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        break;
    case SoundFileFormat::OggVorbis:
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        break;
    case SoundFileFormat::Flac:
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        break;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw Error("Cannot write sound file " + path + ": " + sf_strerror(nullptr));
    // Integer division drops an incomplete last frame: 5 samples in 2 channels write 2 frames and
    // leave the fifth sample out.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t written = frames > 0 ? sf_writef_short(file, samples.data(), frames) : 0;
    sf_close(file);
    if (written != frames) throw Error("Cannot write sound file " + path);
}

std::vector<std::int16_t> sineTone(double frequency, double milliseconds, int sampleRate, int channels,
                                   double amplitude) {
    // Rounds to the nearest whole frame, halves upward: 10 ms at 22050 Hz is 220.5, so 221 frames.
    const auto frames = static_cast<std::size_t>(std::llround(milliseconds * sampleRate / 1000.0));
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate);
        // Each channel gets the same value. Amplitude has to stay within -1..1 for the product to
        // fit 16 bits; 0.5 peaks near 16384.
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
    }
    return samples;
}

} // namespace platform
