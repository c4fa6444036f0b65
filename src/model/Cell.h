// One tile of an entity grid: what stands on it, what is drawn over it, and two marks the level
// reader and the garden's layout reader use.
#pragma once

#include <memory>
#include <vector>

class Entity;

class Cell {
  public:
    // Entities whose footprint includes this tile, earliest listed first.
    std::vector<std::shared_ptr<Entity>> physical;
    // Entities whose view rectangle includes this tile, earliest listed first.
    std::vector<std::shared_ptr<Entity>> visible;
    // Set on every tile a level text fills.
    bool inside = false;
    // Set on tiles where a garden entity takes precedence over a level's own tiles.
    bool overwrite = false;
};
