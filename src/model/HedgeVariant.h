// Which of the three hedge pictures a cell shows, shared by the game's sprite choice and the pack
// generator's composed garden so both pick the same picture for the same cell.
#pragma once

#include <cstdint>

#include "model/Random.h"

class HedgeVariant {
  public:
    HedgeVariant() = delete;

    // A fixed draw per cell, so a hedge wall looks varied but the same on every run: one seeded step
    // of the generator over a list of one "A", five "B" and four "C".
    static char at(int32_t x, int32_t y) {
        static const char variants[] = {'A', 'B', 'B', 'B', 'B', 'B', 'C', 'C', 'C', 'C'};
        const auto seed =
            static_cast<int32_t>(static_cast<uint32_t>(x) * 6709u + static_cast<uint32_t>(y) * 23981u);
        return variants[Random::int_(10, 0, seed)];
    }
};
