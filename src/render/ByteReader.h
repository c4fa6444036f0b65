// Reads the little-endian fields of our binary asset files from memory, checking every read
// against the end of the data so a short or damaged file is an error naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ByteReader {
  public:
    // fileName only goes into error messages.
    ByteReader(std::span<const std::uint8_t> bytes, std::string fileName);

    std::uint8_t readU8();
    std::uint16_t readU16();
    float readF32();
    // A 16-bit byte count followed by that many bytes of UTF-8 text.
    std::string readString();

    std::size_t remaining() const { return bytes_.size() - position_; }
    const std::string& fileName() const { return fileName_; }

  private:
    const std::uint8_t* take(std::size_t count);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string fileName_;
};
