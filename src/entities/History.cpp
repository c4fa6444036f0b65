// Recording, popping and trimming undo steps, and taking entity snapshots.
#include "entities/History.h"

#include "entities/Entity.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "platform/Log.h"

// Keeps undo steps as linked snapshots: push links each new snapshot to that entity's latest one,
// pop moves the latest back along the link, and clear cuts the links. entityStates must therefore
// change together with states. Chains are dropped in a loop here because letting each link destroy
// the next would nest one call per snapshot and could exhaust the stack.
EntityState::~EntityState() {
    std::shared_ptr<EntityState> older = std::move(previous);
    // Only links held by nothing else are ours to end; each is emptied before it goes.
    while (older && older.use_count() == 1)
        older = std::move(older->previous);
}

std::shared_ptr<EntityState> EntityState::fromEntity(const std::shared_ptr<Entity>& entity) {
    auto state = std::make_shared<EntityState>();
    state->animation = entity->viewLastMovementAnimation();
    state->entity = entity;
    state->type = entity->type;
    state->view = entity->view;
    state->views = entity->views;
    state->x = entity->x;
    state->y = entity->y;
    return state;
}

std::shared_ptr<EntityState> EntityState::fromEntityState(const EntityState& source) {
    auto state = std::make_shared<EntityState>();
    state->animation = source.animation;
    state->entity = source.entity;
    state->type = source.type;
    state->view = source.view;
    state->views = source.views;
    state->x = source.x;
    state->y = source.y;
    return state;
}

std::shared_ptr<HistoryState> HistoryState::copy() const {
    auto step = std::make_shared<HistoryState>();
    step->reset = reset;
    step->stop = stop;
    // Snapshots are copied as well, so pushing the copy relinks its own `previous` pointers and
    // leaves this step's alone.
    for (const auto& [id, state] : entities)
        step->entities[id] = EntityState::fromEntityState(*state);
    return step;
}

History::History(Entities* entities) : entities(entities) {
    resetState = push();
    resetState->reset = true;
}

void History::clear() {
    for (auto& [id, state] : entityStates)
        if (state) state->previous = nullptr;
    if (states.empty()) return;
    // The local pointer is needed because assign may not be given a reference into the vector it
    // refills.
    std::shared_ptr<HistoryState> last = states.back();
    states.assign(1, last);
}

std::shared_ptr<HistoryState> History::push(std::shared_ptr<HistoryState> step) {
    if (!step) {
        step = std::make_shared<HistoryState>();
        if (entities) {
            for (const auto& entity : entities->array) {
                if (entity->id == 0) continue;
                // resetState is still null during the constructor's own push, so that first step
                // takes in unchanged entities too.
                if (!entity->changed && resetState) continue;
                step->entities[entity->id] = EntityState::fromEntity(entity);
                entity->changed = false;
            }
        }
    }
    for (auto& [id, state] : step->entities) {
        auto latest = entityStates.find(id);
        // A given step is relinked as well, so a popped step can be pushed again on top of a
        // different chain.
        state->previous = latest != entityStates.end() ? latest->second : nullptr;
        entityStates[id] = state;
    }
    states.push_back(step);
    return step;
}

std::shared_ptr<HistoryState> History::pop() {
    if (states.empty()) return nullptr;
    std::shared_ptr<HistoryState> step = states.back();
    states.pop_back();
    for (const auto& [id, state] : step->entities) {
        if (!state->previous) {
            const Entity* entity = state->entity.get();
            platform::log("Warning, no previous state for " +
                          EntityType::toString(entity ? entity->type : state->type) + " (" +
                          std::to_string(entity ? entity->id : id) + ")");
        }
        // The link may be null, as after clear; the entry then stays in the map as null, which
        // clear and push both accept.
        entityStates[id] = state->previous;
    }
    return step;
}
