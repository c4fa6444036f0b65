// What the route search and the flood fills read of a world: its grids, levels, rectangle, node
// cache and the player's cell and pose. A garden or dream world hands one over through `of`; tests
// build one around a lone grid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Entities;
class Level;
class Node;
class Overworld;

class RouteWorld {
  public:
    using NodeCache = std::unordered_map<int32_t, std::shared_ptr<Node>>;

    // The world's grid, which also lists every level's entities.
    Entities* entities = nullptr;
    // The holder of the world's own entities outside the levels.
    Level* fakeLevel = nullptr;
    // By levelID; entries may be null.
    std::vector<Level*> levels;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t tilesWide = 0;
    int32_t tilesHigh = 0;
    bool dream = false;
    // Asked only in the dream; unset reads as false.
    std::function<bool()> allCompleted;
    // The world's own cache, kept for the world's lifetime.
    NodeCache* nodeCache = nullptr;
    // Where a search starts: the player's cell, unless the caller asks from another cell.
    int32_t playerX = 0;
    int32_t playerY = 0;
    std::string playerAnimation;
    // The world's own lookup; unset, the first level with floor at the cell, else fakeLevel.
    std::function<Level*(int32_t, int32_t)> levelAt;

    Level* getLevelAt(int32_t x, int32_t y) const;
    // The level with that id, or null.
    Level* levelByID(int32_t id) const;

    static RouteWorld of(Overworld& world);
};
