// Hand-assembles little-endian test files byte by byte, independent of the game's writers, so a
// reader and writer that agree on a wrong layout still fail.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class Bytes {
  public:
    Bytes& u8(std::uint8_t v) {
        append(&v, 1);
        return *this;
    }
    Bytes& u16(std::uint16_t v) {
        std::uint8_t raw[2] = {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
        append(raw, 2);
        return *this;
    }
    Bytes& f32(float v) {
        std::uint8_t raw[4];
        std::memcpy(raw, &v, 4); // the test machines are little-endian
        append(raw, 4);
        return *this;
    }
    Bytes& str(const std::string& s) {
        u16(static_cast<std::uint16_t>(s.size()));
        append(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        return *this;
    }
    std::vector<std::uint8_t> data;

  private:
    void append(const std::uint8_t* p, std::size_t n) {
        std::size_t at = data.size();
        data.resize(at + n);
        if (n > 0) std::memcpy(data.data() + at, p, n);
    }
};
