// One object on a tile grid: its type, cell, footprint, view rectangle, change mark and the grid that
// holds it. The undo history snapshots it; the grid lists it by footprint and by view rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Bounds.h"

class Entities;
class SignalThing;
class SpritesheetView;

// Always held by std::shared_ptr: grids list it by that pointer.
class Entity : public std::enable_shared_from_this<Entity> {
  public:
    // Shared by every entity whose asset has no size entry.
    static const std::shared_ptr<const Bounds> DEFAULT_BOUNDS;

    // Set whenever type, cell or view take a different value; read and cleared by the undo history.
    bool changed = false;
    // Key of the entity's undo snapshots; 0 is never recorded.
    int32_t id = 0;
    int32_t type = 0;
    std::shared_ptr<SpritesheetView> view;
    // The innermost grid that lists the entity (set and cleared by the grid).
    Entities* parent = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<std::shared_ptr<SpritesheetView>> views;
    bool visible = true;
    // Footprint in cells, extending right and down from (x, y).
    int32_t width = 1;
    int32_t height = 1;
    // Tiles the picture covers, relative to (x, y).
    std::shared_ptr<const Bounds> bounds = DEFAULT_BOUNDS;
    // The owning world's per-frame signal.
    SignalThing* update = nullptr;

    Entity(int32_t type, SignalThing* update, int32_t x = 0, int32_t y = 0);
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // The asset that draws this entity: for a listed obstacle kind, its asset name; nothing otherwise.
    virtual std::optional<std::string> getAssetName() const;
    // Starts the resting animation of the current type; nothing to start while the entity has no view.
    virtual void doIdle() {}
    // Re-files the entity in its grid at (x + dx, y + dy).
    void move(int32_t dx, int32_t dy);

    int32_t set_type(int32_t value);
    int32_t set_x(int32_t value);
    int32_t set_y(int32_t value);
    const std::shared_ptr<SpritesheetView>& set_view(std::shared_ptr<SpritesheetView> value);

    // The last animation queued with play on the view, kept unset when none was; the undo snapshot
    // records it so that undoing a step can play it backwards.
    virtual std::optional<std::string> viewLastMovementAnimation() const { return std::nullopt; }
};
