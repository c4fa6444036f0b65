// Resting animations: the frame each type shows while nothing happens (the first frame of the type's
// picture, chosen by what shares its cell), and the hand-over to the player's and the butterflies' own
// idle behaviour.
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/EntityRoom.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"

namespace {

// The resting frame of a ball or of the grass under one, by what lies in the same cell.
bool holds(const Entity& e, int32_t type) {
    return e.parent && e.parent->at(e.x, e.y, type) != nullptr;
}

} // namespace

void Entity::doIdle() {
    EntityRoom* room = parent ? parent->room : nullptr;
    switch (type) {
    case EntityType::player: {
        auto direction = DirectionTools::fromAnimation(get_animation()).value_or(Direction::Left);
        if (room) room->idlePlayer(DirectionTools::toString(direction));
        return;
    }
    case EntityType::grass:
        if (holds(*this, EntityType::large))
            still("large");
        else if (holds(*this, EntityType::medium))
            still("medium");
        else if (holds(*this, EntityType::small))
            still("small");
        else
            still("grass");
        return;
    case EntityType::snow:
        still("snow");
        return;
    case EntityType::dirt:
        still("dirt");
        return;
    case EntityType::empty:
        still("grass");
        return;
    case EntityType::blobs:
        still("blobs");
        return;
    case EntityType::sludge:
        still("sludge");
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
        still("ice");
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
        if (!room) return;
        auto record = room->snowmanAt(x, y);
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
