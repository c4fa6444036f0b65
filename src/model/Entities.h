// The growable grid of cells in which a world or a level keeps its entities. A level's grid passes
// every add and remove on to its world's grid, so the world's grid lists everything.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Bounds.h"
#include "model/Cell.h"

class Entity;
class EntityRoom;
class Level;

class Entities {
  public:
    using Row = std::vector<std::shared_ptr<Cell>>;
    using Callback = std::function<void(const std::shared_ptr<Entity>&)>;

    // Every entity, in the order of addition.
    std::vector<std::shared_ptr<Entity>> array;
    // The tiles that have cells; (0, 0, 0, 0) for a new grid.
    Bounds bounds;
    // What `allAt` answers outside the grid; never lists anything.
    Cell empty;
    // Row r holds the tiles of y = bounds.y + r; element c the tile of x = bounds.x + c.
    std::vector<Row> map;
    Entities* parent = nullptr;
    Level* level = nullptr;
    // What the entities of this grid ask of their room and its world; null for a grid outside rooms.
    EntityRoom* room = nullptr;
    Callback onAdded;
    Callback onRemove;

    Entities(Level* level = nullptr, Entities* parent = nullptr) : parent(parent), level(level) {}
    // Entities that name this grid as theirs forget it, so none keeps a dangling grid.
    ~Entities();
    Entities(const Entities&) = delete;
    Entities& operator=(const Entities&) = delete;

    void add(const std::shared_ptr<Entity>& entity);
    // The first entity on the tile matching `type`: 0 any; a code with an index, that exact code;
    // otherwise any shared flag bit. Nothing outside the grid.
    std::shared_ptr<Entity> at(int32_t x, int32_t y, int32_t type = 0) const;
    std::vector<std::shared_ptr<Entity>>& all() { return array; }
    // The live cell, or `empty` outside the grid.
    Cell& allAt(int32_t x, int32_t y);
    // True when no entity's footprint covers the tile (outside the grid included).
    bool isEmpty(int32_t x, int32_t y) const;
    auto begin() { return array.begin(); }
    auto end() { return array.end(); }
    void remove(const std::shared_ptr<Entity>& entity);
    // Rows of the live cells that lie inside both `rect` and the grid.
    std::vector<std::vector<Cell*>> within(const Bounds& rect) const;
    void grow(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Replaces every cell by new empty cells covering exactly the rectangle.
    void resize(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The tile's cell, or null outside the grid.
    Cell* cell(int32_t x, int32_t y) const;
    // The live row of y, or null outside the grid. Growing the grid may move rows.
    Row* row(int32_t y);
    Bounds getBounds() const { return bounds; }
    // The smallest rectangle inside `rect` holding every tile over which some entity is drawn.
    Bounds getNonEmptyAreaInBounds(const Bounds& rect) const;
    std::string toString() const;

  private:
    bool inside(int32_t x, int32_t y) const { return bounds.contains(x, y); }
};
