// The route search's view of a world.
#include "overworld/RouteWorld.h"

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"

// Finds the level that owns a cell or an id, and takes a view of a live world for a search. The
// view copies the numbers and the player's cell and pose as they are at the call, so later moves
// do not show in it. Its grids, levels and node cache are unowned pointers and its callbacks refer
// to the world, which must therefore outlive the view.
Level* RouteWorld::getLevelAt(int32_t x, int32_t y) const {
    if (levelAt) return levelAt(x, y);
    for (Level* level : levels)
        if (level && level->entities && level->entities->at(x, y, EntityType::floor)) return level;
    return fakeLevel;
}

// Tries the id as an index first: if the list holds levels 2 and 0 in that order, id 0 meets level
// 2 in slot 0, fails the check, and the scan returns slot 1.
Level* RouteWorld::levelByID(int32_t id) const {
    if (id >= 0 && static_cast<size_t>(id) < levels.size() && levels[static_cast<size_t>(id)] &&
        levels[static_cast<size_t>(id)]->levelID == id)
        return levels[static_cast<size_t>(id)];
    // A world that lists its levels in another order still finds the owner.
    for (Level* level : levels)
        if (level && level->levelID == id) return level;
    return nullptr;
}

RouteWorld RouteWorld::of(Overworld& world) {
    RouteWorld view;
    view.entities = world.entities.get();
    view.fakeLevel = world.fakeLevel.get();
    view.levels.reserve(world.levels.size());
    for (const auto& level : world.levels)
        view.levels.push_back(level.get());
    view.offsetX = world.offsetX;
    view.offsetY = world.offsetY;
    view.tilesWide = world.tilesWide;
    view.tilesHigh = world.tilesHigh;
    view.dream = world.dream;
    view.allCompleted = [&world] { return world.get_allCompleted(); };
    view.nodeCache = &world.nodeCache;
    if (world.player) {
        view.playerX = world.player->x;
        view.playerY = world.player->y;
        view.playerAnimation = world.player->get_animation();
    }
    view.levelAt = [&world](int32_t x, int32_t y) { return &world.getLevelAt(x, y); };
    return view;
}
