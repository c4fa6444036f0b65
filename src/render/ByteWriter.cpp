// Little-endian writes for the sprite-sheet and atlas files.
#include "render/ByteWriter.h"

#include <bit>

#include "platform/Error.h"

// Appends values to one growing byte vector, low byte first, so the order of calls is the file's
// layout.
void ByteWriter::writeU8(std::uint8_t value) {
    bytes_.push_back(value);
}

void ByteWriter::writeU16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::writeU16Checked(std::uint64_t value, const std::string& what) {
    if (value > 0xFFFF) {
        throw platform::Error("Value does not fit in 16 bits: " + what + " = " + std::to_string(value));
    }
    writeU16(static_cast<std::uint16_t>(value));
}

void ByteWriter::writeF32(float value) {
    // 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
    }
}

void ByteWriter::writeString(const std::string& text) {
    // Counts bytes, not characters, and throws above 65535 before anything is appended, so a
    // failed write leaves the stream unchanged.
    writeU16Checked(text.size(), "length of string \"" + text.substr(0, 40) + "\"");
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}
