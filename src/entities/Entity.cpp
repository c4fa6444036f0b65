// Entity construction, change-marking setters, moving and re-filing within a grid, the animation
// operations and the rim test.
#include "entities/Entity.h"

#include "model/Cell.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/HedgeVariant.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "render/AnimatorQueue.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"

// Builds an entity from its type and keeps its view and its place in the grid in step with it. The
// type, and for a hedge also the cell, gives an asset name; that name leads to the spritesheet and
// to the footprint. The setters record a change but leave the grid alone, so an entity that is
// already listed changes cell through move and takes up a new type through sync. Animation calls
// go on to the view's animator.
const std::shared_ptr<const Bounds> Entity::DEFAULT_BOUNDS = std::make_shared<const Bounds>(0, 0, 1, 1);

// The order matters: the asset name needs the type and, for hedges, the cell, and set_view passes
// the update signal on to the animator, so all of these are set before the view is made. A new
// entity ends up marked as changed.
Entity::Entity(int32_t type_, SignalThing* update_, int32_t x_, int32_t y_) {
    set_type(type_);
    update = update_;
    set_x(x_);
    set_y(y_);
    // Inside a constructor virtual calls stay in this class, so a subclass that overrides
    // createAsset or getAssetName does not affect the view or the size chosen here.
    set_view(std::make_shared<SpritesheetView>(createAsset(), type));
    views.clear();
    visible = true;
    auto name = getAssetName();
    const Cells cells = cellsOf(name);
    width = cells.width;
    height = cells.height;
    bounds = cells.bounds;
    if (name && !view->spritesheet) platform::log("No spritesheet for " + *name + " (" __FILE__ ")");
}

// The three tables are searched independently: an asset listed only with a width of 2 becomes 2
// wide and 1 high, with the default bounds.
Entity::Cells Entity::cellsOf(const std::optional<std::string>& assetName) {
    Cells cells;
    if (!assetName) return cells;
    if (auto w = EntityType::widths.find(*assetName); w != EntityType::widths.end()) cells.width = w->second;
    if (auto h = EntityType::heights.find(*assetName); h != EntityType::heights.end())
        cells.height = h->second;
    if (auto b = EntityType::bounds.find(*assetName); b != EntityType::bounds.end()) cells.bounds = b->second;
    return cells;
}

std::optional<std::string> Entity::getAssetName() const {
    return assetNameOf(type, x, y);
}

std::optional<std::string> Entity::assetNameOf(int32_t type, int32_t x, int32_t y) {
    switch (type) {
    case EntityType::player:
        return "Player";
    case EntityType::small:
    case EntityType::medium:
    case EntityType::large:
    case EntityType::dizedur:
    case EntityType::dizedur_head:
    case EntityType::dizedur_middle:
        return "Snowball";
    case EntityType::void_:
        return "Void";
    case EntityType::background:
    case EntityType::grass:
    case EntityType::snow:
    case EntityType::dirt:
    case EntityType::ice:
    case EntityType::empty:
    case EntityType::blobs:
    case EntityType::sludge:
        return "Floor";
    case EntityType::hedge:
        // The name depends on the cell, while move does not pick a sheet again; a hedge that is
        // moved keeps the view it was built with.
        return std::string("Hedge") + HedgeVariant::at(x, y);
    case EntityType::entrance_horizontal_closed:
    case EntityType::entrance_horizontal_open:
        return "HedgeGapHorizontal";
    case EntityType::entrance_vertical_closed:
    case EntityType::entrance_vertical_open:
        return "HedgeGapVertical";
    case EntityType::exit:
        return "IronGateVertical";
    case EntityType::snowball_path_small:
    case EntityType::snowball_path_medium:
    case EntityType::snowball_path_large:
    case EntityType::snowball_path_important:
        return "SnowballPathAsset";
    case EntityType::player_path:
        return "PlayerPathAsset";
    case EntityType::butterfly:
        return "Butterfly";
    case EntityType::grid:
        return "Grid";
    default:
        break;
    }
    // Reached only by types the switch does not name, so a table entry for one of the types above
    // has no effect here.
    auto found = EntityType::assetNames.find(type);
    if (found == EntityType::assetNames.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<Spritesheet> Entity::createAsset() const {
    auto name = getAssetName();
    // No name means a type without a picture and is allowed; a name without a loaded sheet is an
    // error.
    if (!name) return nullptr;
    auto found = Spritesheets::spritesheets.find(*name);
    if (found == Spritesheets::spritesheets.end())
        throw platform::Error("Spritesheet does not exist: " + *name);
    return found->second;
}

void Entity::move(int32_t dx, int32_t dy) {
    // Remembered first: the removal clears `parent`, the add sets it again.
    Entities* grid = parent;
    // Holds the entity while no grid lists it, in case the grid had the last reference. An entity
    // outside a grid skips this and just gets new coordinates.
    std::shared_ptr<Entity> self = grid ? shared_from_this() : nullptr;
    // Taken out while x and y still name the cells it was filed under; the setters below change
    // them.
    if (grid) grid->remove(self);
    set_x(x + dx);
    set_y(y + dy);
    if (grid) grid->add(self);
}

void Entity::sync() {
    Entities* grid = parent;
    std::shared_ptr<Entity> self = grid ? shared_from_this() : nullptr;
    if (grid) grid->remove(self);
    // set_type does not reach the view, so the new type is handed over here, between removal and
    // adding, and the grid files the view under it.
    if (view) view->set_type(type);
    if (grid) grid->add(self);
}

void Entity::toGrass() {
    set_type(EntityType::grass);
}

// In a level covering 0 to 4 both ways, (0, 2) gives true because (-1, 2) is outside, and (2, 2)
// gives false. A cell outside the level also gives false, so a caller that needs an inner cell
// must test for inside as well.
bool Entity::bordersLevel(int32_t cx, int32_t cy) {
    if (!parent) return false;
    if (!parent->allAt(cx, cy).inside) return false;
    const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : steps) {
        if (!parent->allAt(cx + step[0], cy + step[1]).inside) return true;
    }
    return false;
}

int32_t Entity::set_type(int32_t value) {
    // Writing the same value leaves the mark alone, but changing a value and then changing it back
    // leaves it set.
    if (value != type) {
        type = value;
        changed = true;
    }
    return type;
}

int32_t Entity::set_x(int32_t value) {
    if (value != x) {
        x = value;
        if (view) view->set_x(value);
        changed = true;
    }
    return x;
}

int32_t Entity::set_y(int32_t value) {
    if (value != y) {
        y = value;
        if (view) view->set_y(value);
        changed = true;
    }
    return y;
}

// Compares pointers, not contents. A new view takes over the signal and the cell, since earlier
// setter calls could not reach it; null is accepted and counts as a change.
const std::shared_ptr<SpritesheetView>& Entity::set_view(std::shared_ptr<SpritesheetView> value) {
    if (value == view) return view;
    view = std::move(value);
    if (view) {
        view->animator->set_update(update);
        view->set_x(x);
        view->set_y(y);
    }
    changed = true;
    return view;
}

// This and the animation operations below use the view without a test, so the entity must have
// one.
std::shared_ptr<AnimatorQueue> Entity::call(std::function<void()> callback) {
    return view->animator->call(std::move(callback));
}

std::shared_ptr<AnimatorQueue> Entity::idle(const std::string& name, std::optional<int> offset,
                                            std::optional<bool> fast) {
    return view->animator->idle(name, offset, fast);
}

std::shared_ptr<AnimatorQueue> Entity::play(const std::string& name, std::optional<int> offset,
                                            std::optional<bool> fast) {
    return view->animator->play(name, offset, fast);
}

std::shared_ptr<AnimatorQueue> Entity::reverse(const std::string& name, std::optional<int> offset,
                                               std::optional<bool> fast) {
    return view->animator->reverse(name, offset, fast);
}

void Entity::still(const std::string& name, std::optional<int> frame) {
    view->animator->still(name, frame);
}

void Entity::stop() {
    view->animator->stop();
}

std::shared_ptr<AnimatorQueue> Entity::queue() {
    return view->animator->queue;
}

void Entity::forgetQueuedAnimations() {
    // Each link is tested, so this can also be called on an entity without a view.
    if (view && view->animator && view->animator->queue) view->animator->queue->drop();
}

std::string Entity::get_animation() const {
    if (!view || !view->animator->animation) return "";
    return view->animator->animation->name;
}

std::string Entity::get_lastMovementAnimation() const {
    // Unset and "" look alike here; viewLastMovementAnimation tells them apart.
    return viewLastMovementAnimation().value_or("");
}

std::optional<std::string> Entity::viewLastMovementAnimation() const {
    if (!view) return std::nullopt;
    return view->animator->lastMovementAnimation;
}
