// Resting animations: the frame each type shows while nothing happens, chosen from what shares its
// cell, and the hand-over to the player's and the butterflies' own idle behaviour.
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/WorldServices.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"

namespace {

// The resting frame of a ball or of the grass under one, by what lies in the same cell.
bool holds(const Entity& e, int32_t type) {
    return e.parent && e.parent->at(e.x, e.y, type) != nullptr;
}

// Which of a floor picture's frames a cell shows: a fixed draw per cell, so a lawn shows no stamp
// repeated on every tile but looks the same on every run. The still takes the number modulo the frames
// the animation holds, so a picture drawn once shows that one everywhere. The cell's numbers are mixed
// (multiply, shift and xor rounds) rather than fed to one linear generator step, whose low bits would
// repeat along a row or a column.
int floorVariant(int32_t x, int32_t y) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<int>(h & 0x7FFFFFFFu);
}

} // namespace

void Entity::doIdle() {
    Level* level = parent ? parent->level : nullptr;
    switch (type) {
    case EntityType::player: {
        auto direction = DirectionTools::fromAnimation(get_animation()).value_or(Direction::Left);
        if (level && WorldServices::playerIdle)
            WorldServices::playerIdle(*level, DirectionTools::toString(direction));
        return;
    }
    case EntityType::grass:
        if (holds(*this, EntityType::large))
            still("large", floorVariant(x, y));
        else if (holds(*this, EntityType::medium))
            still("medium", floorVariant(x, y));
        else if (holds(*this, EntityType::small))
            still("small", floorVariant(x, y));
        else
            still("grass", floorVariant(x, y));
        return;
    case EntityType::snow:
        still("snow", floorVariant(x, y));
        return;
    case EntityType::dirt:
        still("dirt", floorVariant(x, y));
        return;
    case EntityType::empty:
        still("grass", floorVariant(x, y));
        return;
    case EntityType::blobs:
        still("blobs", floorVariant(x, y));
        return;
    case EntityType::sludge:
        still("sludge", floorVariant(x, y));
        return;
    case EntityType::entrance_horizontal_open:
    case EntityType::entrance_vertical_open:
        still("open");
        return;
    case EntityType::entrance_horizontal_closed:
    case EntityType::entrance_vertical_closed:
    case EntityType::exit:
        still("closed");
        return;
    case EntityType::ice:
        still("ice", floorVariant(x, y));
        return;
    case EntityType::background:
        still("green");
        return;
    case EntityType::small:
        if (holds(*this, EntityType::large))
            still("small_on_large");
        else if (holds(*this, EntityType::medium))
            still("small_on_medium");
        else
            still("small");
        return;
    case EntityType::medium:
        if (holds(*this, EntityType::large) || holds(*this, EntityType::dizedur))
            still("medium_on_large");
        else
            still("medium");
        return;
    case EntityType::large:
        still("large");
        return;
    case EntityType::hedge:
        still("still");
        return;
    case EntityType::dizedur_head:
    case EntityType::dizedur_middle: {
        if (!level || !WorldServices::getDizedurAt) return;
        auto record = WorldServices::getDizedurAt(*level, x, y);
        if (!record) return;
        if (type == EntityType::dizedur_head)
            still("small_dizedur_" + record->head);
        else
            still("medium_dizedur_" + record->body);
        return;
    }
    case EntityType::dizedur:
        still("large_dizedur_a");
        return;
    case EntityType::butterfly:
        butterflyIdle();
        return;
    default:
        break;
    }
    if ((type & EntityType::flowers) != 0) {
        still("shown");
        return;
    }
    auto listed = EntityType::animations.find(type);
    // An obstacle kind the asset list gives no animation keeps the first frame of its sheet.
    if (listed != EntityType::animations.end() && !listed->second.empty()) still(listed->second);
}
