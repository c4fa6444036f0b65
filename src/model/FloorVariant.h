// Which of a floor picture's frames a cell shows, shared by the game's resting floors and the pack
// generator's composed garden so both pick the same picture for the same cell.
#pragma once

#include <cstdint>

class FloorVariant {
  public:
    FloorVariant() = delete;

    // A fixed draw per cell, so a lawn shows no stamp repeated on every tile but looks the same on
    // every run; the caller takes it modulo the frames its animation holds. The cell's numbers are
    // mixed (multiply, shift and xor rounds) rather than fed to one linear generator step, whose low
    // bits would repeat along a row or a column.
    static int32_t at(int32_t x, int32_t y) {
        uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
        return static_cast<int32_t>(h & 0x7FFFFFFFu);
    }
};
