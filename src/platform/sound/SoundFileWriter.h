// Writes 16-bit samples to a sound file (WAV, Ogg Vorbis or FLAC); used by tests and tools that make
// their own sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SoundFileFormat { Wav, OggVorbis, Flac };

// Interleaved samples; throws platform::Error when the file cannot be written.
void writeSoundFile(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                    int sampleRate, SoundFileFormat format);

// A sine tone of the given length, for tests and placeholders.
std::vector<std::int16_t> sineTone(double frequency, double milliseconds, int sampleRate, int channels = 1,
                                   double amplitude = 0.5);

} // namespace platform
