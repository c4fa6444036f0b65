// Plays an animation forward from its offset to its last frame, at 30 or (fast) 60 steps a second.
#pragma once

#include <optional>

#include "render/SteppingAnimator.h"

class PlayAnimator : public SteppingAnimator {
  public:
    PlayAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::shared_ptr<Animation> animation,
                 std::optional<int> offset, std::optional<bool> fast);
    void tick() override;
};
