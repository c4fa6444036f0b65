// The route search behind the garden's camera hook.
#include "input/RouteHooks.h"

#include "entities/Entity.h"
#include "model/Bounds.h"
#include "overworld/GardenHooks.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"

// Stores a search that starts at the world's player and cuts the found rectangle's fractions off
// to fit whole-tile bounds; a world with no player answers default bounds.
void RouteHooks::install() {
    GardenHooks::nearbyPark = [](Overworld& world) {
        if (!world.player) return Bounds();
        auto r = PathFinding::findNearbyPark(*world.player, world);
        return Bounds(static_cast<int32_t>(r.x), static_cast<int32_t>(r.y), static_cast<int32_t>(r.width),
                      static_cast<int32_t>(r.height));
    };
}
