// Plays an animation backward from its offset (the last frame by default) to its first frame.
#pragma once

#include <optional>

#include "render/SteppingAnimator.h"

class ReverseAnimator : public SteppingAnimator {
  public:
    ReverseAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::shared_ptr<Animation> animation,
                    std::optional<int> offset, std::optional<bool> fast);
    void tick() override;
};
