// Bounds-checked little-endian reads for the sprite-sheet and atlas files.
#include "render/ByteReader.h"

#include <bit>
#include <cstring>
#include <utility>

#include "platform/Error.h"

// Walks a cursor over bytes it does not own, so they must outlive the reader; the typed reads all
// advance through take.
ByteReader::ByteReader(std::span<const std::uint8_t> bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName)) {}

const std::uint8_t* ByteReader::take(std::size_t count) {
    // Compared with what remains, since position_ + count could overflow. A failed take leaves the
    // cursor where it was.
    if (count > remaining()) {
        throw platform::Error("Unexpected end of file: " + fileName_);
    }
    const std::uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
}

std::uint8_t ByteReader::readU8() {
    return *take(1);
}

std::uint16_t ByteReader::readU16() {
    const std::uint8_t* p = take(2);
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

float ByteReader::readF32() {
    const std::uint8_t* p = take(4);
    // Widened before shifting, so the top byte never lands in an int's sign bit.
    std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return std::bit_cast<float>(bits);
}

std::string ByteReader::readString() {
    std::uint16_t length = readU16();
    const std::uint8_t* p = take(length);
    return std::string(reinterpret_cast<const char*>(p), length);
}
