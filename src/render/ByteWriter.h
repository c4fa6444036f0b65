// Builds the little-endian byte stream of our binary asset files; the exact mirror of ByteReader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
  public:
    void writeU8(std::uint8_t value);
    void writeU16(std::uint16_t value);
    // Counts and sizes come in as wide integers; anything that does not fit 16 bits is an error
    // naming what it was (what), so a generator never writes a file the reader misreads.
    void writeU16Checked(std::uint64_t value, const std::string& what);
    void writeF32(float value);
    void writeString(const std::string& text);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};
