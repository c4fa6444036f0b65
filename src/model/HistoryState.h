// One undo step: snapshots of the entities that changed in it, keyed by entity id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "model/EntityState.h"

class HistoryState {
  public:
    std::map<int32_t, std::shared_ptr<EntityState>> entities;
    // The step is a starting layout: the first step, or one pushed by a reset.
    bool reset = false;
    // An undo that leaves this step last ends there; false inside one multi-step input.
    bool stop = true;

    // A new step with the same flags and fresh copies of the snapshots (their links unset).
    std::shared_ptr<HistoryState> copy() const;
};
