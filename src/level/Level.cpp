// Building a level, its snowman records and the questions asked of its grid.
#include "level/Level.h"

#include "entities/Entity.h"
#include "model/EntityType.h"
#include "model/LevelData.h"

Level::Level(int32_t levelID, int32_t rotation, Entities* worldGrid, SignalThing* update, int32_t offsetX,
             int32_t offsetY, LevelArranger* arranger)
    : arranger(arranger), levelID(levelID), offsetX(offsetX), offsetY(offsetY), update(update) {
    name = "LEVEL " + std::to_string(levelID + 1);
    entities = std::make_shared<Entities>(this, worldGrid);
    if (levelID >= 0) LevelData::loadLevel(levelID, rotation, *this);
    history = std::make_unique<History>(entities.get());
}

std::shared_ptr<Dizedur> Level::getNextDizedur(int32_t x, int32_t y) {
    for (const auto& record : snowmen) {
        if (record->assigned) continue;
        record->assigned = true;
        record->x = x;
        record->y = y;
        return record;
    }
    return std::make_shared<Dizedur>("bald", "buttons", "", x, y);
}

std::shared_ptr<Dizedur> Level::getDizedurAt(int32_t x, int32_t y, bool create) {
    for (const auto& record : snowmen)
        if (record->assigned && record->x == x && record->y == y) return record;
    return create ? getNextDizedur(x, y) : nullptr;
}

bool Level::get_unlocked() const {
    const Entities* world = entities->parent;
    if (!world) return false;
    for (int32_t x = offsetX; x < offsetX + tilesWide; ++x)
        for (int32_t y = offsetY; y < offsetY + tilesHigh; ++y)
            if (world->at(x, y, EntityType::entrance_open)) return true;
    return false;
}

bool Level::isCurrentlyCompleted() const {
    for (const auto& e : entities->array)
        if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) return false;
    return true;
}

bool Level::snowballsAreStacked() const {
    for (int32_t x = offsetX; x < offsetX + tilesWide; ++x) {
        for (int32_t y = offsetY; y < offsetY + tilesHigh; ++y) {
            const Cell* cell = entities->cell(x, y);
            if (!cell) continue;
            int loose = 0;
            for (const auto& e : cell->physical)
                if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) ++loose;
            if (loose > 1) return true;
        }
    }
    return false;
}
