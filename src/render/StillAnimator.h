// Holds one frame of an animation; it never ends by itself.
#pragma once

#include <memory>
#include <optional>

#include "render/AnimatorAction.h"

class Animation;

class StillAnimator : public AnimatorAction {
  public:
    StillAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::shared_ptr<Animation> animation_,
                  std::optional<int> frame);

    std::shared_ptr<Animation> animation;
    int offset;

    void start() override;
};
