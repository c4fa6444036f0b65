// The snapshot of one entity in one undo step, linked to the snapshot it had before.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Entity;
class SpritesheetView;

class EntityState {
  public:
    // The last animation played on the entity's view, to be played backwards on undo; may be unset.
    std::optional<std::string> animation;
    std::shared_ptr<Entity> entity;
    std::shared_ptr<EntityState> previous;
    int32_t type = 0;
    std::shared_ptr<SpritesheetView> view;
    std::vector<std::shared_ptr<SpritesheetView>> views;
    int32_t x = 0;
    int32_t y = 0;

    EntityState() = default;
    // Lets go of the chain of older snapshots one link at a time: a level played for a very long time
    // builds a chain far deeper than the stack could unwind recursively.
    ~EntityState();
    EntityState(const EntityState&) = delete;
    EntityState& operator=(const EntityState&) = delete;

    static std::shared_ptr<EntityState> fromEntity(const std::shared_ptr<Entity>& entity);
    // A copy without its `previous` link.
    static std::shared_ptr<EntityState> fromEntityState(const EntityState& state);
};
