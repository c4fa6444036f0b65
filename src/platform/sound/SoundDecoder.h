// Reads a sound file (WAV, Ogg Vorbis or FLAC), from disk or from its bytes in memory, as 16-bit
// samples of one or two channels, a block at a time; files with more channels give their front pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundDecoder {
  public:
    // Both throw platform::Error "Cannot read sound file <name>: ..." when the file does not open.
    explicit SoundDecoder(const std::string& path);
    SoundDecoder(std::shared_ptr<const std::vector<unsigned char>> bytes, const std::string& name);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // The frame count the file's header gives: may be wrong for a damaged file, or 0 when unknown.
    std::int64_t headerFrames() const { return headerFrames_; }

    // Up to `frames` frames into out (interleaved, channels() samples each); answers the frames
    // read, 0 at the end of the file or when the rest does not decode.
    std::size_t read(std::int16_t* out, std::size_t frames);
    // Moves to a frame from the start; false when the file cannot seek there.
    bool seek(std::int64_t frame);

  private:
    struct Memory;
    void open(const std::string& name, void* file);

    std::unique_ptr<Memory> memory_;
    void* file_ = nullptr; // SNDFILE*
    int fileChannels_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::int64_t headerFrames_ = 0;
    std::vector<float> block_;
};

} // namespace platform
