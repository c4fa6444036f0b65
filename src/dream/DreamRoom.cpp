// A dream world of one room, built from a level text instead of the layout: see DreamRoom.h.
#include "dream/DreamRoom.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityState.h"
#include "model/EntityType.h"

std::shared_ptr<DreamRoom> DreamRoom::create(int32_t levelIndex) {
    auto room = std::make_shared<DreamRoom>(levelIndex);
    room->init();
    return room;
}

void DreamRoom::load() {
    loadLayout("");
}

void DreamRoom::loadLayout(const std::string&) {
    // The level reads its text into a grid of its own; its entities then move into the dream's.
    Level source(levelIndex, 0, nullptr, update.get(), 0, 0);
    const std::vector<std::shared_ptr<Entity>> all = source.entities->array;
    for (const auto& e : all) {
        minWorldX = std::min(minWorldX, e->x);
        minWorldY = std::min(minWorldY, e->y);
        maxWorldX = std::max(maxWorldX, e->x);
        maxWorldY = std::max(maxWorldY, e->y);
    }
    if (all.empty()) minWorldX = minWorldY = maxWorldX = maxWorldY = 0;
    offsetX = minWorldX - 30;
    offsetY = minWorldY - 20;
    tilesWide = maxWorldX - minWorldX + 60;
    tilesHigh = maxWorldY - minWorldY + 40;
    fakeLevel->spawnX = source.spawnX;
    fakeLevel->spawnY = source.spawnY;

    // Every entity is numbered as the dream numbers its own and counts as the room's starting state.
    History& history = *fakeLevel->history;
    int32_t balls = 0;
    for (const auto& e : all) {
        source.entities->remove(e);
        if (e->type == EntityType::playerspawn) continue;
        e->id =
            EntityType::is(e->type, EntityType::snowball) ? copyIdBase() + balls++ : floorIdAt(e->x, e->y);
        fakeLevel->entities->add(e);
        auto snapshot = EntityState::fromEntity(e);
        history.entityStates[e->id] = snapshot;
        if (history.resetState) history.resetState->entities[e->id] = snapshot;
        e->changed = false;
    }
}

int32_t DreamRoom::countSnowmen() const {
    return static_cast<int32_t>(std::count_if(fakeLevel->entities->array.begin(),
                                              fakeLevel->entities->array.end(),
                                              [](const auto& e) { return e->type == EntityType::dizedur; }));
}
