// The route search behind the level's and the garden's hooks.
#include "input/RouteHooks.h"

#include <cmath>

#include "entities/Entity.h"
#include "level/LevelHooks.h"
#include "model/Bounds.h"
#include "overworld/GardenHooks.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"

void RouteHooks::install() {
    LevelHooks::reachable = [](int32_t x, int32_t y, Overworld& world,
                               const std::vector<std::pair<int32_t, int32_t>>& blocked) {
        PathFinding::Overrides overrides;
        overrides.reserve(blocked.size());
        for (auto [bx, by] : blocked)
            overrides.push_back(RouteOverride{static_cast<double>(bx), static_cast<double>(by), true});
        return PathFinding::reachable(x, y, world, &overrides);
    };
    LevelHooks::findNearbyClosedDoors = [](const std::shared_ptr<Entity>& door, Overworld& world) {
        return PathFinding::findNearbyClosedDoors(*door, world);
    };
    GardenHooks::nearbyPark = [](Overworld& world) {
        if (!world.player) return Bounds();
        auto r = PathFinding::findNearbyPark(*world.player, world);
        return Bounds(static_cast<int32_t>(r.x), static_cast<int32_t>(r.y), static_cast<int32_t>(r.width),
                      static_cast<int32_t>(r.height));
    };
}
