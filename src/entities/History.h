// The undo history of one grid: steps holding snapshots of only the entities that changed, each
// snapshot linked to that entity's snapshot in an older step. The first step is the reset state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/HistoryState.h"

class Entities;

class History {
  public:
    Entities* entities = nullptr;
    // The latest snapshot of each recorded entity: the head of its chain of `previous` links.
    std::map<int32_t, std::shared_ptr<EntityState>> entityStates;
    std::shared_ptr<HistoryState> resetState;
    // Oldest first; the last step describes the current layout.
    std::vector<std::shared_ptr<HistoryState>> states;

    // Records every entity of the grid with a non-zero id as the first step, the reset state.
    explicit History(Entities* entities);

    // Keeps only the last step and cuts the links behind the latest snapshots.
    void clear();
    auto begin() const { return states.begin(); }
    auto end() const { return states.end(); }
    int32_t length() const { return static_cast<int32_t>(states.size()); }
    std::shared_ptr<HistoryState> head() const { return states.empty() ? nullptr : states.front(); }
    std::shared_ptr<HistoryState> tail() const { return states.empty() ? nullptr : states.back(); }
    // Records a step: the given one, or one built from the entities marked changed.
    std::shared_ptr<HistoryState> push(std::shared_ptr<HistoryState> step = nullptr);
    // Removes the last step and moves each of its entities' latest snapshot back one link; the caller
    // puts the entities back. Nothing when there is no step.
    std::shared_ptr<HistoryState> pop();
};
