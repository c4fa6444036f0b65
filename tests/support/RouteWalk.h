// Moves a garden's player by keys, each step played out before the next: along the route the
// garden's own route search finds, or by a string of move letters ("L", "R", "U", "D").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "model/DirectionTools.h"
#include "model/SolutionFile.h"
#include "overworld/Node.h"
#include "overworld/PathFinding.h"
#include "support/GardenRig.h"

namespace gardenrig {

// Each step's key goes through `key`, by default handed to the world as the idle input mode does.
inline ::testing::AssertionResult walkRoute(Garden& garden, int32_t x, int32_t y,
                                            const std::function<void(int)>& key = nullptr) {
    Overworld& world = *garden.world;
    auto route = PathFinding::findRoute(x, y, world, nullptr);
    if (!route) return ::testing::AssertionFailure() << "no route to (" << x << ", " << y << ")";
    for (const auto& node : *route) {
        const int32_t px = world.player->x, py = world.player->y;
        if (node->x == px && node->y == py) continue;
        const auto d = DirectionTools::fromXY(node->x - px, node->y - py);
        if (!d)
            return ::testing::AssertionFailure()
                   << "the route jumps to (" << node->x << ", " << node->y << ")";
        if (key)
            key(DirectionTools::toKey(*d));
        else
            garden.press(DirectionTools::toKey(*d));
        if (auto settled = garden.settle(); !settled) return settled;
    }
    if (world.player->x != x || world.player->y != y)
        return ::testing::AssertionFailure() << "stopped at " << garden.tile();
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult playMoves(Garden& garden, const std::string& moves) {
    for (char c : moves) {
        garden.press(SolutionFile::keyCode(c));
        if (auto settled = garden.settle(); !settled) return settled << " after " << c;
    }
    return ::testing::AssertionSuccess();
}

} // namespace gardenrig
