// Entity construction, change-marking setters and moving within a grid.
#include "entities/Entity.h"

#include "model/Entities.h"
#include "model/EntityType.h"

const std::shared_ptr<const Bounds> Entity::DEFAULT_BOUNDS = std::make_shared<const Bounds>(0, 0, 1, 1);

Entity::Entity(int32_t type, SignalThing* update, int32_t x, int32_t y) : update(update) {
    set_type(type);
    set_x(x);
    set_y(y);
    // A new entity counts as changed: its view has just been installed.
    changed = true;
    if (auto name = getAssetName()) {
        if (auto w = EntityType::widths.find(*name); w != EntityType::widths.end()) width = w->second;
        if (auto h = EntityType::heights.find(*name); h != EntityType::heights.end()) height = h->second;
        auto b = EntityType::bounds.find(*name);
        bounds = b != EntityType::bounds.end() ? b->second : DEFAULT_BOUNDS;
    }
}

std::optional<std::string> Entity::getAssetName() const {
    auto found = EntityType::assetNames.find(type);
    if (found == EntityType::assetNames.end()) return std::nullopt;
    return found->second;
}

void Entity::move(int32_t dx, int32_t dy) {
    // Remembered first: the removal clears `parent`, the add sets it again.
    Entities* grid = parent;
    std::shared_ptr<Entity> self = grid ? shared_from_this() : nullptr;
    if (grid) grid->remove(self);
    set_x(x + dx);
    set_y(y + dy);
    if (grid) grid->add(self);
}

int32_t Entity::set_type(int32_t value) {
    if (value != type) {
        type = value;
        changed = true;
    }
    return type;
}

int32_t Entity::set_x(int32_t value) {
    if (value != x) {
        x = value;
        changed = true;
    }
    return x;
}

int32_t Entity::set_y(int32_t value) {
    if (value != y) {
        y = value;
        changed = true;
    }
    return y;
}

const std::shared_ptr<SpritesheetView>& Entity::set_view(std::shared_ptr<SpritesheetView> value) {
    if (value != view) {
        view = std::move(value);
        changed = true;
    }
    return view;
}
