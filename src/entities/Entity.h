// One object on a tile grid: its type, cell, footprint, view rectangle, change mark and the grid that
// holds it; its sprite view, chosen from the type, and the animation operations handed to that view.
// The undo history snapshots it; the grid lists it by footprint and by view rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Bounds.h"
#include "model/Direction.h"
#include "render/Animatable.h"

class Entities;
class SignalThing;
class Spritesheet;
class SpritesheetView;

// Always held by std::shared_ptr: grids list it by that pointer.
class Entity : public Animatable, public std::enable_shared_from_this<Entity> {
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
    // Further views drawn with the entity; the view collection files them before `view`.
    std::vector<std::shared_ptr<SpritesheetView>> views;
    bool visible = true;
    // A free slot for the owners' own numbers (the dream world keeps origX and origY here).
    std::unordered_map<std::string, int32_t> data;
    // Footprint in cells, extending right and down from (x, y).
    int32_t width = 1;
    int32_t height = 1;
    // Tiles the picture covers, relative to (x, y).
    std::shared_ptr<const Bounds> bounds = DEFAULT_BOUNDS;
    // The owning world's per-frame signal; it outlives the entity.
    SignalThing* update = nullptr;

    // Makes the view of the sheet the type asks for; throws "Spritesheet does not exist: " + name
    // when that sheet is not loaded. Neither adds the entity to a grid nor starts an animation.
    Entity(int32_t type, SignalThing* update, int32_t x = 0, int32_t y = 0);
    ~Entity() override = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // The registered sheet of getAssetName, or null for a type drawn by no sheet.
    virtual std::shared_ptr<Spritesheet> createAsset() const;
    // The sheet name of the type ("Hedge" + a variant letter fixed by the cell for hedges), or
    // nothing.
    virtual std::optional<std::string> getAssetName() const;
    // The same for any type on the cell (x, y).
    static std::optional<std::string> assetNameOf(int32_t type, int32_t x, int32_t y);
    // The footprint and the tiles the picture covers (as `width`, `height` and `bounds` above) of an
    // entity drawn from that asset, by the asset sizes; one cell for no asset or one without sizes.
    struct Cells {
        int32_t width = 1, height = 1;
        std::shared_ptr<const Bounds> bounds = DEFAULT_BOUNDS;
    };
    static Cells cellsOf(const std::optional<std::string>& assetName);
    // Re-files the entity in its grid at (x + dx, y + dy).
    void move(int32_t dx, int32_t dy);
    // Puts the entity at rest: the frame its type shows while nothing happens, chosen from what
    // shares its cell; the player and butterflies start their own idle behaviour.
    virtual void doIdle();

    // Butterflies: what a butterfly does is what its animator queue holds, and its current
    // animation tells these where it is. They need the butterfly's level grid, the world grid
    // above it and the level; without them they answer false and do nothing.
    // One idle cycle (flee, circle, land on the player or a hedge, fly or a figure of eight),
    // ending by appending the next cycle.
    virtual void butterflyIdle();
    // Lands on the player standing still on the butterfly's cell, perches and takes off.
    virtual bool butterflyLandOnPlayer();
    // Lands on the hedge next to it in that direction, perches, then stays or takes off.
    virtual bool butterflyLandOnHedge(Direction d);
    // Perches on the hedge in direction d while the player is outside the butterfly's level;
    // once the player is in it, steps back out of the hedge and idles.
    virtual void butterflyStayIfPlayerOutOfLevel(Direction d);
    virtual void butterflyFigureOfEight();
    // One perch on the player, in step with the player's own animation, at the front of the queue.
    virtual void butterflyPerchOnPlayer();
    // Right after a landing: takes off again when the player is not where it should be.
    virtual void butterflyAlightIfPlayerNearby();
    virtual void butterflyAlightFromHedge();
    virtual void butterflyAlightFromPlayer();
    // Flies away from a player walking onto its cell or standing next to it, never towards them.
    virtual bool butterflyMoveAwayFromPlayer();
    // Tries the directions in random order until a flight is allowed.
    virtual bool butterflyTryMoves(std::vector<Direction> directions);
    // Flies one cell that way when allowed: appends the move, then the flight from the new cell.
    virtual bool butterflyMove(Direction d);
    // Inside its level, off the level's rim, and not onto a snowman, a fir or a tree.
    virtual bool butterflyCouldMoveTo(int32_t x, int32_t y);
    // True when (x, y) lies in a level and one of its four neighbours does not. False without a grid.
    virtual bool bordersLevel(int32_t x, int32_t y);

    std::shared_ptr<AnimatorQueue> call(std::function<void()> callback) override;
    std::shared_ptr<AnimatorQueue> idle(const std::string& name, std::optional<int> offset = {},
                                        std::optional<bool> fast = {}) override;
    std::shared_ptr<AnimatorQueue> play(const std::string& name, std::optional<int> offset = {},
                                        std::optional<bool> fast = {}) override;
    std::shared_ptr<AnimatorQueue> reverse(const std::string& name, std::optional<int> offset = {},
                                           std::optional<bool> fast = {}) override;
    void still(const std::string& name, std::optional<int> frame = {}) override;
    void stop() override;
    // The view animator's current queue, to append to what already runs.
    virtual std::shared_ptr<AnimatorQueue> queue();
    // Drops what the view's animations still have to do, running none of it (its grid is gone).
    void forgetQueuedAnimations();

    // Sets the grass type without telling the view.
    virtual void toGrass();
    // Re-files the entity in its grid so its view takes the current type's layer and draw order.
    virtual void sync();

    int32_t set_type(int32_t value);
    int32_t set_x(int32_t value);
    int32_t set_y(int32_t value);
    const std::shared_ptr<SpritesheetView>& set_view(std::shared_ptr<SpritesheetView> value);

    // The name of the animation that started last on the view; "" before any.
    std::string get_animation() const;
    // The last name played (not idled) on the view; "" when none was.
    std::string get_lastMovementAnimation() const;

    // The last animation queued with play on the view, unset when none was; the undo snapshot
    // records it so that undoing a step can play it backwards.
    virtual std::optional<std::string> viewLastMovementAnimation() const;
};
