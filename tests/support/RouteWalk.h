// Walks a garden's player along the route the garden's own route search finds, one key per step,
// each step played out before the next.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "input/Node.h"
#include "input/PathFinding.h"
#include "model/DirectionTools.h"
#include "support/GardenRig.h"

namespace gardenrig {

inline ::testing::AssertionResult walkRoute(Garden& garden, int32_t x, int32_t y) {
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
        garden.press(DirectionTools::toKey(*d));
        if (auto settled = garden.settle(); !settled) return settled;
    }
    if (world.player->x != x || world.player->y != y)
        return ::testing::AssertionFailure() << "stopped at " << garden.tile();
    return ::testing::AssertionSuccess();
}

} // namespace gardenrig
