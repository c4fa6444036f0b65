// A colour as a packed 0xRRGGBB integer with read-only channel views from 0 to 1; the top byte is
// ignored.
#pragma once

#include <cstdint>

class Color {
  public:
    int32_t value = 0;

    constexpr Color() = default;
    constexpr Color(int32_t value) : value(value) {}
    constexpr operator int32_t() const { return value; }

    constexpr double get_red() const { return ((value >> 16) & 0xFF) / 255.0; }
    constexpr double get_green() const { return ((value >> 8) & 0xFF) / 255.0; }
    constexpr double get_blue() const { return (value & 0xFF) / 255.0; }
};
