// The garden's rooms as first drawn, for tests of life in the garden that want a roomy first room:
// Pell open on every side, where the solver's "LLURUUURDD" builds its snowman in the middle, at
// (3, 2), reachable from all four sides. The shipped rooms pin every snowman to the tile where the
// night garden gathers it, so the shipped Pell builds in a corner.
#pragma once

#include <string>

#include "support/GardenRig.h"
#include "support/ReadFile.h"

namespace testsupport {

inline gardenrig::Options openRooms() {
    gardenrig::Options options;
    options.levels = readFile(TARNWICK_SOURCE_DIR "/tests/fixtures/garden/open-rooms.txt");
    return options;
}

} // namespace testsupport
